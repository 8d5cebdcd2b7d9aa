#pragma once
// Joining paths by the platform's rule.

#include "platform/base/WinTypes.h"

// Joins folder and file into dest (MAX_PATH units): an absolute file stands alone, otherwise one
// separator goes between the two; "." parts are dropped and ".." removes the part before it, never
// climbing above the start. Returns dest, or null with dest emptied when the result needs more
// than MAX_PATH units or both inputs are null.
LPWSTR PathCombineW(LPWSTR dest, LPCWSTR dir, LPCWSTR file);
