#include "platform/kernel/Files.h"

#include "platform/base/WideString.h"
#include "platform/kernel/LastError.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <unordered_map>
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
    FileObject(int fd, mode_t mode, std::string path, bool held, bool append, bool writeBehind);
    ~FileObject() override;
    int fd() const { return m_fd; }
    // The file's type as the open found it, which no later change of the path alters.
    mode_t mode() const { return m_mode; }
    const std::string& path() const { return m_path; }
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
    mode_t m_mode;
    std::string m_path;
    bool m_held;
    bool m_append;
    std::unique_ptr<WriteBehind> m_writeBehind;
    std::vector<char> m_pending;
};

// The files this process holds for execution, newest last. Only the user-interface thread opens
// them, but a lock keeps the list sound for any caller.
std::mutex g_heldMutex;
std::vector<const FileObject*> g_heldFiles;

FileObject::FileObject(int fd, mode_t mode, std::string path, bool held, bool append, bool writeBehind)
    : m_fd(fd), m_mode(mode & S_IFMT), m_path(std::move(path)), m_held(held), m_append(append),
      m_writeBehind(writeBehind ? std::make_unique<WriteBehind>() : nullptr) {
    if (m_held) {
        const std::lock_guard<std::mutex> lock(g_heldMutex);
        g_heldFiles.push_back(this);
    }
}

FileObject::~FileObject() {
    if (m_held) {
        const std::lock_guard<std::mutex> lock(g_heldMutex);
        std::erase(g_heldFiles, this);
    }
    ::close(m_fd);
}

// The identity of each file this process created, by path, so that a clean-up can tell its own
// files from files of the same name that were there before. Looked up by path: a run creates a
// file per download, and a list searched whole made every download cost more than the one before.
struct CreatedFile {
    dev_t device;
    ino_t inode;
};
std::mutex g_createdMutex;
std::unordered_map<std::string, CreatedFile> g_createdFiles;

void rememberCreated(const std::string& path, const struct stat& st) {
    const std::lock_guard<std::mutex> lock(g_createdMutex);
    g_createdFiles[path] = {st.st_dev, st.st_ino};
}

// A created file that has a new name keeps its record under that name; the old name is no
// longer its.
void moveCreated(const std::string& from, const std::string& to, const struct stat& st) {
    const std::lock_guard<std::mutex> lock(g_createdMutex);
    const auto created = g_createdFiles.find(from);
    const bool ours = created != g_createdFiles.end() && created->second.device == st.st_dev &&
                      created->second.inode == st.st_ino;
    if (created != g_createdFiles.end())
        g_createdFiles.erase(created);
    if (ours)
        g_createdFiles[to] = {st.st_dev, st.st_ino};
    else
        g_createdFiles.erase(to);
}

// Whether st is the regular file this process created under path.
bool isCreatedFile(const std::string& path, const struct stat& st) {
    if (!S_ISREG(st.st_mode))
        return false;
    const std::lock_guard<std::mutex> lock(g_createdMutex);
    const auto created = g_createdFiles.find(path);
    return created != g_createdFiles.end() && created->second.device == st.st_dev &&
           created->second.inode == st.st_ino;
}

bool writes(DWORD access) {
    return access & (GENERIC_WRITE | FILE_APPEND_DATA);
}

// A file that is written, or held for execution, is never reached through a symbolic link; an open
// never waits for the other end of a pipe.
int openFlags(DWORD access, DWORD disposition, bool& ok) {
    ok = true;
    const bool read = access & (GENERIC_READ | GENERIC_EXECUTE);
    const bool write = writes(access);
    int flags = O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    flags |= (read && write) ? O_RDWR : write ? O_WRONLY : O_RDONLY;
    if (write || (access & GENERIC_EXECUTE))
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

// Frees the name for a fresh file: a regular file or a link there is removed (never what a link
// points to). False when something else has the name (a folder, a device) or the removal failed;
// that is then opened in place.
bool freeName(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return errno == ENOENT;
    if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode))
        return false;
    return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

