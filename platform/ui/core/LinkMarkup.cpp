/*
 * Splits link markup into plain and link parts, then builds from those parts either the bare text
 * or rich text with numbered anchors. parseLinkMarkup makes one pass over the string;
 * linkDisplayText and linkRichText each run it afresh, so they agree on what is a link and on its
 * number. Nothing is kept between calls. Malformed markup is not an error: what is not recognised
 * as a tag stays in the text.
 */
#include "platform/ui/core/LinkMarkup.h"

#include "platform/base/CaseCompare.h"
#include "platform/base/WideString.h"

#include <string>

namespace platform::ui {

namespace {

// The value of attribute name inside a tag's text ("a href=\"x\" id=y"), empty when absent.
std::u16string attribute(std::u16string_view tag, std::u16string_view name) {
    // The strict bound keeps the index of the "=" after the name inside the tag.
    for (std::size_t at = 0; at + name.size() < tag.size(); ++at) {
        if (_wcsicmp(tag.substr(at, name.size()), name) != 0 || tag[at + name.size()] != u'=')
            continue;
        // A blank must precede the name, so in "a data-id=x id=y" a search for id passes over
        // data-id and returns y.
        if (at > 0 && tag[at - 1] != u' ' && tag[at - 1] != u'\t')
            continue;
        std::size_t begin = at + name.size() + 1;
        std::size_t end;
        if (begin < tag.size() && (tag[begin] == u'"' || tag[begin] == u'\'')) {
            const char16_t quote = tag[begin++];
            end = tag.find(quote, begin);
        } else {
            end = tag.find_first_of(u" \t", begin);
        }
        // An unclosed quote, or an unquoted value at the end of the tag, runs to the tag's end.
        if (end == std::u16string_view::npos)
            end = tag.size();
        return std::u16string(tag.substr(begin, end - begin));
    }
    return {};
}

bool startsWithTag(std::u16string_view rest, std::u16string_view tag) {
    return rest.size() >= tag.size() && _wcsicmp(rest.substr(0, tag.size()), tag) == 0;
}

} // namespace

std::vector<LinkPart> parseLinkMarkup(const std::u16string& markup) {
    std::vector<LinkPart> parts;
    LinkPart current;
    int links = 0;
    std::size_t i = 0;
    // Empty plain parts are dropped, but an empty link is kept, so the link numbers in the result
    // have no gaps.
    auto flush = [&] {
        if (!current.text.empty() || current.isLink)
            parts.push_back(current);
        current = LinkPart{};
    };
    while (i < markup.size()) {
        const std::u16string_view rest = std::u16string_view(markup).substr(i);
        const bool opens = !current.isLink && (startsWithTag(rest, u"<a>") || startsWithTag(rest, u"<a "));
        if (opens) {
            // For "<a id=x>" close is 7: the tag text is "a id=x" and i moves on by 8. Without a
            // ">" the characters fall through and are added as text.
            const std::size_t close = rest.find(u'>');
            if (close != std::u16string_view::npos) {
                flush();
                const std::u16string_view tag = rest.substr(1, close - 1);
                current.isLink = true;
                current.linkIndex = links++;
                current.url = attribute(tag, u"href");
                current.id = attribute(tag, u"id");
                i += close + 1;
                continue;
            }
        }
        if (current.isLink && startsWithTag(rest, u"</a>")) {
            flush();
            i += 4;
            continue;
        }
        current.text += markup[i++];
    }
    // Ends the text after the last tag; a link that was not closed reaches to the end of the
    // markup.
    flush();
    return parts;
}

std::u16string linkDisplayText(const std::u16string& markup) {
    std::u16string text;
    for (const auto& part : parseLinkMarkup(markup))
        text += part.text;
    return text;
}

namespace {

// The text as HTML shows it: markup characters escaped, line ends as line breaks.
std::u16string htmlText(const std::u16string& text) {
    std::u16string html;
    for (std::size_t i = 0; i < text.size(); ++i) {
        switch (text[i]) {
        case u'<':
            html += u"&lt;";
            break;
        case u'>':
            html += u"&gt;";
            break;
        case u'&':
            html += u"&amp;";
            break;
        case u'"':
            html += u"&quot;";
            break;
        // A CR LF pair gives one break, not two; a CR alone is passed through.
        case u'\r':
            if (i + 1 < text.size() && text[i + 1] == u'\n') {
                html += u"<br>";
                ++i;
            } else {
                html += u'\r';
            }
            break;
        case u'\n':
            html += u"<br>";
            break;
        default:
            html += text[i];
        }
    }
    return html;
}

} // namespace

std::u16string linkRichText(const std::u16string& markup) {
    std::u16string html;
    for (const auto& part : parseLinkMarkup(markup)) {
        // Escaping comes before the anchor is put around the text, so the anchor's own tags stay
        // markup.
        const std::u16string text = htmlText(part.text);
        if (part.isLink)
            html +=
                u"<a href=\"#" + platform::toWide(std::to_string(part.linkIndex)) + u"\">" + text + u"</a>";
        else
            html += text;
    }
    return html;
}

} // namespace platform::ui
