#include "NameRacer.h"

#include <csignal>

namespace testsupport {

namespace {

std::vector<std::string> racerCommand(const std::filesystem::path& target,
                                      const std::vector<std::string>& patterns) {
    std::vector<std::string> argv{"python3", std::string(FENNICK_FIXTURES_DIR) + "/name_racer.py",
                                  target.string(), "60"};
    argv.insert(argv.end(), patterns.begin(), patterns.end());
    return argv;
}

} // namespace

NameRacer::NameRacer(const std::filesystem::path& target, const std::vector<std::string>& patterns)
    : m_process(racerCommand(target, patterns)) {
    m_process.readLine(std::chrono::seconds(10)); // "racing"
}

long NameRacer::stop() {
    ::kill(m_process.pid(), SIGTERM);
    const long repointed = std::stol(m_process.readLine(std::chrono::seconds(10)));
    m_process.wait(std::chrono::seconds(10));
    return repointed;
}

} // namespace testsupport
