#pragma once
// A registry of the test's own: a fresh machine folder and user configuration folder, named by
// FENNICK_MACHINE_DIR and XDG_CONFIG_HOME for the scope, with hives put in place from text.

#include "ScopedEnv.h"

#include <filesystem>
#include <string>

namespace testsupport {

class ScopedRegistry {
public:
    ScopedRegistry();

    const std::filesystem::path& machineFolder() const { return m_machine.path(); }
    std::filesystem::path machineHive() const { return m_machine.path() / "machine.reg"; }
    std::filesystem::path userHive() const { return m_config.path() / "fennick" / "user.reg"; }

    // Writes a hive file from text.
    void putMachineHive(const std::string& text) const;
    void putUserHive(const std::string& text) const;

    // Takes the write bits from the machine folder, as a machine looks to a user without
    // administrative rights; the superuser included.
    void denyMachineWrites() const;

private:
    TempFolder m_machine;
    TempFolder m_config;
    ScopedEnv m_machineEnv;
    ScopedEnv m_configEnv;
};

// The text of a fixture file under tests/fixtures/.
std::string fixtureText(const std::string& relativePath);

} // namespace testsupport
