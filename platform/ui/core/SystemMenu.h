#pragma once
// Inside the framework: the system menu of a top-level window (Close, then what the dialog
// appended), offered on Alt+Space and on a right click on the dialog face.

#include "platform/ui/UiTesting.h"
#include "platform/ui/core/WindowObject.h"

#include <functional>

class CMenu;

namespace platform::ui {

// The window's system menu, created with its Close item on first use; null without WS_SYSMENU.
// revert restores the default menu (and returns null, as the platform does).
CMenu* systemMenuOf(HWND hwnd, bool revert);

void setMenuChooser(std::function<UINT(HWND, const std::vector<platform::testing::MenuChoice>&)> chooser);

} // namespace platform::ui
