#pragma once
// What a request keeps of the headers of the latest response: its status, its Content-Length, the
// proxy authentication schemes it offers and its fields by name (up to a bound). Interim responses,
// redirects and proxy tunnel answers each start afresh, so after the exchange it describes the
// final response.

#include "platform/base/WinTypes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

enum AuthScheme : unsigned {
    kAuthBasic = 1,
    kAuthDigest = 2,
    kAuthNtlm = 4,
    kAuthNegotiate = 8,
};

class ResponseHeaders {
public:
    // Takes one header line as the transfer delivers it, CR LF included.
    void takeLine(std::string_view line);

    // The status of the latest response, 0 before any.
    DWORD status() const { return m_status; }
    // Its Content-Length, when it has a valid one.
    std::optional<std::uint64_t> contentLength() const { return m_contentLength; }
    // The AuthScheme bits of its Proxy-Authenticate headers.
    unsigned proxyAuthSchemes() const { return m_proxyAuthSchemes; }
    // The value of its first field of that name (without regard to case), when it has one.
    std::optional<std::string> field(std::string_view name) const;

private:
    void takeField(std::string_view name, std::string_view value);

    DWORD m_status = 0;
    std::optional<std::uint64_t> m_contentLength;
    unsigned m_proxyAuthSchemes = 0;
    std::vector<std::pair<std::string, std::string>> m_fields;
    std::size_t m_fieldBytes = 0;
    bool m_complete = false; // lines after the blank line are trailers of the body
};

} // namespace platform
