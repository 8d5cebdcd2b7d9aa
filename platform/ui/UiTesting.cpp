#include "platform/ui/UiTesting.h"

#include "platform/ui/qt/Application.h"
#include "platform/ui/qt/DialogBuilder.h"
#include "platform/ui/qt/GdiObjects.h"
#include "platform/ui/qt/MessageLoop.h"
#include "platform/ui/qt/MessageWindow.h"
#include "platform/ui/qt/SystemMenu.h"
#include "platform/ui/qt/WindowObject.h"

#include "platform/ui/qt/Keys.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFontInfo>
#include <QKeyEvent>
#include <QPainter>

namespace platform::ui {
DWORD& registeredClasses();
}

namespace platform::testing {

using namespace platform::ui;

void setMessageAnswerer(std::function<int(const ShownMessage&)> answerer) {
    ui::setMessageAnswerer(std::move(answerer));
}

void setModalWindowHook(std::function<void(HWND)> hook) {
    setModalHook(std::move(hook));
}

void setModalDeadline(int milliseconds) {
    setDeadline(milliseconds);
}

int modalDeadlinesExpired() {
    return deadlinesExpired();
}

void setPopupMenuChooser(std::function<UINT(HWND, const std::vector<MenuChoice>&)> chooser) {
    setMenuChooser(std::move(chooser));
}

void pressCloseBox(HWND hWnd) {
    if (QWidget* widget = widgetOf(hWnd))
        widget->close();
    else if (isLiveWindow(hWnd) && hWnd->isTopLevel())
        PostMessageW(hWnd, WM_SYSCOMMAND, SC_CLOSE, 0); // as the dialog's close box posts it
}

void rightClick(HWND hWnd, POINT clientPoint) {
    QWidget* window = widgetOf(hWnd);
    if (window == nullptr)
        return;
    const QPoint at(clientPoint.x, clientPoint.y);
    QWidget* target = window->childAt(at); // skips the controls that let clicks through
    if (target == nullptr)
        target = window;
    QContextMenuEvent event(QContextMenuEvent::Mouse, target->mapFrom(window, at), window->mapToGlobal(at));
    QCoreApplication::sendEvent(target, &event);
}

void typeKey(HWND hWnd, UINT virtualKey, bool shift) {
    if (isLiveWindow(hWnd) && !hWnd->widget) {
        // The key messages the input path would queue for the key.
        for (UINT message : {WM_KEYDOWN, WM_KEYUP}) {
            QueuedMessage queued;
            queued.msg =
                MSG{hWnd, message, virtualKey, message == WM_KEYUP ? LPARAM(0xC0000001) : 1, 0, {0, 0}};
            queued.modifiers = shift ? Qt::ShiftModifier : Qt::NoModifier;
            postMessage(std::move(queued));
        }
        return;
    }
    QWidget* widget = widgetOf(hWnd);
    if (widget == nullptr)
        return;
    const Qt::KeyboardModifiers mods = shift ? Qt::ShiftModifier : Qt::NoModifier;
    int key = qtKeyOf(virtualKey);
    if (shift && key == Qt::Key_Tab)
        key = Qt::Key_Backtab;
    QString text = textOfVirtualKey(virtualKey);
    if (shift)
        text = text.toUpper();
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QCoreApplication::sendEvent(widget, &press);
    QCoreApplication::sendEvent(widget, &release);
}

namespace {

// A caption bar as a window manager would draw it, so that pictures show title and icon.
QImage withCaption(QWidget* widget, const QPixmap& client) {
    constexpr int caption = 28;
    QImage picture(client.width() + 2, client.height() + caption + 1, QImage::Format_RGB32);
    picture.fill(QColor(112, 112, 112));
    QPainter painter(&picture);
    painter.fillRect(1, 1, client.width(), caption - 1, QColor(255, 255, 255));
    int textLeft = 8;
    const QIcon icon = widget->windowIcon();
    if (!icon.isNull() && !icon.availableSizes().isEmpty()) {
        painter.drawPixmap(8, (caption - 16) / 2 + 1, icon.pixmap(16, 16));
        textLeft = 30;
    }
    QFont font = widget->font();
    font.setPixelSize(12);
    painter.setFont(font);
    painter.setPen(QColor(0, 0, 0));
    painter.drawText(QRect(textLeft, 1, client.width() - textLeft - 40, caption - 1), Qt::AlignVCenter,
                     widget->windowTitle());
    painter.drawText(QRect(client.width() - 36, 1, 36, caption - 1), Qt::AlignCenter,
                     QStringLiteral("\u2715"));
    painter.drawPixmap(1, caption, client);
    return picture;
}

} // namespace

bool renderToPng(HWND hWnd, const std::string& path) {
    QWidget* widget = widgetOf(hWnd);
    if (widget == nullptr)
        return false;
    const QPixmap client = widget->grab();
    const QImage picture = widget->isWindow() ? withCaption(widget, client) : client.toImage();
    return picture.save(QString::fromStdString(path), "PNG");
}

int paintCount(HWND hWnd) {
    return isLiveWindow(hWnd) ? hWnd->paints : 0;
}

std::vector<ControlInfo> describeControls(HWND dialog) {
    std::vector<ControlInfo> controls;
    if (!isLiveWindow(dialog))
        return controls;
    for (HWND child : dialog->children) {
        QWidget* widget = child->widget.data();
        if (widget == nullptr) {
            controls.push_back({child, child->id, child->windowClass, child->text, child->style,
                                child->data.rect, (child->style & WS_VISIBLE) != 0, windowEnabled(child)});
            continue;
        }
        const QRect g = widget->geometry();
        controls.push_back({child, child->id, child->windowClass, child->text, child->style,
                            RECT{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()},
                            !widget->isHidden(), widget->isEnabled()});
    }
    return controls;
}

SIZE dialogBaseUnits(HWND dialog) {
    return isLiveWindow(dialog) ? dialog->baseUnits : SIZE{0, 0};
}

FontInfo windowFont(HWND hWnd) {
    QWidget* widget = widgetOf(hWnd);
    if (widget == nullptr)
        return {};
    const QFontInfo info(widget->font());
    return {info.family().toStdU16String(), info.pixelSize(), static_cast<int>(info.weight())};
}

PaintedColors paintedColors(HWND hWnd) {
    return isLiveWindow(hWnd) ? hWnd->lastColors : PaintedColors{0, 0, false};
}

std::u16string paintedText(HWND hWnd) {
    return isLiveWindow(hWnd) ? hWnd->paintedText : std::u16string();
}

MessageWindowContent describeMessageWindow(HWND hWnd) {
    return describeMessage(hWnd);
}

DWORD registeredControlClasses() {
    return registeredClasses();
}

bool windowSystemStarted() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

bool waitCursorShown() {
    if (isWindowless())
        return waitCursorDepth() > 0;
    return waitCursorDepth() > 0 && QApplication::overrideCursor() != nullptr;
}

int brushesCreated() {
    return brushCount();
}

} // namespace platform::testing
