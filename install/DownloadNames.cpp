/*
 * Turns a file name from a catalogue or description into an address and a local path.
 * JoinedAddressParts only joins text, while JoinedInFolder strips leading slashes and refuses
 * names that would leave the folder before the platform joins the path. An empty path means
 * refusal, and callers must test for it.
 */
#include "install/DownloadNames.h"

#include "app/WriteLog.h"
#include "platform/base/CaseCompare.h"
#include "platform/kernel/Path.h"

#include <algorithm>

std::pair<std::u16string, std::u16string> JoinedAddressParts(std::u16string base, std::u16string file) {
    std::replace(base.begin(), base.end(), u'\\', u'/');
    std::replace(file.begin(), file.end(), u'\\', u'/');
    const bool baseEndsInSlash = !base.empty() && base.back() == u'/';
    // The base "a\b" with "x.xml" gives "a/b/" and "x.xml"; "a/" with "/x.xml" keeps both slashes.
    if (!baseEndsInSlash && (file.empty() || file.front() != u'/'))
        base += u'/';
    return {std::move(base), std::move(file)};
}

std::u16string DownloadAddress(std::u16string base, std::u16string file) {
    const auto [joinedBase, joinedFile] = JoinedAddressParts(std::move(base), std::move(file));
    return joinedBase + joinedFile;
}

bool IsSeparator(char16_t c) {
    return c == u'\\' || c == u'/';
}

std::u16string WithoutLeadingSlashes(const std::u16string& name) {
    // A name of slashes alone finds npos, which min turns into the size, giving an empty name that
    // IsSafeRelativeName refuses.
    return name.substr(std::min(name.find_first_not_of(u'/'), name.size()));
}

bool IsSafeRelativeName(const std::u16string& name) {
    if (name.empty() || IsSeparator(name[0]) || (name.size() >= 2 && name[1] == u':'))
        return false;
    std::size_t begin = 0;
    while (begin <= name.size()) {
        std::size_t end = begin;
        while (end < name.size() && !IsSeparator(name[end]))
            ++end;
        // Only a whole segment counts: "a/../b" is refused, "a..b" passes.
        if (name.compare(begin, end - begin, u"..") == 0)
            return false;
        begin = end + 1;
    }
    return true;
}

std::u16string JoinedInFolder(const WCHAR* folder, const std::u16string& name) {
    const std::u16string strName = WithoutLeadingSlashes(name);
    WCHAR szPath[MAX_PATH] = {0};
    if (!IsSafeRelativeName(strName) || PathCombineW(szPath, folder, strName.c_str()) == nullptr)
        return u"";
    return szPath;
}

bool NamesTraceFile(const WCHAR* folder, const std::u16string& name) {
    return IsTraceFileIn(folder, JoinedInFolder(folder, name));
}

bool IsTraceFileIn(const WCHAR* folder, const std::u16string& joinedPath) {
    WCHAR szTrace[MAX_PATH] = {0};
    // An empty path, as from a refused name, never matches.
    return !joinedPath.empty() && PathCombineW(szTrace, folder, kTraceFileName) != nullptr &&
           _wcsicmp(joinedPath.c_str(), szTrace) == 0;
}
