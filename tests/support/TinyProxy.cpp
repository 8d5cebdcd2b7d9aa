/*
 * Writes a configuration for tinyproxy and runs the server with it, trying up to five ports. Each
 * attempt picks a port, rewrites the same file for it and starts the program. The loop ends as
 * soon as startServing returns a process, and m_port then holds that server's port.
 */
#include "TinyProxy.h"

#include "FixtureServer.h"

#include <chrono>
#include <fstream>
#include <stdexcept>

namespace testsupport {

namespace {

void writeConfig(const std::filesystem::path& file, int port, const std::string& user,
                 const std::string& password, const std::string& upstream) {
    std::ofstream out(file);
    out << "Port " << port << "\n"
        << "Listen 127.0.0.1\n"
        << "Timeout 30\n"
        << "MaxClients 16\n"
        << "Allow 127.0.0.1\n"
        << "DisableViaHeader Yes\n"
        << "LogLevel Warning\n"
        << "BasicAuth " << user << " " << password << "\n";
    // Without this line tinyproxy contacts the requested hosts itself.
    if (!upstream.empty())
        out << "Upstream http " << upstream << "\n";
}

} // namespace

TinyProxy::TinyProxy(const std::string& user, const std::string& password, const std::string& upstream) {
    const auto config = m_folder.path() / "tinyproxy.conf";
    // The free port may be taken between the look and the start: then try another.
    for (int attempt = 0; attempt < 5 && !m_process; ++attempt) {
        m_port = unusedLoopbackPort();
        writeConfig(config, m_port, user, password, upstream);
        // -d keeps tinyproxy in the foreground, so the child held here is the server itself.
        m_process =
            startServing({"tinyproxy", "-d", "-c", config.string()}, m_port, std::chrono::seconds(10));
    }
    if (!m_process)
        throw std::runtime_error("tinyproxy did not start");
}

} // namespace testsupport
