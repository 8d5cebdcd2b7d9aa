#include "PackageDatabases.h"

#include "RunProgram.h"

#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace testsupport {

namespace {

void mustRun(const std::string& program, const std::vector<std::string>& arguments, const fs::path& folder,
             const std::vector<std::string>& environment) {
    const ProgramRun run = runProgram(program, arguments, folder, environment);
    if (run.exitCode != 0)
        throw std::runtime_error(program + " failed: " + run.output);
}

void appendFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::app) << bytes;
}

} // namespace

PrivatePackageDatabases::PrivatePackageDatabases(Family family) {
    fs::create_directories(m_root.path() / "dpkg" / "apt.conf.d");
    fs::create_directories(home());
    // Only this file configures apt: its parts folder is empty, its main file none.
    writeFileBytes(m_root.path() / "dpkg" / "apt.conf", "Dir::State::status \"" + dpkgStatus().string() +
                                                            "\";\n" + "Dir::Etc::parts \"" +
                                                            (m_root.path() / "dpkg" / "apt.conf.d").string() +
                                                            "\";\n" + "Dir::Etc::main \"/dev/null\";\n");
    writeFileBytes(home() / ".rpmmacros", "%_dbpath " + rpmDatabase().string() + "\n");
    if (family == Family::Dpkg)
        writeFileBytes(dpkgStatus(), "");
    if (family == Family::Rpm)
        mustRun("/usr/bin/rpm", {"--initdb"}, m_root.path(), environment());
}

void PrivatePackageDatabases::addDpkg(const std::string& package, const std::string& version,
                                      const std::string& status, const std::string& architecture) {
    appendFile(dpkgStatus(), "Package: " + package + "\nStatus: " + status +
                                 "\nPriority: optional\nSection: misc\nMaintainer: Test <test@example.com>\n"
                                 "Architecture: " +
                                 architecture + "\nVersion: " + version +
                                 "\nDescription: a test package\n\n");
}

void PrivatePackageDatabases::installRpm(const std::string& package, const std::string& version,
                                         const std::string& release, const std::string& epoch) {
    const fs::path top = m_root.path() / "rpmbuild";
    // rpmbuild takes the package's build recipe from any file.
    fs::create_directories(top / "recipes");
    const fs::path recipe = top / "recipes" / (package + ".recipe");
    writeFileBytes(recipe, "Name: " + package + "\nVersion: " + version + "\nRelease: " + release + "\n" +
                               (epoch.empty() ? "" : "Epoch: " + epoch + "\n") +
                               "Summary: a test package\nLicense: none\nBuildArch: noarch\n"
                               "%description\na test package\n%files\n");
    mustRun("/usr/bin/rpmbuild", {"--quiet", "--define", "_topdir " + top.string(), "-bb", recipe.string()},
            m_root.path(), environment());
    const fs::path built =
        top / "RPMS" / "noarch" / (package + "-" + version + "-" + release + ".noarch.rpm");
    mustRun("/usr/bin/rpm", {"-i", "--justdb", "--nodeps", "--force", built.string()}, m_root.path(),
            environment());
}

std::vector<std::string> PrivatePackageDatabases::environment() const {
    return {"APT_CONFIG=" + (m_root.path() / "dpkg" / "apt.conf").string(), "HOME=" + home().string()};
}

ScopedPackageDatabases::ScopedPackageDatabases(Family family)
    : PrivatePackageDatabases(family),
      m_aptConfig("APT_CONFIG", environment()[0].substr(std::string("APT_CONFIG=").size())),
      m_home("HOME", home().string()) {}

} // namespace testsupport
