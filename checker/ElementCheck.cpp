#include "checker/ElementCheck.h"

#include <algorithm>

namespace checker {

Position positionOf(const std::u16string& file, const platform::XmlNode& element) {
    return Position{file, element.line(), 0};
}

void checkAttributes(const platform::XmlNode& element, std::span<const std::u16string_view> known,
                     const std::u16string& file, CheckReport& report) {
    const auto attributes = element.attributes();
    for (long i = 0; attributes && i < attributes->length(); ++i) {
        const std::u16string name = attributes->item(i).nodeName();
        if (name.find(u':') != std::u16string::npos || std::ranges::find(known, name) != known.end())
            continue;
        report.error(positionOf(file, element), u"attribute \"" + name + u"\" of <" + element.nodeName() +
                                                    u"> is not read by Fennick (it reads " + listed(known) +
                                                    u")");
    }
}

std::u16string listed(std::span<const std::u16string_view> words) {
    std::u16string text;
    for (const auto word : words)
        text += (text.empty() ? u"" : u", ") + std::u16string(word);
    return text;
}

} // namespace checker
