#include "net/CacheRules.h"

#include "app/Diagnostics.h"
#include "platform/inet/Internet.h"

namespace {

// Nothing is stored in a cache of this program's own, and a connection may serve the next request.
constexpr DWORD kOpenFlags = INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_KEEP_CONNECTION;

} // namespace

DWORD CacheRules::Flags() const {
    return m_reload ? kOpenFlags | INTERNET_FLAG_RELOAD : kOpenFlags;
}

std::u16string CacheRules::Headers() const {
    // A cache must ask the server whether its copy is current before it answers with it.
    return m_reload || m_pinned ? u"" : u"Cache-Control: max-age=0\r\n";
}

bool CacheRules::ReloadAfterMismatch(const std::u16string& url) {
    if (m_reload || !m_pinned)
        return false;
    m_reload = true;
    Diagnose(url + u": a cache served another file; fetched again from the server");
    return true;
}
