#pragma once
// The facts about this machine that select a description's files, asked afresh at each call.

#include "platform/base/WinTypes.h"

// The system version as the platform reports it to this program, as a number such as 6.2.
double osVersionNumber();

// TRUE on a 64-bit system: the process runs under the 32-bit layer, or the processor is x64 or Itanium.
BOOL is64BitSystem();
