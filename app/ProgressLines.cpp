#include "app/ProgressLines.h"

#include "platform/kernel/StandardError.h"

namespace {

// The download line that the next call may still rewrite.
bool& downloadLineOpen() {
    static bool open = false;
    return open;
}

// A line as one line: each line break, with the blanks around it, becomes one blank.
std::u16string oneLine(const std::u16string& text) {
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

void endDownloadLine() {
    if (downloadLineOpen())
        platform::writeStandardError(u"\n");
    downloadLineOpen() = false;
}

} // namespace

void writeProgressLine(const std::u16string& text) {
    endDownloadLine();
    platform::writeStandardError(u"Fennick: " + oneLine(text) + u"\n");
}

void writeDownloadProgress(bool bNewFile, const std::u16string& text) {
    if (!platform::standardErrorIsTerminal())
        return;
    if (bNewFile)
        endDownloadLine();
    // Carriage return, the text, and the rest of the terminal line cleared.
    platform::writeStandardError(u"\rFennick: " + oneLine(text) + u"\x1b[K");
    downloadLineOpen() = true;
}
