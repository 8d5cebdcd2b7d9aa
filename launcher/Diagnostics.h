#pragma once
// Kivrel's word on standard error: one English line each, "Kivrel: ...", naming the file concerned.
// The exit code stays 0 whatever happens; these lines are all a caller learns of a failure.

#include <string_view>

// Writes "Kivrel: " and text as one line.
void diagnose(std::u16string_view text);
