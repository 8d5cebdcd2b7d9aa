#pragma once
// What an unattended run tells on standard error for whoever follows it there: one line each,
// "Fennick: " first.

#include <cstddef>
#include <string>

// The most bytes (UTF-8, "Fennick: " included, the line break not) that one line carries; a longer
// one is cut and ends in " [...]".
constexpr std::size_t kLongestLine = 4096;

// One line: a step of the run or a message; its line breaks become blanks.
void writeProgressLine(const std::u16string& text);

// The progress of the file being downloaded, on a line of its own that each call rewrites; only
// when standard error is a terminal. bNewFile starts the line of the next file.
void writeDownloadProgress(bool bNewFile, const std::u16string& text);
