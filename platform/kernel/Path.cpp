#include "platform/kernel/Path.h"

#include <string>
#include <string_view>

namespace {

bool isSeparator(char16_t c) {
    return c == u'/' || c == u'\\';
}

bool isAbsolute(std::u16string_view p) {
    return (!p.empty() && isSeparator(p[0])) || (p.size() >= 2 && p[1] == u':');
}

// Drops "." parts and resolves ".." parts; separators keep the character they were written with.
// Built in one string: every call joins a download's or the trace file's path, so it makes no
// string per part.
std::u16string canonical(std::u16string_view path) {
    std::size_t rootLen = 0;
    while (rootLen < path.size() && isSeparator(path[rootLen]))
        ++rootLen;
    std::u16string out(path.substr(0, rootLen));
    out.reserve(path.size());
    // Each part kept is followed in out by the separator written after it (or "/" at the end).
    bool trailing = false;
    std::size_t i = rootLen;
    while (i < path.size()) {
        std::size_t j = i;
        while (j < path.size() && !isSeparator(path[j]))
            ++j;
        const std::u16string_view part = path.substr(i, j - i);
        const char16_t sep = j < path.size() ? path[j] : u'/';
        trailing = j < path.size();
        if (part == u"..") {
            if (out.size() > rootLen) {
                out.pop_back();
                const std::size_t previous = out.find_last_of(u"/\\");
                out.resize(previous == std::u16string::npos || previous < rootLen ? rootLen : previous + 1);
            }
        } else if (part != u"." && !part.empty()) {
            out.append(part);
            out.push_back(sep);
        }
        i = j + 1;
    }
    if (out.size() > rootLen && !trailing)
        out.pop_back();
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
    const std::u16string_view d = dir ? std::u16string_view(dir) : std::u16string_view();
    const std::u16string_view f = file ? std::u16string_view(file) : std::u16string_view();
    std::u16string result;
    if (f.empty() || isAbsolute(f) || d.empty()) {
        result = canonical(f.empty() ? d : f);
    } else {
        std::u16string joined;
        joined.reserve(d.size() + 1 + f.size());
        joined.append(d);
        if (!isSeparator(d.back()))
            joined.push_back(u'/');
        joined.append(f);
        result = canonical(joined);
    }
    if (result.size() >= MAX_PATH) {
        dest[0] = 0;
        return nullptr;
    }
    result.copy(dest, result.size());
    dest[result.size()] = 0;
    return dest;
}
