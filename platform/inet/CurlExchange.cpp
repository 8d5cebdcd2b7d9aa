#include "platform/inet/CurlExchange.h"

#include "platform/inet/ConnectionPool.h"
#include "platform/inet/CurlErrors.h"
#include "platform/kernel/IdleWork.h"
#include "platform/kernel/InternetErrors.h"
#include "platform/kernel/LastError.h"

#include <algorithm>

namespace platform {

namespace {

// libcurl reads the connection in blocks of this size; the body buffer holds two of them.
constexpr long kReceiveBlock = 128 * 1024;
static_assert(2 * kReceiveBlock <= kInternetBufferSize);

unsigned long curlAuthOf(unsigned schemes) {
    // Basic alone goes out with the first request; a mix lets libcurl pick the strongest.
    if (schemes == 0)
        return CURLAUTH_ANY;
    unsigned long auth = 0;
    if (schemes & kAuthBasic)
        auth |= CURLAUTH_BASIC;
    if (schemes & kAuthDigest)
        auth |= CURLAUTH_DIGEST;
    if (schemes & kAuthNtlm)
        auth |= CURLAUTH_NTLM;
    if (schemes & kAuthNegotiate)
        auth |= CURLAUTH_NEGOTIATE;
    return auth;
}

} // namespace

CurlExchange::CurlExchange(CURLM* multi, const ExchangeSetup& setup, BodyBuffer& buffer)
    : m_multi(multi), m_buffer(buffer), m_timeouts(setup.timeouts), m_easy(takeEasyHandle()),
      m_deadline(setup.deadline) {
    if (!m_easy)
        end(ERROR_NOT_ENOUGH_MEMORY);
    else if (!configure(setup) || curl_multi_add_handle(m_multi, m_easy.get()) != CURLM_OK)
        end(ERROR_INTERNET_INTERNAL_ERROR);
    else
        m_added = true;
}

CurlExchange::~CurlExchange() {
    if (m_added)
        curl_multi_remove_handle(m_multi, m_easy.get());
    // Only a handle whose transfer ended whole and well serves the next request: a failed one
    // keeps state that a reset does not clear (libcurl then refuses options on it).
    if (m_completed)
        returnEasyHandle(m_easy.release());
}

bool CurlExchange::configure(const ExchangeSetup& setup) {
    bool ok = set(CURLOPT_URL, setup.url.c_str()) && set(CURLOPT_PROTOCOLS_STR, "http,https") &&
              set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https") && set(CURLOPT_FOLLOWLOCATION, 1L) &&
              set(CURLOPT_MAXREDIRS, 10L) && set(CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1)) &&
              set(CURLOPT_NOSIGNAL, 1L) && set(CURLOPT_BUFFERSIZE, kReceiveBlock) &&
              set(CURLOPT_CONNECTTIMEOUT_MS, long(setup.timeouts.connect.count())) &&
              set(CURLOPT_HEADERFUNCTION, &CurlExchange::onHeader) && set(CURLOPT_HEADERDATA, this) &&
              set(CURLOPT_WRITEFUNCTION, &CurlExchange::onBody) && set(CURLOPT_WRITEDATA, this) &&
              set(CURLOPT_PREREQFUNCTION, &CurlExchange::onRequestReady) && set(CURLOPT_PREREQDATA, this) &&
              set(CURLOPT_SOCKOPTFUNCTION, &CurlExchange::onSocket) && set(CURLOPT_SOCKOPTDATA, this);
    if (ok && connectionPool())
        ok = set(CURLOPT_SHARE, connectionPool());
    if (ok && !setup.userAgent.empty())
        ok = set(CURLOPT_USERAGENT, setup.userAgent.c_str());
    if (ok)
        ok = configureHeaders(setup);
    if (ok && !setup.trustedCertificates.empty())
        ok = set(CURLOPT_CAINFO, setup.trustedCertificates.c_str()) &&
             set(CURLOPT_CAPATH, static_cast<char*>(nullptr));
    return ok && configureProxy(setup);
}

bool CurlExchange::configureHeaders(const ExchangeSetup& setup) {
    std::vector<std::string> lines;
    if (setup.reload)
        lines = {"Cache-Control: no-cache", "Pragma: no-cache"};
    lines.insert(lines.end(), setup.headers.begin(), setup.headers.end());
    for (const std::string& line : lines) {
        // The list grows at its end and keeps its head; a failed append leaves it as it was.
        curl_slist* list = curl_slist_append(m_requestHeaders.get(), line.c_str());
        if (list == nullptr)
            return false;
        if (!m_requestHeaders)
            m_requestHeaders.reset(list);
    }
    return lines.empty() || set(CURLOPT_HTTPHEADER, m_requestHeaders.get());
}

bool CurlExchange::configureProxy(const ExchangeSetup& setup) {
    bool ok = true;
    if (setup.proxy) // a proxy of our own, or none: the environment has no say
        ok = set(CURLOPT_PROXY, setup.proxy->c_str()) && set(CURLOPT_NOPROXY, "");
    if (ok && setup.credentials.any())
        ok = set(CURLOPT_PROXYUSERNAME, setup.credentials.user.value_or("").c_str()) &&
             set(CURLOPT_PROXYPASSWORD, setup.credentials.password.value_or("").c_str()) &&
             set(CURLOPT_PROXYAUTH, curlAuthOf(setup.offeredSchemes));
    return ok;
}

void CurlExchange::waitForResponse() {
    drive([this] { return m_answered; });
}

void CurlExchange::waitForBody() {
    m_bodyWanted = true;
    drive([this] { return !m_buffer.empty(); });
}

