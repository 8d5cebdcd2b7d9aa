#pragma once
// The request behind the handle of InternetOpenUrlW: one address, sent once or more, each send a
// CurlExchange that replaces the one before. Connections come from the process's pool, so a send
// after a complete response, or the next request to that server, reuses its connection.

#include "platform/inet/BodyBuffer.h"
#include "platform/inet/ConnectionPool.h"
#include "platform/inet/CurlExchange.h"
#include "platform/inet/InternetSession.h"

#include <chrono>
#include <curl/curl.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class HttpRequest : public InternetHandle {
public:
    // A request for url (whose scheme, lower case, is scheme) with the InternetOpenUrlW flags and
    // extra header lines ("Name: value") that every send carries.
    HttpRequest(const SessionSettings& session, std::string url, std::string scheme, DWORD flags,
                std::vector<std::string> headers = {});

    DWORD handleType() const override { return INTERNET_HANDLE_TYPE_HTTP_REQUEST; }
    void setProxyCredential(DWORD option, std::u16string value) override;
    void setReceiveTimeout(std::chrono::milliseconds timeout) override { m_session.receiveTimeout = timeout; }
    void setTimeLimit(std::chrono::milliseconds limit) override {
        m_deadline = std::chrono::steady_clock::now() + limit;
    }

    // Sends the request (again) and waits for the final response; false with the last error set
    // when the exchange failed before that.
    bool send();

    // The final response's headers.
    const ResponseHeaders& response() const { return m_exchange->headers(); }

    // Waits for body bytes; available is the number buffered, 0 at the end. False with the last
    // error set when the body failed.
    bool waitForBody(DWORD& available);

    // Waits as waitForBody, then moves at most size bytes into out.
    bool read(void* out, DWORD size, DWORD& bytesRead);

private:
    struct MultiCleanup {
        void operator()(CURLM* multi) const { returnMultiHandle(multi); }
    };

    ExchangeSetup nextSetup();

    SessionSettings m_session;
    std::string m_url;
    std::string m_scheme;
    DWORD m_flags;
    std::vector<std::string> m_headers;
    unsigned m_offeredSchemes = 0;
    std::unique_ptr<CURLM, MultiCleanup> m_multi; // outlives the exchange that is in it
    BodyBuffer m_buffer;
    std::unique_ptr<CurlExchange> m_exchange;
    std::optional<std::chrono::steady_clock::time_point> m_deadline;
};

} // namespace platform
