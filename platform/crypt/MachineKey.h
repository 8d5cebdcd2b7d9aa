#pragma once
// The machine's data-protection key, derived anew for each use.

#include "platform/base/WinTypes.h"

#include <array>
#include <optional>

namespace platform {

using MachineKey = std::array<BYTE, 32>;

// HKDF-SHA-256 of the machine's identity; nullopt with the last error set when there is none
// and the machine folder's key can be neither read nor made.
std::optional<MachineKey> deriveMachineKey();

} // namespace platform
