/*
 * Points the registry's two environment variables at temporary folders; these are declared first,
 * so they exist before the variables name them and outlive the restoring.
 */
#include "ScopedRegistry.h"

#include <stdexcept>
#include <sys/stat.h>

namespace testsupport {

ScopedRegistry::ScopedRegistry()
    : m_machineEnv("FENNICK_MACHINE_DIR", m_machine.path().string()),
      m_configEnv("XDG_CONFIG_HOME", m_config.path().string()) {}

void ScopedRegistry::putMachineHive(const std::string& text) const {
    writeFileBytes(machineHive(), text);
}

void ScopedRegistry::putUserHive(const std::string& text) const {
    // The new configuration folder has no subfolder yet, and opening a file creates none.
    std::filesystem::create_directories(userHive().parent_path());
    writeFileBytes(userHive(), text);
}

void ScopedRegistry::denyMachineWrites() const {
    ::chmod(m_machine.path().c_str(), 0555);
}

std::string fixtureText(const std::string& relativePath) {
    const std::filesystem::path path = std::filesystem::path(FENNICK_FIXTURES_DIR) / relativePath;
    // Without this check a missing fixture would read as empty text.
    if (!std::filesystem::exists(path))
        throw std::runtime_error("missing fixture " + path.string());
    return readFileBytes(path);
}

} // namespace testsupport
