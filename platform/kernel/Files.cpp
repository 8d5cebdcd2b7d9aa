#include "platform/kernel/Files.h"

#include "platform/base/WideString.h"
#include "platform/kernel/LastError.h"

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Starts the write-back of a file that is written front to back while the writer goes on: each
// completed range starts its write-back at once, and the writer waits only for the range a few
// ranges back, so the disk and the writer work side by side. At most kInFlight + 1 ranges are
// dirty or in flight at any time, and a final flush finds at most those left. A failure here only
// loses the head start; the final flush reports errors.
class WriteBehind {
public:
    void written(int fd, std::size_t size) {
        m_end += static_cast<off_t>(size);
        while (m_end - m_started >= kRange) {
            ::sync_file_range(fd, m_started, kRange, SYNC_FILE_RANGE_WRITE);
            m_started += kRange;
            if (m_started > kInFlight * kRange)
                ::sync_file_range(fd, m_started - (kInFlight + 1) * kRange, kRange,
                                  SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE |
                                      SYNC_FILE_RANGE_WAIT_AFTER);
        }
    }

private:
    static constexpr off_t kRange = 8 * 1024 * 1024;
    static constexpr off_t kInFlight = 4;
    off_t m_end = 0;     // bytes handed to the file
    off_t m_started = 0; // write-back started up to here
};

// Writes are gathered into one buffer per handle and go to the file in large pieces, as a block
// at a time would cost a system call each. No error is lost: the call that finds the file
// unwritable fails, and so do FlushFileBuffers and CloseHandle. An append-only handle writes each
// call at once with one write, so every call lands whole and another reader sees it at once.
class FileObject : public platform::KernelObject {
public:
    FileObject(int fd, bool append, bool writeBehind)
        : m_fd(fd), m_append(append), m_writeBehind(writeBehind ? std::make_unique<WriteBehind>() : nullptr) {
    }
    ~FileObject() override { ::close(m_fd); }
    int fd() const { return m_fd; }
    bool finish() override { return writePending(); }

    bool write(const char* data, std::size_t size) {
        if (m_append)
            return writeAll(data, size);
        if (m_pending.size() + size > kGatherSize && !writePending())
            return false;
        if (size >= kGatherSize)
            return writeAll(data, size);
        // The buffer grows with what is gathered: a small file never costs a large allocation.
        m_pending.insert(m_pending.end(), data, data + size);
        return true;
    }

    // Hands every gathered byte to the file; false with the last error set when that fails.
    bool writePending() {
        const bool ok = writeAll(m_pending.data(), m_pending.size());
        m_pending.clear();
        return ok;
    }

private:
    static constexpr std::size_t kGatherSize = 256 * 1024;

    bool writeAll(const char* data, std::size_t size) {
        std::size_t done = 0;
        while (done < size) {
            const ssize_t n = ::write(m_fd, data + done, size - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                platform::setLastErrorFromErrno();
                return false;
            }
            done += static_cast<std::size_t>(n);
        }
        if (m_writeBehind)
            m_writeBehind->written(m_fd, size);
        return true;
    }

    int m_fd;
    bool m_append;
    std::unique_ptr<WriteBehind> m_writeBehind;
    std::vector<char> m_pending;
};

int openFlags(DWORD access, DWORD disposition, DWORD flagsAndAttributes, bool& ok) {
    ok = true;
    const bool read = access & GENERIC_READ;
    const bool write = access & (GENERIC_WRITE | FILE_APPEND_DATA);
    int flags = O_CLOEXEC;
    flags |= (read && write) ? O_RDWR : write ? O_WRONLY : O_RDONLY;
    if (flagsAndAttributes & FILE_FLAG_OPEN_REPARSE_POINT)
        flags |= O_NOFOLLOW;
    // Append-only access appends every write, as the platform does for FILE_APPEND_DATA alone.
    if ((access & FILE_APPEND_DATA) && !(access & GENERIC_WRITE))
        flags |= O_APPEND;
    switch (disposition) {
    case CREATE_NEW:
        flags |= O_CREAT | O_EXCL;
        break;
    case CREATE_ALWAYS:
        flags |= O_CREAT | O_TRUNC;
        break;
    case OPEN_EXISTING:
        break;
    case OPEN_ALWAYS:
        flags |= O_CREAT;
        break;
    case TRUNCATE_EXISTING:
        flags |= O_TRUNC;
        break;
    default:
        ok = false;
    }
    return flags;
}

