// The window backend's window operations: text, state, geometry, painting, the popup menu.
#include "platform/ui/qt/QtBackend.h"

#include "platform/ui/qt/ControlWidgets.h"
#include "platform/ui/qt/PaintPacer.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>

namespace platform::ui {

namespace {

// The widget that paints a part of the client area, and that part in its coordinates: a list's
// items lie in its viewport, inside the border and below the header.
QWidget* painterOf(HWND hwnd, QRect& area) {
    QWidget* widget = widgetOf(hwnd);
    if (auto* list = dynamic_cast<ListWidget*>(widget)) {
        // The area arrives relative to the list's contents. If these start at (1, 1) and the
        // viewport at (1, 25), the shift is (0, -24), so that row 24 of the client area becomes
        // the viewport's row 0.
        area.translate(list->contentsRect().topLeft() - list->viewport()->geometry().topLeft());
        return list->viewport();
    }
    return widget;
}

} // namespace

void QtBackend::setText(HWND hwnd, const std::u16string& shown) {
    QWidget* widget = widgetOf(hwnd);
    const QString text = QString::fromStdU16String(shown);
    // The static casts below rest on the kind alone, so each kind must keep the widget class it is
    // cast to here.
    switch (hwnd->kind) {
    case WindowKind::Dialog:
    case WindowKind::MessageBox:
        widget->setWindowTitle(text);
        break;
    case WindowKind::Static:
        // A static window may have a widget of another class, which shows no text and is left
        // alone.
        if (auto* label = dynamic_cast<LabelWidget*>(widget))
            label->setText(text);
        break;
    case WindowKind::Button:
    case WindowKind::CheckBox:
        static_cast<QAbstractButton*>(widget)->setText(text);
        break;
    case WindowKind::Edit:
        static_cast<QLineEdit*>(widget)->setText(text);
        break;
    case WindowKind::Link:
        static_cast<QLabel*>(widget)->setText(text);
        break;
    default:
        break;
    }
}

std::u16string QtBackend::editText(HWND hwnd) {
    return static_cast<QLineEdit*>(widgetOf(hwnd))->text().toStdU16String();
}

void QtBackend::setWindowIcon(HWND hwnd) {
    // Merges every size of both icons into one, from which Qt takes the best fit for each place.
    // With neither icon set, an empty one is assigned, which clears the window's own.
    QIcon combined;
    for (HICON h : {hwnd->bigIcon, hwnd->smallIcon})
        if (h != nullptr) {
            const QIcon icon = iconOf(h);
            for (const QSize& size : icon.availableSizes())
                combined.addPixmap(icon.pixmap(size));
        }
    widgetOf(hwnd)->setWindowIcon(combined);
}

bool QtBackend::setStaticIcon(HWND hwnd, HICON icon, int size) {
    auto* label = dynamic_cast<QLabel*>(widgetOf(hwnd));
    if (label == nullptr)
        return false;
    // A null icon clears the picture and still counts as success; false means only that the widget
    // is no label.
    label->setPixmap(icon != nullptr ? iconOf(icon).pixmap(size, size) : QPixmap());
    return true;
}

bool QtBackend::isChecked(HWND hwnd) {
    return static_cast<QAbstractButton*>(widgetOf(hwnd))->isChecked();
}

void QtBackend::setChecked(HWND hwnd, bool checked) {
    static_cast<QAbstractButton*>(widgetOf(hwnd))->setChecked(checked);
}

void QtBackend::click(HWND hwnd) {
    // Acts like a user's click: it toggles a check box, emits clicked and does nothing on a
    // disabled button. setChecked, in contrast, changes the state without emitting clicked.
    static_cast<QAbstractButton*>(widgetOf(hwnd))->click();
}

WCHAR QtBackend::passwordChar(HWND hwnd) {
    auto* edit = dynamic_cast<QLineEdit*>(widgetOf(hwnd));
    // Zero stands for an edit that shows its text, and for a window that is no edit at all.
    if (edit == nullptr || edit->echoMode() != QLineEdit::Password)
        return 0;
    return static_cast<WCHAR>(edit->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, edit));
}

bool QtBackend::isEnabled(HWND hwnd) {
    return widgetOf(hwnd)->isEnabled();
}

void QtBackend::setEnabled(HWND hwnd, bool enabled) {
    widgetOf(hwnd)->setEnabled(enabled);
}

bool QtBackend::isVisible(HWND hwnd) {
    return widgetOf(hwnd)->isVisible();
}

bool QtBackend::isHidden(HWND hwnd) {
    // Not the opposite of isVisible: a child that was not hidden itself, but whose parent is, is
    // neither visible nor hidden.
    return widgetOf(hwnd)->isHidden();
}

bool QtBackend::isMinimized(HWND hwnd) {
    return widgetOf(hwnd)->isMinimized();
}

