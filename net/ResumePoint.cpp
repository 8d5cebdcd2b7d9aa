#include "net/ResumePoint.h"

#include "platform/base/WideString.h"
#include "platform/kernel/LastError.h"

#include <algorithm>
#include <charconv>
#include <string_view>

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

// A Content-Range of a part: "bytes first-last/total", the total "*" when unknown.
struct ContentRange {
    ULONGLONG first = 0;
    ULONGLONG last = 0;
    std::optional<ULONGLONG> total;
};

// The number that text begins with, and the text after it; nullopt without one.
std::optional<ULONGLONG> TakeNumber(std::string_view& text) {
    ULONGLONG value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end == text.data())
        return std::nullopt;
    text.remove_prefix(end - text.data());
    return value;
}

bool TakeText(std::string_view& text, std::string_view expected) {
    if (text.substr(0, expected.size()) != expected)
        return false;
    text.remove_prefix(expected.size());
    return true;
}

std::optional<ContentRange> ContentRangeOf(HINTERNET request) {
    const std::string field = platform::toUtf8(QueryText(request, HTTP_QUERY_CUSTOM, u"Content-Range"));
    std::string_view text = field;
    ContentRange range;
    const auto first = TakeText(text, "bytes ") ? TakeNumber(text) : std::nullopt;
    const auto last = first && TakeText(text, "-") ? TakeNumber(text) : std::nullopt;
    if (!last || !TakeText(text, "/") || *last < *first)
        return std::nullopt;
    range.first = *first;
    range.last = *last;
    if (text != "*") {
        range.total = TakeNumber(text);
        if (!range.total || !text.empty())
            return std::nullopt;
    }
    return range;
}

} // namespace

void ResumePoint::Begin(HINTERNET request, std::optional<ULONGLONG> length) {
    m_validator = ValidatorOf(request);
    m_length = length;
}

std::u16string ResumePoint::Headers(ULONGLONG offset) const {
    return u"Range: bytes=" + NumberText(offset) + u"-\r\nIf-Range: " + m_validator + u"\r\n";
}

std::optional<ULONGLONG> ResumePoint::RestOf(HINTERNET request, ULONGLONG offset,
                                             std::optional<ULONGLONG> length) const {
    // A server that ignores If-Range would splice two versions of a changed file.
    if (m_validator.empty() || ValidatorOf(request) != m_validator)
        return std::nullopt;
    const std::optional<ContentRange> range = ContentRangeOf(request);
    if (!range || !range->total || range->first != offset || range->last + 1 != *range->total)
        return std::nullopt;
    if ((m_length && *range->total != *m_length) || (length && *length != *range->total - offset))
        return std::nullopt;
    return range->total;
}
