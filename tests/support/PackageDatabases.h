#pragma once
// Package databases of the test's own, found the way the package managers' tools find theirs: a
// dpkg status file that APT_CONFIG names, an rpm database that ~/.rpmmacros of a private home
// names. The machine's own databases are never read.

#include "ScopedEnv.h"

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace testsupport {

class PrivatePackageDatabases {
public:
    enum class Family { Dpkg, Rpm, Neither };

    // family names the database that exists; the other one's file or folder is missing.
    explicit PrivatePackageDatabases(Family family);

    // Adds a package to dpkg's status with that status line.
    void addDpkg(const std::string& package, const std::string& version,
                 const std::string& status = "install ok installed",
                 const std::string& architecture = "amd64");
    // Builds a tiny package with rpmbuild and records it in the rpm database (rpm -i --justdb).
    void installRpm(const std::string& package, const std::string& version, const std::string& release,
                    const std::string& epoch = "");

    // "APT_CONFIG=..." and "HOME=...", for a run of a program.
    std::vector<std::string> environment() const;
    std::filesystem::path dpkgStatus() const { return m_root.path() / "dpkg" / "status"; }
    std::filesystem::path rpmDatabase() const { return m_root.path() / "home" / "rpmdb"; }
    std::filesystem::path home() const { return m_root.path() / "home"; }

private:
    TempFolder m_root;
};

// Shows a family by its name in test lists.
inline void PrintTo(PrivatePackageDatabases::Family family, std::ostream* os) {
    *os << (family == PrivatePackageDatabases::Family::Dpkg  ? "dpkg"
            : family == PrivatePackageDatabases::Family::Rpm ? "rpm"
                                                             : "neither");
}

// The same databases set in this process's environment for the scope.
class ScopedPackageDatabases : public PrivatePackageDatabases {
public:
    explicit ScopedPackageDatabases(Family family);

private:
    ScopedEnv m_aptConfig;
    ScopedEnv m_home;
};

} // namespace testsupport
