#include "platform/ui/qt/ControlWidgets.h"

#include "platform/ui/Dc.h"
#include "platform/ui/qt/DefaultProc.h"
#include "platform/ui/qt/GdiObjects.h"
#include "platform/ui/qt/PaintPacer.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QPainter>

#include <algorithm>

namespace platform::ui {

namespace {

// The colour message a control sends while it paints, 0 for controls that draw themselves.
UINT colorMessageOf(HWND hwnd, const QWidget* widget) {
    switch (hwnd->kind) {
    case WindowKind::Button:
        return WM_CTLCOLORBTN;
    case WindowKind::Edit:
        // Read-only and disabled edits paint as statics.
        return (widget->isEnabled() && (hwnd->style & ES_READONLY) == 0) ? WM_CTLCOLOREDIT
                                                                         : WM_CTLCOLORSTATIC;
    case WindowKind::Static:
    case WindowKind::CheckBox:
    case WindowKind::Link:
        return WM_CTLCOLORSTATIC;
    default:
        return 0;
    }
}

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

void prepareControlPaint(HWND hwnd, QWidget* widget) {
    if (!isLiveWindow(hwnd))
        return;
    ++hwnd->paints;
    hwnd->invalidated = false;
    hwnd->paintedText = hwnd->text;
    const UINT message = colorMessageOf(hwnd, widget);
    if (message == 0 || hwnd->parent == nullptr)
        return;

    HDC__ context;
    CDC dc;
    dc.m_hDC = &context;
    context.wrapper = &dc;
    context.hwnd = hwnd;
    auto brush = reinterpret_cast<HBRUSH>(SendMessageW(
        hwnd->parent, message, reinterpret_cast<WPARAM>(&context), reinterpret_cast<LPARAM>(hwnd)));
    if (!isLiveGdiObject(brush))
        brush = defaultColorAnswer(message, &context);
    hwnd->lastColors = {context.textColor, brush->color, context.bkMode == TRANSPARENT};
    hwnd->lastTextBackground = context.bkColor;

    switch (hwnd->kind) {
    case WindowKind::Edit:
        setPaletteColor(widget, QPalette::Base, toQColor(brush->color), true);
        setPaletteColor(widget, QPalette::Text, toQColor(context.textColor), false);
        break;
    case WindowKind::Button:
        break; // themed buttons draw their own face
    default: {
        QPainter painter(widget);
        painter.fillRect(widget->rect(), toQColor(brush->color));
        setPaletteColor(widget, QPalette::WindowText, toQColor(context.textColor), false);
        break;
    }
    }
}

QString displayText(const std::u16string& text, bool prefix) {
    std::u16string shown;
    shown.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            continue;
        if (prefix && c == u'&') {
            if (i + 1 < text.size() && text[i + 1] == u'&')
                shown += text[++i];
            continue;
        }
        shown += c;
    }
    return QString::fromStdU16String(shown);
}

void DialogWidget::paintEvent(QPaintEvent*) {
    if (!isLiveWindow(hwnd))
        return;
    ++hwnd->paints;
    hwnd->invalidated = false;
    QPainter painter(this);
    hwnd->painter = &painter;
    SendMessageW(hwnd, WM_PAINT, 0, 0);
    if (isLiveWindow(hwnd))
        hwnd->painter = nullptr;
}

void DialogWidget::closeEvent(QCloseEvent* event) {
    // The close box is the system command Close; the dialog decides what it means.
    event->ignore();
    if (isLiveWindow(hwnd))
        PostMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
}

void DialogWidget::contextMenuEvent(QContextMenuEvent* event) {
    if (!isLiveWindow(hwnd))
        return;
    const QPoint at = event->globalPos();
    SendMessageW(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd),
                 MAKELPARAM(static_cast<WORD>(at.x()), static_cast<WORD>(at.y())));
}

void LabelWidget::paintEvent(QPaintEvent* event) {
    prepareControlPaint(hwnd, this);
    if (isLiveWindow(hwnd) && !hwnd->lastColors.transparentText && !text().isEmpty()) {
        QPainter painter(this);
        const int flags = static_cast<int>(alignment()) | (wordWrap() ? Qt::TextWordWrap : 0);
        painter.fillRect(fontMetrics().boundingRect(contentsRect(), flags, text()),
                         toQColor(hwnd->lastTextBackground));
    }
    QLabel::paintEvent(event);
}

void FrameWidget::paintEvent(QPaintEvent*) {
    if (isLiveWindow(hwnd))
        ++hwnd->paints;
    QPainter painter(this);
    if (m_type == SS_WHITERECT) {
        painter.fillRect(rect(), toQColor(GetSysColor(COLOR_WINDOW)));
    } else if (m_type == SS_ETCHEDHORZ) {
        painter.setPen(QColor(160, 160, 160));
        painter.drawLine(0, 0, width() - 1, 0);
        painter.setPen(QColor(255, 255, 255));
        painter.drawLine(0, 1, width() - 1, 1);
    }
}

int ProgressWidget::fillWidth() const {
    if (!isLiveWindow(hwnd))
        return 0;
    const WindowData& bar = hwnd->data;
    const long long inner = std::max(0, width() - 2);
    const long long span = static_cast<long long>(bar.upper) - bar.lower;
    if (span <= 0)
        return 0;
    return static_cast<int>(inner * (static_cast<long long>(bar.pos) - bar.lower) / span);
}

void ProgressWidget::repaintIfMoved() {
    if (fillWidth() == m_drawnFill)
        return;
    update();
    if (isVisible())
        paintSoon(this);
}

void ProgressWidget::paintEvent(QPaintEvent*) {
    if (isLiveWindow(hwnd))
        ++hwnd->paints;
    QPainter painter(this);
    painter.setPen(QColor(188, 188, 188));
    painter.setBrush(QColor(230, 230, 230));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    m_drawnFill = fillWidth();
    if (m_drawnFill > 0)
        painter.fillRect(QRect(1, 1, m_drawnFill, height() - 2), QColor(6, 176, 37));
}

QIcon ListWidget::iconFor(int image) const {
    if (!smallImages)
        return {};
    if (image >= 0 && image < static_cast<int>(smallImages->images.size()))
        return QIcon(smallImages->images[image]);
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
        item->setIcon(0, iconFor(item->data(0, Qt::UserRole).toInt()));
    }
}

void ListWidget::paintEvent(QPaintEvent* event) {
    if (isLiveWindow(hwnd)) {
        ++hwnd->paints;
        hwnd->invalidated = false;
    }
    QTreeWidget::paintEvent(event);
}

} // namespace platform::ui
