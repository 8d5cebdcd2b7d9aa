#include "platform/kernel/Mutex.h"

#include "platform/base/WideString.h"
#include "platform/kernel/Descriptor.h"
#include "platform/kernel/KernelObject.h"
#include "platform/kernel/LastError.h"
#include "platform/kernel/PrivateFolder.h"
#include "platform/kernel/TempPath.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// The open lock file; closing it ends the hold, as the process's end does.
class MutexObject : public platform::KernelObject {
public:
    explicit MutexObject(platform::Descriptor fd) : m_fd(std::move(fd)) {}

private:
    platform::Descriptor m_fd;
};

// The file name the mutex name stands for: without its namespace, no separators.
std::string lockFileName(std::u16string_view name) {
    for (const std::u16string_view prefix : {u"Local\\", u"Global\\"})
        if (name.substr(0, prefix.size()) == prefix)
            name.remove_prefix(prefix.size());
    std::string file = platform::toUtf8(name);
    for (char& c : file)
        if (c == '/' || c == '\\')
            c = '_';
    return file + ".lock";
}

// The lock file of a name, open, or what kept it from being opened.
struct LockFile {
    platform::Descriptor fd;
    std::string path;
    std::string problem;
};

// The folder the locks lie in, open, and its path (without a trailing "/"). The runtime folder
// only when nobody else can plant or hold a lock in it; otherwise the user's own folder beside the
// temporary folder: downloads land in the temporary folder under names a description chooses,
// and one of them must never replace the lock.
platform::Descriptor openLockFolder(std::string& folder, std::string& problem) {
    if (const char* xdg = std::getenv("XDG_RUNTIME_DIR"); xdg != nullptr && xdg[0] == '/') {
        folder = xdg;
        while (folder.size() > 1 && folder.back() == '/')
            folder.pop_back();
        if (platform::Descriptor runtime = platform::openPrivateFolder(folder, false, problem);
            runtime.valid())
            return runtime;
    }
    folder = platform::temporaryBaseEntry("fennick-" + std::to_string(::geteuid()) + "-run");
    platform::Descriptor own = platform::openPrivateFolder(folder, true, problem);
    if (!own.valid())
        problem = "its folder " + problem;
    return own;
}

LockFile openLockFile(std::u16string_view name) {
    LockFile lock;
    std::string folder;
    const platform::Descriptor dir = openLockFolder(folder, lock.problem);
    lock.path = folder + (folder == "/" ? "" : "/") + lockFileName(name);
    if (!dir.valid())
        return lock;
    // Not through a link, and never blocking on whatever else might have the name.
    lock.fd.reset(::openat(dir.get(), lockFileName(name).c_str(),
                           O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
    struct stat st {};
    if (!lock.fd.valid()) {
        const int error = errno;
        platform::setLastErrorFromErrno();
        lock.problem = error == ELOOP    ? "it is a symbolic link"
                       : error == EISDIR ? "it is a folder"
                                         : std::string("it cannot be opened: ") + platform::errnoText(error);
    } else if (::fstat(lock.fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        lock.fd.reset(-1);
        SetLastError(ERROR_ACCESS_DENIED);
        lock.problem = "it is not a plain file";
    }
    return lock;
}

// Takes the lock without waiting: 0 when taken, else the errno (EWOULDBLOCK while another holds it).
int tryLock(int fd) {
    int locked = 0;
    do
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    return locked == 0 ? 0 : errno;
}

} // namespace

HANDLE CreateMutexW(SECURITY_ATTRIBUTES* /*attributes*/, BOOL /*bInitialOwner*/, LPCWSTR name) {
    if (name == nullptr || name[0] == 0) {
        SetLastError(ERROR_INVALID_NAME);
        return nullptr;
    }
    LockFile lock = openLockFile(name);
    if (!lock.fd.valid())
        return nullptr;
    const int error = tryLock(lock.fd.get());
    if (error != 0 && error != EWOULDBLOCK) {
        errno = error;
        platform::setLastErrorFromErrno();
        return nullptr;
    }
    HANDLE handle = platform::makeHandle(std::make_unique<MutexObject>(std::move(lock.fd)));
    SetLastError(error == 0 ? ERROR_SUCCESS : ERROR_ALREADY_EXISTS);
    return handle;
}

std::string platform::mutexProblem(LPCWSTR name, std::string& lockPath) {
    if (name == nullptr || name[0] == 0) {
        lockPath.clear();
        return "it has no name";
    }
    LockFile lock = openLockFile(name);
    lockPath = lock.path;
    if (!lock.fd.valid())
        return lock.problem;
    const int error = tryLock(lock.fd.get());
    return error == 0 || error == EWOULDBLOCK
               ? ""
               : std::string("it cannot be locked: ") + platform::errnoText(error);
}
