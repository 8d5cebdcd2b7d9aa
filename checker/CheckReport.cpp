/*
 * Writes findings to the stream it was given and counts errors and warnings for the summary.
 * error, warning and note all pass through write, which puts the position in front and keeps each
 * finding on one line.
 */
#include "checker/CheckReport.h"

#include "platform/base/WideString.h"

namespace checker {

namespace {

std::string counted(int n, const char* word) {
    // 1 gives "1 error", while 0 and 2 give "0 errors" and "2 errors".
    return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

// One finding, one line: breaks inside a message (system texts end in CR LF) become blanks.
std::string oneLine(const std::u16string& text) {
    std::string line = platform::toUtf8(text);
    std::string out;
    for (char c : line) {
        // Works on UTF-8 bytes, where CR and LF never occur inside a longer character. "a\r\nb"
        // becomes "a b", because the LF finds the blank already there.
        if (c == '\r' || c == '\n') {
            if (!out.empty() && out.back() != ' ')
                out += ' ';
        } else {
            out += c;
        }
    }
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

} // namespace

void CheckReport::error(const Position& where, const std::u16string& message) {
    ++m_nErrors;
    write(where, "error: ", message);
}

void CheckReport::warning(const Position& where, const std::u16string& message) {
    ++m_nWarnings;
    write(where, "warning: ", message);
}

void CheckReport::note(const Position& where, const std::u16string& message) {
    write(where, "note: ", message);
}

std::string CheckReport::summary() const {
    return counted(m_nErrors, "error") + ", " + counted(m_nWarnings, "warning");
}

void CheckReport::write(const Position& where, const char* kind, const std::u16string& message) {
    std::string prefix = oneLine(where.file);
    // The column is written only after a known line, so a number directly behind the file name is
    // always a line.
    if (where.line > 0) {
        prefix += ':';
        prefix += std::to_string(where.line);
        if (where.column > 0) {
            prefix += ':';
            prefix += std::to_string(where.column);
        }
    }
    // Flushed at once, so each finding is visible while a long check goes on.
    m_out << prefix << ": " << kind << oneLine(message) << '\n' << std::flush;
}

} // namespace checker
