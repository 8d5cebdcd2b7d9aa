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
            return std::string("cannot be made: ") + std::strerror(error);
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
// the folder, so it is checked once per process, and again only when TMPDIR changes; the answer
// for an unchanged TMPDIR costs no system call and no allocation. (The process's user is part of
// the folder's name, but a process of Fennick never changes its user.)
struct CheckedFolder {
    std::optional<std::string> tmpdir;
    std::u16string path;
};

// Copies the folder into buffer (with its terminator) when it fits; its length, or 0 (the last
// error set) when it is not safe.
DWORD privateFolder(DWORD bufferLength, LPWSTR buffer) {
    static std::mutex lock;
    static std::optional<CheckedFolder> checked;
    const char* tmp = std::getenv("TMPDIR");
    const std::lock_guard<std::mutex> held(lock);
    const bool same =
        checked && (tmp == nullptr ? !checked->tmpdir : checked->tmpdir && *checked->tmpdir == tmp);
    if (!same) {
        const std::string dir = folderPath();
        if (!ensurePrivateFolder(dir).empty())
            return 0; // a refusal is not kept: the next call checks again
        checked =
            CheckedFolder{tmp ? std::optional<std::string>(tmp) : std::nullopt, platform::toWide(dir + "/")};
    }
    const std::u16string& path = checked->path;
    if (buffer == nullptr || bufferLength < path.size() + 1)
        return static_cast<DWORD>(path.size() + 1);
    path.copy(buffer, path.size());
    buffer[path.size()] = 0;
    return static_cast<DWORD>(path.size());
}

} // namespace

std::string platform::temporaryFolderProblem(std::string& folder) {
    folder = folderPath() + "/";
    return ensurePrivateFolder(folderPath());
}

DWORD GetTempPathW(DWORD bufferLength, LPWSTR buffer) {
    return privateFolder(bufferLength, buffer);
}
