#pragma once
// Inside the framework: the platform's default handling of messages for each kind of window, and
// the window operations the wrappers share.

#include "platform/ui/qt/WindowObject.h"

#include <QPoint>
#include <QRect>

namespace platform::ui {

// The default window procedure of hwnd's kind.
LRESULT defaultWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// The default answer to a WM_CTLCOLORxxx message: sets the context's colours, returns the system brush.
HBRUSH defaultColorAnswer(UINT message, HDC__* dc);

// Sets the window text (caption, label, button, edit, link markup) and repaints (repaintNow).
void setWindowText(HWND hwnd, const std::u16string& text);

// Clicks a button or check box as the user would; the parent gets BN_CLICKED.
void clickButton(HWND hwnd);

// Activates link iLink of a link control; the parent gets NM_CLICK.
void clickLink(HWND hwnd, int iLink);

// Opens the window's system menu at a screen position and posts the chosen command.
void showSystemMenu(HWND hwnd, QPoint at);

// Paints a window now (RDW_UPDATENOW), or marks it for the next paint. Paints are paced: at once
// when a frame has passed since the last paint, else with the next one (PaintPacer.h).
void repaintNow(HWND hwnd);
void invalidate(HWND hwnd);
// The same for a part of the client area, in client coordinates.
void repaintNow(HWND hwnd, const QRect& client);
void invalidate(HWND hwnd, const QRect& client);

} // namespace platform::ui
