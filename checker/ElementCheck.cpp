#include "checker/ElementCheck.h"

#include <algorithm>
#include <vector>

namespace checker {

namespace {

using platform::XmlNode;

char16_t folded(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

// Edits (insert, delete, replace, swap of neighbours) from a to b, letter case aside.
std::size_t editDistance(std::u16string_view a, std::u16string_view b) {
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i)
        d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j)
        d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i)
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t cost = folded(a[i - 1]) == folded(b[j - 1]) ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            if (i > 1 && j > 1 && folded(a[i - 1]) == folded(b[j - 2]) &&
                folded(a[i - 2]) == folded(b[j - 1]))
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[a.size()][b.size()];
}

std::u16string didYouMean(std::u16string_view word, std::span<const std::u16string_view> known,
                          std::u16string_view open, std::u16string_view close) {
    const std::u16string_view nearest = nearestName(word, known);
    if (nearest.empty())
        return u"";
    return u"; did you mean " + std::u16string(open) + std::u16string(nearest) + std::u16string(close) + u"?";
}

void checkAttributes(const XmlNode& element, std::span<const std::u16string_view> known,
                     const std::u16string& file, CheckReport& report) {
    const auto attributes = element.attributes();
    for (long i = 0; attributes && i < attributes->length(); ++i) {
        const std::u16string name = attributes->item(i).nodeName();
        if (name.find(u':') != std::u16string::npos || std::ranges::find(known, name) != known.end())
            continue;
        report.warning(positionOf(file, element, name),
                       u"attribute \"" + name + u"\" of <" + element.nodeName() +
                           u"> is not read by Fennick (it reads " + listed(known) + u")" +
                           didYouMean(name, known, u"\"", u"\""));
    }
}

void checkChildren(const XmlNode& parent, std::span<const KNOWN_ELEMENT> known,
                   std::span<const std::u16string_view> knownNames, const std::u16string& file,
                   CheckReport& report) {
    const auto children = parent.childNodes();
    for (long i = 0; i < children.length(); ++i) {
        const XmlNode child = children.item(i);
        if (!child.isElement())
            continue;
        const std::u16string name = child.nodeName();
        const auto entry = std::ranges::find(known, std::u16string_view(name), &KNOWN_ELEMENT::name);
        if (entry != known.end())
            checkAttributes(child, entry->attributes, file, report);
        else if (name.find(u':') == std::u16string::npos)
            report.warning(positionOf(file, child), u"element <" + name + u"> is not read by Fennick" +
                                                        didYouMean(name, knownNames, u"<", u">"));
        checkChildren(child, known, knownNames, file, report);
    }
}

} // namespace

Position positionOf(const std::u16string& file, const XmlNode& element) {
    return Position{file, element.line(), 0};
}

Position positionOf(const std::u16string& file, const XmlNode& element, std::u16string_view attribute) {
    const auto attributes = element.attributes();
    const auto item = attributes ? attributes->getNamedItem(attribute) : std::nullopt;
    return item ? Position{file, item->line(), 0} : positionOf(file, element);
}

void checkNames(const platform::XmlDocument& doc, std::span<const KNOWN_ELEMENT> known,
                const std::u16string& file, CheckReport& report) {
    const auto root = doc.documentElement();
    if (!root)
        return;
    std::vector<std::u16string_view> knownNames;
    for (const auto& element : known)
        knownNames.push_back(element.name);
    checkChildren(*root, known, knownNames, file, report);
}

std::u16string_view nearestName(std::u16string_view word, std::span<const std::u16string_view> known) {
    std::u16string_view nearest;
    std::size_t best = 0;
    for (const auto name : known) {
        const std::size_t distance = editDistance(word, name);
        if (nearest.empty() || distance < best) {
            nearest = name;
            best = distance;
        }
    }
    // One slip in a short name, up to a third of the letters in a longer one.
    const std::size_t allowed = std::max<std::size_t>(1, nearest.size() / 3);
    return !nearest.empty() && best <= allowed ? nearest : std::u16string_view();
}

std::u16string listed(std::span<const std::u16string_view> words) {
    std::u16string text;
    for (const auto word : words)
        text += (text.empty() ? u"" : u", ") + std::u16string(word);
    return text;
}

} // namespace checker
