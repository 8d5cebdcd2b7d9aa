/*
 * Gives each kind of window its default answer to a message and carries out the text, click and
 * repaint operations behind those answers. defaultWindowProc picks by message and hands the longer
 * cases to helpers, some of which send further messages: a close command becomes WM_CLOSE and then
 * the dialog's Cancel command. Colours are asked of the dialog with WM_CTLCOLORxxx and fall back
 * on defaultColorAnswer. The state lives in the window object, and the backend is called here only
 * for a window that has a widget, so a windowless run works on the stored data.
 */
#include "platform/ui/core/DefaultProc.h"

#include "platform/ui/Dc.h"
#include "platform/ui/core/Application.h"
#include "platform/ui/core/GdiObjects.h"
#include "platform/ui/core/LinkMarkup.h"
#include "platform/ui/core/MessageLoop.h"
#include "platform/ui/core/MessageWindow.h"

#include <algorithm>
#include <cstring>

namespace platform::ui {

namespace {

// Callers must check for a widget first: a windowless run has no backend, and the pointer is
// dereferenced unchecked.
WindowBackend& backend() {
    return *loadedBackend();
}

// Fills the face of a dialog with the brush its WM_CTLCOLORDLG answer gives.
void eraseFace(HWND hwnd, HDC__* dc) {
    if (dc == nullptr || dc->painter == nullptr)
        return;
    // The handler gets a copy of the context with a wrapper of its own, so colours it sets while
    // answering do not change the caller's context.
    CDC wrapper;
    HDC__ context = *dc;
    context.wrapper = &wrapper;
    wrapper.m_hDC = &context;
    auto brush = reinterpret_cast<HBRUSH>(SendMessageW(
        hwnd, WM_CTLCOLORDLG, reinterpret_cast<WPARAM>(&context), reinterpret_cast<LPARAM>(hwnd)));
    // An answer that names no live object, 0 included, is replaced by the default face brush, so
    // brush can be dereferenced below.
    if (!isLiveGdiObject(brush))
        brush = defaultColorAnswer(WM_CTLCOLORDLG, &context);
    if (hasWidget(hwnd))
        backend().fillClient(hwnd, dc->painter, brush->color);
}

// Painting a dialog means erasing it: a context around the window's current painter is sent
// through WM_ERASEBKGND, which lets the dialog's own handler draw the background instead. Without
// a painter eraseFace draws nothing. The context lives on this stack, so a handler must not keep
// its handle.
LRESULT paintDialog(HWND hwnd) {
    HDC__ dc;
    CDC wrapper;
    dc.wrapper = &wrapper;
    wrapper.m_hDC = &dc;
    dc.hwnd = hwnd;
    dc.painter = hwnd->painter;
    SendMessageW(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(&dc), 0);
    return 0;
}

void systemCommand(HWND hwnd, WPARAM command) {
    const bool widget = hasWidget(hwnd);
    // The low four bits are masked off before the comparison, so 0xF063 is handled as SC_CLOSE
    // (0xF060).
    switch (command & 0xFFF0) {
    case SC_CLOSE:
        SendMessageW(hwnd, WM_CLOSE, 0, 0);
        break;
    case SC_KEYMENU:
        if (widget)
            showSystemMenu(hwnd, backend().screenOrigin(hwnd));
        break;
    case SC_MINIMIZE:
        if (widget)
            backend().showWindow(hwnd, SW_MINIMIZE);
        break;
    case SC_MAXIMIZE:
        if (widget && (hwnd->style & WS_MAXIMIZEBOX))
            backend().showWindow(hwnd, SW_SHOWMAXIMIZED);
        break;
    case SC_RESTORE:
        if (widget)
            backend().showWindow(hwnd, SW_RESTORE);
        break;
    default:
        break; // moving and sizing belong to the window manager
    }
}

// The close command of a dialog is its Cancel command, unless a Cancel button exists and is disabled.
void closeDialog(HWND hwnd) {
    HWND cancel = childById(hwnd, IDCANCEL);
    if (cancel != nullptr && !windowEnabled(cancel))
        return;
    // Without a Cancel button the command is still sent, with 0 in place of the control's handle.
    SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
}

// System key presses act on the top-level window: Alt+F4 closes it, Alt+Space opens its menu, and
// others end here with 0. Enter or Space on a link control activates its first link, index 0. The
// remaining key messages, WM_SYSKEYUP among them, go to deliverKeyMessage unless the window is a
// dialog.
LRESULT keyDefault(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SYSKEYDOWN) {
        HWND top = topLevelOf(hwnd);
        if (wParam == VK_F4)
            return SendMessageW(top, WM_SYSCOMMAND, SC_CLOSE, 0);
        if (wParam == VK_SPACE)
            return SendMessageW(top, WM_SYSCOMMAND, SC_KEYMENU, VK_SPACE);
        return 0;
    }
    if (hwnd->kind == WindowKind::Link && message == WM_KEYDOWN &&
        (wParam == VK_RETURN || wParam == VK_SPACE)) {
        clickLink(hwnd, 0);
        return 0;
    }
    if (hwnd->kind != WindowKind::Dialog)
        deliverKeyMessage(hwnd, message, wParam, lParam);
    return 0;
}

// The window text as the window shows it: what an edit holds, else the text as set.
std::u16string currentText(HWND hwnd) {
    return hwnd->kind == WindowKind::Edit && hwnd->widget ? backend().editText(hwnd) : hwnd->text;
}

// capacity counts the closing zero: with room for 4, "Hello" is copied as "Hel" and a zero, and
// the result is 3. Without a buffer or any room nothing is written and the result is 0.
LRESULT copyText(HWND hwnd, WPARAM capacity, LPARAM buffer) {
    if (buffer == 0 || capacity == 0)
        return 0;
    const std::u16string text = currentText(hwnd);
    const std::size_t n = std::min<std::size_t>(text.size(), capacity - 1);
    auto* out = reinterpret_cast<WCHAR*>(buffer);
    std::copy_n(text.data(), n, out);
    out[n] = 0;
    return static_cast<LRESULT>(n);
}

// Returns the icon that was set before. A value of which other than ICON_BIG selects the small
// icon.
LRESULT setIcon(HWND hwnd, WPARAM which, LPARAM icon) {
    HICON& slot = which == ICON_BIG ? hwnd->bigIcon : hwnd->smallIcon;
    HICON previous = slot;
    slot = reinterpret_cast<HICON>(icon);
    if (hasWidget(hwnd))
        backend().setWindowIcon(hwnd);
    return reinterpret_cast<LRESULT>(previous);
}

// The colour message a control sends while it paints, 0 for controls that draw themselves.
UINT colorMessageOf(HWND hwnd) {
    switch (hwnd->kind) {
    case WindowKind::Button:
        return WM_CTLCOLORBTN;
    case WindowKind::Edit:
        // Read-only and disabled edits paint as statics.
        return (windowEnabled(hwnd) && (hwnd->style & ES_READONLY) == 0) ? WM_CTLCOLOREDIT
                                                                         : WM_CTLCOLORSTATIC;
    case WindowKind::Static:
    case WindowKind::CheckBox:
    case WindowKind::Link:
        return WM_CTLCOLORSTATIC;
    default:
        return 0;
    }
}

// The text a control shows for its window text: "&" marks a mnemonic (hidden), "&&" is an "&".
std::u16string displayText(const std::u16string& text, bool prefix) {
    std::u16string shown;
    shown.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // Of a CR LF pair only the line feed is kept; a CR that stands alone stays in the text.
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            continue;
        // With prefix set, "&Save && E&xit" becomes "Save & Exit": a single mark is dropped, also
        // at the end of the text, and a pair gives one "&".
        if (prefix && c == u'&') {
            if (i + 1 < text.size() && text[i + 1] == u'&')
                shown += text[++i];
            continue;
        }
        shown += c;
    }
    return shown;
}

