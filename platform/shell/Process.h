#pragma once
// Processes behind handles: waiting for one to end and reading its exit code.

#include "platform/base/WinTypes.h"

#include <functional>
#include <optional>

constexpr DWORD INFINITE = 0xFFFFFFFF;
constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_TIMEOUT = 258;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;
constexpr DWORD STILL_ACTIVE = 259;

// Waits until the process behind handle has ended, at most milliseconds (INFINITE: no limit).
// WAIT_OBJECT_0 when it has ended, WAIT_TIMEOUT when the time ran out, WAIT_FAILED with the last
// error set (ERROR_INVALID_HANDLE for a handle that is no process).
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);

// The exit code of the process behind handle, STILL_ACTIVE while it runs; a process ended by a
// signal gives 128 plus the signal number; the statuses 194 and 105, and 0 from a program that
// created the reboot-required flag file, give 3010 and 1641 (see RebootRequest.h). FALSE with
// ERROR_INVALID_HANDLE for a handle that is no process.
BOOL GetExitCodeProcess(HANDLE handle, LPDWORD exitCode);

namespace platform {

// The status the process behind handle ended with, as it came to this parent: eight bits, or 128
// plus the signal number for a process ended by a signal; before any reading of a reboot request
// (3010 is 194 here, and 0 when the program created the flag file). nullopt while it runs and for a
// handle that is no process.
std::optional<DWORD> processEndStatus(HANDLE handle);

} // namespace platform

namespace platform::testing {

// A program's exit status has eight bits here, so codes above 255 that programs of the real
// platform return cannot come from a real child (3010 and 1641 only as the reboot statuses). While set,
// GetExitCodeProcess reports translate(status) for an ended process; an empty function restores the plain
// reading.
void setExitCodeTranslation(std::function<DWORD(DWORD)> translate);

} // namespace platform::testing
