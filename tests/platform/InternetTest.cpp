// The internet library against the fixture server and a real tinyproxy: bodies and their ends,
// errors with their codes, redirects, resends, proxy routes and proxy authentication, TLS.
#include "FixtureServer.h"
#include "ScopedEnv.h"
#include "TinyProxy.h"

#include "platform/base/WideString.h"
#include "platform/inet/Internet.h"
#include "platform/kernel/LastError.h"

#include <functional>
#include <gtest/gtest.h>
#include <stop_token>
#include <thread>
#include <variant>

using testsupport::fixtureBytes;
using testsupport::FixtureOptions;
using testsupport::FixtureServer;
using testsupport::ScopedEnv;
using testsupport::TempFolder;

namespace {

// The tests compare the User-Agent header that the servers receive with a narrow copy of this
// text, so a change here has to be made in those literals too.
constexpr char16_t kAgent[] = u"Tarvena Fennick";
// INTERNET_FLAG_RELOAD is what puts the no-cache headers on a request.
// EachSendIsAFreshGetWithTheUserAgent checks this by opening one request with flags 0 instead.
constexpr DWORD kOpenFlags =
    INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_KEEP_CONNECTION;

// Closes a session or request handle at the end of a test.
class Handle {
public:
    // Takes ownership of the handle. Null is a valid value, so a failed open can be wrapped
    // directly and tested with operator bool.
    explicit Handle(HINTERNET h = nullptr) : m_handle(h) {}
    // The null check does more than avoid a pointless call. Tests write EXPECT_FALSE(openUrl(...))
    // and read GetLastError() afterwards, when the temporary Handle is already gone, so destroying
    // a null Handle must leave the thread's last error alone.
    ~Handle() {
        if (m_handle)
            InternetCloseHandle(m_handle);
    }
    // Leaves the source null, so that one object closes the handle. Declaring the moves also
    // removes the implicit copies, which would close it twice.
    Handle(Handle&& other) noexcept : m_handle(std::exchange(other.m_handle, nullptr)) {}
    // The old handle goes to the source and is closed when that is destroyed. With a temporary on
    // the right, as in "session = Handle()", this happens at the end of the statement.
    Handle& operator=(Handle&& other) noexcept {
        std::swap(m_handle, other.m_handle);
        return *this;
    }
    HINTERNET get() const { return m_handle; }
    explicit operator bool() const { return m_handle != nullptr; }

private:
    HINTERNET m_handle;
};

// An empty proxy becomes a null pointer, which the preconfigured and direct types use. The wide
// copy is a named local, so its buffer stays valid throughout the call.
Handle openSession(DWORD accessType = INTERNET_OPEN_TYPE_PRECONFIG, const std::string& proxy = "") {
    const std::u16string list = platform::toWide(proxy);
    return Handle(InternetOpenW(kAgent, accessType, proxy.empty() ? nullptr : list.c_str(), nullptr, 0));
}

// A failed open gives a null Handle, with the reason left in GetLastError(). The widened URL is a
// temporary that lives until the call has returned.
Handle openUrl(const Handle& session, const std::string& url, DWORD flags = kOpenFlags) {
    return Handle(InternetOpenUrlW(session.get(), platform::toWide(url).c_str(), nullptr, 0, flags, 0));
}

// EXPECT is used here because gtest's ASSERT macros need a function that returns void. If the
// query fails the test is marked as failed and, unless the call wrote something, the result is 0.
DWORD statusOf(const Handle& request) {
    DWORD status = 0, length = sizeof status;
    EXPECT_TRUE(HttpQueryInfoW(request.get(), HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status,
                               &length, nullptr));
    return status;
}

// Empty means that the response has no Content-Length, as with chunked bodies. Any other reason
// for a failed query fails the test, so it can't pass for a missing header.
std::optional<DWORD> contentLengthOf(const Handle& request) {
    DWORD value = 0, length = sizeof value;
    if (HttpQueryInfoW(request.get(), HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER, &value, &length,
                       nullptr))
        return value;
    EXPECT_EQ(GetLastError(), ERROR_HTTP_HEADER_NOT_FOUND);
    return std::nullopt;
}

// The strings come by value because the option call takes a writable pointer, which data() gives
// on a non-const string. Lengths count characters, not bytes. A failed ASSERT leaves just this
// function, and the caller carries on.
void setCredentials(const Handle& request, std::u16string user, std::u16string password) {
    ASSERT_TRUE(
        InternetSetOptionW(request.get(), INTERNET_OPTION_PROXY_USERNAME, user.data(), DWORD(user.size())));
    ASSERT_TRUE(InternetSetOptionW(request.get(), INTERNET_OPTION_PROXY_PASSWORD, password.data(),
                                   DWORD(password.size())));
}

// A fixture server and a request for one of its paths, on the preconfigured route.
struct Fetch {
    explicit Fetch(const std::string& path) : request(openUrl(session, server.url(path))) {}
    // The order of these members matters. They are initialized as declared, so the server runs and
    // the session is open before the constructor opens the request. Destruction runs the other
    // way: request, session, then server.
    FixtureServer server;
    Handle session = openSession();
    Handle request;
};

struct Body {
    std::string bytes;
    // Lets a test check that no read gave more than the block it asked for.
    DWORD largestRead = 0;
    bool complete = false; // ended with a read of 0 bytes
    DWORD error = 0;       // of the failed read, else 0
};

// Reads in blocks of the given size until a read gives 0 bytes or fails (bounded by the body's size).
Body readBody(const Handle& request, DWORD block = 4096) {
    Body body;
    std::string buffer(block, '\0');
    // The cap turns a body that never ends into a test failure instead of a hang. The largest
    // table case, 300000 bytes in blocks of 1000, needs about 300 full reads, far below it.
    for (int reads = 0; reads < 1'000'000; ++reads) {
        // A value that no read here would give, so the check after a failure proves that the call
        // itself wrote 0.
        DWORD got = 0xDEAD;
        if (!InternetReadFile(request.get(), buffer.data(), block, &got)) {
            // Fetched before the EXPECT below, since other calls may change the thread's last
            // error. Bytes from earlier reads stay in the result, so callers can compare what came
            // before the failure.
            body.error = GetLastError();
            EXPECT_EQ(got, 0u) << "a failed read reports no bytes";
            return body;
        }
        if (got == 0) {
            body.complete = true;
            return body;
        }
        body.largestRead = std::max(body.largestRead, got);
        body.bytes.append(buffer.data(), got);
    }
    ADD_FAILURE() << "the body never ended";
    return body;
}

// Each test starts without proxy variables, whatever the machine has.
class Internet : public testing::Test {
protected:
    // As members of the fixture these are in place before the test body runs and go after it ends.
    // A test can therefore set a variable with its own ScopedEnv, as
    // ProxyRoutesFollowTheSessionsType does with http_proxy.
    ScopedEnv m_env[6] = {{"http_proxy", std::nullopt},  {"https_proxy", std::nullopt},
                          {"HTTPS_PROXY", std::nullopt}, {"all_proxy", std::nullopt},
                          {"ALL_PROXY", std::nullopt},   {"no_proxy", std::nullopt}};
};

// Time-outs for one test.
class ScopedTimeouts {
public:
    // The destructor hands over empty values, not the ones from before, so an inner scope would
    // not bring back the times of an outer one. Use one per test.
    ScopedTimeouts(std::chrono::milliseconds connect, std::chrono::milliseconds idle) {
        platform::testing::setInternetTimeouts(connect, idle);
    }
    ~ScopedTimeouts() { platform::testing::setInternetTimeouts({}, {}); }
};

} // namespace

