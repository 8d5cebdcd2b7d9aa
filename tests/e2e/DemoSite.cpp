/*
 * Builds a demo machine in a temporary folder and runs programs against it. The constructor works
 * in a fixed order: folders and trust, the site's files and signed installers, the runtime's
 * registry entry, then the server, and last the catalogue, which needs the server's address. The
 * run methods start Fennick in that folder with the environment merged by environmentWith;
 * traceLines and installed then read the logs a run leaves there.
 */
#include "DemoSite.h"

#include "ConnectionTestHosts.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace testsupport;

namespace e2e {

namespace {

const fs::path kTemplates = FENNICK_DEMO_SITE_DIR;

// Splits text into lines without their ends: "a\r\nb\n" gives "a" and "b". A final newline adds no
// empty line, and empty text gives no lines, so callers can count the records by size().
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

} // namespace

DemoSite::DemoSite(const std::map<std::string, std::string>& endings) {
    const fs::path site = m_root.path() / "site";
    for (const char* folder : {"site", "machine", "config", "tmp"})
        fs::create_directories(m_root.path() / folder);
    // The machine folder has to exist by now, and the installers signed below come from this same
    // authority.
    m_authority.trustIn(m_root.path() / "machine");

    for (const char* description : {"runtime.xml", "fonts.xml", "data.xml"})
        fs::copy_file(kTemplates / description, site / description);
    makeInstaller("runtime", "Zentrova Runtime 1.0", "Runtime", "1.0", endings);
    makeInstaller("fonts", "Zentrova Fonts 2.1", "Fonts", "2.1", endings);
    makeInstaller("data", "Zentrova Sample Data", "Sample Data", "3.0", endings);
    writeFileBytes(site / "fonts-de.txt", "Zentrova Sans\nZentrova Serif\n");
    writeFileBytes(site / "sample-data.bin", fixtureBytes(0, 3 * 1024 * 1024));
    writeFileBytes(site / "Ping.txt", "PONG\n");

    // The runtime is already there.
    const auto present = runProgram(
        FENNICK_REG_BIN,
        {"add", "HKLM\\SOFTWARE\\Zentrova Demo\\Runtime", "/v", "Version", "/t", "REG_SZ", "/d", "1.2", "/f"},
        m_root.path(), environment());
    if (present.exitCode != 0)
        throw std::runtime_error("fennick-reg failed: " + present.output);

    // Ping.txt is named three times, once for each connection-test host.
    FixtureOptions options = testHostsAnswering({"/files/Ping.txt", "/files/Ping.txt", "/files/Ping.txt"});
    options.root = site;
    m_server = std::make_unique<FixtureServer>(options);
    writeFileBytes(catalogue(), replacedAll(readFileBytes(kTemplates / "Prerequisites.xml.in"), "@BASE_URI@",
                                            m_server->url("/files/")));
}

void DemoSite::makeInstaller(const std::string& key, const std::string& name, const std::string& regKey,
                             const std::string& version, const std::map<std::string, std::string>& endings) {
    // Each installer is the same template with its placeholders filled in, so the scripts differ
    // only in name, key, version and ending.
    std::string script = readFileBytes(kTemplates / "installer.sh.in");
    script = replacedAll(script, "@NAME@", name);
    script = replacedAll(script, "@KEY@", regKey);
    script = replacedAll(script, "@VERSION@", version);
    script = replacedAll(script, "@DEMO_DIR@", m_root.path().string());
    script = replacedAll(script, "@FENNICK_REG@", FENNICK_REG_BIN);
    // The ending replaces an "exit 0" that stands on a line of its own; {"fonts", "exit 1603"}
    // changes fonts-setup.sh alone. A key that matches no installer has no effect.
    if (const auto ending = endings.find(key); ending != endings.end())
        script = replacedAll(script, "\nexit 0\n", "\n" + ending->second + "\n");
    const fs::path installer = m_root.path() / "site" / (key + "-setup.sh");
    writeFileBytes(installer, script);
    // Signing comes last because the signature has to cover the script's final bytes.
    m_authority.issueSigner(SignerKind::CodeSigning, "Zentrova Demo Publisher").sign(installer);
}

// Entries have the form "NAME=value"; the bare "https_proxy" asks for that variable to be removed.
std::vector<std::string> DemoSite::environment() const {
    std::vector<std::string> env = {"TMPDIR=" + (m_root.path() / "tmp").string(),
                                    "FENNICK_MACHINE_DIR=" + (m_root.path() / "machine").string(),
                                    "XDG_CONFIG_HOME=" + (m_root.path() / "config").string(),
                                    "FENNICK_REBOOT_REQUIRED_FILE=" + rebootFlag().string(),
                                    "LC_ALL=en_US.UTF-8",
                                    "no_proxy=",
                                    "https_proxy"};
    // The constructor calls this for fennick-reg before the server exists, so the proxy entry is
    // left out then.
    if (m_server)
        env.push_back("http_proxy=http://" + m_server->address());
    return env;
}

ProgramRun DemoSite::run(const std::vector<std::string>& arguments,
                         const std::vector<std::string>& overrides) const {
    return runProgramAt(FENNICK_BIN, arguments, overrides);
}

ProgramRun DemoSite::runProgramAt(const fs::path& program, const std::vector<std::string>& arguments,
                                  const std::vector<std::string>& overrides) const {
    return runProgram(program, arguments, m_root.path(), environmentWith(overrides));
}

ProgramRun DemoSite::runWithoutNetwork(const std::vector<std::string>& arguments,
                                       const std::vector<std::string>& overrides) const {
    // The probe runs "true" in the same kind of namespaces first. If that fails, its output is
    // returned with -1, so a host that forbids namespaces can be told apart from a failure of
    // Fennick itself.
    const ProgramRun probe =
        runProgram("/usr/bin/unshare", {"--user", "--map-root-user", "--net", "true"}, m_root.path(), {});
    if (probe.exitCode != 0)
        return ProgramRun{.exitCode = -1, .output = probe.output};
    std::vector<std::string> wrapped = {"--user", "--map-root-user", "--net", FENNICK_BIN};
    wrapped.insert(wrapped.end(), arguments.begin(), arguments.end());
    return runProgram("/usr/bin/unshare", wrapped, m_root.path(), environmentWith(overrides));
}

ProgramRun DemoSite::runOnTerminal(const std::vector<std::string>& arguments,
                                   const std::vector<std::string>& overrides) const {
    return runProgramOnTerminal(FENNICK_BIN, arguments, m_root.path(), environmentWith(overrides));
}

// Drops the machine's entries that an override names, then appends the overrides, so a name from
// the machine never stands beside its override. With "LC_ALL=C", the en_US.UTF-8 entry goes; with
// a bare "http_proxy", the proxy entry gives way to the request to remove it.
std::vector<std::string> DemoSite::environmentWith(const std::vector<std::string>& overrides) const {
    std::vector<std::string> env;
    auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
    for (const std::string& entry : environment())
        if (std::none_of(overrides.begin(), overrides.end(),
                         [&](const std::string& o) { return nameOf(o) == nameOf(entry); }))
            env.push_back(entry);
    env.insert(env.end(), overrides.begin(), overrides.end());
    return env;
}

// The folder name ends in the effective user id, for example "fennick-1000" for user 1000.
fs::path DemoSite::tempFolder() const {
    return m_root.path() / "tmp" / ("fennick-" + std::to_string(::geteuid()));
}

std::vector<std::string> DemoSite::traceLines() const {
    std::vector<std::string> lines;
    // The stamp is 10 + 1 + 8 characters and a tab, 20 in all; a line no longer than that is kept
    // whole.
    for (const std::string& line : linesOf(readFileBytes(tempFolder() / "Fennick.log")))
        lines.push_back(line.size() > 20 ? line.substr(20) : line); // without "dd.mm.yyyy hh:mm:ss\t"
    return lines;
}

std::vector<std::string> DemoSite::installed() const {
    std::vector<std::string> records;
    // Here the stamp is 8 characters and a space, so 9 are cut.
    for (const std::string& line : linesOf(readFileBytes(m_root.path() / "installed.log")))
        records.push_back(line.size() > 9 ? line.substr(9) : line); // without "hh:mm:ss "
    return records;
}

} // namespace e2e
