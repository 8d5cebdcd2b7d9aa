#pragma once
// The kernel object behind a process handle: a child of this process, waited for and reaped here.

#include "platform/base/WinTypes.h"
#include "platform/kernel/KernelObject.h"

#include <memory>
#include <optional>
#include <sys/types.h>

namespace platform {

class DescriptorName;

class ProcessObject : public KernelObject {
public:
    // name: what the child reads its program through, kept until the handle closes; may be null.
    // rebootFlagBefore: whether the reboot-required flag file was there before the child started.
    explicit ProcessObject(pid_t pid, std::unique_ptr<DescriptorName> name = nullptr,
                           bool rebootFlagBefore = false);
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

    // The status the child itself ended with (128 plus the signal number for a signal), before a
    // reboot request is read into it; nullopt while it runs.
    std::optional<DWORD> status();

private:
    // One waitpid with the given options; true when the child has been reaped now or before.
    bool reap(int options);

    pid_t m_pid;
    bool m_rebootFlagBefore;
    std::optional<DWORD> m_exitCode;
    std::optional<DWORD> m_status;
    std::unique_ptr<DescriptorName> m_name;
};

} // namespace platform
