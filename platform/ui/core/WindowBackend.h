#pragma once
// Inside the framework: the window backend, the part of the framework that puts windows on a
// display. It is a module of its own (fennick-ui-qt.so, built from platform/ui/qt/ on Qt Widgets),
// loaded when a run first needs a window on screen; a windowless run never loads it, and its
// windows keep their state as data (WindowData). The framework calls the backend through
// WindowBackend; the backend calls back only through WindowHost, never by symbol.
//
// Both sides share the window objects (HWND__, the drawing objects) by their layout: the backend
// reads and updates their fields, and the framework alone makes and destroys them.

#include "platform/ui/CommCtrl.h"
#include "platform/ui/Resources.h"
#include "platform/ui/UiTesting.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform::ui {

struct ImageListData;

// The backend's widget of a window and its painter while the window paints: opaque to the framework.
struct NativeWidget;
struct NativePainter;

// What the backend keeps for a framework object (a font's face, decoded pixels, the key event a
// key message came from); the framework object owns it and deletes it through this base.
struct NativeObject {
    virtual ~NativeObject() = default;
};

// Keyboard modifiers held at a key message.
enum KeyModifiers : unsigned { kNoModifier = 0, kShiftModifier = 1, kControlModifier = 2, kAltModifier = 4 };

// The key-message bits of lParam: the Alt key held, the key down before, a key going up.
constexpr LPARAM kAltContext = LPARAM(1) << 29;
constexpr LPARAM kPreviousDown = LPARAM(1) << 30;
constexpr LPARAM kTransition = LPARAM(1) << 31;

// One message of the thread's queue.
struct QueuedMessage {
    MSG msg;
    std::shared_ptr<const NativeObject> native; // the key event a key message came from, if any
    unsigned modifiers = kNoModifier;
};

// Why a window gets the keyboard focus.
enum class FocusReason { Other, Tab, Backtab };

// What a control's dialog answered to its colour message, for the control's paint.
struct ControlPaint {
    bool live = false;    // the control's window is still there
    bool colored = false; // the control asked its dialog (the answer below holds)
    COLORREF text = 0;
    COLORREF brush = 0;
};

// A task dialog or message box as the backend shows it.
struct MessageLook {
    HWND owner = nullptr;
    std::u16string title;
    std::u16string text;            // the main instruction, or the whole text
    std::u16string informativeText; // the content under a main instruction
    bool task = false;
    bool mainInstruction = false; // text is a main instruction (drawn larger, in blue)
    std::u16string icon;          // "warning", "error", "information", "question", "shield", ""
    std::vector<int> buttons;     // results (IDOK, IDYES, ...), each the standard button of its kind
    int defaultIndex = 0;
    int cancelResult = 0; // 0: the window cannot be cancelled
    int textPixels = 0;   // the font sizes of the text and of a main instruction
    int mainPixels = 0;
};

// The framework's side, as the backend sees it.
class WindowHost {
public:
    virtual LRESULT sendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) = 0;
    virtual void postMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) = 0;
    // Queues key input of a framework dialog for its modal loop.
    virtual void postKeyMessage(QueuedMessage message) = 0;
    virtual bool isLiveWindow(HWND hwnd) = 0;
    // Counts a control's paint and asks its dialog for the colours (WM_CTLCOLORxxx).
    virtual ControlPaint prepareControlPaint(HWND hwnd) = 0;
    // Activates link iLink of a link control.
    virtual void clickLink(HWND hwnd, int iLink) = 0;

protected:
    ~WindowHost() = default;
};

// The backend's side. Every call about a window is made for a live window with a widget.
class WindowBackend {
public:
    virtual ~WindowBackend() = default;

    // The application: opened on the user's display (false, with the reason in the toolkit's
    // words, when it cannot be), or made for tests on the offscreen platform when there is none.
    virtual bool openDisplay(const char* programName, std::string& reason) = 0;
    virtual void ensureApplication() = 0;
    virtual void closeApplication() = 0;
    virtual bool guiStarted() = 0;
    virtual std::u16string applicationName() = 0;
    // Loads the toolkit's translations of the standard buttons for a primary language.
    virtual void selectTranslations(int primaryLanguage) = 0;
    virtual std::u16string closeCaption() = 0;  // the toolkit's "Close", translated
    virtual void overrideCursor(bool wait) = 0; // pushes a wait cursor, or takes one back
    virtual bool waitCursorShown() = 0;
    virtual int screenDpi() = 0;
    virtual int systemMetric(int index) = 0; // SM_CXVSCROLL, SM_CYHSCROLL, SM_CXSCREEN, SM_CYSCREEN
    // Paints what the pacer held back (platform/kernel/IdleWork.h).
    virtual std::optional<std::chrono::milliseconds> idleWork(bool longWait) = 0;

    // The event loop: runs step, then waits for events and runs them, until step returns true or
    // deadlineMs (0: none) has passed; false when the deadline ended it.
    virtual bool runEventLoop(const std::function<bool()>& step, int deadlineMs) = 0;
    virtual void wakeUp() = 0;
    // Delivers a key message to the window's widget; native is the key event it came from, if any.
    virtual void deliverKey(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                            const NativeObject* native) = 0;
    // Shows a top-level window and waits (bounded) until it is on screen and painted.
    virtual void showAndExpose(HWND hwnd) = 0;
    virtual HWND focusedWindow() = 0;

