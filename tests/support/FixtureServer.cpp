#include "FixtureServer.h"

#include <arpa/inet.h>
#include <fstream>
#include <netinet/in.h>
#include <sstream>
#include <stdexcept>
#include <strings.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace testsupport {

namespace {

std::vector<std::string> serverCommand(const FixtureOptions& options, const std::filesystem::path& log) {
    std::vector<std::string> argv{"python3",    std::string(FENNICK_FIXTURES_DIR) + "/fixture_server.py",
                                  "--log",      log.string(),
                                  "--lifetime", "600"};
    if (!options.proxyAuth.empty()) {
        argv.insert(argv.end(), {"--proxy-auth", options.proxyAuth, "--auth-scheme", options.authScheme});
    }
    for (const auto& [url, path] : options.aliases)
        argv.insert(argv.end(), {"--alias", url + "=" + path});
    if (!options.root.empty())
        argv.insert(argv.end(), {"--root", options.root.string()});
    for (const auto& [path, target] : options.routes)
        argv.insert(argv.end(), {"--route", path + "=" + target});
    for (const auto& [path, target] : options.firstAnswers)
        argv.insert(argv.end(), {"--first-answer", path + "=" + target});
    if (options.ignoreRanges)
        argv.push_back("--ignore-ranges");
    if (!options.tlsCertificate.empty())
        argv.insert(argv.end(),
                    {"--tls-cert", options.tlsCertificate.string(), "--tls-key", options.tlsKey.string()});
    return argv;
}

std::vector<std::string> fieldsOf(const std::string& line) {
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string field; std::getline(in, field, '\t');)
        fields.push_back(field);
    return fields;
}

} // namespace

const std::string* LoggedRequest::find(std::string_view name) const {
    for (const auto& [key, value] : headers)
        if (key.size() == name.size() && ::strncasecmp(key.data(), name.data(), name.size()) == 0)
            return &value;
    return nullptr;
}

std::string LoggedRequest::header(std::string_view name) const {
    const std::string* value = find(name);
    return value ? *value : std::string();
}

bool LoggedRequest::hasHeader(std::string_view name) const {
    return find(name) != nullptr;
}

FixtureServer::FixtureServer(FixtureOptions options)
    : m_log(m_folder.path() / "requests.log"), m_tls(!options.tlsCertificate.empty()),
      m_process(serverCommand(options, m_log)) {
    m_port = std::stoi(m_process.readLine(std::chrono::seconds(20)));
}

std::string FixtureServer::url(std::string_view path) const {
    return (m_tls ? "https://" : "http://") + address() + std::string(path);
}

std::string FixtureServer::address() const {
    return "127.0.0.1:" + std::to_string(m_port);
}

std::vector<LoggedRequest> FixtureServer::requests() const {
    std::vector<LoggedRequest> requests;
    std::ifstream in(m_log);
    for (std::string line; std::getline(in, line);) {
        const auto fields = fieldsOf(line);
        if (fields.size() < 3)
            continue;
        const std::size_t id = std::stoul(fields[1]);
        if (fields[0] == "request" && fields.size() == 4) {
            requests.resize(std::max(requests.size(), id));
            requests[id - 1].method = fields[2];
            requests[id - 1].target = fields[3];
        } else if (fields[0] == "peer" && id <= requests.size()) {
            requests[id - 1].peerPort = std::stoi(fields[2]);
        } else if (fields[0] == "header" && id <= requests.size()) {
            requests[id - 1].headers.emplace_back(fields[2], fields.size() > 3 ? fields[3] : "");
        } else if (fields[0] == "sent" && id <= requests.size()) {
            requests[id - 1].bodyBytesSent = std::stoull(fields[2]);
        }
    }
    return requests;
}

std::vector<LoggedRequest> FixtureServer::waitForRequests(std::size_t count,
                                                          std::chrono::milliseconds timeout) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        auto logged = requests();
        bool answered = logged.size() >= count;
        for (const auto& request : logged)
            answered = answered && request.bodyBytesSent.has_value();
        if (answered || std::chrono::steady_clock::now() >= deadline)
            return logged;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

std::size_t FixtureServer::requestsFor(std::string_view target) const {
    std::size_t count = 0;
    for (const auto& request : requests())
        count += request.target == target ? 1 : 0;
    return count;
}

std::string fixtureBytes(std::uint64_t offset, std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((offset + i) % 251);
    return bytes;
}

TestCertificate makeTestCertificate(const std::filesystem::path& folder) {
    TestCertificate made{folder / "server.pem", folder / "server.key"};
    const std::vector<std::vector<std::string>> steps{
        {"openssl", "ecparam", "-genkey", "-name", "prime256v1", "-noout", "-out", made.key.string()},
        {"openssl", "req", "-new", "-x509", "-key", made.key.string(), "-days", "2", "-subj", "/CN=127.0.0.1",
         "-addext", "subjectAltName=IP:127.0.0.1", "-out", made.certificate.string()}};
    for (const auto& step : steps) {
        ChildProcess openssl(step);
        if (openssl.wait(std::chrono::seconds(30)) != 0)
            throw std::runtime_error("openssl could not make a certificate");
    }
    return made;
}

namespace {

// A socket bound to a port of 127.0.0.1 that the system chose, and that port; throws when there is
// none.
int boundLoopbackSocket(int& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (fd >= 0)
            ::close(fd);
        throw std::runtime_error("no free loopback port");
    }
    port = ntohs(address.sin_port);
    return fd;
}

} // namespace

int unusedLoopbackPort() {
    int port = 0;
    ::close(boundLoopbackSocket(port));
    return port;
}

int refusingLoopbackPort() {
    int port = 0;
    // Held until the program exits, which closes it.
    boundLoopbackSocket(port);
    return port;
}

bool acceptsOnLoopback(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

std::unique_ptr<ChildProcess> startServing(std::vector<std::string> argv, int port,
                                           std::chrono::milliseconds timeout) {
    auto process = std::make_unique<ChildProcess>(std::move(argv));
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (process->running() && !acceptsOnLoopback(port) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (process->running() && acceptsOnLoopback(port))
        return process;
    return nullptr;
}

} // namespace testsupport
