#include "app/Diagnostics.h"

#include "app/ProgressLines.h"

#include "platform/base/TextFormat.h"

std::u16string OneLine(std::u16string_view text) {
    std::u16string line;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] != u'\r' && text[i] != u'\n') {
            line += text[i++];
            continue;
        }
        // A run of line breaks and the indentation after it: one separator.
        while (i < text.size() &&
               (text[i] == u'\r' || text[i] == u'\n' || text[i] == u' ' || text[i] == u'\t'))
            ++i;
        if (i < text.size() && !line.empty())
            line += line.back() == u'.' ? u" " : u": ";
    }
    while (!line.empty() && (line.back() == u' ' || line.back() == u'\t'))
        line.pop_back();
    return line;
}

void Diagnose(std::u16string_view text) {
    // The same stream as an unattended run's progress lines, so a download line still open ends first.
    writeProgressLine(OneLine(text));
}

std::u16string ParseErrorText(const platform::XmlParseError& error) {
    std::u16string text = error.file;
    if (error.line > 0)
        text += platform::formatString(u", line %d, column %d", static_cast<int>(error.line),
                                       static_cast<int>(error.column));
    return text + u": " + OneLine(error.message);
}
