#pragma once
// The fixed buffer a request's body passes through: filled by the transfer only while it is empty,
// emptied by the reader, so it needs no wrap-around.

#include <cstddef>
#include <cstring>
#include <memory>

namespace platform {

class BodyBuffer {
public:
    // The bytes are not cleared: only what append wrote is ever read.
    explicit BodyBuffer(std::size_t capacity) : m_bytes(new char[capacity]), m_capacity(capacity) {}

    std::size_t size() const { return m_end - m_begin; }
    bool empty() const { return m_begin == m_end; }
    std::size_t space() const { return m_capacity - m_end; }

    // Appends n bytes; the caller has checked space().
    void append(const char* data, std::size_t n) {
        std::memcpy(m_bytes.get() + m_end, data, n);
        m_end += n;
    }

    // Moves at most max bytes out; returns how many.
    std::size_t take(void* out, std::size_t max) {
        const std::size_t n = size() < max ? size() : max;
        if (n == 0)
            return 0;
        std::memcpy(out, m_bytes.get() + m_begin, n);
        m_begin += n;
        if (m_begin == m_end)
            clear();
        return n;
    }

    void clear() { m_begin = m_end = 0; }

private:
    std::unique_ptr<char[]> m_bytes;
    std::size_t m_capacity;
    std::size_t m_begin = 0;
    std::size_t m_end = 0;
};

} // namespace platform
