#pragma once
// The internet library: HTTP and HTTPS GET requests, directly, through the environment's proxy or
// through a given proxy, with proxy authentication and blocking reads. Every call runs on the calling
// thread and returns when it is done or has failed; a failure sets the last-error value to one of
// the codes of kernel/InternetErrors.h or kernel/LastError.h.
//
// Route of every request: redirects are followed (at most 10, http and https only); TLS peers are
// verified against the system's certificate store; connecting (name, TCP, TLS, proxy tunnel) may
// take 60 s, and waiting 30 s for a byte of the answer, or for the end of its headers, is a time-out.

#include "platform/base/WinTypes.h"
#include "platform/kernel/InternetErrors.h"

#include <chrono>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

// A session or a request, closed with InternetCloseHandle.
using HINTERNET = void*;

constexpr DWORD INTERNET_OPEN_TYPE_PRECONFIG = 0;
constexpr DWORD INTERNET_OPEN_TYPE_DIRECT = 1;
constexpr DWORD INTERNET_OPEN_TYPE_PROXY = 3;
constexpr DWORD INTERNET_OPEN_TYPE_PRECONFIG_WITH_NO_AUTOPROXY = 4;

constexpr DWORD INTERNET_FLAG_RELOAD = 0x80000000;
constexpr DWORD INTERNET_FLAG_NO_CACHE_WRITE = 0x04000000;
constexpr DWORD INTERNET_FLAG_KEEP_CONNECTION = 0x00400000;

constexpr DWORD INTERNET_CONNECTION_MODEM = 0x01;
constexpr DWORD INTERNET_CONNECTION_LAN = 0x02;
constexpr DWORD INTERNET_CONNECTION_PROXY = 0x04;
constexpr DWORD INTERNET_CONNECTION_MODEM_BUSY = 0x08;
constexpr DWORD INTERNET_RAS_INSTALLED = 0x10;
constexpr DWORD INTERNET_CONNECTION_OFFLINE = 0x20;
constexpr DWORD INTERNET_CONNECTION_CONFIGURED = 0x40;

constexpr DWORD INTERNET_OPTION_RECEIVE_TIMEOUT = 6;
constexpr DWORD INTERNET_OPTION_HANDLE_TYPE = 9;
constexpr DWORD INTERNET_OPTION_PROXY_USERNAME = 43;
constexpr DWORD INTERNET_OPTION_PROXY_PASSWORD = 44;
// An option of this library's own (elsewhere a watchdog closes the handle): see InternetSetOptionW.
constexpr DWORD INTERNET_OPTION_TIME_LIMIT = 0x10001;

constexpr DWORD INTERNET_HANDLE_TYPE_INTERNET = 1;
constexpr DWORD INTERNET_HANDLE_TYPE_CONNECT_HTTP = 4;
constexpr DWORD INTERNET_HANDLE_TYPE_HTTP_REQUEST = 13;

constexpr DWORD HTTP_QUERY_CONTENT_LENGTH = 5;
constexpr DWORD HTTP_QUERY_LAST_MODIFIED = 11;
constexpr DWORD HTTP_QUERY_STATUS_CODE = 19;
constexpr DWORD HTTP_QUERY_ETAG = 54;
constexpr DWORD HTTP_QUERY_CUSTOM = 65535;
constexpr DWORD HTTP_QUERY_FLAG_NUMBER = 0x20000000;
constexpr DWORD HTTP_QUERY_FLAG_NUMBER64 = 0x08000000;

// Opens a session whose requests send agent as their User-Agent. accessType PRECONFIG (or
// PRECONFIG_WITH_NO_AUTOPROXY) takes the environment's proxy settings (http_proxy, https_proxy,
// no_proxy and their kin, as libcurl reads them); DIRECT uses no proxy; PROXY uses proxy, a list of
// "server" and "scheme=server" entries separated by blanks or ";" (the entry for the address's scheme,
// else the one without scheme, else no proxy), and ignores the environment. proxyBypass must be
// null or empty and flags 0. Null with ERROR_INVALID_PARAMETER for anything else.
HINTERNET InternetOpenW(LPCWSTR agent, DWORD accessType, LPCWSTR proxy, LPCWSTR proxyBypass, DWORD flags);

