#pragma once
// Splitting a wide command-line text into arguments by the platform's rules.

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The arguments of a parameter text: blanks and tabs separate, double quotes group, "" inside
// quotes is one quote, and backslashes are literal unless they stand before a quote (2n of them
// give n and the quote groups, 2n+1 give n and a literal quote).
std::vector<std::u16string> splitCommandLine(std::u16string_view text);

} // namespace platform
