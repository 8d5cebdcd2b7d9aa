#include "FennickSite.h"

#include "ConnectionTestHosts.h"

#include "RecordingProgram.h"
#include "RunProgram.h"

#include "platform/crypt/FileDigest.h"

#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace testsupport;

namespace e2e {

namespace {

constexpr const char* kRegistryBase = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Fennick E2E\\";

std::string lang() {
    const char* l = std::getenv("LC_ALL");
    return l ? l : "en_US.UTF-8";
}

} // namespace

FennickSite::FennickSite(std::vector<Component> components, FixtureOptions options) {
    fs::create_directories(m_root.path() / "site");
    fs::create_directories(m_root.path() / "machine");
    fs::create_directories(m_root.path() / "config");
    fs::create_directories(m_root.path() / "tmp");
    // Each site is one user's session: runs of different tests never see each other's single-run lock.
    fs::create_directories(runtimeFolder());
    fs::permissions(runtimeFolder(), fs::perms::owner_all, fs::perm_options::replace);
    m_authority.trustIn(machineFolder());
    writeFileBytes(m_root.path() / "site" / "Ping.txt", "PONG\n");

    options.root = m_root.path() / "site";
    // The test hosts answer with the test file unless the test says otherwise.
    if (options.aliases.empty()) {
        options.aliases =
            testHostsAnswering({"/files/Ping.txt", "/files/Ping.txt", "/files/Ping.txt"}).aliases;
    }
    m_server = std::make_unique<FixtureServer>(options);

    std::string list;
    for (const auto& c : components) {
        writeComponent(c);
        list += "    <component name=\"" + c.name + "\">" + c.key + ".xml</component>\n";
    }
    writeFileBytes(catalogue(), "<?xml version=\"1.0\"?>\n<catalogue>\n  <components baseUri=\"" +
                                    m_server->url("/files/") + "\">\n" + list +
                                    "  </components>\n</catalogue>\n");
}

void FennickSite::writeComponent(const Component& c) {
    const fs::path site = m_root.path() / "site";
    const std::string installer = c.key + "-setup.sh";
    std::string extra;
    for (const auto& [name, attributes] : c.extraFiles) {
        writeFileBytes(site / name, name + "\n");
        extra += "  <file " + attributes + ">" + name + "</file>\n";
    }
    writeFileBytes(site / (c.key + ".xml"), "<prerequisite>\n"
                                            "  <condition type=\"registry\" check=\"any\" path=\"" +
                                                std::string(kRegistryBase) + c.key +
                                                "\"/>\n"
                                                "  <file>" +
                                                installer +
                                                "</file>\n"
                                                "  <file>" +
                                                installer + ".p7s</file>\n" + extra +
                                                "  <run cmdLine=\"/quiet &quot;/name:" + c.name +
                                                "&quot;\">" + installer +
                                                "</run>\n"
                                                "</prerequisite>\n");
    putInstaller(installer, c.key, c.exitCode, c.script);
    if (c.present) {
        const auto run = runProgram(FENNICK_REG_BIN, {"add", std::string(kRegistryBase) + c.key, "/f"},
                                    m_root.path(), environment());
        if (run.exitCode != 0)
            throw std::runtime_error("fennick-reg failed: " + run.output);
    }
}

void FennickSite::put(const std::string& name, const std::string& bytes) const {
    writeFileBytes(m_root.path() / "site" / name, bytes);
}

void FennickSite::putInstaller(const std::string& name, const std::string& record, int exitCode,
                               const std::string& script) {
    const fs::path installer = m_root.path() / "site" / name;
    writeScript(installer, "#!/bin/sh\n"
                           "echo \"" +
                               record + " $* $(pwd)\" >> \"" + (m_root.path() / "installers.log").string() +
                               "\"\n" + script + "exit " + std::to_string(exitCode) + "\n");
    m_authority.issueSigner().sign(installer);
}

std::vector<std::string> FennickSite::environment() const {
    return {"TMPDIR=" + (m_root.path() / "tmp").string(),
            "FENNICK_MACHINE_DIR=" + machineFolder().string(),
            "XDG_CONFIG_HOME=" + (m_root.path() / "config").string(),
            "XDG_RUNTIME_DIR=" + runtimeFolder().string(),
            "LC_ALL=" + lang(),
            "http_proxy=http://" + m_server->address(),
            "no_proxy=",
            "QT_QPA_PLATFORM=offscreen"};
}

int FennickSite::run(const std::vector<std::string>& arguments,
                     const std::vector<std::string>& extraEnvironment) {
    auto env = environment();
    env.insert(env.end(), extraEnvironment.begin(), extraEnvironment.end());
    auto result = runProgram(FENNICK_BIN, arguments, m_root.path(), env);
    m_output = std::move(result.output);
    return result.exitCode;
}

std::vector<std::string> FennickSite::diagnostics() const {
    return diagnosticLines(m_output);
}

std::vector<std::string> diagnosticLines(const std::string& output) {
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        if (line.starts_with("Fennick: "))
            lines.push_back(line);
    return lines;
}

std::string digestOf(const std::string& bytes) {
    platform::Sha256 digest;
    digest.update(bytes.data(), bytes.size());
    return digest.hex();
}

fs::path FennickSite::tempFolder() const {
    return m_root.path() / "tmp" / ("fennick-" + std::to_string(::geteuid()));
}

std::vector<std::string> FennickSite::traceLines() const {
    std::vector<std::string> lines;
    std::istringstream in(readFileBytes(tempFolder() / "Fennick.log"));
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line.size() > 20 ? line.substr(20) : line); // without "dd.mm.yyyy hh:mm:ss\t"
    }
    return lines;
}

std::vector<std::string> FennickSite::installerRuns() const {
    std::vector<std::string> runs;
    std::istringstream in(readFileBytes(m_root.path() / "installers.log"));
    for (std::string line; std::getline(in, line);)
        runs.push_back(line);
    return runs;
}

std::vector<std::string> FennickSite::leftoverFiles() const {
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(tempFolder()))
        if (entry.is_regular_file() && entry.path().filename() != "Fennick.log")
            files.push_back(entry.path().lexically_relative(tempFolder()).string());
    return files;
}

} // namespace e2e
