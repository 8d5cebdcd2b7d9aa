#pragma once
// The fixture web server (tests/fixtures/fixture_server.py) for one test: origin and forward proxy
// at once on an ephemeral port of 127.0.0.1, with the behaviours its paths choose, and the log of
// every request it got. Started by the constructor, stopped by the destructor.

#include "ChildProcess.h"
#include "ScopedEnv.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// Choices for the whole server, as opposed to those its paths make per request.
struct FixtureOptions {
    std::string proxyAuth{};          // "user:password" that proxy requests need; empty: none
    std::string authScheme = "basic"; // or "digest"
    std::vector<std::pair<std::string, std::string>> aliases{}; // proxy request for URL -> local path
    std::filesystem::path root{};                               // served under /files/
    std::vector<std::pair<std::string, std::string>> routes{};  // request path -> path answered
    // request path -> path answered to its first request only (later ones get the path itself)
    std::vector<std::pair<std::string, std::string>> firstAnswers{};
    std::filesystem::path tlsCertificate{}; // with tlsKey: serve TLS
    std::filesystem::path tlsKey{};
    bool ignoreRanges = false; // /files/ answers every Range with the whole file
};

// One request as the server logged it.
struct LoggedRequest {
    std::string method;
    std::string target;
    int peerPort = 0; // the client's end of the connection the request came on
    std::vector<std::pair<std::string, std::string>> headers;
    std::optional<std::uint64_t> bodyBytesSent; // set once the answer is over

    // The value of a header (name without regard to case), empty when absent.
    std::string header(std::string_view name) const;
    bool hasHeader(std::string_view name) const;

private:
    const std::string* find(std::string_view name) const;
};

class FixtureServer {
public:
    explicit FixtureServer(FixtureOptions options = {});

    int port() const { return m_port; }
    // "http://127.0.0.1:<port>" (or https with TLS) followed by path.
    std::string url(std::string_view path) const;
    // "127.0.0.1:<port>", for a proxy list.
    std::string address() const;

    // The request log (see tests/fixtures/fixture_server.py), for a program that watches it.
    const std::filesystem::path& logFile() const { return m_log; }
    // The requests logged so far, in order of arrival.
    std::vector<LoggedRequest> requests() const;
    // Waits (at most timeout) until count requests are logged and all of them are answered.
    std::vector<LoggedRequest>
    waitForRequests(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
    // How many of the requests logged so far asked for exactly target (path and query).
    std::size_t requestsFor(std::string_view target) const;

private:
    TempFolder m_folder;
    std::filesystem::path m_log;
    bool m_tls;
    ChildProcess m_process;
    int m_port = 0;
};

// The bytes the server sends for /bytes/N from offset on: byte i is i % 251.
std::string fixtureBytes(std::uint64_t offset, std::size_t size);

// A certificate and key for 127.0.0.1, self-signed, made with openssl into folder.
struct TestCertificate {
    std::filesystem::path certificate;
    std::filesystem::path key;
};
TestCertificate makeTestCertificate(const std::filesystem::path& folder);

// A port on 127.0.0.1 that was free a moment ago (nothing listens there).
int unusedLoopbackPort();

// A loopback port that refuses every connection until the test program ends: bound by this
// process and never listened on, so no other test can take it meanwhile (as it could a port that
// was merely free a moment ago).
int refusingLoopbackPort();
// Whether something accepts connections on port of 127.0.0.1.
bool acceptsOnLoopback(int port);
// Starts a server program (argv as for ChildProcess) and waits until it accepts connections on port
// of 127.0.0.1; null (and the program stopped) when it ends or does not accept them within timeout.
std::unique_ptr<ChildProcess> startServing(std::vector<std::string> argv, int port,
                                           std::chrono::milliseconds timeout);

} // namespace testsupport
