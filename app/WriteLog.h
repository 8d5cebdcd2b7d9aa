#pragma once
// The trace file "Fennick.log" in the user's temporary folder: one line per call, appended.

#include <string>

// The trace file's name in the temporary folder.
inline constexpr const char16_t* kTraceFileName = u"Fennick.log";

// The trace file's full path; empty when the temporary folder is unknown or the path too long.
std::u16string TraceFilePath();

// Appends "dd.mm.yyyy hh:mm:ss<TAB>method<TAB>step<TAB>text<CR><LF>" in one byte per character.
// CR and LF inside a text become blanks; characters above U+00FF become "?". Never fails visibly:
// when the file cannot be written the line is dropped (and the next call tries to open it again),
// and so it is when the trace file is a link. The file stays open between calls; each line
// reaches it whole, with one write, before the call returns.
void WriteLog(std::u16string method, std::u16string step, std::u16string text);
