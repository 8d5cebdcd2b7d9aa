#pragma once
// Inside the framework: the object behind a window handle. Each window is the platform's facts
// about it (kind, id, styles, wrapper object, paint statistics) plus, when a display is open, the
// window backend's widget; a window of the windowless backend has no widget and holds the state a
// widget would hold itself (WindowData). Private to platform/ui.

#include "platform/ui/UiTesting.h"
#include "platform/ui/WinGdi.h"

#include <memory>
#include <string>
#include <vector>

class CWnd;
class CDialog;
class CFont;
class CMenu;
class CDC;

namespace platform::ui {

struct NativeWidget;
struct NativePainter;
enum class FocusReason;

enum class WindowKind { Dialog, MessageBox, Static, Button, CheckBox, Edit, ListView, Progress, Link };

// The state of a window without a widget. Visibility and enabling are the WS_VISIBLE and
// WS_DISABLED bits of its style. A progress bar keeps its range and position here in both
// backends; its widget only shows them.
struct WindowData {
    RECT rect{0, 0, 0, 0}; // in the parent's client area (a dialog's: on the screen)
    int check = 0;         // BST_CHECKED or BST_UNCHECKED
    int lower = 0;         // progress range and position
    int upper = 100;
    int pos = 0;
    struct Item {
        std::vector<std::u16string> texts; // one a column, the first the item's own
        int image = 0;
        LONG_PTR param = 0;
        UINT state = 0; // LVIS_SELECTED, LVIS_FOCUSED
    };
    std::vector<Item> items;
    std::vector<int> columnWidths;
    void* smallImageList = nullptr; // a list view's CImageList given, for GetImageList (both backends)
};

} // namespace platform::ui

struct HWND__ {
    platform::ui::WindowKind kind;
    platform::ui::NativeWidget* widget = nullptr; // the backend's; null in the windowless backend
    HWND parent = nullptr;                        // the dialog of a control; the owner of a top-level window
    std::vector<HWND> children;
    int id = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
    std::u16string windowClass;
    std::u16string text; // the window text as set (a link keeps its markup)

    CWnd* attached = nullptr;      // the member wrapper that subclassed the window
    std::unique_ptr<CWnd> generic; // the wrapper for windows nobody subclassed

    CFont* font = nullptr;               // the font given with SetFont
    std::unique_ptr<CFont> templateFont; // the dialog font of the template (dialogs)
    HICON bigIcon = nullptr;
    HICON smallIcon = nullptr;
    std::unique_ptr<CMenu> systemMenu;
    std::vector<std::unique_ptr<CDC>> openDCs; // GetDC until ReleaseDC
    SIZE baseUnits{0, 0};
    UINT defId = 0; // a dialog's default push button

    int paints = 0;
    bool invalidated = false;
    platform::testing::PaintedColors lastColors{0, 0, false};
    std::u16string paintedText;                     // the window text at the last paint of a control
    COLORREF lastTextBackground = 0;                // the background of text cells in the opaque mode
    platform::ui::NativePainter* painter = nullptr; // while the window's paint runs

    platform::ui::WindowData data;

    bool isTopLevel() const {
        return kind == platform::ui::WindowKind::Dialog || kind == platform::ui::WindowKind::MessageBox;
    }
};

namespace platform::ui {

// A new window handle without a widget (the backend's may follow); the framework owns it until
// destroyWindow.
HWND registerWindow(WindowKind kind, HWND parent);

// Destroys a window, its children and its widget; queued messages for them are dropped and the
// wrappers detached.
void destroyWindow(HWND hwnd);

// Whether hwnd names a live window.
bool isLiveWindow(HWND hwnd);

// The wrapper that receives the window's messages.
CWnd* wrapperOf(HWND hwnd);

// The top-level window of hwnd (itself for a dialog).
inline HWND topLevelOf(HWND hwnd) {
    while (hwnd != nullptr && !hwnd->isTopLevel())
        hwnd = hwnd->parent;
    return hwnd;
}

// The child control nID of a dialog, or null.
HWND childById(HWND dialog, int nID);

// Whether hwnd is a live window with a widget of the backend.
inline bool hasWidget(HWND hwnd) {
    return isLiveWindow(hwnd) && hwnd->widget != nullptr;
}

// Whether a live window is enabled, and shown: as its widget is, or (without one) by its style and
// its dialog's, as a widget is by its own and its parent's.
bool windowEnabled(HWND hwnd);
bool windowVisible(HWND hwnd);

// Gives hwnd the keyboard focus; a window without a widget is only remembered as focused.
void focusWindow(HWND hwnd, FocusReason reason);
// The window without a widget that has the focus, or null.
HWND dataFocus();

// Pixels of a dialog-unit rectangle with the base units, as the platform maps them.
RECT mapDialogRect(RECT dialogUnits, SIZE baseUnits);

} // namespace platform::ui
