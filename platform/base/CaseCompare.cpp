/*
 * Compares two texts unit by unit; the pointer form goes through the view form and takes null as
 * empty text.
 */
#include "platform/base/CaseCompare.h"

namespace {

int folded(char16_t c) {
    return (c >= u'A' && c <= u'Z') ? c + (u'a' - u'A') : c;
}

} // namespace

int _wcsicmp(std::u16string_view a, std::u16string_view b) {
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Folding goes to lower case, so '_' (95) sorts before 'Z' (90, folded to 122).
        const int d = folded(a[i]) - folded(b[i]);
        if (d != 0)
            return d;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

int _wcsicmp(const WCHAR* a, const WCHAR* b) {
    return _wcsicmp(std::u16string_view(a ? a : u""), std::u16string_view(b ? b : u""));
}
