#include "platform/kernel/TempPath.h"

#include "platform/base/WideString.h"
#include "platform/kernel/PrivateFolder.h"

#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <unistd.h>

std::string platform::temporaryBaseFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string base = (tmp && tmp[0] == '/') ? tmp : "/tmp";
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    return base;
}

std::string platform::temporaryBaseEntry(const std::string& name) {
    const std::string base = temporaryBaseFolder();
    return base + (base == "/" ? "" : "/") + name;
}

namespace {

std::string folderPath() {
    return platform::temporaryBaseEntry("fennick-" + std::to_string(::geteuid()));
}

// Checks that the folder is really private; makes it first when it is missing. What is wrong with
// it, or empty, with the last error set.
std::string ensurePrivateFolder(const std::string& dir) {
    std::string problem;
    platform::openPrivateFolder(dir, true, problem);
    return problem;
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
