#pragma once
// The switch of an unattended run, the first word of the command line.

#include "app/FennickApp.h"

#include <string>

// Takes a leading "--quiet" or "--passive" word off the command line, and a "--" word right after it
// (so that a catalogue path may itself start with "--"); the rest is the command line as the
// program reads it. Returns the mode the word named, Ordinary (and the text unchanged) when none.
RunMode takeRunMode(std::u16string& strCmdLine);

// The exit status of an unattended run whose main dialog was aborted: 3 when an installer asked
// for a restart or started one, else 1.
int abortedRunExitCode(const CFennickApp& app);
