#include "platform/kernel/Path.h"

#include <string>
#include <vector>

namespace {

bool isSeparator(char16_t c) {
    return c == u'/' || c == u'\\';
}

bool isAbsolute(const std::u16string& p) {
    return (!p.empty() && isSeparator(p[0])) || (p.size() >= 2 && p[1] == u':');
}

// Drops "." parts and resolves ".." parts; separators keep the character they were written with.
std::u16string canonical(const std::u16string& path) {
    std::size_t rootLen = 0;
    while (rootLen < path.size() && isSeparator(path[rootLen]))
        ++rootLen;
    struct Piece {
        std::u16string text;
        char16_t separator;
    };
    std::vector<Piece> pieces;
    std::size_t i = rootLen;
    bool trailing = false;
    while (i < path.size()) {
        std::size_t j = i;
        while (j < path.size() && !isSeparator(path[j]))
            ++j;
        const std::u16string part = path.substr(i, j - i);
        const char16_t sep = j < path.size() ? path[j] : u'/';
        trailing = j < path.size();
        if (part == u"..") {
            if (!pieces.empty())
                pieces.pop_back();
        } else if (part != u"." && !part.empty()) {
            pieces.push_back({part, sep});
        }
        i = j + 1;
    }
    std::u16string out = path.substr(0, rootLen);
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        out += pieces[k].text;
        if (k + 1 < pieces.size() || trailing)
            out.push_back(pieces[k].separator);
    }
    return out;
}

} // namespace

LPWSTR PathCombineW(LPWSTR dest, LPCWSTR dir, LPCWSTR file) {
    if (dest == nullptr)
        return nullptr;
    if (dir == nullptr && file == nullptr) {
        dest[0] = 0;
        return nullptr;
    }
    const std::u16string d = dir ? dir : u"";
    const std::u16string f = file ? file : u"";
    std::u16string joined;
    if (f.empty())
        joined = d;
    else if (isAbsolute(f) || d.empty())
        joined = f;
    else
        joined = d + (isSeparator(d.back()) ? u"" : u"/") + f;
    const std::u16string result = canonical(joined);
    if (result.size() >= MAX_PATH) {
        dest[0] = 0;
        return nullptr;
    }
    result.copy(dest, result.size());
    dest[result.size()] = 0;
    return dest;
}
