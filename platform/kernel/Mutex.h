#pragma once
// Named mutexes as a single-run guard: a name is held while a handle of it is open. Held through
// an advisory lock on a file in a private folder of the user: the runtime folder ($XDG_RUNTIME_DIR)
// when it is private to the user, else <TMPDIR or /tmp>/fennick-<uid>-run/, beside the temporary
// folder and so out of reach of what is downloaded there. A process that dies lets go of it with
// its last open file.

#include "platform/base/WinTypes.h"

#include <string>

struct SECURITY_ATTRIBUTES;

// Opens the mutex name ("Local\" and "Global\" prefixes are dropped). When another handle holds it,
// the new handle does not, and the last error is ERROR_ALREADY_EXISTS; otherwise it is 0 and this
// handle holds the name until CloseHandle. Null with the last error set when the lock cannot be
// made: its folder is not private to the user, something other than a plain file (a link, a
// folder) has the lock file's name, or the file cannot be opened or locked. Security attributes
// and the initial owner are not used.
HANDLE CreateMutexW(SECURITY_ATTRIBUTES* attributes, BOOL bInitialOwner, LPCWSTR name);

namespace platform {

// Why CreateMutexW cannot make the lock of name, in English words ("it is a symbolic link", "its
// folder is open to group or others", ...); empty when it can. lockPath receives the lock file's
// path either way.
std::string mutexProblem(LPCWSTR name, std::string& lockPath);

} // namespace platform