// A regular file opened to be written in place must have no second name, so that nothing written
// lands in a file that a planted hard link stands for.
bool acceptable(const struct stat& st, DWORD access, bool created) {
    if (S_ISDIR(st.st_mode))
        return false;
    if (writes(access) && !created && S_ISREG(st.st_mode) && st.st_nlink > 1)
        return false;
    if ((access & GENERIC_EXECUTE) && !S_ISREG(st.st_mode))
        return false;
    return true;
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

std::optional<ULONGLONG> freeBytesOf(HANDLE file) {
    auto* object = objectAs<FileObject>(file);
    struct statvfs st {};
    if (object == nullptr || ::fstatvfs(object->fd(), &st) != 0)
        return std::nullopt;
    return static_cast<ULONGLONG>(st.f_bavail) * st.f_frsize;
}

int fileDescriptor(HANDLE file) {
    auto* object = objectAs<FileObject>(file);
    if (object == nullptr)
        return -1;
    // Whoever works on the descriptor itself sees every byte written so far.
    object->writePending();
    return object->fd();
}

int heldExecutableDescriptor(const std::string& path) {
    const std::lock_guard<std::mutex> lock(g_heldMutex);
    const auto held = std::find_if(g_heldFiles.rbegin(), g_heldFiles.rend(),
                                   [&](const FileObject* file) { return file->path() == path; });
    return held != g_heldFiles.rend() ? (*held)->fd() : -1;
}

bool createdByThisProcess(std::u16string_view path) {
    const std::string native = nativePath(path);
    struct stat st {};
    return ::lstat(native.c_str(), &st) == 0 && isCreatedFile(native, st);
}

bool createdByThisProcess(std::u16string_view path, int fd) {
    struct stat st {};
    return fd >= 0 && ::fstat(fd, &st) == 0 && isCreatedFile(nativePath(path), st);
}

} // namespace platform

