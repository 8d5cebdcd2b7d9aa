#pragma once
// Diagnostics for people on standard error: one English line each, "Fennick: ...", naming the
// address, file or installer concerned. They add to the window, the texts and the trace; they
// never replace them.

#include <string>
#include <string_view>

// Writes "Fennick: " and text as one line. A text taken from a message ("Operation CR LF two
// blanks detail CR LF") is joined into one line: "Operation: detail".
void Diagnose(std::u16string_view text);

// text with its line breaks joined as Diagnose joins them, without trailing white space.
std::u16string OneLine(std::u16string_view text);
