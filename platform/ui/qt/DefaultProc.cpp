/*
 * Gives window messages their default behaviour: defaultWindowProc chooses by message and window
 * kind, and message boxes go to a procedure of their own. Larger actions are chains of further
 * messages, so a dialog can step in at each stage: SC_CLOSE sends WM_CLOSE, which sends the
 * IDCANCEL command; WM_PAINT sends WM_ERASEBKGND, which asks for a brush with WM_CTLCOLORDLG. The
 * functions below it set texts, click and repaint; with a widget they work through Qt, without one
 * they use the data in the window object.
 */
#include "platform/ui/qt/DefaultProc.h"

#include "platform/ui/Dc.h"
#include "platform/ui/qt/ControlWidgets.h"
#include "platform/ui/qt/GdiObjects.h"
#include "platform/ui/qt/LinkMarkup.h"
#include "platform/ui/qt/MessageLoop.h"
#include "platform/ui/qt/MessageWindow.h"
#include "platform/ui/qt/PaintPacer.h"

#include <QAbstractButton>
#include <QLineEdit>

#include <algorithm>
#include <cstring>

namespace platform::ui {

namespace {

// Fills the face of a dialog with the brush its WM_CTLCOLORDLG answer gives.
void eraseFace(HWND hwnd, HDC__* dc) {
    // Outside a paint event there is no painter, and nothing can be filled.
    if (dc == nullptr || dc->painter == nullptr)
        return;
    CDC wrapper;
    // The colour message gets a copy of the context with a wrapper of its own, so text and
    // background colours set by the handler do not reach the caller's context.
    HDC__ context = *dc;
    context.wrapper = &wrapper;
    wrapper.m_hDC = &context;
    auto brush = reinterpret_cast<HBRUSH>(SendMessageW(
        hwnd, WM_CTLCOLORDLG, reinterpret_cast<WPARAM>(&context), reinterpret_cast<LPARAM>(hwnd)));
    // The answer may be null or a brush already deleted; the default face brush then takes its
    // place, so brush->color can be read below.
    if (!isLiveGdiObject(brush))
        brush = defaultColorAnswer(WM_CTLCOLORDLG, &context);
    if (QWidget* widget = widgetOf(hwnd))
        dc->painter->fillRect(widget->rect(), toQColor(brush->color));
}

LRESULT paintDialog(HWND hwnd) {
    HDC__ dc;
    CDC wrapper;
    dc.wrapper = &wrapper;
    wrapper.m_hDC = &dc;
    dc.hwnd = hwnd;
    // Borrowed from DialogWidget::paintEvent, which sets it for the length of WM_PAINT. It is null
    // when the message comes from elsewhere, and eraseFace then draws nothing.
    dc.painter = hwnd->painter;
    SendMessageW(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(&dc), 0);
    return 0;
}

void systemCommand(HWND hwnd, WPARAM command) {
    QWidget* widget = widgetOf(hwnd);
    // The low four bits are not part of the command: 0xF063 still means SC_CLOSE, 0xF060.
    switch (command & 0xFFF0) {
    case SC_CLOSE:
        SendMessageW(hwnd, WM_CLOSE, 0, 0);
        break;
    case SC_KEYMENU:
        if (widget != nullptr)
            showSystemMenu(hwnd, widget->mapToGlobal(QPoint(0, 0)));
        break;
    case SC_MINIMIZE:
        if (widget != nullptr)
            widget->showMinimized();
        break;
    case SC_MAXIMIZE:
        if (widget != nullptr && (hwnd->style & WS_MAXIMIZEBOX))
            widget->showMaximized();
        break;
    case SC_RESTORE:
        if (widget != nullptr)
            widget->showNormal();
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
    // A dialog without a Cancel button gets the command too, with a null control handle.
    SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
}

LRESULT keyDefault(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SYSKEYDOWN) {
        // Alt+F4 and Alt+Space concern the whole dialog, whichever control has the focus. Other
        // Alt key presses stop here and do not reach the control.
        HWND top = topLevelOf(hwnd);
        if (wParam == VK_F4)
            return SendMessageW(top, WM_SYSCOMMAND, SC_CLOSE, 0);
        if (wParam == VK_SPACE)
            return SendMessageW(top, WM_SYSCOMMAND, SC_KEYMENU, VK_SPACE);
        return 0;
    }
    if (hwnd->kind == WindowKind::Link && message == WM_KEYDOWN &&
        (wParam == VK_RETURN || wParam == VK_SPACE)) {
        // The keyboard has no point to tell links apart, so it activates the first one, index 0.
        clickLink(hwnd, 0);
        return 0;
    }
    // Keys that arrive at a dialog itself have no control to go to and end here.
    if (hwnd->kind != WindowKind::Dialog)
        deliverKeyMessage(hwnd, message, wParam, lParam);
    return 0;
}

LRESULT copyText(HWND hwnd, WPARAM capacity, LPARAM buffer) {
    // A capacity of 0 must stop here, because capacity - 1 below would wrap round to a huge count.
    if (buffer == 0 || capacity == 0)
        return 0;
    // What the user types lands in the Qt widget, so an edit that has one is asked for its text
    // instead of the window object.
    const std::u16string text = hwnd->kind == WindowKind::Edit && hwnd->widget
                                    ? static_cast<QLineEdit*>(hwnd->widget.data())->text().toStdU16String()
                                    : hwnd->text;
    // The capacity includes the closing zero: with 5 for "Cancel", four characters are copied,
    // out[4] becomes 0 and the result is 4.
    const std::size_t n = std::min<std::size_t>(text.size(), capacity - 1);
    auto* out = reinterpret_cast<WCHAR*>(buffer);
    std::copy_n(text.data(), n, out);
    out[n] = 0;
    return static_cast<LRESULT>(n);
}

LRESULT setIcon(HWND hwnd, WPARAM which, LPARAM icon) {
    // Any value other than ICON_BIG means the small icon. The slot is replaced even without a
    // widget, and the old handle goes back to the caller, not freed here.
    HICON& slot = which == ICON_BIG ? hwnd->bigIcon : hwnd->smallIcon;
    HICON previous = slot;
    slot = reinterpret_cast<HICON>(icon);
    QWidget* widget = widgetOf(hwnd);
    if (widget == nullptr)
        return reinterpret_cast<LRESULT>(previous);
    // Both icons are merged with all their sizes into one, since Qt takes a single window icon and
    // picks the size it needs from it.
    QIcon combined;
    for (HICON h : {hwnd->bigIcon, hwnd->smallIcon})
        if (h != nullptr)
            for (const QSize& size : h->icon.availableSizes())
                combined.addPixmap(h->icon.pixmap(size));
    widget->setWindowIcon(combined);
    return reinterpret_cast<LRESULT>(previous);
}

} // namespace

// Answers in two ways: the brush is returned, and the text and background colours are set in the
// context when there is one. Edits and lists get the window colour, the rest the dialog face
// colour.
HBRUSH defaultColorAnswer(UINT message, HDC__* dc) {
    const bool edit = message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX;
    const int face = edit ? COLOR_WINDOW : COLOR_3DFACE;
    if (dc != nullptr) {
        dc->textColor = GetSysColor(COLOR_WINDOWTEXT);
        dc->bkColor = GetSysColor(face);
    }
    return GetSysColorBrush(face);
}

LRESULT defaultWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // A handle may have died before its message arrives; such a message counts as handled with 0.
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
    case WM_GETTEXTLENGTH: {
        if (hwnd->kind == WindowKind::Edit && hwnd->widget)
            return static_cast<QLineEdit*>(hwnd->widget.data())->text().size();
        return static_cast<LRESULT>(hwnd->text.size());
    }
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        return reinterpret_cast<LRESULT>(defaultColorAnswer(message, reinterpret_cast<HDC__*>(wParam)));
    case WM_PAINT:
        // Controls are painted by their Qt widgets, so only a dialog draws through this message.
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
        // A control hands the click to its parent until a top-level window is reached, which shows
        // the system menu if it has one.
        if (!hwnd->isTopLevel())
            return SendMessageW(hwnd->parent, WM_CONTEXTMENU, wParam, lParam);
        if (hwnd->style & WS_SYSMENU)
            showSystemMenu(hwnd,
                           QPoint(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))));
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
        // With a widget the box itself holds the state, as the user's clicks toggle it there;
        // data.check serves boxes without one.
        if (!hwnd->widget)
            return hwnd->data.check;
        return static_cast<QAbstractButton*>(hwnd->widget.data())->isChecked() ? BST_CHECKED : BST_UNCHECKED;
    case BM_SETCHECK:
        if (hwnd->kind != WindowKind::CheckBox)
            return 0;
        // There are two states only: any value other than BST_CHECKED is stored as BST_UNCHECKED.
        hwnd->data.check = wParam == BST_CHECKED ? BST_CHECKED : BST_UNCHECKED;
        if (hwnd->widget) {
            static_cast<QAbstractButton*>(hwnd->widget.data())->setChecked(wParam == BST_CHECKED);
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
    if (hwnd->kind == WindowKind::Static && hwnd->text == text && hwnd->widget && hwnd->widget->isVisible())
        return;
    // Kept raw, with its "&" marks and link markup, because clickLink parses it again later; the
    // widget gets a form made for display.
    hwnd->text = text;
    QWidget* widget = hwnd->widget.data();
    if (widget == nullptr)
        return;
    const QString plain = QString::fromStdU16String(text);
    switch (hwnd->kind) {
    case WindowKind::Dialog:
    case WindowKind::MessageBox:
        // A title lies outside the client area, so these kinds return without the repaint at the
        // end.
        widget->setWindowTitle(plain);
        return;
    case WindowKind::Static:
        // Frames and icons are of kind Static too, but are not LabelWidgets; the cast gives null
        // and they show no text.
        if (auto* label = dynamic_cast<LabelWidget*>(widget))
            label->setText(displayText(text, (hwnd->style & SS_NOPREFIX) == 0));
        break;
    case WindowKind::Button:
    case WindowKind::CheckBox: {
        // "&" marks are not shortcuts here: the dialog's keyboard handling owns the keys.
        QString shown = displayText(text, true);
        // Qt would take a single "&" as a shortcut mark. One still in the shown text, as in "R&D",
        // is doubled to "R&&D", which Qt draws as "R&D".
        static_cast<QAbstractButton*>(widget)->setText(shown.replace(u'&', QStringLiteral("&&")));
        break;
    }
    case WindowKind::Edit:
        static_cast<QLineEdit*>(widget)->setText(plain);
        break;
    case WindowKind::Link:
        static_cast<QLabel*>(widget)->setText(linkRichText(text));
        break;
    default:
        break;
    }
    repaintNow(hwnd);
}

