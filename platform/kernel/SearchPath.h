#pragma once
// Finding a file as the shell finds a program: a name with a folder part as it stands, a bare
// name in the folders of PATH.

#include "platform/base/WinTypes.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

// Writes the full path of the first match into buffer and returns its length; 0 with
// ERROR_FILE_NOT_FOUND when there is none, the size needed when the buffer is too small.
// path null: the folders of PATH. extension is not used (programs have none to add).
DWORD SearchPathW(LPCWSTR path, LPCWSTR fileName, LPCWSTR extension, DWORD bufferLength, LPWSTR buffer,
                  LPWSTR* filePart);

namespace platform {

// The folders of a colon-separated list such as PATH, in order, empty entries skipped: the first
// answer that match gives for one of them.
std::optional<std::string>
firstInFolders(std::string_view list,
               const std::function<std::optional<std::string>(const std::string&)>& match);

} // namespace platform
