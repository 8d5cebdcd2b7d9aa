/*
 * Looks a file up by name and hands its path back as wide text. SearchPathW converts its arguments
 * to native strings and calls find, which tests a name containing a slash directly and sends a
 * bare one through firstInFolders with a callback that accepts regular files. The list walker
 * itself knows nothing of files: what counts as a match is up to its caller.
 */
#include "platform/kernel/SearchPath.h"

#include "platform/base/WideString.h"
#include "platform/kernel/Files.h"
#include "platform/kernel/LastError.h"

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool isRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string absolute(const std::string& path) {
    if (!path.empty() && path[0] == '/')
        return path;
    // When the working folder cannot be read, the path goes back relative, as it came.
    char cwd[4096];
    return ::getcwd(cwd, sizeof cwd) != nullptr ? std::string(cwd) + "/" + path : path;
}

std::string find(const std::string& name, const char* folders) {
    if (name.find('/') != std::string::npos)
        return isRegularFile(name) ? absolute(name) : std::string();
    const auto fileIn = [&](const std::string& folder) -> std::optional<std::string> {
        if (!isRegularFile(folder + "/" + name))
            return std::nullopt;
        return absolute(folder + "/" + name);
    };
    // folders is null here when the caller gave no path and PATH is not set.
    return platform::firstInFolders(folders != nullptr ? folders : "/usr/bin:/bin", fileIn).value_or("");
}

} // namespace

std::optional<std::string>
platform::firstInFolders(std::string_view list,
                         const std::function<std::optional<std::string>(const std::string&)>& match) {
    std::size_t begin = 0;
    // For "/a:/b" begin goes 0, 3, 6 and the loop ends, as 6 is past the size of 5.
    while (begin <= list.size()) {
        std::size_t end = list.find(':', begin);
        if (end == std::string_view::npos)
            end = list.size();
        const std::string folder(list.substr(begin, end - begin));
        if (!folder.empty())
            if (auto found = match(folder))
                return found;
        begin = end + 1;
    }
    return std::nullopt;
}

DWORD SearchPathW(LPCWSTR path, LPCWSTR fileName, LPCWSTR extension, DWORD bufferLength, LPWSTR buffer,
                  LPWSTR* filePart) {
    if (fileName == nullptr || *fileName == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Kept in a named string because find receives a pointer into it.
    const std::string folders = path != nullptr ? platform::nativePath(path) : "";
    const std::string found =
        find(platform::nativePath(fileName), path != nullptr ? folders.c_str() : std::getenv("PATH"));
    if (found.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return 0;
    }
    const std::u16string wide = platform::toWide(found);
    // The size asked for counts the terminator, the length returned on success does not: "/bin/ls"
    // asks for 8 and returns 7.
    if (buffer == nullptr || bufferLength < wide.size() + 1)
        return static_cast<DWORD>(wide.size() + 1);
    wide.copy(buffer, wide.size());
    buffer[wide.size()] = 0;
    if (filePart != nullptr)
        *filePart = buffer + (wide.find_last_of(u'/') + 1);
    return static_cast<DWORD>(wide.size());
}
