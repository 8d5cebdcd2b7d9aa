/*
 * Gives the folder for machine-wide state, from the environment or a fixed default.
 */
#include "platform/kernel/MachineFolder.h"

#include <cstdlib>

namespace platform {

std::string machineFolder() {
    const char* dir = std::getenv("FENNICK_MACHINE_DIR");
    std::string folder = (dir && *dir) ? dir : "/var/lib/fennick";
    // Strips every trailing "/", so "/srv/x//" becomes "/srv/x"; the size check keeps the root
    // folder "/" from turning empty.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

} // namespace platform
