#include "platform/inet/HttpRequest.h"

#include "platform/inet/ConnectionPool.h"
#include "platform/kernel/LastError.h"

namespace platform {

HttpRequest::HttpRequest(const SessionSettings& session, std::string url, std::string scheme, DWORD flags,
                         std::vector<std::string> headers)
    : m_session(session), m_url(std::move(url)), m_scheme(std::move(scheme)), m_flags(flags),
      m_headers(std::move(headers)), m_buffer(kInternetBufferSize) {
    m_multi.reset(takeMultiHandle());
    if (m_session.timeLimit)
        m_deadline = std::chrono::steady_clock::now() + *m_session.timeLimit;
}

void HttpRequest::setProxyCredential(DWORD option, std::u16string value) {
    m_session.credentials.set(option, value);
}

ExchangeSetup HttpRequest::nextSetup() {
    // The schemes a proxy offered stay known until it offers others.
    if (m_exchange && m_exchange->headers().proxyAuthSchemes() != 0)
        m_offeredSchemes = m_exchange->headers().proxyAuthSchemes();
    ExchangeSetup setup;
    setup.url = m_url;
    setup.userAgent = m_session.userAgent;
    setup.proxy = m_session.proxyFor(m_scheme);
    setup.credentials = m_session.credentials;
    setup.offeredSchemes = m_offeredSchemes;
    setup.reload = (m_flags & INTERNET_FLAG_RELOAD) != 0;
    setup.headers = m_headers;
    setup.timeouts = currentInternetTimeouts();
    if (m_session.receiveTimeout)
        setup.timeouts.idle = *m_session.receiveTimeout;
    setup.trustedCertificates = currentTrustedCertificates();
    setup.deadline = m_deadline;
    return setup;
}

bool HttpRequest::send() {
    if (!m_multi) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    const ExchangeSetup setup = nextSetup();
    m_exchange.reset(); // leaves the multi first, so the old response stops where it is
    m_buffer.clear();
    m_exchange = std::make_unique<CurlExchange>(m_multi.get(), setup, m_buffer);
    m_exchange->waitForResponse();
    if (m_exchange->answered())
        return true;
    SetLastError(m_exchange->error());
    return false;
}

bool HttpRequest::waitForBody(DWORD& available) {
    available = 0;
    if (m_buffer.empty())
        m_exchange->waitForBody();
    if (m_buffer.empty() && m_exchange->error() != ERROR_SUCCESS) {
        SetLastError(m_exchange->error());
        return false;
    }
    available = static_cast<DWORD>(m_buffer.size());
    return true;
}

bool HttpRequest::read(void* out, DWORD size, DWORD& bytesRead) {
    bytesRead = 0;
    DWORD available = 0;
    if (!waitForBody(available))
        return false;
    bytesRead = static_cast<DWORD>(m_buffer.take(out, size));
    return true;
}

} // namespace platform
