#include "platform/kernel/Mutex.h"

#include "platform/base/WideString.h"
#include "platform/kernel/KernelObject.h"
#include "platform/kernel/LastError.h"
#include "platform/kernel/TempPath.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The open lock file; closing it ends the hold, as the process's end does.
class MutexObject : public platform::KernelObject {
public:
    explicit MutexObject(int fd) : m_fd(fd) {}
    ~MutexObject() override { ::close(m_fd); }
    MutexObject(const MutexObject&) = delete;
    MutexObject& operator=(const MutexObject&) = delete;

private:
    int m_fd;
};

bool isUserFolder(const std::string& dir) {
    struct stat st {};
    return !dir.empty() && dir[0] == '/' && ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
           st.st_uid == ::geteuid();
}

// The runtime folder of the user, ending in "/"; empty (the last error set) when there is none.
std::string runtimeFolder() {
    const char* xdg = std::getenv("XDG_RUNTIME_DIR");
    if (xdg != nullptr && isUserFolder(xdg))
        return std::string(xdg) + "/";
    WCHAR temp[MAX_PATH] = {0};
    const DWORD length = GetTempPathW(MAX_PATH, temp);
    if (length == 0 || length >= MAX_PATH)
        return {};
    return platform::toUtf8(std::u16string_view(temp, length));
}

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

} // namespace

HANDLE CreateMutexW(SECURITY_ATTRIBUTES* /*attributes*/, BOOL /*bInitialOwner*/, LPCWSTR name) {
    if (name == nullptr || name[0] == 0) {
        SetLastError(ERROR_INVALID_NAME);
        return nullptr;
    }
    const std::string folder = runtimeFolder();
    if (folder.empty())
        return nullptr;
    const std::string path = folder + lockFileName(name);
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        platform::setLastErrorFromErrno();
        return nullptr;
    }
    int locked = 0;
    do
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    const DWORD error = locked == 0 ? ERROR_SUCCESS : errno == EWOULDBLOCK ? ERROR_ALREADY_EXISTS : 0;
    if (locked != 0 && error == 0) {
        platform::setLastErrorFromErrno();
        ::close(fd);
        return nullptr;
    }
    HANDLE handle = platform::makeHandle(std::make_unique<MutexObject>(fd));
    SetLastError(error);
    return handle;
}