    // Windows. A dialog's face, of the given client size, centred over its owner; a control of
    // hwnd->kind at rect (the dialog's client coordinates) showing icon when it is an icon static.
    virtual NativeWidget* createDialog(HWND hwnd, const platform::DialogTemplate& tpl,
                                       const NativeObject& font, SIZE client) = 0;
    virtual NativeWidget* createControl(HWND hwnd, const platform::DialogItemTemplate& item, RECT rect,
                                        HICON icon, int iconSize) = 0;
    virtual NativeWidget* createMessageWindow(HWND hwnd, const MessageLook& look) = 0;
    // Deletes the widget of hwnd with its children's.
    virtual void destroyWidget(HWND hwnd) = 0;

    virtual void setText(HWND hwnd, const std::u16string& shown) = 0; // rich text for a link
    virtual std::u16string editText(HWND hwnd) = 0;
    virtual void setWindowIcon(HWND hwnd) = 0;                       // from hwnd's big and small icons
    virtual bool setStaticIcon(HWND hwnd, HICON icon, int size) = 0; // false: no icon static
    virtual bool isChecked(HWND hwnd) = 0;
    virtual void setChecked(HWND hwnd, bool checked) = 0;
    virtual void click(HWND hwnd) = 0;
    virtual WCHAR passwordChar(HWND hwnd) = 0;
    virtual bool isEnabled(HWND hwnd) = 0;
    virtual void setEnabled(HWND hwnd, bool enabled) = 0;
    virtual bool isVisible(HWND hwnd) = 0;
    virtual bool isHidden(HWND hwnd) = 0; // hidden by its own state, not by its dialog's
    virtual bool isMinimized(HWND hwnd) = 0;
    virtual void showWindow(HWND hwnd, int nCmdShow) = 0;
    virtual void setFocus(HWND hwnd, FocusReason reason) = 0;
    virtual RECT clientRect(HWND hwnd) = 0; // a list's: inside its border, beside a shown scroll bar
    virtual RECT windowRect(HWND hwnd) = 0; // on the screen
    virtual RECT geometry(HWND hwnd) = 0;   // in the parent's client area
    virtual void setGeometry(HWND hwnd, RECT rect) = 0;
    virtual POINT screenOrigin(HWND hwnd) = 0;
    virtual void setFont(HWND hwnd, const NativeObject& font) = 0;
    // Marks the window (or a part of its client area) for painting; paints it now, paced.
    virtual void invalidate(HWND hwnd, const RECT* area) = 0;
    virtual void repaintNow(HWND hwnd, const RECT* area) = 0;
    virtual void progressMoved(HWND hwnd) = 0;
    // The chosen command of a popup menu of choices at a screen point; 0 when dismissed.
    virtual UINT popupMenu(HWND hwnd, const std::vector<platform::testing::MenuChoice>& choices,
                           POINT at) = 0;

    // Painting in a running paint.
    virtual void fillClient(HWND hwnd, NativePainter* painter, COLORREF color) = 0;
    virtual void drawIcon(NativePainter* painter, int x, int y, HICON icon, int size) = 0;

    // Drawing objects: a font's face; a bitmap's pixels (null when they cannot be decoded); an
    // icon's images; the images of a list added from a bitmap strip.
    virtual std::unique_ptr<NativeObject> createFont(const LOGFONTW& logFont) = 0;
    virtual SIZE baseUnitsOf(const NativeObject& font) = 0;
    virtual std::unique_ptr<NativeObject> decodeBitmap(platform::ImageBytes bytes, int& width,
                                                       int& height) = 0;
    virtual std::unique_ptr<NativeObject> decodeIcon(std::span<const platform::ImageBytes> images) = 0;
    virtual void addImages(ImageListData& list, const NativeObject& bitmap, COLORREF mask) = 0;

    // The list view in report view.
    virtual void listSetImages(HWND hwnd, std::shared_ptr<ImageListData> images) = 0;
    virtual int listInsertColumn(HWND hwnd, int nCol, const LVCOLUMNW& column) = 0;
    virtual int listColumnWidth(HWND hwnd, int nCol) = 0;
    virtual int listInsertItem(HWND hwnd, const LVITEMW& item) = 0;
    virtual bool listItemRect(HWND hwnd, int nItem, RECT& rect) = 0;
    virtual bool listSetItem(HWND hwnd, const LVITEMW& item) = 0;
    virtual bool listGetItem(HWND hwnd, LVITEMW& item) = 0;
    virtual std::u16string listItemText(HWND hwnd, int nItem, int nSubItem) = 0;
    virtual int listItemCount(HWND hwnd) = 0;

    // Message windows: the result once a button ended it; a command of its window procedure.
    virtual std::optional<int> messageResult(HWND hwnd) = 0;
    virtual void messageCommand(HWND hwnd, UINT message, WPARAM wParam) = 0;

    // Input and read-outs for tests.
    virtual void pressCloseBox(HWND hwnd) = 0;
    virtual void rightClick(HWND hwnd, POINT clientPoint) = 0;
    virtual void typeKey(HWND hwnd, UINT virtualKey, bool shift) = 0;
    virtual bool renderToPng(HWND hwnd, const std::string& path) = 0;
    virtual platform::testing::FontInfo fontInfo(HWND hwnd) = 0;
    virtual platform::testing::MessageWindowContent describeMessage(HWND hwnd) = 0;
};

// The one entry of the backend module: the backend, calling back through host.
inline constexpr const char* kWindowBackendEntry = "fennickWindowBackend";
using WindowBackendEntry = WindowBackend* (*)(WindowHost* host);

} // namespace platform::ui
