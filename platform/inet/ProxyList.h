#pragma once
// A proxy list as the internet library takes it: "server" and "scheme=server" entries, separated by
// blanks or ";", such as "proxy:8080" or "http=proxy:8080 https=secure:8443".

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

class ProxyList {
public:
    // Reads a list; entries it cannot use (an empty scheme or server) are left out.
    static ProxyList parse(std::u16string_view text);

    // The server for addresses of a scheme (lower case): its own entry, else the first entry without
    // a scheme, else empty (no proxy).
    std::string serverFor(std::string_view scheme) const;

    bool empty() const { return m_entries.empty(); }

private:
    std::vector<std::pair<std::string, std::string>> m_entries; // scheme (empty for all), server
};

} // namespace platform