// What the widget of hwnd's kind shows for text: a caption, a label or button text, a link's
// rich text. Nothing for the kinds that show no text.
bool shownText(HWND hwnd, const std::u16string& text, std::u16string& shown) {
    switch (hwnd->kind) {
    case WindowKind::Dialog:
    case WindowKind::MessageBox:
    case WindowKind::Edit:
        shown = text;
        return true;
    case WindowKind::Static:
        shown = displayText(text, (hwnd->style & SS_NOPREFIX) == 0);
        return true;
    // Single marks are stripped first, then each "&" that is left is doubled for the widget:
    // "&Save" gives "Save", and "R&&D" becomes "R&D" and then "R&&D" again.
    case WindowKind::Button:
    case WindowKind::CheckBox: {
        // "&" marks are not shortcuts here: the dialog's keyboard handling owns the keys.
        for (char16_t c : displayText(text, true))
            shown += c == u'&' ? std::u16string(u"&&") : std::u16string(1, c);
        return true;
    }
    case WindowKind::Link:
        shown = linkRichText(text);
        return true;
    default:
        return false;
    }
}

} // namespace

// A null dc still gets its brush; only the colours are skipped. The brush is the shared system
// one, so DeleteObject leaves it alive.
HBRUSH defaultColorAnswer(UINT message, HDC__* dc) {
    const bool edit = message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX;
    const int face = edit ? COLOR_WINDOW : COLOR_3DFACE;
    if (dc != nullptr) {
        dc->textColor = GetSysColor(COLOR_WINDOWTEXT);
        dc->bkColor = GetSysColor(face);
    }
    return GetSysColorBrush(face);
}

