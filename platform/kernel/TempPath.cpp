#include "platform/kernel/TempPath.h"

#include "platform/base/WideString.h"
#include "platform/kernel/LastError.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

std::string platform::temporaryBaseFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string base = (tmp && tmp[0] == '/') ? tmp : "/tmp";
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    return base;
}

namespace {

std::string folderPath() {
    const std::string base = platform::temporaryBaseFolder();
    return base + (base == "/" ? "" : "/") + "fennick-" + std::to_string(::geteuid());
}

// Checks that the folder is really private; makes it first when it is missing. The common case, a
// folder made earlier, costs one lstat. What is wrong with it, or empty, with the last error set.
std::string ensurePrivateFolder(const std::string& dir) {
    struct stat st {};
    if (::lstat(dir.c_str(), &st) != 0) {
        if (errno != ENOENT || (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) ||
            ::lstat(dir.c_str(), &st) != 0) {
            const int error = errno;
            platform::setLastErrorFromErrno();
            return std::string("cannot be made: ") + platform::errnoText(error);
        }
    }
    SetLastError(ERROR_ACCESS_DENIED);
    if (S_ISLNK(st.st_mode))
        return "is a symbolic link";
    if (!S_ISDIR(st.st_mode))
        return "is not a folder";
    if (st.st_uid != ::geteuid())
        return "belongs to user " + std::to_string(st.st_uid);
    if ((st.st_mode & 077) != 0)
        return "is open to group or others";
    SetLastError(ERROR_SUCCESS);
    return "";
}

// The folder as checked last, with what named it. Every trace line and every download asks for
// the folder, so it is checked once per process, and again only when TMPDIR (or the user) changes.
struct CheckedFolder {
    std::optional<std::string> tmpdir;
    uid_t uid = 0;
    std::u16string path;
};

std::optional<std::u16string> privateFolder() {
    static std::mutex lock;
    static std::optional<CheckedFolder> checked;
    const char* tmp = std::getenv("TMPDIR");
    const std::optional<std::string> tmpdir = tmp ? std::optional<std::string>(tmp) : std::nullopt;
    const uid_t uid = ::geteuid();
    const std::lock_guard<std::mutex> held(lock);
    if (checked && checked->tmpdir == tmpdir && checked->uid == uid)
        return checked->path;
    const std::string dir = folderPath();
    if (!ensurePrivateFolder(dir).empty())
        return std::nullopt; // a refusal is not kept: the next call checks again
    checked = CheckedFolder{tmpdir, uid, platform::toWide(dir + "/")};
    return checked->path;
}

} // namespace

std::string platform::temporaryFolderProblem(std::string& folder) {
    folder = folderPath() + "/";
    return ensurePrivateFolder(folderPath());
}

DWORD GetTempPathW(DWORD bufferLength, LPWSTR buffer) {
    const std::optional<std::u16string> folder = privateFolder();
    if (!folder)
        return 0;
    const std::u16string& path = *folder;
    if (buffer == nullptr || bufferLength < path.size() + 1)
        return static_cast<DWORD>(path.size() + 1);
    path.copy(buffer, path.size());
    buffer[path.size()] = 0;
    return static_cast<DWORD>(path.size());
}
