#include "net/ResumePoint.h"

#include "platform/base/WideString.h"
#include "platform/kernel/LastError.h"

#include <algorithm>

namespace {

std::u16string NumberText(ULONGLONG value) {
    return platform::toWide(std::to_string(value));
}

// A text field of the response (HTTP_QUERY_CUSTOM: the field called name); empty when it has none.
std::u16string QueryText(HINTERNET request, DWORD level, const std::u16string& name = u"") {
    std::u16string buffer(std::max<std::size_t>(name.size() + 1, 128), u'\0');
    for (int pass = 0; pass < 2; ++pass) {
        buffer.replace(0, name.size() + 1, name.c_str(), name.size() + 1);
        DWORD length = static_cast<DWORD>(buffer.size() * sizeof(char16_t));
        if (HttpQueryInfoW(request, level, buffer.data(), &length, nullptr)) {
            buffer.resize(length / sizeof(char16_t));
            return buffer;
        }
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER)
            break;
        buffer.assign(length / sizeof(char16_t) + name.size() + 1, u'\0');
    }
    return u"";
}

// What an If-Range can name so that a changed body is sent whole: a strong entity tag, else the
// modification date.
std::u16string ValidatorOf(HINTERNET request) {
    const std::u16string tag = QueryText(request, HTTP_QUERY_ETAG);
    if (!tag.empty() && tag.rfind(u"W/", 0) != 0)
        return tag;
    return QueryText(request, HTTP_QUERY_LAST_MODIFIED);
}

} // namespace

void ResumePoint::Begin(HINTERNET request) {
    m_validator = ValidatorOf(request);
}

std::u16string ResumePoint::Headers(ULONGLONG offset) const {
    return u"Range: bytes=" + NumberText(offset) + u"-\r\nIf-Range: " + m_validator + u"\r\n";
}

bool ResumePoint::IsTheRest(HINTERNET request, ULONGLONG offset) const {
    const std::u16string range = QueryText(request, HTTP_QUERY_CUSTOM, u"Content-Range");
    return range.rfind(u"bytes " + NumberText(offset) + u"-", 0) == 0;
}
