#pragma once
// The kernel object behind a process handle: a child of this process, waited for and reaped here.

#include "platform/base/WinTypes.h"
#include "platform/kernel/KernelObject.h"

#include <optional>
#include <sys/types.h>

namespace platform {

class ProcessObject : public KernelObject {
public:
    // rebootFlagBefore: whether the reboot-required flag file was there before the child started.
    explicit ProcessObject(pid_t pid, bool rebootFlagBefore = false);
    // Reaps the child if it has already ended; a running child goes on running.
    ~ProcessObject() override;
    ProcessObject(const ProcessObject&) = delete;
    ProcessObject& operator=(const ProcessObject&) = delete;

    pid_t pid() const { return m_pid; }

    // Blocks until the child has ended; false with the last error set when it cannot be waited for.
    bool waitForEnd();

    // Waits at most milliseconds; true when the child has ended, false on time-out or failure
    // (the last error tells: ERROR_SUCCESS for a time-out).
    bool waitForEnd(DWORD milliseconds);

    // The exit code once the child has ended (a reboot request read as the platform's code),
    // nullopt while it runs.
    std::optional<DWORD> exitCode();

    // The status the child ended with, before a reboot request is read into it; nullopt while it runs.
    std::optional<DWORD> endStatus();

private:
    // One waitpid with the given options; true when the child has been reaped now or before.
    bool reap(int options);

    pid_t m_pid;
    bool m_rebootFlagBefore;
    std::optional<DWORD> m_exitCode;
    std::optional<DWORD> m_endStatus;
};

} // namespace platform
