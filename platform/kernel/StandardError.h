#pragma once
// The standard error stream of the process, for lines a person reads.

#include <string>

namespace platform {

// Writes text to standard error as UTF-8, in one write, at once.
void writeStandardError(const std::u16string& text);

// True when standard error is a terminal, so a line may be rewritten in place.
bool standardErrorIsTerminal();

} // namespace platform
