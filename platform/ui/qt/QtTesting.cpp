// The window backend's input and read-outs for tests: the close box, a right click, a typed key,
// a picture of a window, the font it shows.
#include "platform/ui/qt/QtBackend.h"

#include "platform/ui/qt/Keys.h"
#include "platform/ui/qt/Widgets.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFontInfo>
#include <QKeyEvent>
#include <QPainter>

namespace platform::ui {

namespace {

// A caption bar as a window manager would draw it, so that pictures show title and icon.
QImage withCaption(QWidget* widget, const QPixmap& client) {
    constexpr int caption = 28;
    // The grey fill shows through as a one-pixel frame. A client of 200 by 100 gives a picture of
    // 202 by 129: the frame's top row, 27 rows of caption, the client from row 28, and the bottom
    // row.
    QImage picture(client.width() + 2, client.height() + caption + 1, QImage::Format_RGB32);
    picture.fill(QColor(112, 112, 112));
    QPainter painter(&picture);
    painter.fillRect(1, 1, client.width(), caption - 1, QColor(255, 255, 255));
    int textLeft = 8;
    const QIcon icon = widget->windowIcon();
    if (!icon.isNull() && !icon.availableSizes().isEmpty()) {
        painter.drawPixmap(8, (caption - 16) / 2 + 1, icon.pixmap(16, 16));
        // Leaves six pixels after the 16-pixel icon that starts at 8.
        textLeft = 30;
    }
    QFont font = widget->font();
    font.setPixelSize(12);
    painter.setFont(font);
    painter.setPen(QColor(0, 0, 0));
    // Ends the title before the close mark: at a client width of 200 with an icon, the text runs
    // from 30 to 160 and the mark's box starts at 164.
    painter.drawText(QRect(textLeft, 1, client.width() - textLeft - 40, caption - 1), Qt::AlignVCenter,
                     widget->windowTitle());
    painter.drawText(QRect(client.width() - 36, 1, 36, caption - 1), Qt::AlignCenter,
                     QStringLiteral("\u2715"));
    painter.drawPixmap(1, caption, client);
    return picture;
}

} // namespace

void QtBackend::pressCloseBox(HWND hwnd) {
    // Goes through the widget's close event as a user's click would, so the widget can refuse to
    // close.
    widgetOf(hwnd)->close();
}

void QtBackend::rightClick(HWND hwnd, POINT clientPoint) {
    QWidget* window = widgetOf(hwnd);
    const QPoint at(clientPoint.x, clientPoint.y);
    QWidget* target = window->childAt(at); // skips the controls that let clicks through
    if (target == nullptr)
        target = window;
    // The event wants its position in the target's coordinates, whereas the point was given in the
    // window's.
    QContextMenuEvent event(QContextMenuEvent::Mouse, target->mapFrom(window, at), window->mapToGlobal(at));
    QCoreApplication::sendEvent(target, &event);
}

void QtBackend::typeKey(HWND hwnd, UINT virtualKey, bool shift) {
    QWidget* widget = widgetOf(hwnd);
    const Qt::KeyboardModifiers mods = shift ? Qt::ShiftModifier : Qt::NoModifier;
    int key = qtKeyOf(virtualKey);
    // Qt reports Shift+Tab from a real keyboard as Backtab, so a plain Tab with the shift modifier
    // would not match it.
    if (shift && key == Qt::Key_Tab)
        key = Qt::Key_Backtab;
    QString text = textOfVirtualKey(virtualKey);
    if (shift)
        text = text.toUpper();
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    // Delivered directly and handled before the call returns, so the widget gets the key whether
    // or not it has the focus.
    QCoreApplication::sendEvent(widget, &press);
    QCoreApplication::sendEvent(widget, &release);
}

bool QtBackend::renderToPng(HWND hwnd, const std::string& path) {
    QWidget* widget = widgetOf(hwnd);
    const QPixmap client = widget->grab();
    // A child widget has no caption, so its picture is the grabbed area alone.
    const QImage picture = widget->isWindow() ? withCaption(widget, client) : client.toImage();
    return picture.save(QString::fromStdString(path), "PNG");
}

platform::testing::FontInfo QtBackend::fontInfo(HWND hwnd) {
    // Tells the font that Qt actually matched, which may differ in family from the one requested.
    const QFontInfo info(widgetOf(hwnd)->font());
    return {info.family().toStdU16String(), info.pixelSize(), static_cast<int>(info.weight())};
}

} // namespace platform::ui
