#include "TinyProxy.h"

#include "FixtureServer.h"

#include <arpa/inet.h>
#include <chrono>
#include <fstream>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace testsupport {

namespace {

bool accepts(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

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
        auto process = std::make_unique<ChildProcess>(
            std::vector<std::string>{"tinyproxy", "-d", "-c", config.string()});
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (process->running() && !accepts(m_port) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (process->running() && accepts(m_port))
            m_process = std::move(process);
    }
    if (!m_process)
        throw std::runtime_error("tinyproxy did not start");
}

} // namespace testsupport
