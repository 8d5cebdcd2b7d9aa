#pragma once
// The user's temporary folder: <TMPDIR or /tmp>/fennick-<uid>/, private to the user.

#include "platform/base/WinTypes.h"

// Writes the folder, ending in "/", into buffer and returns its length. When the buffer is too
// small, returns the size needed (terminator included) and writes nothing. Returns 0 and sets the
// last error when the folder cannot be made, or exists but is a link, belongs to another user or
// is open to group or others. The folder is checked (and made) once per process, and again when
// TMPDIR or the effective user changes; a refusal is not kept, so the next call checks again.
DWORD GetTempPathW(DWORD bufferLength, LPWSTR buffer);

#include <string>

namespace platform {

// The folder the user's temporary folder lies in: TMPDIR when it names an absolute path, else
// /tmp; without a trailing "/" (but "/" itself).
std::string temporaryBaseFolder();

// The path of name in the folder the temporary folders lie in.
std::string temporaryBaseEntry(const std::string& name);

// Why GetTempPathW refuses the user's temporary folder, in English words that follow the folder's
// name ("is a symbolic link", "is open to group or others", ...); empty when the folder is fine.
// folder receives the folder's path, ending in "/", in either case.
std::string temporaryFolderProblem(std::string& folder);

} // namespace platform
