#pragma once
// A real tinyproxy for one test, on a free port of 127.0.0.1, demanding Basic credentials. Started
// by the constructor with a generated configuration, stopped by the destructor.

#include "ChildProcess.h"
#include "ScopedEnv.h"

#include <memory>
#include <string>

namespace testsupport {

class TinyProxy {
public:
    // upstream "host:port": every request goes on through that proxy (for hosts only it can reach).
    TinyProxy(const std::string& user, const std::string& password, const std::string& upstream = "");

    int port() const { return m_port; }
    // "127.0.0.1:<port>", for a proxy list.
    std::string address() const { return "127.0.0.1:" + std::to_string(m_port); }

private:
    TempFolder m_folder;
    int m_port = 0;
    std::unique_ptr<ChildProcess> m_process;
};

} // namespace testsupport
