#pragma once
// One request and its response as a libcurl transfer in the request's multi handle. It starts when
// made and moves only while its request waits for the response or for bytes, on the calling thread: the
// body goes into the request's BodyBuffer, and when that is full, or before the reader first asks
// for the body, the transfer pauses, so nothing more is read from the connection until the reader
// wants it.

#include "platform/inet/BodyBuffer.h"
#include "platform/inet/ConnectionPool.h"
#include "platform/inet/InternetSession.h"
#include "platform/inet/InternetTuning.h"
#include "platform/inet/ResponseHeaders.h"

#include <chrono>
#include <curl/curl.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// What one send asks for.
struct ExchangeSetup {
    std::string url;
    std::string userAgent;
    std::optional<std::string> proxy; // nullopt: the environment's; empty: none
    ProxyCredentials credentials;
    unsigned offeredSchemes = 0; // AuthScheme bits of the 407 this send answers
    bool reload = false;
    std::vector<std::string> headers; // extra request header lines
    InternetTimeouts timeouts{};
    std::optional<std::chrono::steady_clock::time_point> deadline; // when the request's time is up
    std::string trustedCertificates;
};

class CurlExchange {
public:
    CurlExchange(CURLM* multi, const ExchangeSetup& setup, BodyBuffer& buffer);
    // Leaves the multi handle; an unfinished transfer closes its connection there.
    ~CurlExchange();
    CurlExchange(const CurlExchange&) = delete;
    CurlExchange& operator=(const CurlExchange&) = delete;

    // Moves the transfer until the final response is in (see answered) or it has ended.
    void waitForResponse();
    // Moves the transfer until body bytes are buffered or it has ended. Before the first call the
    // transfer holds still at the body's start, so a response that is replaced unread costs little.
    void waitForBody();

    bool ended() const { return m_ended; }
    // The internet error the transfer ended with; ERROR_SUCCESS while it runs or when complete.
    DWORD error() const { return m_error; }
    // True once the final response is in: the headers of a success (2xx, never followed or retried),
    // a byte of a body (the bodies of redirects and retried demands are not delivered), or the
    // complete exchange.
    bool answered() const { return m_answered; }
    const ResponseHeaders& headers() const { return m_headers; }

private:
    using Clock = std::chrono::steady_clock;
    struct EasyCleanup {
        void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
    };
    struct ListCleanup {
        void operator()(curl_slist* list) const { curl_slist_free_all(list); }
    };

    bool configure(const ExchangeSetup& setup);
    bool configureProxy(const ExchangeSetup& setup);
    bool configureHeaders(const ExchangeSetup& setup);
    template <class T> bool set(CURLoption option, T value) {
        return curl_easy_setopt(m_easy.get(), option, value) == CURLE_OK;
    }
    template <class Done> void drive(Done done);
    void collectResult();
    void finish(CURLcode code);
    void end(DWORD error);
    bool takesBody(size_t n) const;
    bool waitedTooLong() const;
    std::chrono::milliseconds timeLeft() const;

    static size_t onHeader(char* data, size_t size, size_t count, void* self);
    static size_t onBody(char* data, size_t size, size_t count, void* self);
    static int onRequestReady(void* self, char*, char*, int, int);
    static int onSocket(void* self, curl_socket_t, curlsocktype);

    CURLM* m_multi;
    BodyBuffer& m_buffer;
    InternetTimeouts m_timeouts;
    std::unique_ptr<curl_slist, ListCleanup> m_requestHeaders;
    std::unique_ptr<CURL, EasyCleanup> m_easy;
    bool m_added = false;
    ResponseHeaders m_headers;
    bool m_paused = false;
    bool m_bodyWanted = false; // the reader has asked for the body
    bool m_answered = false;
    bool m_ended = false;
    bool m_completed = false; // the transfer ended with everything received
    DWORD m_error = 0;
    bool m_awaitingAnswer = false; // connected and the request is out: silence counts as waiting
    Clock::time_point m_lastActivity;
    // The headers of an answer may take the idle time-out in all, however they trickle in.
    Clock::time_point m_requestSent;
    bool m_headersComplete = false;
    std::optional<Clock::time_point> m_deadline;
};

} // namespace platform