void clickButton(HWND hwnd) {
    if (!isLiveWindow(hwnd) || (hwnd->kind != WindowKind::Button && hwnd->kind != WindowKind::CheckBox))
        return;
    if (hwnd->widget) {
        static_cast<QAbstractButton*>(hwnd->widget.data())->click();
        return;
    }
    // As the widget's click: nothing while disabled, an automatic box toggles, the dialog is told.
    if (!windowEnabled(hwnd))
        return;
    // Toggled before the dialog is told, so its handler already reads the new state. A box without
    // the automatic style is left for the dialog to change.
    if (hwnd->kind == WindowKind::CheckBox && (hwnd->style & BS_TYPEMASK) == BS_AUTOCHECKBOX)
        hwnd->data.check = hwnd->data.check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
    SendMessageW(hwnd->parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(hwnd->id), BN_CLICKED),
                 reinterpret_cast<LPARAM>(hwnd));
}

void clickLink(HWND hwnd, int iLink) {
    if (!isLiveWindow(hwnd) || hwnd->kind != WindowKind::Link || hwnd->parent == nullptr)
        return;
    // Zeroed at the start, so the copies below, each at least one character shorter than its
    // array, end with a zero. It can live on the stack because SendMessageW returns after the
    // handler is done.
    NMLINK notice{};
    notice.hdr.hwndFrom = hwnd;
    notice.hdr.idFrom = static_cast<UINT_PTR>(hwnd->id);
    notice.hdr.code = NM_CLICK;
    notice.item.iLink = iLink;
    // When no link has the index iLink, the notification still goes out, with the id and the URL
    // left empty.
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

void repaintNow(HWND hwnd) {
    QWidget* widget = widgetOf(hwnd);
    if (widget == nullptr)
        return;
    invalidate(hwnd);
    // A hidden widget is only marked; it is painted when it is shown.
    if (widget->isVisible())
        paintSoon(widget);
}

void invalidate(HWND hwnd) {
    QWidget* widget = widgetOf(hwnd);
    if (widget == nullptr)
        return;
    hwnd->invalidated = true;
    widget->update();
    // A list draws its items in the viewport, a child widget that an update of the list itself
    // does not cover.
    if (auto* list = dynamic_cast<ListWidget*>(widget))
        list->viewport()->update();
}

namespace {

// The widget that paints a part of the client area, and that part in its coordinates: a list's
// items lie in its viewport, inside the border and below the header.
QWidget* painterOf(HWND hwnd, QRect& area) {
    QWidget* widget = widgetOf(hwnd);
    if (auto* list = dynamic_cast<ListWidget*>(widget)) {
        // Client coordinates start at the corner inside the border, viewport coordinates below the
        // header. With contents at (1, 1) and the viewport at (1, 25) the area moves by (0, -24),
        // so client y 30 becomes 6.
        area.translate(list->contentsRect().topLeft() - list->viewport()->geometry().topLeft());
        return list->viewport();
    }
    return widget;
}

} // namespace

void repaintNow(HWND hwnd, const QRect& client) {
    QRect area = client;
    QWidget* widget = painterOf(hwnd, area);
    if (widget == nullptr)
        return;
    // Gets the untranslated rectangle, because invalidate translates it itself; passing area would
    // shift a list's part twice.
    invalidate(hwnd, client);
    if (widget->isVisible())
        paintSoon(widget);
}

void invalidate(HWND hwnd, const QRect& client) {
    QRect area = client;
    QWidget* widget = painterOf(hwnd, area);
    if (widget == nullptr)
        return;
    // The flag covers the whole window, though only the given part is scheduled for painting.
    hwnd->invalidated = true;
    widget->update(area);
}

} // namespace platform::ui
