/*
 * Shows the platform's message boxes and task dialogs as Qt message boxes and returns the chosen
 * button's id. TaskDialog and MessageBoxW check their arguments and turn them into a
 * MessageRequest; runMessage passes it to an installed answerer, or builds the window, registers
 * it, shows it and runs the modal loop. Button clicks, Escape, the close box and messageWindowProc
 * all meet in finish, which only records a result; the loop then sees the ended flag and
 * runMessage destroys the window. describeMessage reads an open window back through the same
 * widgets.
 */
#include "platform/ui/qt/MessageWindow.h"

#include "platform/kernel/Language.h"
#include "platform/kernel/LastError.h"
#include "platform/ui/CommCtrl.h"
#include "platform/ui/qt/Application.h"
#include "platform/ui/qt/GdiObjects.h"
#include "platform/ui/qt/MessageLoop.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

#include <algorithm>

namespace platform::ui {

namespace {

using platform::testing::ShownMessage;

struct ButtonSpec {
    int result;
    QMessageBox::StandardButton standard; // NoButton: a button with its own caption
    const char16_t* english;
    const char16_t* german;
};

// One message on its way to the screen: shown goes to the answerer as it is, while the other
// fields steer only the real window. defaultIndex counts in the order of buttons here, not in the
// order on screen.
struct MessageRequest {
    ShownMessage shown;
    std::vector<ButtonSpec> buttons;
    int defaultIndex = 0;
    int cancelResult = 0; // 0: the window cannot be cancelled
    std::u16string icon;  // "warning", "error", "information", "shield", ""
};

// An empty function means real windows are shown. The function-local static exists by the first
// use, whatever the order of static initialisation.
std::function<int(const ShownMessage&)>& answerer() {
    static std::function<int(const ShownMessage&)> a;
    return a;
}

// The window: a Qt message box whose Escape and close box follow the platform's cancel rule.
class MessageWindow : public QMessageBox {
public:
    explicit MessageWindow(QWidget* owner) : QMessageBox(owner) {}
    int result = 0;
    bool ended = false;
    int cancelResult = 0;
    bool task = false;
    std::u16string iconName;

