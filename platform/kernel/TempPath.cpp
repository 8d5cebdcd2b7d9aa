#include "platform/kernel/TempPath.h"

#include "platform/base/WideString.h"
#include "platform/kernel/LastError.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string baseFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string base = (tmp && tmp[0] == '/') ? tmp : "/tmp";
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    return base;
}

// Checks that the folder is really private; makes it first when it is missing. The common case, a
// folder made earlier, costs one lstat.
bool ensurePrivateFolder(const std::string& dir) {
    struct stat st {};
    if (::lstat(dir.c_str(), &st) != 0) {
        if (errno != ENOENT || (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) ||
            ::lstat(dir.c_str(), &st) != 0) {
            platform::setLastErrorFromErrno();
            return false;
        }
    }
    const bool isRealFolder = S_ISDIR(st.st_mode) && !S_ISLNK(st.st_mode);
    if (!isRealFolder || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    return true;
}

} // namespace

DWORD GetTempPathW(DWORD bufferLength, LPWSTR buffer) {
    const std::string base = baseFolder();
    const std::string dir = base + (base == "/" ? "" : "/") + "fennick-" + std::to_string(::geteuid());
    if (!ensurePrivateFolder(dir))
        return 0;
    const std::u16string path = platform::toWide(dir + "/");
    if (buffer == nullptr || bufferLength < path.size() + 1)
        return static_cast<DWORD>(path.size() + 1);
    path.copy(buffer, path.size());
    buffer[path.size()] = 0;
    return static_cast<DWORD>(path.size());
}
