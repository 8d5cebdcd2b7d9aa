#include "catalogue/CompareVersions.h"

#include "platform/base/CaseCompare.h"
#include "platform/packages/InstalledPackages.h"

namespace {

struct DEBIAN_VERSION {
    std::u16string_view epoch; // digits; empty for 0
    std::u16string_view upstream;
    std::u16string_view revision; // empty without one
};

bool isDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

bool isLetter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

DEBIAN_VERSION splitDebianVersion(std::u16string_view text) {
    DEBIAN_VERSION version;
    const std::size_t colon = text.find(u':');
    if (colon != std::u16string_view::npos && colon > 0) {
        const std::u16string_view epoch = text.substr(0, colon);
        bool bDigits = true;
        for (const char16_t c : epoch)
            bDigits = bDigits && isDigit(c);
        if (bDigits) {
            version.epoch = epoch;
            text.remove_prefix(colon + 1);
        }
    }
    const std::size_t dash = text.rfind(u'-');
    version.upstream = text.substr(0, dash);
    if (dash != std::u16string_view::npos)
        version.revision = text.substr(dash + 1);
    return version;
}

// Where a character sorts among the non-digits: "~" before the end, the end before letters,
// letters before everything else.
int order(std::u16string_view text, std::size_t i) {
    if (i >= text.size())
        return 0;
    const char16_t c = text[i];
    if (isDigit(c))
        return 0;
    if (isLetter(c))
        return c;
    if (c == u'~')
        return -1;
    return c + 256;
}

// Digit runs compared as numbers of any length: leading zeros skipped, then the longer run is the
// larger, then the first digit that differs.
int compareNumber(std::u16string_view a, std::size_t& i, std::u16string_view b, std::size_t& j) {
    while (i < a.size() && a[i] == u'0')
        ++i;
    while (j < b.size() && b[j] == u'0')
        ++j;
    int firstDifference = 0;
    while (i < a.size() && isDigit(a[i]) && j < b.size() && isDigit(b[j])) {
        if (firstDifference == 0)
            firstDifference = a[i] - b[j];
        ++i, ++j;
    }
    if (i < a.size() && isDigit(a[i]))
        return 1;
    if (j < b.size() && isDigit(b[j]))
        return -1;
    return firstDifference;
}

// One part (upstream version or revision): runs of non-digits by order, digit runs as numbers.
int compareDebianPart(std::u16string_view a, std::u16string_view b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() || j < b.size()) {
        while ((i < a.size() && !isDigit(a[i])) || (j < b.size() && !isDigit(b[j]))) {
            const int difference = order(a, i) - order(b, j);
            if (difference != 0)
                return difference;
            ++i, ++j;
        }
        if (const int difference = compareNumber(a, i, b, j); difference != 0)
            return difference;
    }
    return 0;
}

} // namespace

int CompareDebianVersions(std::u16string_view a, std::u16string_view b) {
    const DEBIAN_VERSION va = splitDebianVersion(a);
    const DEBIAN_VERSION vb = splitDebianVersion(b);
    std::size_t i = 0, j = 0;
    if (const int c = compareNumber(va.epoch, i, vb.epoch, j); c != 0)
        return c;
    if (const int c = compareDebianPart(va.upstream, vb.upstream); c != 0)
        return c;
    return compareDebianPart(va.revision, vb.revision);
}

int CompareVersions(VERSION_RULES rules, std::u16string_view a, std::u16string_view b) {
    switch (rules) {
    case VERSION_RULES::Debian:
        return CompareDebianVersions(a, b);
    case VERSION_RULES::Rpm:
        return platform::compareRpmVersions(a, b);
    case VERSION_RULES::Text:
        break;
    }
    return _wcsicmp(a, b);
}