// Reports how this machine reaches the internet: LAN when a non-loopback interface is up and running,
// MODEM for such a point-to-point link, PROXY when the environment names a proxy, OFFLINE when no
// interface but loopback is up and running. TRUE whenever the interfaces could be read, FALSE (with
// the reason as last error) only when they could not.
BOOL InternetGetConnectedState(LPDWORD flags, DWORD reserved);

// Sends a GET for url (http or https only, else ERROR_INTERNET_UNRECOGNIZED_SCHEME) and returns the
// request handle once the final response is in: the headers of a success (2xx), or for any other
// status its first body bytes or its end. Null when the exchange failed before that.
// flags: RELOAD asks every cache on the way for a fresh answer (Cache-Control and Pragma no-cache);
// without it the request carries no cache header of its own. NO_CACHE_WRITE and KEEP_CONNECTION are
// accepted and always hold (nothing is cached here, connections are kept alive). headers:
// "Range: ...", "If-Range: ..." and "Cache-Control: ..." lines separated by CR LF (headersLength
// characters, or -1 up to the terminator), sent with this and every later send of the request.
// Other flags and other headers are refused with ERROR_INVALID_PARAMETER. context is not used.
HINTERNET InternetOpenUrlW(HINTERNET internet, LPCWSTR url, LPCWSTR headers, DWORD headersLength, DWORD flags,
                           DWORD_PTR context);

// Sends the request of a request handle again (the original address, with the proxy credentials set
// so far) and waits as InternetOpenUrlW does. The response it replaces is dropped: its body is not
// read beyond what was already buffered, and an unfinished connection is closed. Basic credentials
// go out with the first request; other schemes the last 407 offered (Digest, NTLM, Negotiate) may
// take a round trip of their own. Extra headers and optional data are refused with
// ERROR_INVALID_PARAMETER.
BOOL HttpSendRequestW(HINTERNET request, LPCWSTR headers, DWORD headersLength, LPVOID optional,
                      DWORD optionalLength);

// INTERNET_OPTION_HANDLE_TYPE into a DWORD: INTERNET_HANDLE_TYPE_INTERNET for a session,
// INTERNET_HANDLE_TYPE_HTTP_REQUEST for a request (http and https alike). *bufferLength is set to 4;
// ERROR_INSUFFICIENT_BUFFER when it was less, ERROR_INTERNET_INVALID_OPTION for other options.
BOOL InternetQueryOptionW(HINTERNET internet, DWORD option, LPVOID buffer, LPDWORD bufferLength);

// INTERNET_OPTION_PROXY_USERNAME or _PASSWORD: buffer holds bufferLength characters (up to a
// terminating zero, if one comes first). INTERNET_OPTION_RECEIVE_TIMEOUT: a DWORD of milliseconds
// (not 0) that the answer may stay silent, in place of the idle time-out; the headers of an answer
// may take that long in all, however they trickle in. INTERNET_OPTION_TIME_LIMIT: a DWORD of
// milliseconds (not 0) that a request may take in all, from its opening through every send to the
// end of its body; past it, the call that waits fails with ERROR_INTERNET_TIMEOUT. Set on a request,
// they hold from its next send (the time limit from now); set on a session, requests opened later
// take them (the time limit from their opening). Other options: ERROR_INTERNET_INVALID_OPTION.
BOOL InternetSetOptionW(HINTERNET internet, DWORD option, LPVOID buffer, DWORD bufferLength);

