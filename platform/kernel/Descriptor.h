#pragma once
// A file descriptor closed on every way out.

#include <cerrno>
#include <string>
#include <string_view>
#include <unistd.h>

namespace platform {

class Descriptor {
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor(Descriptor&& other) noexcept : m_fd(other.release()) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        reset(other.release());
        return *this;
    }
    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    void reset(int fd) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }
    // Hands the descriptor on; this one then closes nothing.
    int release() {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }

    // Writes every byte, retrying short writes; false with errno set.
    bool writeAll(std::string_view bytes) const {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(m_fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return false;
            // A file that takes nothing would be asked again for ever.
            if (n == 0) {
                errno = EIO;
                return false;
            }
            done += static_cast<std::size_t>(n);
        }
        return true;
    }

    // Appends what is left to read, or once bytes holds more than limit what was read so far;
    // false with errno set.
    bool readAll(std::string& bytes, std::size_t limit = std::string::npos) const {
        char buffer[65536];
        while (bytes.size() <= limit) {
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return false;
            if (n == 0)
                break;
            bytes.append(buffer, static_cast<std::size_t>(n));
        }
        return true;
    }

private:
    int m_fd;
};

} // namespace platform
