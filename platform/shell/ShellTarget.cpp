#include "platform/shell/ShellTarget.h"

#include "platform/base/WideString.h"
#include "platform/kernel/Files.h"
#include "platform/kernel/LastError.h"
#include "platform/kernel/SearchPath.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

// "scheme:" with a scheme of at least two characters: letters, digits, "+", "-", ".".
bool isAddress(std::u16string_view file) {
    const auto colon = file.find(u':');
    if (colon == std::u16string_view::npos || colon < 2)
        return false;
    auto isAlpha = [](char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); };
    if (!isAlpha(file[0]))
        return false;
    for (std::size_t i = 1; i < colon; ++i) {
        const char16_t c = file[i];
        if (!isAlpha(c) && !(c >= u'0' && c <= u'9') && c != u'+' && c != u'-' && c != u'.')
            return false;
    }
    return true;
}

bool isRunnableFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

TargetKind kindOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return TargetKind::Folder;
    return isRunnableFile(path) && startsLikeAProgram(path) ? TargetKind::Program : TargetKind::Document;
}

// Whether this process may execute the open file, judged by its mode as the system judges it.
bool isRunnableDescriptor(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    if (::geteuid() == 0)
        return (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0;
    if (st.st_uid == ::geteuid())
        return st.st_mode & S_IXUSR;
    std::vector<gid_t> groups(static_cast<std::size_t>(std::max(::getgroups(0, nullptr), 0)) + 1);
    const int count = ::getgroups(static_cast<int>(groups.size() - 1), groups.data());
    groups.resize(static_cast<std::size_t>(std::max(count, 0)));
    groups.push_back(::getegid());
    if (std::find(groups.begin(), groups.end(), st.st_gid) != groups.end())
        return st.st_mode & S_IXGRP;
    return st.st_mode & S_IXOTH;
}

// The first bytes of an open file; fewer when it is shorter.
std::string headOf(int fd) {
    char head[4] = {0, 0, 0, 0};
    const ssize_t n = ::pread(fd, head, sizeof head, 0);
    return std::string(head, n > 0 ? static_cast<std::size_t>(n) : 0);
}

std::optional<std::string> workingFolder() {
    std::vector<char> buffer(4096);
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE) {
            setLastErrorFromErrno();
            return std::nullopt;
        }
        buffer.resize(buffer.size() * 2);
    }
    return std::string(buffer.data());
}

// Relative names are joined to an absolute folder, so a name never reaches a helper program as
// something that starts with "-".
std::optional<std::string> absolutePath(const std::string& name, const std::string& folder) {
    if (!name.empty() && name[0] == '/')
        return name;
    std::string base = folder;
    if (base.empty() || base[0] != '/') {
        const auto current = workingFolder();
        if (!current)
            return std::nullopt;
        base = base.empty() ? *current : *current + "/" + base;
    }
    if (base.back() != '/')
        base += '/';
    return base + name;
}

} // namespace

bool startsLikeAProgram(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return false;
    const bool program = startsLikeAProgram(fd);
    ::close(fd);
    return program;
}

bool startsLikeAProgram(int fd) {
    return startsLikeAScript(fd) || headOf(fd) == "\x7f"
                                                  "ELF";
}

bool startsLikeAScript(int fd) {
    return headOf(fd).starts_with("#!");
}

std::optional<std::string> findProgramOnPath(std::string_view name) {
    const char* path = std::getenv("PATH");
    // Empty entries would mean the working folder, which is searched on its own terms; they are
    // skipped, and so are relative ones.
    return firstInFolders(path != nullptr ? path : "/usr/bin:/bin",
                          [&](const std::string& folder) -> std::optional<std::string> {
                              std::string candidate = folder + "/" + std::string(name);
                              if (candidate[0] == '/' && isRunnableFile(candidate))
                                  return candidate;
                              return std::nullopt;
                          });
}

std::optional<ShellTarget> resolveShellTarget(std::u16string_view file, std::u16string_view folder) {
    if (file.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return std::nullopt;
    }
    if (isAddress(file))
        return ShellTarget{TargetKind::Address, toUtf8(file)};

    const std::string name = nativePath(file);
    const auto path = absolutePath(name, nativePath(folder));
    if (!path)
        return std::nullopt;
    if (const int held = heldExecutableDescriptor(*path); held >= 0) {
        const TargetKind kind = isRunnableDescriptor(held) && startsLikeAProgram(held) ? TargetKind::Program
                                                                                       : TargetKind::Document;
        return ShellTarget{kind, *path, held};
    }
    if (GetFileAttributesW(toWide(*path).c_str()) != INVALID_FILE_ATTRIBUTES)
        return ShellTarget{kindOf(*path), *path};
    const DWORD missing = GetLastError();

    if (name.find('/') == std::string::npos) {
        if (auto program = findProgramOnPath(name))
            return ShellTarget{TargetKind::Program, *program};
    }
    SetLastError(missing);
    return std::nullopt;
}

} // namespace platform
