#include "platform/kernel/MachineFolder.h"

#include <cstdlib>

namespace platform {

std::string machineFolder() {
    const char* named = std::getenv("FENNICK_MACHINE_DIR");
    return (named != nullptr && *named != 0) ? std::string(named) : std::string("/var/lib/fennick");
}

} // namespace platform
