/*
 * Gives runs a folder tree of their own under one temporary root: the constructor lays it out,
 * runQuiet points the program at it through environment variables, and tempFolder works out where
 * those runs keep their temporary files.
 */
#include "FleetMachine.h"

#include <unistd.h>

namespace fs = std::filesystem;

namespace e2e {

FleetMachine::FleetMachine(const FennickSite& site, std::string proxyUrl)
    : m_site(site), m_proxyUrl(std::move(proxyUrl)) {
    for (const char* folder : {"machine", "config", "tmp", "run"})
        fs::create_directories(m_root.path() / folder);
    // A runtime folder must be open to its owner alone, and create_directories leaves the mode to
    // the umask, so it is set outright.
    fs::permissions(m_root.path() / "run", fs::perms::owner_all, fs::perm_options::replace);
    site.authority().trustIn(m_root.path() / "machine");
}

testsupport::ProgramRun FleetMachine::runQuiet(const std::vector<std::string>& extraEnvironment) const {
    auto environment = m_site.environment();
    environment.insert(environment.end(),
                       {"TMPDIR=" + (m_root.path() / "tmp").string(),
                        "FENNICK_MACHINE_DIR=" + (m_root.path() / "machine").string(),
                        "XDG_CONFIG_HOME=" + (m_root.path() / "config").string(),
                        "XDG_RUNTIME_DIR=" + (m_root.path() / "run").string(), "http_proxy=" + m_proxyUrl});
    environment.insert(environment.end(), extraEnvironment.begin(), extraEnvironment.end());
    return testsupport::runProgram(FENNICK_BIN, {"--quiet", m_site.catalogue().string()}, m_root.path(),
                                   environment);
}

fs::path FleetMachine::tempFolder() const {
    // Only computes the path, for example tmp/fennick-1000 for effective user id 1000; nothing is
    // created here.
    return m_root.path() / "tmp" / ("fennick-" + std::to_string(::geteuid()));
}

} // namespace e2e