ControlPaint prepareControlPaint(HWND hwnd) {
    ControlPaint paint;
    if (!isLiveWindow(hwnd))
        return paint;
    paint.live = true;
    // The paint is recorded before the parent is asked, so it also counts for kinds that have no
    // colour message and return early.
    ++hwnd->paints;
    hwnd->invalidated = false;
    hwnd->paintedText = hwnd->text;
    const UINT message = colorMessageOf(hwnd);
    if (message == 0 || hwnd->parent == nullptr)
        return paint;

    // This context has no painter: the parent's handler can set colours in it but draws nothing
    // through it, and its handle ends with this call.
    HDC__ context;
    CDC dc;
    dc.m_hDC = &context;
    context.wrapper = &dc;
    context.hwnd = hwnd;
    auto brush = reinterpret_cast<HBRUSH>(SendMessageW(
        hwnd->parent, message, reinterpret_cast<WPARAM>(&context), reinterpret_cast<LPARAM>(hwnd)));
    if (!isLiveGdiObject(brush))
        brush = defaultColorAnswer(message, &context);
    // Read only after the answer, because the handler sets the text colour and background mode in
    // the context while it answers.
    hwnd->lastColors = {context.textColor, brush->color, context.bkMode == TRANSPARENT};
    hwnd->lastTextBackground = context.bkColor;
    paint.colored = true;
    paint.text = context.textColor;
    paint.brush = brush->color;
    return paint;
}

LRESULT defaultWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // A handle that names no live window gets 0 for every message and is not dereferenced.
    if (!isLiveWindow(hwnd))
        return 0;
    if (hwnd->kind == WindowKind::MessageBox)
        return messageWindowProc(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_SETTEXT:
        setWindowText(hwnd, lParam != 0 ? reinterpret_cast<LPCWSTR>(lParam) : u"");
        return TRUE;
    case WM_GETTEXT:
        return copyText(hwnd, wParam, lParam);
    // The closing zero is not counted, so a buffer for WM_GETTEXT needs one character more than
    // this.
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(currentText(hwnd).size());
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        return reinterpret_cast<LRESULT>(defaultColorAnswer(message, reinterpret_cast<HDC__*>(wParam)));
    case WM_PAINT:
        return hwnd->kind == WindowKind::Dialog ? paintDialog(hwnd) : 0;
    case WM_ERASEBKGND:
    case WM_ICONERASEBKGND:
        eraseFace(hwnd, reinterpret_cast<HDC__*>(wParam));
        return TRUE;
    case WM_SYSCOMMAND:
        systemCommand(hwnd, wParam);
        return 0;
    case WM_CLOSE:
        if (hwnd->kind == WindowKind::Dialog)
            closeDialog(hwnd);
        return 0;
    case WM_CONTEXTMENU:
        // A child hands the request to its parent, and so on up to the top-level window, which
        // shows its menu only if it has WS_SYSMENU.
        if (!hwnd->isTopLevel())
            return SendMessageW(hwnd->parent, WM_CONTEXTMENU, wParam, lParam);
        // The two halves of lParam are signed 16-bit screen coordinates: 0xFFF6 must become -10,
        // not 65526, for a position left of the main screen.
        if (hwnd->style & WS_SYSMENU)
            showSystemMenu(hwnd,
                           POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
        return 0;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
        return keyDefault(hwnd, message, wParam, lParam);
    case WM_SETICON:
        return setIcon(hwnd, wParam, lParam);
    case BM_CLICK:
        clickButton(hwnd);
        return 0;
    case BM_GETCHECK:
        if (hwnd->kind != WindowKind::CheckBox)
            return BST_UNCHECKED;
        // Without a widget the stored state is the answer. With one the widget is asked, because
        // clickButton leaves data.check alone in that case.
        if (!hwnd->widget)
            return hwnd->data.check;
        return backend().isChecked(hwnd) ? BST_CHECKED : BST_UNCHECKED;
    case BM_SETCHECK:
        if (hwnd->kind != WindowKind::CheckBox)
            return 0;
        // A value other than BST_CHECKED counts as unchecked, so no third state is kept.
        hwnd->data.check = wParam == BST_CHECKED ? BST_CHECKED : BST_UNCHECKED;
        if (hwnd->widget) {
            backend().setChecked(hwnd, wParam == BST_CHECKED);
            repaintNow(hwnd);
        }
        return 0;
    case WM_INITDIALOG:
        return TRUE;
    default:
        return 0;
    }
}

