#include "platform/shell/ProcessObject.h"

#include "platform/kernel/LastError.h"
#include "platform/shell/RebootRequest.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform {

namespace {

// A child ended by a signal reports 128 + the signal, as shells do, so it never reads as success.
DWORD exitCodeFromStatus(int status) {
    if (WIFEXITED(status))
        return static_cast<DWORD>(WEXITSTATUS(status));
    return 128u + static_cast<DWORD>(WTERMSIG(status));
}

// A descriptor that becomes readable when the process ends, or -1 with the last error set.
int openProcessDescriptor(pid_t pid) {
    const int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (fd < 0)
        setLastErrorFromErrno();
    return fd;
}

} // namespace

ProcessObject::ProcessObject(pid_t pid, bool rebootFlagBefore)
    : m_pid(pid), m_rebootFlagBefore(rebootFlagBefore) {}

ProcessObject::~ProcessObject() {
    reap(WNOHANG);
}

bool ProcessObject::reap(int options) {
    if (m_exitCode)
        return true;
    int status = 0;
    pid_t r;
    do {
        r = ::waitpid(m_pid, &status, options);
    } while (r < 0 && errno == EINTR);
    if (r < 0) {
        setLastErrorFromErrno();
        return false;
    }
    if (r == 0)
        return false; // still running
    m_endStatus = exitCodeFromStatus(status);
    m_exitCode = exitCodeOfStatus(*m_endStatus, m_rebootFlagBefore);
    return true;
}

bool ProcessObject::waitForEnd() {
    SetLastError(ERROR_SUCCESS);
    return reap(0);
}

bool ProcessObject::waitForEnd(DWORD milliseconds) {
    SetLastError(ERROR_SUCCESS);
    if (reap(WNOHANG))
        return true;
    if (GetLastError() != ERROR_SUCCESS || milliseconds == 0)
        return false;
    const int fd = openProcessDescriptor(m_pid);
    if (fd < 0)
        return false;
    pollfd entry{fd, POLLIN, 0};
    const int timeout = static_cast<int>(std::min<DWORD>(milliseconds, INT_MAX));
    int ready;
    do {
        ready = ::poll(&entry, 1, timeout);
    } while (ready < 0 && errno == EINTR);
    if (ready < 0)
        setLastErrorFromErrno();
    ::close(fd);
    return ready > 0 && reap(WNOHANG);
}

std::optional<DWORD> ProcessObject::exitCode() {
    reap(WNOHANG);
    return m_exitCode;
}

std::optional<DWORD> ProcessObject::endStatus() {
    reap(WNOHANG);
    return m_endStatus;
}

} // namespace platform
