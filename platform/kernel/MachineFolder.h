#pragma once
// The machine folder: the state of the platform's stand-ins that belongs to the whole machine
// (the machine hive, the trusted publishers, the data-protection key).

#include <string>

namespace platform {

// FENNICK_MACHINE_DIR when set and not empty, else /var/lib/fennick; a native path without a
// trailing "/".
std::string machineFolder();

} // namespace platform
