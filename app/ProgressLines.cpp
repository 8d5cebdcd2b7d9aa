#include "app/ProgressLines.h"

#include "platform/kernel/StandardError.h"

#include <mutex>

namespace {

// A download ahead tells its lines from a thread of its own: one line is written whole.
std::mutex& linesLock() {
    static std::mutex lock;
    return lock;
}

// The download line that the next call may still rewrite.
bool& downloadLineOpen() {
    static bool open = false;
    return open;
}

// A line as one line: each line break, with the blanks around it, becomes one blank.
std::u16string oneLine(const std::u16string& text) {
    if (text.find_first_of(u"\r\n") == std::u16string::npos && (text.empty() || text.back() != u' '))
        return text;
    std::u16string line;
    bool afterBreak = false;
    for (char16_t c : text) {
        if (c == u'\r' || c == u'\n') {
            while (!line.empty() && line.back() == u' ')
                line.pop_back();
            line.push_back(u' ');
            afterBreak = true;
        } else if (!(afterBreak && c == u' ')) {
            line.push_back(c);
            afterBreak = false;
        }
    }
    while (!line.empty() && line.back() == u' ')
        line.pop_back();
    return line;
}

// The UTF-8 length of one UTF-16 unit; a surrogate is half of a four-byte character.
std::size_t utf8Length(char16_t c) {
    if (c < 0x80)
        return 1;
    if (c < 0x800)
        return 2;
    return (c >= 0xD800 && c <= 0xDFFF) ? 2 : 3;
}

// The line with "Fennick: " before it, cut with a marker when it would pass kLongestLine bytes of
// UTF-8 (never inside a character), so a name of megabytes from a catalogue or a server cannot make
// a line of megabytes.
std::u16string prefixedLine(const std::u16string& line) {
    const std::u16string prefix = u"Fennick: ";
    const std::u16string_view marker = u" [...]";
    std::size_t bytes = prefix.size();
    for (char16_t c : line)
        bytes += utf8Length(c);
    if (bytes <= kLongestLine)
        return prefix + line;
    std::size_t end = 0;
    bytes = prefix.size() + marker.size();
    while (end < line.size() && bytes + utf8Length(line[end]) <= kLongestLine)
        bytes += utf8Length(line[end++]);
    // A high surrogate without its low one would be half a character.
    if (end > 0 && line[end - 1] >= 0xD800 && line[end - 1] <= 0xDBFF)
        --end;
    return prefix + line.substr(0, end) + std::u16string(marker);
}

void endDownloadLine() {
    if (downloadLineOpen())
        platform::writeStandardError(u"\n");
    downloadLineOpen() = false;
}

} // namespace

void writeProgressLine(const std::u16string& text) {
    const std::lock_guard<std::mutex> held(linesLock());
    endDownloadLine();
    platform::writeStandardError(prefixedLine(oneLine(text)) + u"\n");
}

void writeDownloadProgress(bool bNewFile, const std::u16string& text) {
    if (!platform::standardErrorIsTerminal())
        return;
    const std::lock_guard<std::mutex> held(linesLock());
    if (bNewFile)
        endDownloadLine();
    // Carriage return, the text, and the rest of the terminal line cleared (built by appending:
    // GCC 12 takes the + of a literal and a string for an overlapping copy).
    std::u16string line(1, u'\r');
    line += prefixedLine(oneLine(text));
    line += u"\x1b[K";
    platform::writeStandardError(line);
    downloadLineOpen() = true;
}
