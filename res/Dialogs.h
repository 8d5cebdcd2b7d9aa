#pragma once
// Fennick's dialog templates 100 (About box), 102 (main dialog) and 137 (proxy settings).

#include "platform/ui/Resources.h"

#include <span>

namespace fennick::res {

std::span<const platform::DialogTemplate> dialogTemplates();

} // namespace fennick::res