    void finish(int value) {
        result = value;
        ended = true;
    }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        // Kept from QMessageBox, which would choose an escape button by its own rule. With
        // cancelResult 0 the key is swallowed.
        if (event->key() == Qt::Key_Escape) {
            if (cancelResult != 0)
                finish(cancelResult);
            event->accept();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent* event) override {
        // The close is refused in every case, so the window stays until runMessage has its result
        // and destroys it.
        event->ignore();
        if (cancelResult != 0)
            finish(cancelResult);
    }
};

MessageWindow* windowOf(HWND hwnd) {
    return dynamic_cast<MessageWindow*>(widgetOf(hwnd));
}

QString shownText(const std::u16string& text) {
    // Turns the platform's line ends into Qt's: "a\r\nb" becomes "a\nb", while a lone \r is left
    // as it is.
    return QString::fromStdU16String(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

QPixmap shieldPixmap(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shield;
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

int fontPixels(int points) {
    // A point is 1/72 inch: at 96 dpi, 9 points give 9 * 96 / 72 = 12 pixels and 12 points give
    // 16.
    return MulDiv(points, screenDpi(), 72);
}

MessageWindow* buildWindow(const MessageRequest& request) {
    auto* box = new MessageWindow(widgetOf(request.shown.owner));
    box->setWindowTitle(shownText(request.shown.title));
    box->setTextFormat(Qt::PlainText);
    QFont font(QStringLiteral("Segoe UI"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(fontPixels(9));
    box->setFont(font);

    const bool task = request.shown.form == ShownMessage::Form::TaskDialog;
    // Without a main instruction the content moves up into the main text and keeps the ordinary
    // font.
    const bool hasMain = task && !request.shown.mainInstruction.empty();
    box->setText(shownText(hasMain ? request.shown.mainInstruction : request.shown.content));
    if (hasMain && !request.shown.content.empty())
        box->setInformativeText(shownText(request.shown.content));
    if (auto* informative = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
        informative->setTextFormat(Qt::PlainText); // texts are data, never markup
    if (hasMain) {
        if (auto* main = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
            // The main instruction stands out as the platform draws it: larger, in the dialogs' blue.
            QFont large = font;
            large.setPixelSize(fontPixels(12));
            main->setFont(large);
            QPalette palette = main->palette();
            palette.setColor(QPalette::WindowText, QColor(0, 51, 153));
            main->setPalette(palette);
        }
    }

    box->task = task;
    box->iconName = request.icon;
    if (request.icon == u"warning")
        box->setIcon(QMessageBox::Warning);
    else if (request.icon == u"error")
        box->setIcon(QMessageBox::Critical);
    else if (request.icon == u"information")
        box->setIcon(QMessageBox::Information);
    else if (request.icon == u"question")
        box->setIcon(QMessageBox::Question);
    else if (request.icon == u"shield")
        box->setIconPixmap(shieldPixmap(32));

    const bool german = PRIMARYLANGID(GetUserDefaultLangID()) == LANG_GERMAN;
    for (std::size_t i = 0; i < request.buttons.size(); ++i) {
        const ButtonSpec& b = request.buttons[i];
        QPushButton* button = b.standard != QMessageBox::NoButton
                                  ? box->addButton(b.standard)
                                  : box->addButton(QString::fromStdU16String(german ? b.german : b.english),
                                                   QMessageBox::ActionRole);
        // Ties the Qt button to its platform id; the click handler, WM_COMMAND and describeMessage
        // all read this property.
        button->setProperty("result", b.result);
        if (static_cast<int>(i) == request.defaultIndex)
            box->setDefaultButton(button);
    }
    box->cancelResult = request.cancelResult;
    QObject::connect(box, &QMessageBox::buttonClicked,
                     [box](QAbstractButton* button) { box->finish(button->property("result").toInt()); });
    // Set before the window is shown: the box is shown with show() and not exec(), which would
    // make it modal by itself.
    box->setWindowModality(Qt::ApplicationModal);
    return box;
}

// Shows the message modally in the framework's loop; its result, 0 when it could not run.
int runMessage(const MessageRequest& request) {
    ensureApplication();
    selectTranslations();
    if (answerer()) {
        // Copied so that an answerer may install another one while it runs. This comes before the
        // windowless check, so answers work without a display too.
        const auto answer = answerer();
        return answer(request.shown);
    }
    // Without a display nobody could answer the window.
    if (isWindowless())
        return 0;
    MessageWindow* box = buildWindow(request);
    // Registered before showing, because showAndExpose finds the widget through the handle; class,
    // style and text are set before the hook can look at them.
    HWND hwnd = registerWindow(WindowKind::MessageBox, box, request.shown.owner);
    hwnd->windowClass = u"#32770";
    hwnd->style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    hwnd->text = request.shown.title;
    showAndExpose(hwnd);
    announceModalWindow(hwnd);
    const bool completed = runModalLoop(hwnd, [box] { return box->ended; });
    // Read before destroyWindow, after which box must not be used. An expired deadline gives 0,
    // which TaskDialog reports as E_FAIL and MessageBoxW as 0.
    const int result = completed ? box->result : 0;
    destroyWindow(hwnd);
    return result;
}

// The TD_ icons are small ids cast to pointers, so they are compared by value and never read as
// strings. Any other value gives an empty name and so no icon.
std::u16string taskIconName(LPCWSTR icon) {
    if (icon == TD_WARNING_ICON)
        return u"warning";
    if (icon == TD_ERROR_ICON)
        return u"error";
    if (icon == TD_INFORMATION_ICON)
        return u"information";
    if (icon == TD_SHIELD_ICON)
        return u"shield";
    return u"";
}

std::u16string boxIconName(UINT type) {
    // One number carries buttons, icon and default button: MB_YESNO | MB_ICONQUESTION is 0x24, and
    // the mask leaves 0x20, the question icon.
    switch (type & MB_ICONMASK) {
    case MB_ICONERROR:
        return u"error";
    case MB_ICONWARNING:
        return u"warning";
    case MB_ICONINFORMATION:
        return u"information";
    case MB_ICONQUESTION:
        return u"question";
    default:
        return u"";
    }
}

// The captions are null because Qt supplies the text of standard buttons; buildWindow reads them
// only for a NoButton entry, which therefore needs both set.
constexpr ButtonSpec kOk{IDOK, QMessageBox::Ok, nullptr, nullptr};
constexpr ButtonSpec kYes{IDYES, QMessageBox::Yes, nullptr, nullptr};
constexpr ButtonSpec kNo{IDNO, QMessageBox::No, nullptr, nullptr};
constexpr ButtonSpec kCancel{IDCANCEL, QMessageBox::Cancel, nullptr, nullptr};
constexpr ButtonSpec kRetry{IDRETRY, QMessageBox::Retry, nullptr, nullptr};
constexpr ButtonSpec kClose{IDCLOSE, QMessageBox::Close, nullptr, nullptr};

bool has(const std::vector<ButtonSpec>& buttons, int result) {
    return std::any_of(buttons.begin(), buttons.end(),
                       [result](const ButtonSpec& b) { return b.result == result; });
}

// Escape and the close box: Cancel when offered, else Close, else the only OK button.
int taskCancelResult(const std::vector<ButtonSpec>& buttons) {
    if (has(buttons, IDCANCEL))
        return IDCANCEL;
    if (has(buttons, IDCLOSE))
        return IDCLOSE;
    if (buttons.size() == 1 && buttons.front().result == IDOK)
        return IDOK;
    // Yes and No alone end here: Escape and the close box then do nothing and a button must be
    // chosen.
    return 0;
}

} // namespace

LRESULT messageWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    MessageWindow* box = windowOf(hwnd);
    if (box == nullptr)
        return 0;
    switch (message) {
    case WM_COMMAND:
        // The id is in the low word; an id that no button carries is ignored, so WM_COMMAND cannot
        // end the window with a result it does not offer.
        for (QAbstractButton* button : box->buttons())
            if (button->property("result").toInt() == static_cast<int>(LOWORD(wParam)))
                box->finish(LOWORD(wParam));
        return 0;
    case WM_SYSCOMMAND:
        // The system uses the low four bits of this wParam for itself: 0xF063 & 0xFFF0 is 0xF060,
        // SC_CLOSE.
        if ((wParam & 0xFFF0) == SC_CLOSE)
            return messageWindowProc(hwnd, WM_CLOSE, 0, 0);
        return 0;
    case WM_CLOSE:
        if (box->cancelResult != 0)
            box->finish(box->cancelResult);
        return 0;
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(hwnd->text.size());
    default:
        (void)lParam;
        return 0;
    }
}

void setMessageAnswerer(std::function<int(const platform::testing::ShownMessage&)> a) {
    answerer() = std::move(a);
}

platform::testing::MessageWindowContent describeMessage(HWND hwnd) {
    platform::testing::MessageWindowContent content{};
    MessageWindow* box = windowOf(hwnd);
    if (box == nullptr)
        return content;
    content.title = box->windowTitle().toStdU16String();
    auto* main = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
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
    std::vector<QAbstractButton*> buttons(all.begin(), all.end());
    // Qt places buttons by role and platform style, so the list order need not be the order on
    // screen; global x gives left to right.
    std::sort(buttons.begin(), buttons.end(), [](QAbstractButton* a, QAbstractButton* b) {
        return a->mapToGlobal(QPoint(0, 0)).x() < b->mapToGlobal(QPoint(0, 0)).x();
    });
    for (QAbstractButton* button : buttons)
        content.buttons.emplace_back(button->property("result").toInt(), button->text().toStdU16String());
    return content;
}

} // namespace platform::ui

using platform::ui::ButtonSpec;
using platform::ui::MessageRequest;

HRESULT TaskDialog(HWND hwndOwner, HINSTANCE, LPCWSTR windowTitle, LPCWSTR mainInstruction, LPCWSTR content,
                   TASKDIALOG_COMMON_BUTTON_FLAGS commonButtons, LPCWSTR icon, int* button) {
    if (hwndOwner != nullptr && !platform::ui::isLiveWindow(hwndOwner))
        return E_INVALIDARG;
    // Needed already here, as the application's name is read below, before runMessage makes its
    // own call.
    platform::ui::ensureApplication();
    auto text = [](LPCWSTR p) {
        // A pointer value below 0x10000 is a resource id and must not be read as a string; it
        // gives empty text, as null does.
        return p != nullptr && !IS_INTRESOURCE(p) ? std::u16string(p) : std::u16string();
    };
    MessageRequest request;
    request.shown = {platform::testing::ShownMessage::Form::TaskDialog,
                     hwndOwner,
                     windowTitle != nullptr ? text(windowTitle)
                                            : QCoreApplication::applicationName().toStdU16String(),
                     text(mainInstruction),
                     text(content),
                     commonButtons,
                     icon,
                     0};
    using namespace platform::ui;
    // This order, not the flag values, sets the order of the request's buttons, and the first one
    // present is the default: Cancel | Yes gives Yes, Cancel, with Yes as default and IDCANCEL for
    // Escape.
    const std::pair<TASKDIALOG_COMMON_BUTTON_FLAGS, ButtonSpec> order[] = {
        {TDCBF_OK_BUTTON, kOk},       {TDCBF_YES_BUTTON, kYes},       {TDCBF_NO_BUTTON, kNo},
        {TDCBF_RETRY_BUTTON, kRetry}, {TDCBF_CANCEL_BUTTON, kCancel}, {TDCBF_CLOSE_BUTTON, kClose}};
    for (const auto& [flag, spec_] : order)
        if (commonButtons & flag)
            request.buttons.push_back(spec_);
    if (request.buttons.empty())
        request.buttons.push_back(kOk); // a task dialog always has a button
    request.cancelResult = taskCancelResult(request.buttons);
    request.icon = taskIconName(icon);
    const int result = runMessage(request);
    // On failure *button is left untouched; the result 0 covers both no display and an expired
    // deadline.
    if (result <= 0)
        return E_FAIL;
    if (button != nullptr)
        *button = result;
    return S_OK;
}

int MessageBoxW(HWND hWndOwner, LPCWSTR text, LPCWSTR caption, UINT uType) {
    using namespace platform::ui;
    if (hWndOwner != nullptr && !isLiveWindow(hWndOwner)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    MessageRequest request;
    switch (uType & MB_TYPEMASK) {
    case MB_OK:
        request.buttons = {kOk};
        request.cancelResult = IDOK;
        break;
    case MB_OKCANCEL:
        request.buttons = {kOk, kCancel};
        request.cancelResult = IDCANCEL;
        break;
    // cancelResult stays 0, so this box can only be answered by one of its buttons.
    case MB_YESNO:
        request.buttons = {kYes, kNo};
        break;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // The default button is a number in bits 8 to 11: MB_DEFBUTTON2 is 0x100, which gives index 1.
    // Together with MB_OK, which has one button, the index is cut to 0, so it stays within
    // buttons.
    request.defaultIndex = std::min<int>(static_cast<int>((uType & MB_DEFMASK) >> 8),
                                         static_cast<int>(request.buttons.size()) - 1);
    request.icon = boxIconName(uType);
    request.shown = {platform::testing::ShownMessage::Form::MessageBox,
                     hWndOwner,
                     caption != nullptr ? std::u16string(caption) : std::u16string(u"Error"),
                     u"",
                     text != nullptr ? std::u16string(text) : std::u16string(),
                     0,
                     nullptr,
                     uType};
    const int result = runMessage(request);
    return result > 0 ? result : 0;
}