void setWindowText(HWND hwnd, const std::u16string& text) {
    if (!isLiveWindow(hwnd))
        return;
    // A label that keeps its text looks the same: painting it again would only cost time.
    if (hwnd->kind == WindowKind::Static && hwnd->text == text && hwnd->widget && backend().isVisible(hwnd))
        return;
    // Stored as given, with "&" marks and link markup: clickLink parses this text again, and only
    // the form made by shownText goes to the widget.
    hwnd->text = text;
    if (hwnd->widget == nullptr)
        return;
    std::u16string shown;
    if (shownText(hwnd, text, shown))
        backend().setText(hwnd, shown);
    if (!hwnd->isTopLevel())
        repaintNow(hwnd);
}

void clickButton(HWND hwnd) {
    if (!isLiveWindow(hwnd) || (hwnd->kind != WindowKind::Button && hwnd->kind != WindowKind::CheckBox))
        return;
    // The widget's click does the toggling and tells the dialog itself. Going on from here as well
    // would do both twice.
    if (hwnd->widget) {
        backend().click(hwnd);
        return;
    }
    // As the widget's click: nothing while disabled, an automatic box toggles, the dialog is told.
    if (!windowEnabled(hwnd))
        return;
    // Toggled before the command is sent, so a handler that asks with BM_GETCHECK already gets the
    // new state.
    if (hwnd->kind == WindowKind::CheckBox && (hwnd->style & BS_TYPEMASK) == BS_AUTOCHECKBOX)
        hwnd->data.check = hwnd->data.check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
    SendMessageW(hwnd->parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(hwnd->id), BN_CLICKED),
                 reinterpret_cast<LPARAM>(hwnd));
}

void clickLink(HWND hwnd, int iLink) {
    if (!isLiveWindow(hwnd) || hwnd->kind != WindowKind::Link || hwnd->parent == nullptr)
        return;
    // Starts zeroed, and the copies below stop one character short of each array, so both strings
    // stay closed by a zero. If no link has index iLink, both stay empty and the parent is still
    // told.
    NMLINK notice{};
    notice.hdr.hwndFrom = hwnd;
    notice.hdr.idFrom = static_cast<UINT_PTR>(hwnd->id);
    notice.hdr.code = NM_CLICK;
    notice.item.iLink = iLink;
    for (const auto& part : parseLinkMarkup(hwnd->text)) {
        if (!part.isLink || part.linkIndex != iLink)
            continue;
        std::copy_n(part.id.data(), std::min<std::size_t>(part.id.size(), MAX_LINKID_TEXT - 1),
                    notice.item.szID);
        std::copy_n(part.url.data(), std::min<std::size_t>(part.url.size(), L_MAX_URL_LENGTH - 1),
                    notice.item.szUrl);
    }
    SendMessageW(hwnd->parent, WM_NOTIFY, static_cast<WPARAM>(hwnd->id), reinterpret_cast<LPARAM>(&notice));
}

void repaintNow(HWND hwnd, const RECT* area) {
    if (!hasWidget(hwnd))
        return;
    // Marked before the backend is called, because a paint may run inside that call and
    // prepareControlPaint clears the mark. The other order would leave a freshly painted window
    // marked.
    hwnd->invalidated = true;
    backend().repaintNow(hwnd, area);
}

void invalidate(HWND hwnd, const RECT* area) {
    if (!hasWidget(hwnd))
        return;
    hwnd->invalidated = true;
    backend().invalidate(hwnd, area);
}

} // namespace platform::ui
