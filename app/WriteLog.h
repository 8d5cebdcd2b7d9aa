#pragma once
// The trace file "Fennick.log" in the user's temporary folder: one line per call, appended.

#include <string>

// Appends "dd.mm.yyyy hh:mm:ss<TAB>method<TAB>step<TAB>text<CR><LF>" in one byte per character.
// CR and LF inside a text become blanks; characters above U+00FF become "?". Never fails visibly:
// when the file cannot be written the line is dropped (and the next call tries to open it again).
// The file stays open between calls; each line reaches it whole, with one write, before the call
// returns. A link in the place of the file is never written through.
void WriteLog(std::u16string method, std::u16string step, std::u16string text);
