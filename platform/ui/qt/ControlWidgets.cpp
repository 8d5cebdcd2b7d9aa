/*
 * Turns Qt's paint, close and context menu events into window messages and draws what the stock Qt
 * widgets do not. A dialog lends its painter to the window object while a WM_PAINT is handled; a
 * control first asks for its colours through the host and then lets its Qt base class draw with
 * the adjusted palette. A widget can still get events when its window handle is dead, so the
 * handlers ask the host about the handle before they touch the window's fields.
 */
#include "platform/ui/qt/ControlWidgets.h"

#include "platform/ui/qt/PaintPacer.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QPainter>

#include <algorithm>

namespace platform::ui {

namespace {

// Runs inside paint events, so setting an equal palette each time would keep the widget repainting
// without end. Without disabledToo the Disabled group keeps its colour, and a disabled control
// still shows greyed text.
void setPaletteColor(QWidget* widget, QPalette::ColorRole role, const QColor& color, bool disabledToo) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Active, role, color);
    palette.setColor(QPalette::Inactive, role, color);
    if (disabledToo)
        palette.setColor(QPalette::Disabled, role, color);
    // Only a real change: a new palette schedules one more paint.
    if (palette != widget->palette())
        widget->setPalette(palette);
}

} // namespace

ControlPaint prepareControlPaint(HWND hwnd, QWidget* widget) {
    const ControlPaint paint = host().prepareControlPaint(hwnd);
    if (!paint.colored)
        return paint;
    switch (hwnd->kind) {
    case WindowKind::Edit:
        setPaletteColor(widget, QPalette::Base, toQColor(paint.brush), true);
        setPaletteColor(widget, QPalette::Text, toQColor(paint.text), false);
        break;
    case WindowKind::Button:
        break; // themed buttons draw their own face
    default: {
        // The painter must end with this block: the caller's base class opens its own on the same
        // widget, and Qt allows one at a time. The fill then lies beneath what the base class
        // draws.
        QPainter painter(widget);
        painter.fillRect(widget->rect(), toQColor(paint.brush));
        setPaletteColor(widget, QPalette::WindowText, toQColor(paint.text), false);
        break;
    }
    }
    return paint;
}

void DialogWidget::paintEvent(QPaintEvent*) {
    if (!host().isLiveWindow(hwnd))
        return;
    ++hwnd->paints;
    hwnd->invalidated = false;
    QPainter painter(this);
    // The painter lives on this stack frame, so the pointer is good only while the message is
    // handled.
    hwnd->painter = reinterpret_cast<NativePainter*>(&painter);
    host().sendMessage(hwnd, WM_PAINT, 0, 0);
    // The WM_PAINT handler may have destroyed the window, so the handle is tested again before it
    // is written to.
    if (host().isLiveWindow(hwnd))
        hwnd->painter = nullptr;
}

void DialogWidget::closeEvent(QCloseEvent* event) {
    // The close box is the system command Close; the dialog decides what it means.
    event->ignore();
    // Posted, not sent: this event handler has returned before the command can destroy the widget.
    if (host().isLiveWindow(hwnd))
        host().postMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
}

void DialogWidget::contextMenuEvent(QContextMenuEvent* event) {
    if (!host().isLiveWindow(hwnd))
        return;
    const QPoint at = event->globalPos();
    // Each coordinate is cut to 16 bits; a negative one such as -5 travels as 0xFFFB and is read
    // back through a signed short.
    host().sendMessage(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd),
                       MAKELPARAM(static_cast<WORD>(at.x()), static_cast<WORD>(at.y())));
}

void LabelWidget::paintEvent(QPaintEvent* event) {
    const ControlPaint paint = prepareControlPaint(hwnd, this);
    if (paint.live && !hwnd->lastColors.transparentText && !text().isEmpty()) {
        QPainter painter(this);
        const int flags = static_cast<int>(alignment()) | (wordWrap() ? Qt::TextWordWrap : 0);
        // Measured with the label's own alignment and wrapping, so the fill lies where the text is
        // drawn next.
        painter.fillRect(fontMetrics().boundingRect(contentsRect(), flags, text()),
                         toQColor(hwnd->lastTextBackground));
    }
    QLabel::paintEvent(event);
}

void FrameWidget::paintEvent(QPaintEvent*) {
    if (host().isLiveWindow(hwnd))
        ++hwnd->paints;
    QPainter painter(this);
    if (m_type == SS_WHITERECT) {
        painter.fillRect(rect(), toQColor(systemColor(COLOR_WINDOW)));
    } else if (m_type == SS_ETCHEDHORZ) {
        // A grey line directly above a white one gives the etched look.
        painter.setPen(QColor(160, 160, 160));
        painter.drawLine(0, 0, width() - 1, 0);
        painter.setPen(QColor(255, 255, 255));
        painter.drawLine(0, 1, width() - 1, 1);
    }
}

int ProgressWidget::fillWidth() const {
    if (!host().isLiveWindow(hwnd))
        return 0;
    const WindowData& bar = hwnd->data;
    const long long inner = std::max(0, width() - 2);
    // Widened before subtracting, as the difference of two ints may not fit an int. A bar 202 wide
    // with range 0 to 100 at position 25 fills 200 * 25 / 100 = 50 pixels.
    const long long span = static_cast<long long>(bar.upper) - bar.lower;
    if (span <= 0)
        return 0;
    return static_cast<int>(inner * (static_cast<long long>(bar.pos) - bar.lower) / span);
}

void ProgressWidget::repaintIfMoved() {
    // Compared with the width last painted: 100 inner pixels over a range of 1000 give 50 for
    // position 500 and for 509, so that step costs no paint. The initial -1 makes a bar not yet
    // painted ask for one even at width 0.
    if (fillWidth() == m_drawnFill)
        return;
    update();
    if (isVisible())
        paintSoon(this);
}

void ProgressWidget::paintEvent(QPaintEvent*) {
    if (host().isLiveWindow(hwnd))
        ++hwnd->paints;
    QPainter painter(this);
    painter.setPen(QColor(188, 188, 188));
    painter.setBrush(QColor(230, 230, 230));
    // drawRect with a one-pixel pen reaches one pixel past the given size, hence the smaller
    // rectangle.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    m_drawnFill = fillWidth();
    if (m_drawnFill > 0)
        painter.fillRect(QRect(1, 1, m_drawnFill, height() - 2), QColor(6, 176, 37));
}

QIcon ListWidget::iconFor(int image) const {
    if (!smallImages)
        return {};
    const auto* pixels = static_cast<const ImageListObject*>(smallImages->images.get());
    if (pixels != nullptr && image >= 0 && image < static_cast<int>(pixels->images.size()))
        return QIcon(pixels->images[static_cast<std::size_t>(image)]);
    // Items without an image keep the image's room, so texts line up.
    QPixmap blank(smallImages->cx, smallImages->cy);
    blank.fill(Qt::transparent);
    return QIcon(blank);
}

void ListWidget::refreshImages() {
    if (smallImages)
        setIconSize(QSize(smallImages->cx, smallImages->cy));
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = topLevelItem(i);
        // The image index stays in the item's user data, so the icons can be made anew when the
        // image list changes.
        item->setIcon(0, iconFor(item->data(0, Qt::UserRole).toInt()));
    }
}

void ListWidget::paintEvent(QPaintEvent* event) {
    if (host().isLiveWindow(hwnd)) {
        ++hwnd->paints;
        hwnd->invalidated = false;
    }
    QTreeWidget::paintEvent(event);
}

} // namespace platform::ui
