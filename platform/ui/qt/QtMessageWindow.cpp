// The window backend's task dialogs and message boxes: a Qt message box whose Escape and close box
// follow the platform's cancel rule, run in the framework's modal loop.
#include "platform/ui/qt/QtBackend.h"

#include "platform/ui/qt/Widgets.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

#include <algorithm>

namespace platform::ui {

namespace {

// Holds the answer of one message box in result, which stays empty until a button, Escape, the
// close box or a posted command fills it. Escape and the close box are overridden because Qt's own
// handling would dismiss the dialog without regard to cancelResult.
class MessageWindow : public QMessageBox {
public:
    explicit MessageWindow(QWidget* owner) : QMessageBox(owner) {}
    std::optional<int> result;
    // Zero means that the box cannot be cancelled: Escape, the close box and WM_CLOSE then leave
    // result empty.
    int cancelResult = 0;
    bool task = false;
    std::u16string iconName;

    void finish(int value) { result = value; }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Escape) {
            if (cancelResult != 0)
                finish(cancelResult);
            // Accepted even when there is nothing to cancel with, so that the key goes neither to
            // the dialog's own Escape handling nor on to a parent widget.
            event->accept();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent* event) override {
        // Ignoring the event keeps the widget open; the close box only records an answer, which
        // messageResult then hands out.
        event->ignore();
        if (cancelResult != 0)
            finish(cancelResult);
    }
};

MessageWindow* windowOf(HWND hwnd) {
    // The cast gives null for a window without a widget and for one whose widget is of another
    // class, but hwnd itself must not be null.
    return dynamic_cast<MessageWindow*>(widgetOf(hwnd));
}

QString shownText(const std::u16string& text) {
    // Turns "a\r\nb" into "a\nb", so that a line break is a single character for Qt; a lone "\r"
    // stays as it is.
    return QString::fromStdU16String(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

QPixmap shieldPixmap(int size) {
    QPixmap pixmap(size, size);
    // A new pixmap's pixels are undefined, so it must be cleared before the shield is painted, or
    // the corners around it would show garbage.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shield;
    // All coordinates and pen widths are fractions of the size: at 32 the tip of the shield lies
    // at (16, 1.92), its outline is 1.6 wide and the tick 3.2.
    const qreal s = size;
    shield.moveTo(s * 0.5, s * 0.06);
    shield.lineTo(s * 0.88, s * 0.2);
    shield.cubicTo(s * 0.88, s * 0.62, s * 0.7, s * 0.82, s * 0.5, s * 0.95);
    shield.cubicTo(s * 0.3, s * 0.82, s * 0.12, s * 0.62, s * 0.12, s * 0.2);
    shield.closeSubpath();
    painter.fillPath(shield, QColor(31, 96, 184));
    painter.setPen(QPen(QColor(18, 58, 120), s / 20));
    painter.drawPath(shield);
    painter.setPen(QPen(QColor(255, 255, 255), s / 10, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(
        QPolygonF({QPointF(s * 0.32, s * 0.5), QPointF(s * 0.46, s * 0.64), QPointF(s * 0.7, s * 0.36)}));
    return pixmap;
}

// The standard button of a result.
QMessageBox::StandardButton standardButtonOf(int result) {
    switch (result) {
    case IDOK:
        return QMessageBox::Ok;
    case IDYES:
        return QMessageBox::Yes;
    case IDNO:
        return QMessageBox::No;
    case IDCANCEL:
        return QMessageBox::Cancel;
    case IDRETRY:
        return QMessageBox::Retry;
    // Several ids can end up as Close. The id itself is kept in the button's "result" property, so
    // the answer stays exact whatever standard button stands for it.
    default:
        return QMessageBox::Close;
    }
}

} // namespace

NativeWidget* QtBackend::createMessageWindow(HWND hwnd, const MessageLook& look) {
    // The box becomes a child of the owner's widget if an owner is given. It is built and entered
    // here but not shown.
    auto* box = new MessageWindow(look.owner != nullptr ? widgetOf(look.owner) : nullptr);
    box->setWindowTitle(shownText(look.title));
    box->setTextFormat(Qt::PlainText);
    QFont font(QStringLiteral("Segoe UI"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(look.textPixels);
    box->setFont(font);

    box->setText(shownText(look.text));
    if (look.mainInstruction && !look.informativeText.empty())
        box->setInformativeText(shownText(look.informativeText));
    // Qt makes this label only once an informative text is set, so the lookup comes after that
    // call and may find nothing.
    if (auto* informative = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
        informative->setTextFormat(Qt::PlainText); // texts are data, never markup
    if (look.mainInstruction) {
        // QMessageBox has no accessor for its labels, so they are found by the object names Qt
        // gives them. The label's own font overrides the one set on the box, which leaves the rest
        // of the texts at textPixels.
        if (auto* main = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
            // The main instruction stands out as the platform draws it: larger, in the dialogs' blue.
            QFont large = font;
            large.setPixelSize(look.mainPixels);
            main->setFont(large);
            QPalette palette = main->palette();
            palette.setColor(QPalette::WindowText, QColor(0, 51, 153));
            main->setPalette(palette);
        }
    }

    box->task = look.task;
    // The name is kept for describeMessage, since it could not be read back from the icon that is
    // shown. A name that matches no branch below leaves the box without an icon.
    box->iconName = look.icon;
    if (look.icon == u"warning")
        box->setIcon(QMessageBox::Warning);
    else if (look.icon == u"error")
        box->setIcon(QMessageBox::Critical);
    else if (look.icon == u"information")
        box->setIcon(QMessageBox::Information);
    else if (look.icon == u"question")
        box->setIcon(QMessageBox::Question);
    else if (look.icon == u"shield")
        box->setIconPixmap(shieldPixmap(32));

    for (std::size_t i = 0; i < look.buttons.size(); ++i) {
        QPushButton* button = box->addButton(standardButtonOf(look.buttons[i]));
        button->setProperty("result", look.buttons[i]);
        // With the buttons IDYES and IDNO and a defaultIndex of 1, No becomes the default. An
        // index outside the list, such as -1, matches nothing and leaves the choice to Qt.
        if (static_cast<int>(i) == look.defaultIndex)
            box->setDefaultButton(button);
    }
    box->cancelResult = look.cancelResult;
    QObject::connect(box, &QMessageBox::buttonClicked,
                     [box](QAbstractButton* button) { box->finish(button->property("result").toInt()); });
    // Must be set before the box is shown, because Qt does not apply a change of modality to a
    // visible window.
    box->setWindowModality(Qt::ApplicationModal);
    enterWidget(box, hwnd);
    return nativeOf(box);
}

std::optional<int> QtBackend::messageResult(HWND hwnd) {
    MessageWindow* box = windowOf(hwnd);
    // An empty value means either that there is no answer yet or that hwnd is not a message
    // window.
    return box != nullptr ? box->result : std::nullopt;
}

void QtBackend::messageCommand(HWND hwnd, UINT message, WPARAM wParam) {
    MessageWindow* box = windowOf(hwnd);
    if (box == nullptr)
        return;
    if (message == WM_COMMAND) {
        // A command counts only if one of the buttons carries its id: IDOK sent to a Yes/No box
        // changes nothing. The low word holds the id, so a notification code in the high word does
        // not disturb the match.
        for (QAbstractButton* button : box->buttons())
            if (button->property("result").toInt() == static_cast<int>(LOWORD(wParam)))
                box->finish(LOWORD(wParam));
    } else if (message == WM_CLOSE && box->cancelResult != 0) {
        box->finish(box->cancelResult);
    }
}

platform::testing::MessageWindowContent QtBackend::describeMessage(HWND hwnd) {
    platform::testing::MessageWindowContent content{};
    MessageWindow* box = windowOf(hwnd);
    if (box == nullptr)
        return content;
    // The texts are read back from the widget, so their line breaks are "\n" even where the caller
    // passed "\r\n".
    content.title = box->windowTitle().toStdU16String();
    auto* main = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    // A task dialog's main instruction is the box's main text, whereas a plain message box has
    // only content there.
    if (box->task) {
        content.mainInstruction = box->text().toStdU16String();
        content.content = box->informativeText().toStdU16String();
    } else {
        content.content = box->text().toStdU16String();
    }
    content.mainInstructionColor = toColorRef(main->palette().color(QPalette::WindowText));
    content.mainInstructionPixelSize = main->font().pixelSize();
    content.contentPixelSize = box->font().pixelSize();
    content.icon = box->iconName;
    const QList<QAbstractButton*> all = box->buttons();
    // Qt arranges the buttons by role and platform style, not in the order they were added, so
    // they are sorted by their screen position to report them from left to right.
    std::vector<QAbstractButton*> buttons(all.begin(), all.end());
    std::sort(buttons.begin(), buttons.end(), [](QAbstractButton* a, QAbstractButton* b) {
        return a->mapToGlobal(QPoint(0, 0)).x() < b->mapToGlobal(QPoint(0, 0)).x();
    });
    for (QAbstractButton* button : buttons)
        content.buttons.emplace_back(button->property("result").toInt(), button->text().toStdU16String());
    return content;
}

} // namespace platform::ui