// Cases of the tables below print as their names.
template <class Case>
requires requires(const Case& c) {
    c.name;
}
// gtest finds this by argument-dependent lookup, so it has to be in the namespace of the case
// types, the global one. Without it gtest would print a case as raw bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// Bodies arrive whole in reads of at most the caller's block, the end shown by a read of 0 bytes.
struct BodyCase {
    const char* name;
    std::string path;
    DWORD block;
    std::size_t size;
    // Empty for bodies whose length is not announced: chunked ones and those ended by closing the
    // connection.
    std::optional<DWORD> contentLength;
};

// Internet already derives from testing::Test, so the parameter comes through WithParamInterface.
// TestWithParam would bring in a second Test base.
class InternetBodies : public Internet, public testing::WithParamInterface<BodyCase> {};

TEST_P(InternetBodies, ArriveWholeInTheCallersBlocks) {
    const BodyCase& c = GetParam();
    const Fetch fetch(c.path);
    const Handle& request = fetch.request;
    ASSERT_TRUE(request) << GetLastError();
    EXPECT_EQ(statusOf(request), 200u);
    EXPECT_EQ(contentLengthOf(request), c.contentLength);
    const Body body = readBody(request, c.block);
    EXPECT_TRUE(body.complete) << body.error;
    EXPECT_LE(body.largestRead, c.block);
    // Compared inside EXPECT_TRUE so that a mismatch prints the size received and not up to 300000
    // bytes of content.
    EXPECT_TRUE(body.bytes == fixtureBytes(0, c.size)) << body.bytes.size() << " bytes";
    // Serves as both buffer and count. It starts at 1, so the 0 expected below must have been
    // written by the call. A read after the end has to succeed with 0 bytes again, not fail.
    DWORD again = 1;
    EXPECT_TRUE(InternetReadFile(request.get(), &again, sizeof again, &again));
    EXPECT_EQ(again, 0u) << "the end stays the end";
}

// Between them the cases cover each way a body can end: by its length, by a last chunk and by the
// closing of the connection. SmallBlocks makes the body far larger than one block, and Trickle
// makes it arrive in pieces smaller than the block, so a short read must not be taken for the end.
INSTANTIATE_TEST_SUITE_P(
    Cases, InternetBodies,
    testing::Values(BodyCase{"WithLength", "/bytes/10000", 4096, 10000, 10000},
                    BodyCase{"Chunked", "/bytes/10000?mode=chunked", 4096, 10000, std::nullopt},
                    BodyCase{"EndedByClose", "/bytes/10000?mode=close", 4096, 10000, std::nullopt},
                    BodyCase{"Empty", "/bytes/0", 4096, 0, 0},
                    BodyCase{"SmallBlocks", "/bytes/300000", 1000, 300000, 300000},
                    BodyCase{"Trickle", "/bytes/3000?every=20&step=700", 4096, 3000, 3000}),
    [](const auto& info) { return std::string(info.param.name); });

// A body that stops early is an error, never an end, however often it is read.
struct CutCase {
    const char* name;
    std::string path;
    // An upper limit and not an exact count, because a reset can discard bytes that were sent but
    // not yet read.
    std::size_t sent;
    DWORD error;
};

class InternetCutBodies : public Internet, public testing::WithParamInterface<CutCase> {};

TEST_P(InternetCutBodies, FailTheReadAfterTheBytesThatCame) {
    const CutCase& c = GetParam();
    const Fetch fetch(c.path);
    const Handle& request = fetch.request;
    ASSERT_TRUE(request) << GetLastError();
    EXPECT_EQ(statusOf(request), 200u);
    const Body body = readBody(request);
    EXPECT_FALSE(body.complete);
    EXPECT_EQ(body.error, c.error);
    EXPECT_LE(body.bytes.size(), c.sent);
    // Whatever did arrive must be an exact prefix of the body. Its length is taken from the
    // result, as that may vary.
    EXPECT_TRUE(body.bytes == fixtureBytes(0, body.bytes.size()));
    // The error has to stick to the request: a query for available data and a second round of
    // reads both give the same code, so a caller that asks again can't mistake a cut body for a
    // finished one.
    DWORD available = 7;
    EXPECT_FALSE(InternetQueryDataAvailable(request.get(), &available, 0, 0));
    EXPECT_EQ(GetLastError(), c.error);
    EXPECT_EQ(readBody(request).error, c.error) << "asked again";
}

