#pragma once
// How a program here says that the machine must restart. Its exit status has eight bits, so the
// codes the other platform's installers return for that (3010 required, 1641 started) arrive as
// their low eight bits; and the distributions' own convention is a flag file that the program creates.

#include "platform/base/WinTypes.h"

#include <string>

namespace platform {

// The environment variable that names another flag file, for tests.
inline constexpr const char* kRebootRequiredFileVariable = "FENNICK_REBOOT_REQUIRED_FILE";

// The flag file that asks for a restart: the file the variable names, else /run/reboot-required.
std::string rebootRequiredFlagPath();

// Whether the flag file is there now.
bool rebootRequiredFlagExists();

// The exit code a program's status stands for: 194 is 3010 and 105 is 1641 (their low eight bits);
// 0 is 3010 when the flag file appeared during the run (absent before, present now); any other
// status is itself.
DWORD exitCodeOfStatus(DWORD status, bool flagExistedBefore);

} // namespace platform