HANDLE CreateFileW(LPCWSTR fileName, DWORD desiredAccess, DWORD shareMode, SECURITY_ATTRIBUTES* security,
                   DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE templateFile) {
    if (fileName == nullptr || *fileName == 0) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    bool ok = false;
    int flags = openFlags(desiredAccess, creationDisposition, ok);
    if (!ok) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    const std::string path = platform::nativePath(fileName);
    int fd = -1;
    if (creationDisposition == CREATE_ALWAYS) {
        // A fresh file wherever the name can be freed; should something take the name meanwhile,
        // the open fails rather than write into it. The name is usually free: tried first.
        const int fresh = (flags & ~O_TRUNC) | O_EXCL;
        fd = ::open(path.c_str(), fresh, 0666);
        if (fd < 0 && errno == EEXIST) {
            if (freeName(path))
                flags = fresh;
            fd = ::open(path.c_str(), flags, 0666);
        } else {
            flags = fresh;
        }
    } else {
        fd = ::open(path.c_str(), flags, 0666);
    }
    if (fd < 0) {
        setLastErrorForPath(path);
        return INVALID_HANDLE_VALUE;
    }
    struct stat st {};
    const bool created = flags & O_EXCL;
    if (::fstat(fd, &st) != 0 || !acceptable(st, desiredAccess, created)) {
        ::close(fd);
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    // The open did not wait for a device or a pipe; their reads and writes wait as they should.
    // (A regular file's never wait, whatever the flag says: it stays, and costs no call.)
    if (!S_ISREG(st.st_mode))
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (created)
        rememberCreated(path, st);
    // A file held for execution that nobody may change or delete while it is open is, for this
    // process, what its path names until the handle closes (see heldExecutableDescriptor).
    const bool held =
        (desiredAccess & GENERIC_EXECUTE) && !(shareMode & (FILE_SHARE_WRITE | FILE_SHARE_DELETE));
    SetLastError(ERROR_SUCCESS);
    const bool writeBehind = writes(desiredAccess) && (flagsAndAttributes & FILE_FLAG_SEQUENTIAL_SCAN);
    return platform::makeHandle(
        std::make_unique<FileObject>(fd, st.st_mode, path, held, (flags & O_APPEND) != 0, writeBehind));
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

BOOL SetFilePointerEx(HANDLE file, LARGE_INTEGER distance, PLARGE_INTEGER newPointer, DWORD moveMethod) {
    const int fd = platform::fileDescriptor(file);
    if (fd < 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    const int whence = moveMethod == FILE_BEGIN ? SEEK_SET : moveMethod == FILE_CURRENT ? SEEK_CUR : SEEK_END;
    const off_t at = ::lseek(fd, static_cast<off_t>(distance.QuadPart), whence);
    if (at < 0) {
        platform::setLastErrorFromErrno();
        return FALSE;
    }
    if (newPointer != nullptr)
        newPointer->QuadPart = at;
    return TRUE;
}

DWORD GetFileType(HANDLE file) {
    auto* object = platform::objectAs<FileObject>(file);
    if (object == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FILE_TYPE_UNKNOWN;
    }
    SetLastError(ERROR_SUCCESS);
    const mode_t mode = object->mode();
    if (S_ISREG(mode) || S_ISDIR(mode))
        return FILE_TYPE_DISK;
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return FILE_TYPE_CHAR;
    return FILE_TYPE_PIPE;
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

namespace {

// The native path of a name a call was given; false (path not found) for a null or empty name.
bool givenPath(LPCWSTR name, std::string& path) {
    if (name == nullptr || *name == 0) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    path = platform::nativePath(name);
    return true;
}

// The call's result: TRUE when the system call succeeded, else FALSE with its error for path.
BOOL resultFor(int result, const std::string& path) {
    if (result == 0)
        return TRUE;
    setLastErrorForPath(path);
    return FALSE;
}

} // namespace

BOOL DeleteFileW(LPCWSTR fileName) {
    std::string path;
    if (!givenPath(fileName, path))
        return FALSE;
    // A folder is not a file to delete: Linux's unlink refuses it with EISDIR.
    const int result = ::unlink(path.c_str());
    if (result != 0 && errno == EISDIR) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    return resultFor(result, path);
}

BOOL CreateDirectoryW(LPCWSTR pathName, SECURITY_ATTRIBUTES* security) {
    std::string path;
    if (!givenPath(pathName, path))
        return FALSE;
    if (security != nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const int made = ::mkdir(path.c_str(), 0700);
    if (made != 0 && errno == EEXIST) {
        SetLastError(ERROR_ALREADY_EXISTS);
        return FALSE;
    }
    return resultFor(made, path);
}

BOOL RemoveDirectoryW(LPCWSTR pathName) {
    std::string path;
    return givenPath(pathName, path) ? resultFor(::rmdir(path.c_str()), path) : FALSE;
}

BOOL MoveFileExW(LPCWSTR existing, LPCWSTR newName, DWORD flags) {
    if (existing == nullptr || *existing == 0 || newName == nullptr || *newName == 0) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    const std::string from = platform::nativePath(existing);
    const std::string to = platform::nativePath(newName);
    struct stat moved {};
    const bool known = ::lstat(from.c_str(), &moved) == 0;
    // rename replaces a name in one step, a link itself and never what it points to.
    const int renamed = (flags & MOVEFILE_REPLACE_EXISTING)
                            ? ::rename(from.c_str(), to.c_str())
                            : ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
    if (renamed != 0) {
        const int error = errno;
        struct stat st {};
        // A missing name is the file's when it is gone, else the new name's folder.
        const bool sourceThere = ::lstat(from.c_str(), &st) == 0;
        errno = error;
        if (error == EEXIST)
            SetLastError(ERROR_ALREADY_EXISTS);
        else
            setLastErrorForPath(error == ENOENT && !sourceThere ? from : to);
        return FALSE;
    }
    if (known)
        moveCreated(from, to, moved);
    if (flags & MOVEFILE_WRITE_THROUGH) {
        // The new name is on disk once the folder that holds it is.
        const auto slash = to.find_last_of('/');
        const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : to.substr(0, slash);
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const bool synced = fd >= 0 && ::fsync(fd) == 0;
        if (!synced)
            platform::setLastErrorFromErrno();
        if (fd >= 0)
            ::close(fd);
        if (!synced)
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

DWORD GetCurrentDirectoryW(DWORD size, LPWSTR buffer) {
    std::vector<char> folder(4096);
    while (::getcwd(folder.data(), folder.size()) == nullptr) {
        if (errno != ERANGE) {
            platform::setLastErrorFromErrno();
            return 0;
        }
        folder.resize(folder.size() * 2);
    }
    const std::u16string wide = platform::toWide(folder.data());
    if (buffer == nullptr || wide.size() >= size)
        return static_cast<DWORD>(wide.size() + 1);
    std::copy(wide.begin(), wide.end(), buffer);
    buffer[wide.size()] = 0;
    return static_cast<DWORD>(wide.size());
}

unsigned platform::removeFilesIn(std::u16string_view path) {
    const int folder = ::open(nativePath(path).c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0)
        return 0;
    // The listing takes its own descriptor; the removals go through the folder's, so a name
    // another process changes meanwhile can never lead outside it.
    DIR* listing = ::fdopendir(::dup(folder));
    unsigned removed = 0;
    if (listing != nullptr) {
        while (const dirent* entry = ::readdir(listing)) {
            const std::string name = entry->d_name;
            struct stat st {};
            if (name == "." || name == ".." ||
                ::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || S_ISDIR(st.st_mode))
                continue;
            if (::unlinkat(folder, name.c_str(), 0) == 0)
                ++removed;
        }
        ::closedir(listing);
    }
    ::close(folder);
    return removed;
}