// ENOENT is "file not found" when the folder exists and "path not found" when it does not.
DWORD missingFileError(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos || slash == 0)
        return ERROR_FILE_NOT_FOUND;
    struct stat st {};
    const std::string dir = path.substr(0, slash);
    return (::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) ? ERROR_FILE_NOT_FOUND
                                                                  : ERROR_PATH_NOT_FOUND;
}

void setLastErrorForPath(const std::string& path) {
    if (errno == ENOENT)
        SetLastError(missingFileError(path));
    else
        platform::setLastErrorFromErrno();
}

} // namespace

namespace platform {

std::string nativePath(std::u16string_view path) {
    std::string out = toUtf8(path);
    for (auto& c : out)
        if (c == '\\')
            c = '/';
    return out;
}

int fileDescriptor(HANDLE file) {
    auto* object = objectAs<FileObject>(file);
    if (object == nullptr)
        return -1;
    // Whoever works on the descriptor itself sees every byte written so far.
    object->writePending();
    return object->fd();
}

} // namespace platform

HANDLE CreateFileW(LPCWSTR fileName, DWORD desiredAccess, DWORD shareMode, SECURITY_ATTRIBUTES* security,
                   DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE templateFile) {
    if (fileName == nullptr || *fileName == 0) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    bool ok = false;
    const int flags = openFlags(desiredAccess, creationDisposition, flagsAndAttributes, ok);
    if (!ok) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    const std::string path = platform::nativePath(fileName);
    const int fd = ::open(path.c_str(), flags, 0666);
    if (fd < 0) {
        setLastErrorForPath(path);
        return INVALID_HANDLE_VALUE;
    }
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    // Like the platform, OPEN_ALWAYS and CREATE_ALWAYS report an existing file through the last error.
    SetLastError(ERROR_SUCCESS);
    const bool writeBehind =
        (flags & O_ACCMODE) != O_RDONLY && (flagsAndAttributes & FILE_FLAG_SEQUENTIAL_SCAN);
    return platform::makeHandle(std::make_unique<FileObject>(fd, (flags & O_APPEND) != 0, writeBehind));
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten, void* overlapped) {
    if (bytesWritten)
        *bytesWritten = 0;
    auto* object = platform::objectAs<FileObject>(file);
    if (object == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!object->write(static_cast<const char*>(buffer), bytesToWrite))
        return FALSE;
    if (bytesWritten)
        *bytesWritten = bytesToWrite;
    return TRUE;
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead, void* overlapped) {
    if (bytesRead)
        *bytesRead = 0;
    const int fd = platform::fileDescriptor(file);
    if (fd < 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    ssize_t n;
    do {
        n = ::read(fd, buffer, bytesToRead);
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
        platform::setLastErrorFromErrno();
        return FALSE;
    }
    if (bytesRead)
        *bytesRead = static_cast<DWORD>(n);
    return TRUE;
}

BOOL FlushFileBuffers(HANDLE file) {
    auto* object = platform::objectAs<FileObject>(file);
    if (object == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!object->writePending())
        return FALSE;
    if (::fsync(object->fd()) != 0) {
        platform::setLastErrorFromErrno();
        return FALSE;
    }
    return TRUE;
}

BOOL DeleteFileW(LPCWSTR fileName) {
    if (fileName == nullptr || *fileName == 0) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    const std::string path = platform::nativePath(fileName);
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (::unlink(path.c_str()) != 0) {
        setLastErrorForPath(path);
        return FALSE;
    }
    return TRUE;
}

DWORD GetFileAttributesW(LPCWSTR fileName) {
    if (fileName == nullptr || *fileName == 0) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_FILE_ATTRIBUTES;
    }
    const std::string path = platform::nativePath(fileName);
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        setLastErrorForPath(path);
        return INVALID_FILE_ATTRIBUTES;
    }
    return S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
}