// The step decides where a chunked body breaks. With step=50000 the cut at 30000 falls inside the
// first chunk; with step=10000 it falls just after the third, so all that is missing is the
// closing chunk. A body without a length ends by closing, so there the reset is the one sign that
// it was cut.
INSTANTIATE_TEST_SUITE_P(
    Cases, InternetCutBodies,
    testing::Values(CutCase{"ShortOfItsLength", "/bytes/100000?cut=30000", 30000,
                            ERROR_INTERNET_CONNECTION_ABORTED},
                    CutCase{"InTheMiddleOfAChunk", "/bytes/100000?mode=chunked&cut=30000&step=50000", 30000,
                            ERROR_INTERNET_CONNECTION_ABORTED},
                    CutCase{"WithoutTheLastChunk", "/bytes/100000?mode=chunked&cut=30000&step=10000", 30000,
                            ERROR_INTERNET_CONNECTION_ABORTED},
                    CutCase{"ByAReset", "/bytes/100000?reset=30000", 30000, ERROR_INTERNET_CONNECTION_RESET},
                    CutCase{"ByAResetWithoutLength", "/bytes/100000?mode=close&reset=30000", 30000,
                            ERROR_INTERNET_CONNECTION_RESET}),
    [](const auto& info) { return std::string(info.param.name); });

// Exchanges that fail before any response open no request, and say why.
struct FailureCase {
    const char* name;
    // A function and not a string, because the server's address is known only once the test has
    // started it.
    std::function<std::string(const FixtureServer&)> url;
    DWORD error;
    std::function<std::string(const FixtureServer&)> proxy = nullptr; // a proxy list, for the proxy route
};

class InternetFailures : public Internet, public testing::WithParamInterface<FailureCase> {};

TEST_P(InternetFailures, OpenNoRequestAndCarryTheirCode) {
    const FailureCase& c = GetParam();
    FixtureServer server;
    // The idle time of 1 s keeps the Silence case short. The 10 s for connecting leave the other
    // cases ample room.
    ScopedTimeouts timeouts(std::chrono::seconds(10), std::chrono::seconds(1));
    Handle session = c.proxy ? openSession(INTERNET_OPEN_TYPE_PROXY, c.proxy(server)) : openSession();
    // The session has to open even when its proxy refuses or can't be resolved. Those failures
    // belong to the request.
    ASSERT_TRUE(session);
    // Clears any code left on this thread, so that the one checked below must come from the failed
    // open.
    SetLastError(0);
    EXPECT_FALSE(openUrl(session, c.url(server)));
    EXPECT_EQ(GetLastError(), c.error);
}

namespace {
// Asks for a refusing port on each call. The unused parameter gives it the signature of
// FailureCase::url, so the table can name the function directly.
std::string refusedUrl(const FixtureServer&) {
    return "http://127.0.0.1:" + std::to_string(testsupport::refusingLoopbackPort()) + "/";
}
// A label of 64 letters is no DNS name: the resolver refuses it without asking any server.
const std::string kUnresolvable = std::string(64, 'a') + ".invalid";
} // namespace

INSTANTIATE_TEST_SUITE_P(
    Cases, InternetFailures,
    testing::Values(
        FailureCase{"OtherScheme", [](auto&) { return "ftp://127.0.0.1/file"; },
                    ERROR_INTERNET_UNRECOGNIZED_SCHEME},
        FailureCase{"NoScheme", [](auto& s) { return s.address() + "/bytes/1"; },
                    ERROR_INTERNET_UNRECOGNIZED_SCHEME},
        FailureCase{"MalformedPort", [](auto&) { return "http://127.0.0.1:99999/"; },
                    ERROR_INTERNET_INVALID_URL},
        FailureCase{"UnknownName", [](auto&) { return "http://" + kUnresolvable + "/"; },
                    ERROR_INTERNET_NAME_NOT_RESOLVED},
        FailureCase{"Refused", refusedUrl, ERROR_INTERNET_CANNOT_CONNECT},
        FailureCase{"Silence", [](auto& s) { return s.url("/stall"); }, ERROR_INTERNET_TIMEOUT},
        FailureCase{"NotHttp", [](auto& s) { return s.url("/garbage"); }, ERROR_HTTP_INVALID_SERVER_RESPONSE},
        FailureCase{"NoAnswer", [](auto& s) { return s.url("/close"); }, ERROR_HTTP_INVALID_SERVER_RESPONSE},
        FailureCase{"ElevenRedirects", [](auto& s) { return s.url("/redirect/11"); },
                    ERROR_HTTP_REDIRECT_FAILED},
        FailureCase{"RedirectToFtp", [](auto& s) { return s.url("/location?to=ftp://127.0.0.1/x"); },
                    ERROR_HTTP_REDIRECT_FAILED},
        FailureCase{"TlsToPlainServer", [](auto& s) { return "https://" + s.address() + "/bytes/1"; },
                    ERROR_INTERNET_SECURITY_CHANNEL_ERROR},
        FailureCase{"ProxyRefused", [](auto& s) { return s.url("/bytes/1"); }, ERROR_INTERNET_CANNOT_CONNECT,
                    [](auto& s) { return refusedUrl(s).substr(7); }},
        FailureCase{"ProxyNameUnknown", [](auto& s) { return s.url("/bytes/1"); },
                    ERROR_INTERNET_NAME_NOT_RESOLVED, [](auto&) { return kUnresolvable + ":8080"; }}),
    [](const auto& info) { return std::string(info.param.name); });

// The final response is the one the request shows, whatever its status.
struct StatusCase {
    const char* name;
    std::string path;
    DWORD status;
    std::string body;
};

