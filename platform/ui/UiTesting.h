#pragma once
// Test seams of the window framework at the platform boundary: scripted answers for message boxes
// and task dialogs, a hook when a modal window appears, a deadline for modal loops, the choice in
// the system menu, and read-outs of what the framework drew. Tests only.

#include "platform/ui/WinGdi.h"

#include <functional>
#include <string>
#include <vector>

namespace platform::testing {

// What a task dialog or message box was asked to show.
struct ShownMessage {
    enum class Form { TaskDialog, MessageBox };
    Form form;
    HWND owner;
    std::u16string title;           // window title, or the message box caption
    std::u16string mainInstruction; // task dialog only
    std::u16string content;         // task dialog content, or the whole message box text
    DWORD commonButtons;            // task dialog only
    LPCWSTR icon;                   // task dialog only: the pseudo-pointer as given
    UINT style;                     // message box only: uType
};

// While set, TaskDialog and MessageBoxW show no window: they record the request and return the
// answer (a button identifier; 0 or less makes TaskDialog fail and MessageBoxW return 0).
void setMessageAnswerer(std::function<int(const ShownMessage&)> answerer);

// Called once each modal window (dialog, message box, task dialog) is on screen, before its modal
// loop takes the first message; the hook may post messages to it.
void setModalWindowHook(std::function<void(HWND)> hook);

// Modal loops still running after milliseconds end with -1 (0: no deadline). Counts such ends.
void setModalDeadline(int milliseconds);
int modalDeadlinesExpired();

// One item of a popup menu as the user sees it.
struct MenuChoice {
    UINT id; // 0 for a separator
    std::u16string text;
    bool enabled;
};
// While set, the system menu shows no popup: the chooser gets its items and returns the command
// to carry out (0: the menu is dismissed).
void setPopupMenuChooser(std::function<UINT(HWND owner, const std::vector<MenuChoice>&)> chooser);

// Input as the window system delivers it: the close box of a top-level window, a right click at a
// point of the client area, a key typed on the window's widget (through the framework's input path).
void pressCloseBox(HWND hWnd);
void rightClick(HWND hWnd, POINT clientPoint);
void typeKey(HWND hWnd, UINT virtualKey, bool shift = false);

// Renders a window (with a drawn caption bar for top-level windows) into a PNG file.
bool renderToPng(HWND hWnd, const std::string& path);

// How often the window itself was painted.
int paintCount(HWND hWnd);

// A control as the framework created it from its template.
struct ControlInfo {
    HWND hwnd;
    int id;
    std::u16string windowClass;
    std::u16string text;
    DWORD style;
    RECT rect; // pixels, relative to the dialog's client area
    bool visible;
    bool enabled;
};
std::vector<ControlInfo> describeControls(HWND dialog);

// The dialog's base units (average character width and height of its font) in pixels.
SIZE dialogBaseUnits(HWND dialog);

// The font a window shows: family as installed, pixel size, weight.
struct FontInfo {
    std::u16string family;
    int pixelSize;
    int weight;
};
FontInfo windowFont(HWND hWnd);

// The colours a control was last painted with after the WM_CTLCOLOR answer.
struct PaintedColors {
    COLORREF text;
    COLORREF background;
    bool transparentText;
};
PaintedColors paintedColors(HWND hWnd);

// The window text a control had when it was last painted: what the screen shows of it.
std::u16string paintedText(HWND hWnd);

// What a message window (task dialog or message box) shows.
struct MessageWindowContent {
    std::u16string title;
    std::u16string mainInstruction;
    std::u16string content;
    std::vector<std::pair<int, std::u16string>> buttons; // result and caption, in display order
    std::u16string icon;                                 // "warning", "error", "information", "shield" or ""
    COLORREF mainInstructionColor;
    int mainInstructionPixelSize;
    int contentPixelSize;
};
MessageWindowContent describeMessageWindow(HWND hWnd);

// The common-control classes registered so far (ICC_ flags).
DWORD registeredControlClasses();

// Whether a Qt GUI application (display platform, fonts, styles) was started in this process.
bool windowSystemStarted();

// Whether the wait cursor is shown.
bool waitCursorShown();

// Solid brushes created so far.
int brushesCreated();

} // namespace platform::testing
