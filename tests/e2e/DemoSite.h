#pragma once
// The bundled demo site (scripts/demo-site) on a machine of its own, made the way scripts/demo makes
// it: the descriptions, the catalogue with its texts, the installers from their template, signed by
// a publisher whose authority the machine trusts, the runtime recorded as present. The fixture
// server serves the site and answers for the three connection-test hosts as a proxy.

#include "FixtureServer.h"
#include "RunProgram.h"
#include "ScopedEnv.h"
#include "TestAuthority.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace e2e {

class DemoSite {
public:
    // endings: for an installer ("fonts", "data"), the last line of its script in place of "exit 0".
    explicit DemoSite(const std::map<std::string, std::string>& endings = {});

    // Runs build/bin/Fennick in the demo folder with the machine's environment and the overrides
    // ("NAME=value", or a bare "NAME" to remove it).
    testsupport::ProgramRun run(const std::vector<std::string>& arguments,
                                const std::vector<std::string>& overrides) const;
    // As run, with the Fennick program at program (a copy of it elsewhere).
    testsupport::ProgramRun runProgramAt(const std::filesystem::path& program,
                                         const std::vector<std::string>& arguments,
                                         const std::vector<std::string>& overrides) const;

    // As run, in network and user namespaces of its own, where only a loopback interface exists and
    // is down: a machine without a network. Exit code -1 with the reason when no namespace can be made.
    testsupport::ProgramRun runWithoutNetwork(const std::vector<std::string>& arguments,
                                              const std::vector<std::string>& overrides) const;

    // As run, with standard error on a terminal.
    testsupport::ProgramRun runOnTerminal(const std::vector<std::string>& arguments,
                                          const std::vector<std::string>& overrides) const;

    std::filesystem::path catalogue() const { return m_root.path() / "Prerequisites.xml"; }
    std::filesystem::path rebootFlag() const { return m_root.path() / "reboot-required"; }
    // The trace file's lines without their time stamps.
    std::vector<std::string> traceLines() const;
    // What the demo installers recorded, without the time: "<name> installed (parameters: ...)".
    std::vector<std::string> installed() const;
    // The user's temporary folder, where the installers run.
    std::filesystem::path tempFolder() const;
    const testsupport::FixtureServer& server() const { return *m_server; }

private:
    void makeInstaller(const std::string& key, const std::string& name, const std::string& regKey,
                       const std::string& version, const std::map<std::string, std::string>& endings);
    std::vector<std::string> environment() const;
    std::vector<std::string> environmentWith(const std::vector<std::string>& overrides) const;

    testsupport::TempFolder m_root;
    testsupport::TestAuthority m_authority{"Zentrova Demo CA"};
    std::unique_ptr<testsupport::FixtureServer> m_server;
};

} // namespace e2e
