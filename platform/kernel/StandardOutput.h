#pragma once
// The standard output of a command-line program: what it printed must have reached its reader.

#include <string_view>

namespace platform {

// Hands everything written to standard output (C stdio and the C++ streams) on and makes sure it
// was taken. True when it was, or when nothing could be lost; false, after one line
// "<program>: cannot write to standard output: <reason>" on standard error, when a write failed
// (a full disk, a closed pipe, /dev/full). Called once, as the program ends.
bool finishStandardOutput(std::string_view program);

} // namespace platform
