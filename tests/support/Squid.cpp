#include "Squid.h"

#include "FixtureServer.h"
#include "RunProgram.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <pwd.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace testsupport {

namespace {

std::atomic<int> s_started{0};

// Where the distribution puts squid, for a PATH without the system folders.
fs::path squidProgram() {
    for (const char* candidate : {"/usr/sbin/squid", "/usr/local/sbin/squid"})
        if (::access(candidate, X_OK) == 0)
            return candidate;
    throw SquidUnavailable("squid is not installed (scripts/install-deps installs it)");
}

// The last lines of squid's own log, for a refusal to start.
std::string tailOf(const fs::path& log) {
    const std::string text = readFileBytes(log);
    std::size_t start = text.size();
    for (int lines = 0; lines < 6 && start > 0; ++lines)
        start = text.rfind('\n', start - 1);
    return start == std::string::npos ? text : text.substr(start);
}

// The configuration for folder and port; run by root, squid takes the user "proxy" and its folder
// becomes that user's.
std::string configFor(const fs::path& folder, int port, const std::string& parent) {
    const std::size_t colon = parent.rfind(':');
    std::string user;
    if (::geteuid() == 0) {
        const passwd* proxy = ::getpwnam("proxy");
        if (proxy == nullptr)
            throw SquidUnavailable("squid runs as the user \"proxy\", and this machine has none");
        user = "cache_effective_user proxy";
        // A folder squid cannot take over would keep it from starting: say so rather than skip later.
        const auto giveToProxy = [&](const fs::path& path) {
            if (::lchown(path.c_str(), proxy->pw_uid, proxy->pw_gid) != 0)
                throw SquidUnavailable("its folder " + path.string() +
                                       " cannot be given to the user \"proxy\"");
        };
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            giveToProxy(entry.path());
        giveToProxy(folder);
    }
    std::string config = readFileBytes(fs::path(FENNICK_FIXTURES_DIR) / "squid.conf");
    config = replacedAll(config, "@DIR@", folder.string());
    config = replacedAll(config, "@PORT@", std::to_string(port));
    config = replacedAll(config, "@PARENT_HOST@", parent.substr(0, colon));
    config = replacedAll(config, "@PARENT_PORT@", parent.substr(colon + 1));
    return replacedAll(config, "@USER@", user);
}

} // namespace

Squid::Squid(const std::string& parent) {
    const fs::path program = squidProgram();
    const fs::path folder = m_folder.path();
    const fs::path config = folder / "squid.conf";
    // A service name of its own keeps its shared memory apart from any other squid's.
    const std::string service = "fennick" + std::to_string(::getpid()) + "n" + std::to_string(++s_started);
    // squid's own user must reach its folder.
    fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
    fs::create_directories(folder / "cache");
    // The free port may be taken between the look and the start: then try another.
    for (int attempt = 0; attempt < 5 && !m_process; ++attempt) {
        m_port = unusedLoopbackPort();
        writeFileBytes(config, configFor(folder, m_port, parent));
        if (attempt == 0) {
            const ProgramRun made =
                runProgram(program, {"-n", service, "-z", "-N", "-f", config.string()}, folder, {});
            if (made.exitCode != 0)
                throw SquidUnavailable("squid -z could not make its cache: " + made.output);
        }
        m_process =
            startServing({"python3", std::string(FENNICK_FIXTURES_DIR) + "/child_guard.py", "--lifetime",
                          "900", "--", program.string(), "-n", service, "-N", "-f", config.string()},
                         m_port, std::chrono::seconds(30));
    }
    if (!m_process)
        throw SquidUnavailable("squid did not start:" + tailOf(folder / "cache.log"));
}

std::string Squid::accessLog() const {
    return readFileBytes(m_folder.path() / "access.log");
}

} // namespace testsupport
