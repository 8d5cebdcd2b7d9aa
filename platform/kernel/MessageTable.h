#pragma once
// The entries of the system message table, one per code the layer can produce.

#include "platform/base/WinTypes.h"

#include <span>
#include <string_view>

namespace platform {

struct SystemMessage {
    DWORD code;
    std::u16string_view english;
    std::u16string_view german;
};

std::span<const SystemMessage> systemMessages();

} // namespace platform