template <class Done> void CurlExchange::drive(Done done) {
    m_lastActivity = Clock::now();
    // A stop from another thread ends the poll below at once.
    const std::stop_token& stop = currentInternetStop();
    const std::stop_callback wake(stop, [this] { curl_multi_wakeup(m_multi); });
    while (!done() && !m_ended) {
        if (stop.stop_requested())
            return end(ERROR_INTERNET_OPERATION_CANCELLED);
        // A body that never stops, however fast, ends when the request's time is up.
        if (m_deadline && Clock::now() >= *m_deadline)
            return end(ERROR_INTERNET_TIMEOUT);
        if (m_paused) {
            // Hands the held bytes over at once (into the empty buffer), then reads on.
            m_paused = false;
            curl_easy_pause(m_easy.get(), CURLPAUSE_CONT);
            continue;
        }
        int running = 0;
        if (curl_multi_perform(m_multi, &running) != CURLM_OK)
            return end(ERROR_INTERNET_INTERNAL_ERROR);
        collectResult();
        if (done() || m_ended)
            return;
        if (waitedTooLong())
            return end(ERROR_INTERNET_TIMEOUT);
        // The window's held-back paints go no longer unpainted than a frame while the network is slow.
        long wait = std::clamp<long>(timeLeft().count(), 1, 1000);
        if (const auto due = platform::doIdleWork(false))
            wait = std::min<long>(wait, static_cast<long>(due->count()));
        curl_multi_poll(m_multi, nullptr, 0, static_cast<int>(wait), nullptr);
    }
}

void CurlExchange::collectResult() {
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(m_multi, &left))
        if (message->msg == CURLMSG_DONE && message->easy_handle == m_easy.get())
            finish(message->data.result);
}

void CurlExchange::finish(CURLcode code) {
    long tunnelStatus = 0;
    curl_easy_getinfo(m_easy.get(), CURLINFO_HTTP_CONNECTCODE, &tunnelStatus);
    // A proxy that refuses the tunnel has answered: its status stands as the response's.
    m_completed = code == CURLE_OK;
    if (code == CURLE_OK || tunnelStatus >= 300)
        return end(ERROR_SUCCESS);
    long osError = 0;
    curl_easy_getinfo(m_easy.get(), CURLINFO_OS_ERRNO, &osError);
    end(internetErrorOf(code, osError, m_headers.status() != 0));
}

void CurlExchange::end(DWORD error) {
    m_ended = true;
    m_error = error;
    if (error == ERROR_SUCCESS)
        m_answered = true;
}

bool CurlExchange::waitedTooLong() const {
    return timeLeft().count() <= 0;
}

// Until the next limit: the idle time-out since the last byte, the one for the headers since the
// request went out, and the request's deadline. Connecting has libcurl's own timer.
std::chrono::milliseconds CurlExchange::timeLeft() const {
    using std::chrono::duration_cast;
    using std::chrono::milliseconds;
    const auto now = Clock::now();
    auto left = milliseconds(1000);
    if (m_awaitingAnswer) {
        left = std::min(left, duration_cast<milliseconds>(m_timeouts.idle - (now - m_lastActivity)));
        if (!m_headersComplete)
            left = std::min(left, duration_cast<milliseconds>(m_timeouts.idle - (now - m_requestSent)));
    }
    if (m_deadline)
        left = std::min(left, duration_cast<milliseconds>(*m_deadline - now));
    return left;
}

size_t CurlExchange::onHeader(char* data, size_t size, size_t count, void* self) {
    auto* exchange = static_cast<CurlExchange*>(self);
    const std::string_view line(data, size * count);
    exchange->m_headers.takeLine(line);
    exchange->m_lastActivity = Clock::now();
    const bool blank = line.find_first_not_of("\r\n") == std::string_view::npos;
    // An interim answer (1xx) is followed by the real one's headers.
    if (line.substr(0, 5) == "HTTP/")
        exchange->m_headersComplete = false;
    else if (blank && exchange->m_headers.status() / 100 != 1)
        exchange->m_headersComplete = true;
    // Before the request is out, a response can only be a proxy's answer to the tunnel.
    const bool success = exchange->m_headers.status() / 100 == 2;
    if (blank && success && exchange->m_awaitingAnswer)
        exchange->m_answered = true;
    return size * count;
}

bool CurlExchange::takesBody(size_t n) const {
    if (m_buffer.space() < n)
        return false;
    // Until the reader asks, only a body that is complete in this piece is taken, so that its
    // connection can serve the next send; any other stops the transfer before more is read.
    const auto length = m_headers.contentLength();
    return m_bodyWanted || (length && n >= *length);
}

size_t CurlExchange::onBody(char* data, size_t size, size_t count, void* self) {
    auto* exchange = static_cast<CurlExchange*>(self);
    const size_t n = size * count;
    exchange->m_answered = true;
    if (!exchange->takesBody(n)) {
        exchange->m_paused = true;
        return CURL_WRITEFUNC_PAUSE;
    }
    exchange->m_buffer.append(data, n);
    exchange->m_lastActivity = Clock::now();
    return n;
}

int CurlExchange::onRequestReady(void* self, char*, char*, int, int) {
    auto* exchange = static_cast<CurlExchange*>(self);
    exchange->m_awaitingAnswer = true;
    exchange->m_lastActivity = exchange->m_requestSent = Clock::now();
    exchange->m_headersComplete = false;
    return CURL_PREREQFUNC_OK;
}

int CurlExchange::onSocket(void* self, curl_socket_t, curlsocktype) {
    // A new connection is being made: its time is the connect time-out's, not the idle one's.
    static_cast<CurlExchange*>(self)->m_awaitingAnswer = false;
    return CURL_SOCKOPT_OK;
}

} // namespace platform
