#pragma once
// Named mutexes as a single-run guard: a name is held while a handle of it is open. Held through
// an advisory lock on a file in the user's runtime folder ($XDG_RUNTIME_DIR, else the private
// temporary folder), so a process that dies lets go of it with its last open file.

#include "platform/base/WinTypes.h"

struct SECURITY_ATTRIBUTES;

// Opens the mutex name ("Local\" and "Global\" prefixes are dropped). When another handle holds it,
// the new handle does not, and the last error is ERROR_ALREADY_EXISTS; otherwise it is 0 and this
// handle holds the name until CloseHandle. Null with the last error set when the lock file cannot
// be opened. Security attributes and the initial owner are not used.
HANDLE CreateMutexW(SECURITY_ATTRIBUTES* attributes, BOOL bInitialOwner, LPCWSTR name);
