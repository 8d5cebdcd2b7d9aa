#include "platform/inet/ResponseHeaders.h"

#include <cctype>
#include <charconv>

namespace platform {

namespace {

// A response may send endless headers; what is kept of them for queries stays small.
constexpr std::size_t kMaxFieldBytes = 64 * 1024;

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

template <class T> std::optional<T> numberOf(std::string_view text) {
    T value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

// The schemes of one Proxy-Authenticate value: each challenge starts with its scheme's name, and
// challenges are separated by commas (which also separate their parameters).
unsigned schemesOf(std::string_view value) {
    constexpr std::pair<std::string_view, unsigned> kSchemes[] = {
        {"Basic", kAuthBasic}, {"Digest", kAuthDigest}, {"NTLM", kAuthNtlm}, {"Negotiate", kAuthNegotiate}};
    unsigned found = 0;
    while (!value.empty()) {
        const auto comma = value.find(',');
        const std::string_view piece = trimmed(value.substr(0, comma));
        const std::string_view word = piece.substr(0, piece.find(' '));
        for (const auto& [name, bit] : kSchemes)
            if (equalsIgnoringCase(word, name))
                found |= bit;
        value = comma == std::string_view::npos ? std::string_view() : value.substr(comma + 1);
    }
    return found;
}

} // namespace

void ResponseHeaders::takeLine(std::string_view line) {
    if (line.substr(0, 5) == "HTTP/") {
        *this = ResponseHeaders();
        const auto space = line.find(' ');
        if (space != std::string_view::npos)
            m_status = numberOf<DWORD>(line.substr(space + 1, 3)).value_or(0);
        return;
    }
    if (trimmed(line).empty()) {
        m_complete = true;
        return;
    }
    const auto colon = line.find(':');
    if (m_complete || colon == std::string_view::npos)
        return;
    takeField(trimmed(line.substr(0, colon)), trimmed(line.substr(colon + 1)));
}

std::optional<std::string> ResponseHeaders::field(std::string_view name) const {
    for (const auto& [key, value] : m_fields)
        if (equalsIgnoringCase(key, name))
            return value;
    return std::nullopt;
}

void ResponseHeaders::takeField(std::string_view name, std::string_view value) {
    if (m_fieldBytes + name.size() + value.size() <= kMaxFieldBytes) {
        m_fields.emplace_back(name, value);
        m_fieldBytes += name.size() + value.size();
    }
    if (equalsIgnoringCase(name, "Content-Length"))
        m_contentLength = numberOf<std::uint64_t>(value);
    else if (equalsIgnoringCase(name, "Proxy-Authenticate"))
        m_proxyAuthSchemes |= schemesOf(value);
}

} // namespace platform
