#include "platform/shell/RebootRequest.h"

#include <cstdlib>
#include <sys/stat.h>

namespace platform {

namespace {

constexpr DWORD kRebootInitiated = 1641; // ERROR_SUCCESS_REBOOT_INITIATED
constexpr DWORD kRebootRequired = 3010;  // ERROR_SUCCESS_REBOOT_REQUIRED

} // namespace

std::string rebootRequiredFlagPath() {
    const char* path = std::getenv(kRebootRequiredFileVariable);
    return path != nullptr && *path != 0 ? path : "/run/reboot-required";
}

bool rebootRequiredFlagExists() {
    struct stat st {};
    return ::lstat(rebootRequiredFlagPath().c_str(), &st) == 0;
}

DWORD exitCodeOfStatus(DWORD status, bool flagExistedBefore) {
    if (status == (kRebootRequired & 0xFF))
        return kRebootRequired;
    if (status == (kRebootInitiated & 0xFF))
        return kRebootInitiated;
    if (status == 0 && !flagExistedBefore && rebootRequiredFlagExists())
        return kRebootRequired;
    return status;
}

} // namespace platform
