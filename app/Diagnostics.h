#pragma once
// Diagnostics for people on standard error: one English line each, "Fennick: ...", naming the
// address, file or installer concerned. They add to the window, the texts and the trace; they
// never replace them.

#include "platform/xml/XmlDocument.h"

#include <string>
#include <string_view>

// Writes "Fennick: " and text as one line, cut with a mark past kLongestLine bytes (see
// ProgressLines.h). A text taken from a message ("Operation CR LF two blanks detail CR LF") is
// joined into one line: "Operation: detail".
void Diagnose(std::u16string_view text);

// text with its line breaks joined as Diagnose joins them, without trailing white space.
std::u16string OneLine(std::u16string_view text);

// Why an XML file did not load, for a diagnostic: "<file>, line L, column C: <message>" (the
// position left out when the parser did not get to one).
std::u16string ParseErrorText(const platform::XmlParseError& error);
