#include "platform/inet/ProxyList.h"

#include "platform/base/WideString.h"

#include <algorithm>
#include <cctype>

namespace platform {

namespace {

bool isSeparator(char c) {
    return c == ' ' || c == '\t' || c == ';';
}

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// "scheme=server" has only letters before its "="; anything else is a server for every scheme.
std::pair<std::string, std::string> entryOf(const std::string& token) {
    const auto equals = token.find('=');
    const bool scoped = equals != std::string::npos && equals > 0 &&
                        std::all_of(token.begin(), token.begin() + equals,
                                    [](unsigned char c) { return std::isalpha(c) != 0; });
    if (!scoped)
        return {std::string(), token};
    return {lower(token.substr(0, equals)), token.substr(equals + 1)};
}

} // namespace

ProxyList ProxyList::parse(std::u16string_view text) {
    ProxyList list;
    const std::string utf8 = toUtf8(text);
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        while (pos < utf8.size() && isSeparator(utf8[pos]))
            ++pos;
        std::size_t end = pos;
        while (end < utf8.size() && !isSeparator(utf8[end]))
            ++end;
        if (end > pos) {
            auto entry = entryOf(utf8.substr(pos, end - pos));
            if (!entry.second.empty())
                list.m_entries.push_back(std::move(entry));
        }
        pos = end;
    }
    return list;
}

std::string ProxyList::serverFor(std::string_view scheme) const {
    for (const auto& [entryScheme, server] : m_entries)
        if (entryScheme == scheme)
            return server;
    for (const auto& [entryScheme, server] : m_entries)
        if (entryScheme.empty())
            return server;
    return {};
}

} // namespace platform
