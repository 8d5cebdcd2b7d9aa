#include "platform/shell/Process.h"

#include "platform/kernel/IdleWork.h"
#include "platform/kernel/LastError.h"
#include "platform/shell/ProcessObject.h"

namespace {

std::function<DWORD(DWORD)>& exitCodeTranslation() {
    static std::function<DWORD(DWORD)> translate;
    return translate;
}

platform::ProcessObject* processOf(HANDLE handle) {
    auto* process = platform::objectAs<platform::ProcessObject>(handle);
    if (process == nullptr)
        SetLastError(ERROR_INVALID_HANDLE);
    return process;
}

} // namespace

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
    platform::ProcessObject* process = processOf(handle);
    if (process == nullptr)
        return WAIT_FAILED;
    if (milliseconds != 0)
        platform::doIdleWork(true); // the window shows its last state while the process runs
    const bool ended = milliseconds == INFINITE ? process->waitForEnd() : process->waitForEnd(milliseconds);
    if (ended)
        return WAIT_OBJECT_0;
    return GetLastError() == ERROR_SUCCESS ? WAIT_TIMEOUT : WAIT_FAILED;
}

BOOL GetExitCodeProcess(HANDLE handle, LPDWORD exitCode) {
    platform::ProcessObject* process = processOf(handle);
    if (process == nullptr || exitCode == nullptr) {
        if (process != nullptr)
            SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const auto ended = process->exitCode();
    *exitCode = !ended ? STILL_ACTIVE : exitCodeTranslation() ? exitCodeTranslation()(*ended) : *ended;
    return TRUE;
}

namespace platform {

std::optional<DWORD> processEndStatus(HANDLE handle) {
    ProcessObject* process = objectAs<ProcessObject>(handle);
    return process != nullptr ? process->endStatus() : std::nullopt;
}

} // namespace platform

namespace platform::testing {

void setExitCodeTranslation(std::function<DWORD(DWORD)> translate) {
    exitCodeTranslation() = std::move(translate);
}

} // namespace platform::testing
