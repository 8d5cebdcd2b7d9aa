#pragma once
// Inside the window backend: the platform's virtual-key codes and Qt's keys.

#include "platform/ui/WinUser.h"

#include <QString>

namespace platform::ui {

// The virtual key of a Qt key; 0 when the platform has none.
UINT virtualKeyOf(int qtKey);

// The Qt key of a virtual key; 0 when there is none.
int qtKeyOf(UINT virtualKey);

// The text an unshifted key types ("a" for 'A', " " for the space bar), empty for keys without text.
QString textOfVirtualKey(UINT virtualKey);

} // namespace platform::ui
