#pragma once
// Time: the current time in seconds, its local time, and a millisecond tick counter.

#include "platform/base/WinTypes.h"

#include <ctime>
#include <functional>

using __time64_t = std::int64_t;
using errno_t = int;

// The current time in seconds since 1970; also stored in *out when out is not null.
__time64_t _time64(__time64_t* out);

// Local time of t; 0 on success, an error number when t cannot be converted (tm is then all -1).
errno_t _localtime64_s(std::tm* result, const __time64_t* t);

// Milliseconds since an arbitrary start, wrapping after 49.7 days.
DWORD GetTickCount();

namespace platform::testing {

// Replaces the clocks for tests; an empty function restores the real ones.
void setTimeSource(std::function<__time64_t()> source);
void setTickSource(std::function<DWORD()> source);

} // namespace platform::testing