// Statuses such as 404 and 500 are successful exchanges to the library: the open succeeds and the
// body can be read. Contrast InternetFailures, where no request comes back.
class InternetStatuses : public Internet, public testing::WithParamInterface<StatusCase> {};

TEST_P(InternetStatuses, AreThoseOfTheFinalResponse) {
    const StatusCase& c = GetParam();
    const Fetch fetch(c.path);
    const Handle& request = fetch.request;
    ASSERT_TRUE(request) << GetLastError();
    EXPECT_EQ(statusOf(request), c.status);
    const Body body = readBody(request);
    EXPECT_TRUE(body.complete);
    EXPECT_EQ(body.bytes, c.body);
}

// A 407 that comes without a proxy is handed on like any other status. NoContent checks that a
// response without a body still ends with a clean read of 0 bytes, and TenRedirects that the
// intermediate responses don't show.
INSTANTIATE_TEST_SUITE_P(Cases, InternetStatuses,
                         testing::Values(StatusCase{"TenRedirects", "/redirect/10", 200, "done\n"},
                                         StatusCase{"NotFound", "/status/404", 404, "status 404\n"},
                                         StatusCase{"ProxyDemandWithoutProxy", "/status/407", 407,
                                                    "status 407\n"},
                                         StatusCase{"ServerError", "/status/500", 500, "status 500\n"},
                                         StatusCase{"NoContent", "/status/204", 204, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Internet, EachSendIsAFreshGetWithTheUserAgent) {
    FixtureServer server;
    Handle session = openSession();
    Handle request = openUrl(session, server.url("/bytes/5"));
    ASSERT_TRUE(request);
    // Opening the URL has already sent the request once, so this is a second GET. The body read
    // next belongs to this send; that of the first is dropped unread.
    ASSERT_TRUE(HttpSendRequestW(request.get(), nullptr, 0, nullptr, 0));
    EXPECT_EQ(readBody(request).bytes, fixtureBytes(0, 5));
    Handle cached = openUrl(session, server.url("/bytes/5"), 0);
    ASSERT_TRUE(cached);

    const auto requests = server.waitForRequests(3);
    ASSERT_EQ(requests.size(), 3u);
    for (const auto& r : requests) {
        EXPECT_EQ(r.method, "GET");
        EXPECT_EQ(r.target, "/bytes/5");
        EXPECT_EQ(r.header("User-Agent"), "Tarvena Fennick");
    }
    // The open and the resend both carry the flags given at the open, so both ask for a fresh
    // copy. The third request was opened with flags 0.
    for (int i : {0, 1}) {
        EXPECT_EQ(requests[i].header("Cache-Control"), "no-cache");
        EXPECT_EQ(requests[i].header("Pragma"), "no-cache");
    }
    EXPECT_FALSE(requests[2].hasHeader("Cache-Control")) << "without INTERNET_FLAG_RELOAD";
}

TEST_F(Internet, ASendDropsTheBodyItReplacesAndBuffersLittle) {
    // 32 MiB, 33554432 bytes: far more than the library and the sockets could hold, so a response
    // dropped unread can't have been sent in full.
    constexpr std::size_t kSize = 32 << 20;
    FixtureServer server;
    Handle session = openSession();
    Handle request = openUrl(session, server.url("/bytes/" + std::to_string(kSize)));
    ASSERT_TRUE(request);
    // Sent before anything is read, which makes the library give up a response that is still under
    // way.
    ASSERT_TRUE(HttpSendRequestW(request.get(), nullptr, 0, nullptr, 0));

    std::string block(4096, '\0');
    std::size_t received = 0;
    bool same = true;
    for (;;) {
        DWORD available = 0, got = 0;
        // Asked before each read, so the bound on buffered data is checked all through the
        // transfer and not just at its start.
        ASSERT_TRUE(InternetQueryDataAvailable(request.get(), &available, 0, 0));
        ASSERT_LE(available, platform::kInternetBufferSize);
        ASSERT_TRUE(InternetReadFile(request.get(), block.data(), 4096, &got));
        if (got == 0)
            break;
        // Compares each block with the fixture bytes at its offset, which avoids holding the whole
        // body. The flag gathers the outcome, so a mismatch gives one failure and not thousands.
        same = same && block.compare(0, got, fixtureBytes(received, got)) == 0;
        received += got;
    }
    EXPECT_EQ(received, kSize);
    EXPECT_TRUE(same);
    const auto requests = server.waitForRequests(2);
    ASSERT_EQ(requests.size(), 2u);
    // Some bytes leave the server before the resend and sit in buffers on the way, so the test
    // can't ask for zero. It allows less than a quarter, 8 MiB.
    EXPECT_LT(*requests[0].bodyBytesSent, kSize / 4) << "the replaced response was not read on";
    EXPECT_EQ(*requests[1].bodyBytesSent, kSize);
}

TEST_F(Internet, OnlyACompleteResponseLeavesItsConnectionToTheNextSession) {
    FixtureServer server;
    // Both handles close when the lambda returns, the request before the session, so each call is
    // a session of its own. An ASSERT in here ends just the lambda.
    auto fetch = [&](const std::string& path, bool readAll) {
        Handle session = openSession();
        Handle request = openUrl(session, server.url(path));
        ASSERT_TRUE(request);
        if (readAll) {
            EXPECT_EQ(readBody(request).bytes, fixtureBytes(0, 5));
        }
    };
    fetch("/bytes/5", true);
    fetch("/bytes/5", true);
    // 8 MiB, too much to have arrived in full by the time the handle closes. The connection then
    // still has unread data on it and can't serve another request.
    fetch("/bytes/" + std::to_string(8 << 20), false); // dropped unread
    fetch("/bytes/5", true);

    const auto requests = server.waitForRequests(4);
    ASSERT_EQ(requests.size(), 4u);
    // The port is the client's end of the connection, so equal ports mean the same connection. The
    // third request still goes out on the first one; the fourth needs a new one because the third
    // was dropped.
    EXPECT_EQ(requests[1].peerPort, requests[0].peerPort) << "a new session reuses the idle connection";
    EXPECT_EQ(requests[2].peerPort, requests[0].peerPort);
    EXPECT_NE(requests[3].peerPort, requests[2].peerPort) << "a cut response closes its connection";
}

TEST_F(Internet, HandlesTellTheirKindAndRefuseWhatTheyAreNot) {
    FixtureServer server;
    Handle session = openSession();
    Handle request = openUrl(session, server.url("/bytes/1"));
    ASSERT_TRUE(request);
    DWORD type = 0, length = sizeof type;
    ASSERT_TRUE(InternetQueryOptionW(request.get(), INTERNET_OPTION_HANDLE_TYPE, &type, &length));
    EXPECT_EQ(type, INTERNET_HANDLE_TYPE_HTTP_REQUEST);
    ASSERT_TRUE(InternetQueryOptionW(session.get(), INTERNET_OPTION_HANDLE_TYPE, &type, &length));
    EXPECT_EQ(type, INTERNET_HANDLE_TYPE_INTERNET);

    // The length goes in as the buffer's size and comes out as the size needed. With 2 bytes a
    // DWORD doesn't fit, so the call fails and reports 4, which is also what the next query passes
    // in.
    length = 2;
    EXPECT_FALSE(InternetQueryOptionW(request.get(), INTERNET_OPTION_HANDLE_TYPE, &type, &length));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(length, 4u);
    EXPECT_FALSE(InternetQueryOptionW(request.get(), 12345, &type, &length));
    EXPECT_EQ(GetLastError(), ERROR_INTERNET_INVALID_OPTION);
    DWORD read = 0;
    EXPECT_FALSE(InternetReadFile(session.get(), &type, 4, &read));
    EXPECT_EQ(GetLastError(), ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
    ULONGLONG length64 = 0;
    length = sizeof length64;
    ASSERT_TRUE(HttpQueryInfoW(request.get(), HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER64, &length64,
                               &length, nullptr));
    EXPECT_EQ(length64, 1u);

    // A raw copy of the value, kept to try a second close after the Handle has done the first.
    // That close must fail with an error code.
    HINTERNET closed = session.get();
    session = Handle();
    EXPECT_FALSE(InternetCloseHandle(closed));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(statusOf(request), 200u) << "a request outlives its session";
}

TEST_F(Internet, SilenceCountsButASlowSteadyBodyDoesNot) {
    FixtureServer server;
    // The idle time bounds each gap, not the whole transfer. The slow body sends five pieces of
    // 400 bytes 300 ms apart: 1.5 s in all, over the limit, yet no gap reaches 1 s. The stalled
    // one pauses 3 s after its first 1000 bytes and fails there with those bytes delivered.
    ScopedTimeouts timeouts(std::chrono::seconds(10), std::chrono::milliseconds(1000));
    Handle session = openSession();
    Handle slow = openUrl(session, server.url("/bytes/2000?every=300&step=400")); // 1.5 s in all
    ASSERT_TRUE(slow);
    EXPECT_EQ(readBody(slow).bytes, fixtureBytes(0, 2000));
    Handle stalled = openUrl(session, server.url("/bytes/5000?every=3000&step=1000"));
    ASSERT_TRUE(stalled);
    const Body body = readBody(stalled);
    EXPECT_EQ(body.bytes.size(), 1000u);
    EXPECT_EQ(body.error, ERROR_INTERNET_TIMEOUT);
}

// A stop from another thread ends a wait for a silent server at once, and every send after it.
TEST_F(Internet, AStopEndsTheWaitsOfItsThread) {
    FixtureServer server;
    // Long enough that an early end must come from the stop. A time-out would also give a
    // different error code.
    ScopedTimeouts timeouts(std::chrono::seconds(30), std::chrono::seconds(30));
    Handle session = openSession();
    std::stop_source stop;
    const platform::InternetStopScope scope(stop.get_token());
    Handle stalled = openUrl(session, server.url("/bytes/5000?stall=1000"));
    ASSERT_TRUE(stalled);
    // Waits up to 200 times 10 ms, 2 s, for the request to be logged, then 200 ms more so that the
    // first 1000 bytes can arrive and the reader is blocked. Started after the last ASSERT, since
    // leaving the test with the thread unjoined would end the process.
    std::thread stopper([&] {
        // The request is in and its answer has gone silent.
        for (int i = 0; i < 200 && server.requests().empty(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        stop.request_stop();
    });
    const Body body = readBody(stalled);
    stopper.join();
    EXPECT_EQ(body.bytes, fixtureBytes(0, 1000));
    EXPECT_EQ(body.error, ERROR_INTERNET_OPERATION_CANCELLED) << "not the 30 s time-out";

    // A stop source can't be reset, so while the scope lives the next open has to fail before it
    // sends anything. The request count of 1 confirms this.
    EXPECT_FALSE(openUrl(session, server.url("/bytes/10")));
    EXPECT_EQ(GetLastError(), ERROR_INTERNET_OPERATION_CANCELLED);
    EXPECT_EQ(server.requests().size(), 1u) << "nothing more went out";
}

// Sets a time option of the session to milliseconds, then reads the body of url: how it ended, and
// how long opening and reading took.
std::pair<Body, std::chrono::steady_clock::duration> readTimed(const Handle& session, DWORD option,
                                                               DWORD milliseconds, const std::string& url) {
    EXPECT_TRUE(InternetSetOptionW(session.get(), option, &milliseconds, 4));
    // The clock starts before the open because a time limit covers connecting and headers as well
    // as the body.
    const auto started = std::chrono::steady_clock::now();
    Handle request = openUrl(session, url);
    EXPECT_TRUE(request);
    // If the open failed, the empty Body has error 0, so a check for a particular code fails as
    // well instead of reading from a null handle.
    Body body = request ? readBody(request) : Body{};
    return {body, std::chrono::steady_clock::now() - started};
}

TEST_F(Internet, AReceiveTimeOutOfTheSessionTakesThePlaceOfTheIdleOne) {
    FixtureServer server;
    // The idle time is set 100 times longer than the session's 300 ms, so finishing in under 20 s
    // shows which of the two applied.
    ScopedTimeouts timeouts(std::chrono::seconds(10), std::chrono::seconds(30));
    Handle session = openSession();
    const auto [body, took] =
        readTimed(session, INTERNET_OPTION_RECEIVE_TIMEOUT, 300, server.url("/bytes/5000?stall=1000"));
    EXPECT_EQ(body.bytes, fixtureBytes(0, 1000));
    EXPECT_EQ(body.error, ERROR_INTERNET_TIMEOUT);
    EXPECT_LT(took, std::chrono::seconds(20)) << "not the 30 s";

    // Zero is not a way to switch the time-out off; it is refused. The call after it passes the
    // same zero with a size of 2 and gets the buffer error, so the size is checked before the
    // value.
    DWORD milliseconds = 0;
    EXPECT_FALSE(InternetSetOptionW(session.get(), INTERNET_OPTION_RECEIVE_TIMEOUT, &milliseconds, 4));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(InternetSetOptionW(session.get(), INTERNET_OPTION_RECEIVE_TIMEOUT, &milliseconds, 2));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
}

TEST_F(Internet, HeadersThatDripTakeTheIdleTimeInAllAndATimeLimitEndsAnyRequest) {
    FixtureServer server;
    // Headers get 500 ms as a whole. Sixty lines at 100 ms make 6 s and fail, although each gap is
    // short; four lines at 50 ms make 200 ms and pass.
    ScopedTimeouts timeouts(std::chrono::seconds(10), std::chrono::milliseconds(500));
    Handle session = openSession();
    // Each line comes well within the idle time; all of them would take 6 s.
    EXPECT_FALSE(openUrl(session, server.url("/bytes/10?drip=100&lines=60")));
    EXPECT_EQ(GetLastError(), ERROR_INTERNET_TIMEOUT);
    // Headers that end in time are no time-out.
    Handle dripped = openUrl(session, server.url("/bytes/10?drip=50&lines=4"));
    ASSERT_TRUE(dripped);
    EXPECT_EQ(readBody(dripped).bytes, fixtureBytes(0, 10));

    const auto [endless, took] = readTimed(session, INTERNET_OPTION_TIME_LIMIT, 700, server.url("/endless"));
    EXPECT_EQ(endless.error, ERROR_INTERNET_TIMEOUT);
    EXPECT_FALSE(endless.bytes.empty());
    EXPECT_LT(took, std::chrono::seconds(5)) << "the limit ended it";
    // The 700 ms limit was set on the session, so it holds for this request too. The 100 ms gaps
    // stay below the idle time of 500 ms, which leaves the limit as the one thing that can end the
    // body.
    Handle trickle = openUrl(session, server.url("/trickle/100?every=100"));
    ASSERT_TRUE(trickle);
    EXPECT_EQ(readBody(trickle).error, ERROR_INTERNET_TIMEOUT) << "bytes in time do not prolong the limit";

    DWORD milliseconds = 0;
    EXPECT_FALSE(InternetSetOptionW(session.get(), INTERNET_OPTION_TIME_LIMIT, &milliseconds, 4));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

// A text field of the final response, or the error of its query.
std::variant<std::u16string, DWORD> textFieldOf(const Handle& request, DWORD level,
                                                std::u16string name = u"") {
    // For HTTP_QUERY_CUSTOM the buffer carries the header's name in and its value out. For other
    // fields the name is empty.
    std::u16string buffer = name;
    buffer.resize(std::max<std::size_t>(name.size() + 1, 4));
    // The length is in bytes, two per character. "content-range" gives 14 characters with its
    // terminator, 28 bytes; the value "bytes 9000-9999/10000" needs 42 without one, so the first
    // call fails and the second runs with the size it reported.
    DWORD length = DWORD(buffer.size() * 2);
    if (!HttpQueryInfoW(request.get(), level, buffer.data(), &length, nullptr)) {
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER)
            return GetLastError();
        EXPECT_EQ(length % 2, 0u);
        // The name has to be put back before the retry, because the buffer is both input and
        // output.
        buffer = name;
        buffer.resize(length / 2);
        if (!HttpQueryInfoW(request.get(), level, buffer.data(), &length, nullptr))
            return GetLastError();
    }
    // After a success the length leaves out the terminator, so the character at that index must be
    // the zero.
    EXPECT_EQ(buffer[length / 2], u'\0') << "terminated";
    return buffer.substr(0, length / 2);
}

TEST_F(Internet, ARangeRequestGetsTheRestAndItsValidatorsCanBeRead) {
    FixtureServer server;
    Handle session = openSession();
    const std::u16string url = platform::toWide(server.url("/bytes/10000?validator=both"));
    // If-Range carries the entity tag of the current body, so the server honours the range: 10000
    // bytes from 9000 on leave 1000, with status 206. A tag that didn't match would call for the
    // whole body with 200.
    const std::u16string headers = u"Range: bytes=9000-\r\nIf-Range: \"bytes-10000\"\r\n";
    // A length of DWORD(-1) means that the header text is zero-terminated and the library measures
    // it.
    Handle request(InternetOpenUrlW(session.get(), url.c_str(), headers.c_str(), DWORD(-1), kOpenFlags, 0));
    ASSERT_TRUE(request) << GetLastError();
    EXPECT_EQ(statusOf(request), 206u);
    EXPECT_EQ(contentLengthOf(request), 1000u);
    // The expected value is wrapped in parentheses because the comma in the variant's template
    // arguments would otherwise split the macro's arguments.
    EXPECT_EQ(textFieldOf(request, HTTP_QUERY_ETAG),
              (std::variant<std::u16string, DWORD>(u"\"bytes-10000\"")));
    EXPECT_EQ(textFieldOf(request, HTTP_QUERY_LAST_MODIFIED),
              (std::variant<std::u16string, DWORD>(u"Tue, 01 Dec 2026 10:00:00 GMT")));
    EXPECT_EQ(textFieldOf(request, HTTP_QUERY_CUSTOM, u"content-range"),
              (std::variant<std::u16string, DWORD>(u"bytes 9000-9999/10000")));
    EXPECT_EQ(textFieldOf(request, HTTP_QUERY_CUSTOM, u"X-None"),
              (std::variant<std::u16string, DWORD>(DWORD(ERROR_HTTP_HEADER_NOT_FOUND))));
    EXPECT_EQ(readBody(request).bytes, fixtureBytes(9000, 1000));

    // The headers go out again with a send; other headers are refused.
    ASSERT_TRUE(HttpSendRequestW(request.get(), nullptr, 0, nullptr, 0));
    EXPECT_EQ(statusOf(request), 206u);
    const auto log = server.waitForRequests(2);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1].header("Range"), "bytes=9000-");
    EXPECT_EQ(log[1].header("If-Range"), "\"bytes-10000\"");
    // Range alone would be accepted. One header that is not allowed makes the whole open fail; it
    // is not dropped silently while the rest goes out.
    const std::u16string smuggled = u"Range: bytes=1-\r\nHost: elsewhere\r\n";
    EXPECT_EQ(InternetOpenUrlW(session.get(), url.c_str(), smuggled.c_str(), DWORD(-1), kOpenFlags, 0),
              nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

namespace {

// Trusts one certificate in place of the system's store for one test.
class ScopedTrust {
public:
    // An empty path hands over an empty string, the same as the destructor does, so a test can
    // declare the scope unconditionally and still use the system's store.
    explicit ScopedTrust(const std::filesystem::path& pem) {
        platform::testing::setTrustedCertificates(pem.string());
    }
    ~ScopedTrust() { platform::testing::setTrustedCertificates({}); }
};

// The second send of a download, the 407 read to its end, the credentials set, the third send.
DWORD answerProxyDemand(const Handle& request, const std::u16string& user, const std::u16string& password) {
    // The open was the first send. No credentials are set yet, so this one meets the demand again.
    EXPECT_TRUE(HttpSendRequestW(request.get(), nullptr, 0, nullptr, 0));
    EXPECT_EQ(statusOf(request), 407u);
    DWORD available = 0;
    EXPECT_TRUE(InternetQueryDataAvailable(request.get(), &available, 0, 0));
    // A block of 0 bytes would make the first read look like the end of the body, so at least 1 is
    // used when nothing is buffered yet.
    EXPECT_TRUE(readBody(request, available == 0 ? 1 : available).complete);
    // The credentials take effect with the next send. The response already received stays a 407.
    setCredentials(request, user, password);
    EXPECT_TRUE(HttpSendRequestW(request.get(), nullptr, 0, nullptr, 0)) << GetLastError();
    return statusOf(request);
}

} // namespace

struct ProxyAuthCase {
    const char* name;
    std::string scheme;
    std::u16string user;
    std::u16string password;
    DWORD status;
    // Counts the open, the resend and the send with credentials, 3 in all. Digest takes 4, because
    // its answer is computed from the proxy's challenge, which costs that last send another round.
    std::size_t requests; // the proxy saw
    // Just the start of the header is compared: a digest answer goes on with values that differ
    // from run to run.
    std::string lastAuthorization;
};

class InternetProxyAuth : public Internet, public testing::WithParamInterface<ProxyAuthCase> {};

TEST_P(InternetProxyAuth, AnswersTheDemandOnTheNextSend) {
    const ProxyAuthCase& c = GetParam();
    FixtureOptions options;
    options.proxyAuth = "user:secret";
    options.authScheme = c.scheme;
    FixtureServer server(options);
    // The fixture server plays the proxy and is also the host named in the URL. A client that
    // talks to a proxy puts the whole URL in the request line, which the check of the target below
    // relies on.
    Handle session = openSession(INTERNET_OPEN_TYPE_PROXY, server.address());
    const std::string url = server.url("/bytes/100");
    Handle request = openUrl(session, url);
    ASSERT_TRUE(request) << GetLastError();
    EXPECT_EQ(answerProxyDemand(request, c.user, c.password), c.status);
    if (c.status == 200) {
        EXPECT_EQ(readBody(request).bytes, fixtureBytes(0, 100));
    }

    const auto requests = server.waitForRequests(c.requests);
    ASSERT_EQ(requests.size(), c.requests);
    for (const auto& r : requests) {
        EXPECT_EQ(r.target, url);
        EXPECT_EQ(r.header("User-Agent"), "Tarvena Fennick");
    }
    EXPECT_FALSE(requests[0].hasHeader("Proxy-Authorization"));
    EXPECT_FALSE(requests[1].hasHeader("Proxy-Authorization"));
    EXPECT_EQ(requests.back().header("Proxy-Authorization").substr(0, c.lastAuthorization.size()),
              c.lastAuthorization);
}

// Wrong credentials are tried once and the 407 is handed back; a count of 3 rules out silent
// retries. An empty user and password still count as credentials and send a header.
INSTANTIATE_TEST_SUITE_P(
    Cases, InternetProxyAuth,
    testing::Values(
        ProxyAuthCase{"Basic", "basic", u"user", u"secret", 200, 3, "Basic dXNlcjpzZWNyZXQ="},
        ProxyAuthCase{"BasicWrongPassword", "basic", u"user", u"wrong", 407, 3, "Basic dXNlcjp3cm9uZw=="},
        ProxyAuthCase{"EmptyCredentials", "basic", u"", u"", 407, 3, "Basic Og=="},
        ProxyAuthCase{"Digest", "digest", u"user", u"secret", 200, 4, "Digest username=\"user\""}),
    [](const auto& info) { return std::string(info.param.name); });

// tinyproxy demands credentials with 407, for plain requests and tunnels alike, and refuses wrong
// ones with 401.
struct TinyProxyCase {
    const char* name;
    bool tunnel;
    std::u16string password;
    DWORD status;
};

class InternetTinyProxy : public Internet, public testing::WithParamInterface<TinyProxyCase> {};

TEST_P(InternetTinyProxy, TakesTheCredentialsOnTheNextSend) {
    const TinyProxyCase& c = GetParam();
    // Declared first and so destroyed last: the certificate files outlive the server and the trust
    // setting that refer to them.
    TempFolder folder;
    FixtureOptions tls;
    // An https origin makes the client ask the proxy for a tunnel, so the 407 then answers the
    // CONNECT and not the GET. The test expects the request to show it in the same way.
    if (c.tunnel) {
        const auto made = testsupport::makeTestCertificate(folder.path());
        tls.tlsCertificate = made.certificate;
        tls.tlsKey = made.key;
    }
    FixtureServer origin(tls);
    ScopedTrust trust(c.tunnel ? tls.tlsCertificate : std::filesystem::path());
    testsupport::TinyProxy proxy("user", "secret");
    Handle session = openSession(INTERNET_OPEN_TYPE_PROXY, proxy.address());
    Handle request = openUrl(session, origin.url("/bytes/100"));
    ASSERT_TRUE(request) << GetLastError();
    EXPECT_EQ(answerProxyDemand(request, u"user", c.password), c.status);
    // Wrong credentials must stop at the proxy, so the origin's log has to stay empty.
    if (c.status != 200) {
        EXPECT_TRUE(origin.requests().empty());
        return;
    }
    EXPECT_EQ(readBody(request).bytes, fixtureBytes(0, 100));
    // The client sent three times, but the proxy turned the first two away, so the origin sees one
    // request.
    const auto requests = origin.waitForRequests(1);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].header("User-Agent"), "Tarvena Fennick");
}

INSTANTIATE_TEST_SUITE_P(Cases, InternetTinyProxy,
                         testing::Values(TinyProxyCase{"Plain", false, u"secret", 200},
                                         TinyProxyCase{"PlainWrongPassword", false, u"wrong", 401},
                                         TinyProxyCase{"Tunnel", true, u"secret", 200},
                                         TinyProxyCase{"TunnelWrongPassword", true, u"wrong", 401}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Internet, TlsPeersAreVerified) {
    TempFolder folder;
    const auto made = testsupport::makeTestCertificate(folder.path());
    FixtureOptions options;
    options.tlsCertificate = made.certificate;
    options.tlsKey = made.key;
    FixtureServer server(options);
    Handle session = openSession();
    EXPECT_FALSE(openUrl(session, server.url("/bytes/10")));
    EXPECT_EQ(GetLastError(), ERROR_INTERNET_SECURE_FAILURE) << "a self-signed certificate";
    // Server and session stay the same as in the failed attempt, so the trusted certificate is the
    // one thing that can make this open succeed. Being declared after the folder, the setting is
    // undone before the file goes.
    ScopedTrust trust(made.certificate);
    Handle request = openUrl(session, server.url("/bytes/10"));
    ASSERT_TRUE(request) << GetLastError();
    EXPECT_EQ(readBody(request).bytes, fixtureBytes(0, 10));
}

TEST_F(Internet, ProxyRoutesFollowTheSessionsType) {
    // The alias makes the proxy answer for this address, so the result tells the route: success
    // means that the proxy was used, ERROR_INTERNET_CANNOT_CONNECT that the client tried to go
    // there directly.
    const std::string target = "http://127.0.0.2:9/ping"; // nothing listens there
    FixtureOptions options;
    options.aliases = {{target, "/bytes/5"}};
    FixtureServer proxy(options);
    ScopedEnv env("http_proxy", "http://" + proxy.address());
    // Gives ERROR_SUCCESS if the target was answered, else the error of the open. The code is read
    // before the null Handle is destroyed.
    const auto reaches = [&](const Handle& session) {
        Handle request = openUrl(session, target);
        if (!request)
            return GetLastError();
        EXPECT_EQ(readBody(request).bytes, fixtureBytes(0, 5));
        return ERROR_SUCCESS;
    };
    EXPECT_EQ(reaches(openSession()), ERROR_SUCCESS) << "the environment's proxy";
    EXPECT_EQ(reaches(openSession(INTERNET_OPEN_TYPE_DIRECT)), ERROR_INTERNET_CANNOT_CONNECT);
    // The https entry names a port where no proxy is set up, so choosing it for this http URL
    // would fail.
    EXPECT_EQ(reaches(openSession(INTERNET_OPEN_TYPE_PROXY, "https=127.0.0.1:1;http=" + proxy.address())),
              ERROR_SUCCESS)
        << "the entry for the scheme";
    {
        // The exception applies to the environment's proxy, so the first session goes direct and
        // fails, while the one with an explicit proxy still gets through.
        ScopedEnv bypass("no_proxy", "127.0.0.2");
        EXPECT_EQ(reaches(openSession()), ERROR_INTERNET_CANNOT_CONNECT) << "the environment's exception";
        EXPECT_EQ(reaches(openSession(INTERNET_OPEN_TYPE_PROXY, proxy.address())), ERROR_SUCCESS)
            << "a given proxy ignores the environment";
    }
    // Three of the five attempts use the proxy: the environment's, the list entry and the explicit
    // one under no_proxy. The two direct ones must leave no trace in its log.
    const auto requests = proxy.waitForRequests(3);
    ASSERT_EQ(requests.size(), 3u);
    for (const auto& r : requests)
        EXPECT_EQ(r.target, target);
}
