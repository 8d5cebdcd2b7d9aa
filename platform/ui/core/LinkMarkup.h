#pragma once
// Inside the framework: the markup of a link control's text. "<a ...>" opens a link (its href and
// id attributes are kept), "</a>" closes it; everything else is plain text.

#include <string>
#include <vector>

namespace platform::ui {

struct LinkPart {
    std::u16string text;
    bool isLink = false;
    int linkIndex = -1;
    std::u16string id;
    std::u16string url;
};

std::vector<LinkPart> parseLinkMarkup(const std::u16string& markup);

// The text without markup.
std::u16string linkDisplayText(const std::u16string& markup);

// Rich text for the backend's label: link i becomes an anchor with the address "#i".
std::u16string linkRichText(const std::u16string& markup);

} // namespace platform::ui
