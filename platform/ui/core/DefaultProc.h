#pragma once
// Inside the framework: the platform's default handling of messages for each kind of window, and
// the window operations the wrappers share.

#include "platform/ui/core/WindowBackend.h"
#include "platform/ui/core/WindowObject.h"

namespace platform::ui {

// The default window procedure of hwnd's kind.
LRESULT defaultWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// The default answer to a WM_CTLCOLORxxx message: sets the context's colours, returns the system brush.
HBRUSH defaultColorAnswer(UINT message, HDC__* dc);

// Counts a control's paint and asks its dialog for its colours (WM_CTLCOLORxxx), as the
// platform's controls do before they paint.
ControlPaint prepareControlPaint(HWND hwnd);

// Sets the window text (caption, label, button, edit, link markup) and repaints (repaintNow).
void setWindowText(HWND hwnd, const std::u16string& text);

// Clicks a button or check box as the user would; the parent gets BN_CLICKED.
void clickButton(HWND hwnd);

// Activates link iLink of a link control; the parent gets NM_CLICK.
void clickLink(HWND hwnd, int iLink);

// Opens the window's system menu at a screen position and posts the chosen command.
void showSystemMenu(HWND hwnd, POINT at);

// Paints a window now (RDW_UPDATENOW), or marks it for the next paint. Paints are paced: at once
// when a frame has passed since the last paint, else with the next one. area (null: all of it)
// is a part of the client area, in client coordinates.
void repaintNow(HWND hwnd, const RECT* area = nullptr);
void invalidate(HWND hwnd, const RECT* area = nullptr);

} // namespace platform::ui