void QtBackend::showWindow(HWND hwnd, int nCmdShow) {
    QWidget* widget = widgetOf(hwnd);
    switch (nCmdShow) {
    case SW_HIDE:
        widget->hide();
        break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
        widget->showMinimized();
        break;
    case SW_SHOWMAXIMIZED:
        widget->showMaximized();
        break;
    case SW_RESTORE:
        widget->showNormal();
        break;
    // Commands without a case of their own, SW_SHOW among them, simply make the widget visible.
    default:
        widget->show();
        break;
    }
}

void QtBackend::setFocus(HWND hwnd, FocusReason reason) {
    // The reason matters to the widget: a line edit, for one, selects its whole text when the
    // focus comes by Tab or Backtab.
    widgetOf(hwnd)->setFocus(reason == FocusReason::Tab       ? Qt::TabFocusReason
                             : reason == FocusReason::Backtab ? Qt::BacktabFocusReason
                                                              : Qt::OtherFocusReason);
}

RECT QtBackend::clientRect(HWND hwnd) {
    QWidget* widget = widgetOf(hwnd);
    QRect client = widget->rect();
    if (auto* list = dynamic_cast<ListWidget*>(widget)) {
        // The list's client area lies inside its border and beside a shown scroll bar.
        client = list->contentsRect();
        // With contents 198 wide and a scroll bar of 16, the client width is 182; a hidden bar
        // takes nothing off.
        if (list->verticalScrollBar()->isVisible())
            client.setWidth(client.width() - list->verticalScrollBar()->width());
    }
    return RECT{0, 0, client.width(), client.height()};
}

RECT QtBackend::windowRect(HWND hwnd) {
    QWidget* widget = widgetOf(hwnd);
    // A top-level window counts with its frame and title bar. For a child, geometry would be
    // relative to its parent, so its position is mapped to the screen.
    return toRect(widget->isWindow() ? widget->frameGeometry()
                                     : QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()));
}

RECT QtBackend::geometry(HWND hwnd) {
    return toRect(widgetOf(hwnd)->geometry());
}

void QtBackend::setGeometry(HWND hwnd, RECT rect) {
    // Right and bottom are exclusive: {10, 20, 110, 50} gives a widget 100 wide and 30 high.
    widgetOf(hwnd)->setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

POINT QtBackend::screenOrigin(HWND hwnd) {
    const QPoint at = widgetOf(hwnd)->mapToGlobal(QPoint(0, 0));
    return POINT{at.x(), at.y()};
}

void QtBackend::setFont(HWND hwnd, const NativeObject& font) {
    widgetOf(hwnd)->setFont(fontOf(font));
}

void QtBackend::invalidate(HWND hwnd, const RECT* area) {
    if (area != nullptr) {
        QRect part = toQRect(*area);
        // painterOf shifts part into the coordinates of the widget it returns, and must do so
        // before update uses it. C++17 evaluates the object expression first, and the argument is
        // passed by reference.
        painterOf(hwnd, part)->update(part);
        return;
    }
    QWidget* widget = widgetOf(hwnd);
    widget->update();
    // The viewport is a widget of its own, so updating the list would not by itself repaint its
    // items.
    if (auto* list = dynamic_cast<ListWidget*>(widget))
        list->viewport()->update();
}

void QtBackend::repaintNow(HWND hwnd, const RECT* area) {
    // Marks the area first, so that there is something to paint when the widget is handed to
    // paintSoon. A widget that is not visible is only marked.
    invalidate(hwnd, area);
    QRect part = area != nullptr ? toQRect(*area) : QRect();
    QWidget* widget = area != nullptr ? painterOf(hwnd, part) : widgetOf(hwnd);
    if (widget->isVisible())
        paintSoon(widget);
}

void QtBackend::progressMoved(HWND hwnd) {
    if (auto* widget = dynamic_cast<ProgressWidget*>(widgetOf(hwnd)))
        widget->repaintIfMoved();
}

UINT QtBackend::popupMenu(HWND hwnd, const std::vector<platform::testing::MenuChoice>& choices, POINT at) {
    QMenu popup(widgetOf(hwnd));
    for (const auto& choice : choices) {
        // Id 0 marks a separator, which cannot be picked, so 0 is free to mean that the menu was
        // dismissed.
        if (choice.id == 0) {
            popup.addSeparator();
            continue;
        }
        QAction* action = popup.addAction(QString::fromStdU16String(choice.text));
        action->setEnabled(choice.enabled);
        action->setData(choice.id);
    }
    // Blocks in an event loop of its own until the menu closes; the point is in screen
    // coordinates.
    QAction* picked = popup.exec(QPoint(at.x, at.y));
    return picked != nullptr ? picked->data().toUInt() : 0;
}

} // namespace platform::ui
