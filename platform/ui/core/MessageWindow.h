#pragma once
// Inside the framework: task dialogs and message boxes, two forms of one message window of the
// backend that runs in the framework's modal loop.

#include "platform/ui/UiTesting.h"
#include "platform/ui/core/WindowObject.h"

namespace platform::ui {

// The window procedure of a message window: WM_COMMAND with one of its buttons ends it with that
// button; the close command ends it only when it can be cancelled.
LRESULT messageWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Test seam.
void setMessageAnswerer(std::function<int(const platform::testing::ShownMessage&)> answerer);

} // namespace platform::ui
