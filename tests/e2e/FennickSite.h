#pragma once
// A machine and a site for runs of the real Fennick: its own machine folder (with a trusted test
// CA), user hive, temporary folder and language; a site folder served by the fixture server,
// which also answers for the three connection-test hosts as a proxy.

#include "FixtureServer.h"
#include "ScopedEnv.h"
#include "TestAuthority.h"

#include <filesystem>
#include <string>
#include <vector>

namespace e2e {

struct Component {
    std::string name;     // as the list shows it
    std::string key;      // the registry key under HKLM\SOFTWARE\Fennick E2E that marks it present
    int exitCode = 0;     // what its installer exits with
    bool present = false; // recorded beforehand, so it is skipped
    std::vector<std::pair<std::string, std::string>> extraFiles = {}; // name and file-element attributes
    std::string script = {}; // shell lines its installer runs before it exits
};

class FennickSite {
public:
    explicit FennickSite(std::vector<Component> components, testsupport::FixtureOptions options = {});

    // Runs build/bin/Fennick with the command line in the site's environment; its exit code.
    int run(const std::vector<std::string>& arguments, const std::vector<std::string>& extraEnvironment = {});
    // Writes a file of the site, served under /files/.
    void put(const std::string& name, const std::string& bytes) const;
    // Puts a signed installer at name (its signature at name + ".p7s") that records "<record>
    // <arguments> <working folder>" for installerRuns, runs script and ends with exitCode.
    void putInstaller(const std::string& name, const std::string& record, int exitCode = 0,
                      const std::string& script = "");
    // What the last run wrote to stdout and stderr.
    const std::string& output() const { return m_output; }
    // The lines of the last run's output that start with "Fennick: ".
    std::vector<std::string> diagnostics() const;

    std::filesystem::path catalogue() const { return m_root.path() / "Prerequisites.xml"; }
    std::filesystem::path tempFolder() const;
    std::filesystem::path machineFolder() const { return m_root.path() / "machine"; }
    // The user's runtime folder of the site's runs (XDG_RUNTIME_DIR), where the single-run lock lies.
    std::filesystem::path runtimeFolder() const { return m_root.path() / "run"; }
    // The site's root folder; the site's files lie in its "site" folder.
    const std::filesystem::path& root() const { return m_root.path(); }
    // The trace file's lines without their time stamps.
    std::vector<std::string> traceLines() const;
    // What the installers recorded, one line per run: "<name> <arguments> <working folder>".
    std::vector<std::string> installerRuns() const;
    // The files left in the temporary folder besides the trace file.
    std::vector<std::string> leftoverFiles() const;
    const testsupport::FixtureServer& server() const { return *m_server; }
    // The authority the site's machine trusts, which signed the site's installers.
    const testsupport::TestAuthority& authority() const { return m_authority; }
    std::vector<std::string> environment() const;

private:
    void writeComponent(const Component& component);

    testsupport::TempFolder m_root;
    testsupport::TestAuthority m_authority;
    std::unique_ptr<testsupport::FixtureServer> m_server;
    std::string m_output;
};

// The lines of a program's output that start with "Fennick: ".
std::vector<std::string> diagnosticLines(const std::string& output);

// The SHA-256 digest of bytes, as a sha256 attribute names it (64 lower-case hexadecimal digits).
std::string digestOf(const std::string& bytes);

} // namespace e2e