// The final response's HTTP_QUERY_STATUS_CODE or HTTP_QUERY_CONTENT_LENGTH as a number: with
// HTTP_QUERY_FLAG_NUMBER a DWORD (a length beyond 32 bits fails with ERROR_ARITHMETIC_OVERFLOW), with
// HTTP_QUERY_FLAG_NUMBER64 a 64-bit value. A response without Content-Length fails with
// ERROR_HTTP_HEADER_NOT_FOUND, so does an index other than null or 0. A 407 refusal of a proxy
// tunnel (https through a proxy) is the final response, with status 407.
// Without a number flag, HTTP_QUERY_ETAG, HTTP_QUERY_LAST_MODIFIED or HTTP_QUERY_CUSTOM (the field
// whose name the buffer holds) give the field's text in UTF-16: *bufferLength is then the bytes
// without the terminator, or with ERROR_INSUFFICIENT_BUFFER the bytes needed with it.
BOOL HttpQueryInfoW(HINTERNET request, DWORD infoLevel, LPVOID buffer, LPDWORD bufferLength, LPDWORD index);

// Blocks until body bytes are buffered or the body has ended; *bytesAvailable is the number buffered
// (at most platform::kInternetBufferSize), 0 only at the end. FALSE with the exchange's error when it
// failed before the end (a cut body, a reset, a time-out).
BOOL InternetQueryDataAvailable(HINTERNET request, LPDWORD bytesAvailable, DWORD flags, DWORD_PTR context);

// Blocks until body bytes are buffered or the body has ended, then copies at most bytesToRead of
// them; *bytesRead is 0 only at the end of a complete body (or for a bytesToRead of 0). A body that
// ends before its announced length or chunk, a reset or a time-out fail with the error (and
// *bytesRead 0), however often asked.
BOOL InternetReadFile(HINTERNET request, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead);

// Closes a session or a request; a request closed before its end drops its connection. FALSE with
// ERROR_INVALID_HANDLE for a handle that names nothing (null, or closed already).
BOOL InternetCloseHandle(HINTERNET internet);

namespace platform {

// Owns an internet handle for the scope of one function and closes it on every way out.
class UniqueInternetHandle {
public:
    explicit UniqueInternetHandle(HINTERNET handle = nullptr) : m_handle(handle) {}
    ~UniqueInternetHandle() {
        if (m_handle != nullptr)
            InternetCloseHandle(m_handle);
    }
    UniqueInternetHandle(const UniqueInternetHandle&) = delete;
    UniqueInternetHandle& operator=(const UniqueInternetHandle&) = delete;

    HINTERNET get() const { return m_handle; }
    explicit operator bool() const { return m_handle != nullptr; }

private:
    HINTERNET m_handle;
};

} // namespace platform

namespace platform {

// While it lives, the internet calls of the calling thread end as soon as stop is requested (from
// any thread): a wait for an answer or for body bytes fails at once, and so does every later open
// or send, with ERROR_INTERNET_OPERATION_CANCELLED. Scopes nest; the inner one holds while it lives.
class InternetStopScope {
public:
    explicit InternetStopScope(std::stop_token stop);
    ~InternetStopScope();
    InternetStopScope(const InternetStopScope&) = delete;
    InternetStopScope& operator=(const InternetStopScope&) = delete;

private:
    std::stop_token m_outer;
};

// The stop of the calling thread's innermost scope; one that is never requested without a scope.
const std::stop_token& currentInternetStop();

// The most body bytes a request buffers, whatever the body's size.
constexpr DWORD kInternetBufferSize = 256 * 1024;

} // namespace platform

namespace platform::testing {

// One network interface as InternetGetConnectedState sees it.
struct NetworkInterface {
    std::string name;
    bool up = false;
    bool running = false;
    bool loopback = false;
    bool pointToPoint = false;
};

// Where InternetGetConnectedState gets the interfaces from; nullopt means they cannot be read (the
// source sets the last error). An empty function restores the machine's own list.
using InterfaceSource = std::function<std::optional<std::vector<NetworkInterface>>()>;
void setInterfaceSource(InterfaceSource source);

// Shorter time-outs for tests, taken by each send; zero restores the defaults (60 s and 30 s).
void setInternetTimeouts(std::chrono::milliseconds connect, std::chrono::milliseconds idle);

// Trusts the certificates of one PEM file in place of the system's store; empty restores the store.
void setTrustedCertificates(std::string pemFile);

} // namespace platform::testing
