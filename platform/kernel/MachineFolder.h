#pragma once
// The machine folder: the machine-wide state of the stand-ins (machine hive, trusted publishers).

#include <string>

namespace platform {

// The folder named by FENNICK_MACHINE_DIR when it is set and not empty, else /var/lib/fennick.
// A native (UTF-8) path; the folder need not exist.
std::string machineFolder();

} // namespace platform
