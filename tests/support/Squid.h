#pragma once
// A real squid for one test: a caching proxy on a free port of 127.0.0.1 with the configuration of
// tests/fixtures/squid.conf and a folder of its own (cache, logs, pid file), which sends every
// request on to one parent (such as the fixture server, which answers the site's addresses and the
// connection test's). Started by the constructor under tests/fixtures/child_guard.py, so that it
// ends with the test even after its change of user; stopped by the destructor.

#include "ChildProcess.h"
#include "ScopedEnv.h"

#include <memory>
#include <stdexcept>
#include <string>

namespace testsupport {

// Squid cannot start on this machine (not installed, or it ends at once); what() says why.
class SquidUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Squid {
public:
    // parent "host:port". Throws SquidUnavailable when squid does not start.
    explicit Squid(const std::string& parent);

    int port() const { return m_port; }
    // "http://127.0.0.1:<port>", for http_proxy.
    std::string proxyUrl() const { return "http://127.0.0.1:" + std::to_string(m_port); }
    // The access log so far, one line per request ("... TCP_MISS/200 <bytes> GET <address> ...").
    std::string accessLog() const;

private:
    TempFolder m_folder;
    int m_port = 0;
    std::unique_ptr<ChildProcess> m_process;
};

} // namespace testsupport
