// The window backend's application, event loop and key input; the module's entry.
#include "platform/ui/qt/QtBackend.h"

#include "platform/kernel/Language.h"
#include "platform/ui/qt/Keys.h"
#include "platform/ui/qt/PaintPacer.h"
#include "platform/ui/qt/Widgets.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QTranslator>
#include <QWindow>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

namespace platform::ui {

namespace {

// Faces the dialogs name that this system may lack: the closest sans-serif faces stand in.
void substituteFaces() {
    const QStringList sansFaces{"Noto Sans", "DejaVu Sans", "Liberation Sans", "FreeSans", "Arial"};
    for (const char* face :
         {"Segoe UI", "Tahoma", "MS Shell Dlg", "MS Shell Dlg 2", "Microsoft Sans Serif", "MS Sans Serif"})
        QFont::insertSubstitutions(face, sansFaces);
}

bool hasDisplay() {
    return std::getenv("QT_QPA_PLATFORM") != nullptr || std::getenv("DISPLAY") != nullptr ||
           std::getenv("WAYLAND_DISPLAY") != nullptr;
}

// Qt's messages while it opens its platform, held back: a display that cannot be opened then costs
// the program one line of its own instead of Qt's.
struct HeldMessage {
    QtMsgType type;
    std::string category;
    QString text;
};

std::vector<HeldMessage>& heldMessages() {
    static std::vector<HeldMessage> held;
    return held;
}

void holdMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    heldMessages().push_back({type, context.category != nullptr ? context.category : "", text});
}

std::string environmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// The platforms Qt tries for this environment, in its own order: QT_QPA_PLATFORM when set, else
// the session's Wayland compositor, then the X display.
std::string userPlatforms() {
    if (!environmentValue("QT_QPA_PLATFORM").empty())
        return environmentValue("QT_QPA_PLATFORM");
    const bool wayland =
        !environmentValue("WAYLAND_DISPLAY").empty() || environmentValue("XDG_SESSION_TYPE") == "wayland";
    return wayland ? "wayland;xcb" : "xcb";
}

// Why the user's display could not be opened: Qt's own words for its platform, when it gave some.
std::string failureReason() {
    if (environmentValue("QT_QPA_PLATFORM").empty() && environmentValue("DISPLAY").empty() &&
        environmentValue("WAYLAND_DISPLAY").empty())
        return "no display is named (DISPLAY and WAYLAND_DISPLAY are not set)";
    for (const HeldMessage& message : heldMessages())
        if (message.category.rfind("qt.qpa", 0) == 0 && message.type == QtWarningMsg)
            return message.text.trimmed().toStdString();
    return "no platform of \"" + userPlatforms() + "\" could be opened";
}

QApplication* g_openedApplication = nullptr;
int g_directDepth = 0;

// Sends a Qt event to a widget of a framework dialog without turning it into a message again.
bool sendDirect(QObject* receiver, QEvent* event) {
    ++g_directDepth;
    const bool result = QCoreApplication::sendEvent(receiver, event);
    --g_directDepth;
    return result;
}

unsigned modifiersOf(Qt::KeyboardModifiers mods) {
    return ((mods & Qt::ShiftModifier) ? kShiftModifier : 0u) |
           ((mods & Qt::ControlModifier) ? kControlModifier : 0u) |
           ((mods & Qt::AltModifier) ? kAltModifier : 0u);
}

// The key message the platform would queue for a key event: Alt alone makes it a system key.
QueuedMessage keyMessageOf(HWND target, const QKeyEvent& event) {
    const Qt::KeyboardModifiers mods = event.modifiers();
    const bool alt = (mods & Qt::AltModifier) && !(mods & Qt::ControlModifier);
    const bool up = event.type() == QEvent::KeyRelease;
    QueuedMessage queued;
    queued.msg.hwnd = target;
    queued.msg.message = alt ? (up ? WM_SYSKEYUP : WM_SYSKEYDOWN) : (up ? WM_KEYUP : WM_KEYDOWN);
    queued.msg.wParam = virtualKeyOf(event.key());
    queued.msg.lParam = 1 | (static_cast<LPARAM>(event.nativeScanCode() & 0xFF) << 16) |
                        (alt ? kAltContext : 0) | ((up || event.isAutoRepeat()) ? kPreviousDown : 0) |
                        (up ? kTransition : 0);
    queued.msg.time = static_cast<DWORD>(event.timestamp());
    queued.msg.pt = {0, 0};
    auto native = std::make_shared<KeyEventObject>();
    native->event = std::make_unique<QKeyEvent>(event.type(), event.key(), mods, event.nativeScanCode(),
                                                event.nativeVirtualKey(), event.nativeModifiers(),
                                                event.text(), event.isAutoRepeat(), event.count());
    queued.native = std::move(native);
    queued.modifiers = modifiersOf(mods);
    return queued;
}

// Key input of framework dialogs becomes queued messages; everything else passes.
class InputFilter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (g_directDepth > 0)
            return false;
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
            return false;
        if (!watched->isWidgetType())
            return false;
        HWND target = windowOfWidget(static_cast<QWidget*>(watched));
        if (target == nullptr)
            return false;
        HWND top = topLevelOf(target);
        if (top == nullptr || top->kind != WindowKind::Dialog)
            return false;
        host().postKeyMessage(keyMessageOf(target, *static_cast<QKeyEvent*>(event)));
        return true;
    }
};

// Sets up a new Qt application for the framework (input filter, faces).
void configureApplication() {
    QApplication::setQuitOnLastWindowClosed(false);
    substituteFaces();
    static InputFilter* filter = new InputFilter;
    QCoreApplication::instance()->installEventFilter(filter);
}

} // namespace

bool QtBackend::openDisplay(const char* programName, std::string& reason) {
    if (QCoreApplication::instance() != nullptr)
        return true;
    // The offscreen platform stands behind the user's, so a missing display is an answer, not an abort.
    const std::string wanted = userPlatforms();
    const std::string tried = wanted.find("offscreen") != std::string::npos ? wanted : wanted + ";offscreen";
    // Asked for through the environment only while Qt reads it: installers started later see the user's.
    const char* previous = std::getenv("QT_QPA_PLATFORM");
    const std::optional<std::string> saved =
        previous != nullptr ? std::optional<std::string>(previous) : std::nullopt;
    ::setenv("QT_QPA_PLATFORM", tried.c_str(), 1);

    static std::string name;
    static char* argv[2] = {nullptr, nullptr};
    static int argc = 1;
    name = programName != nullptr ? programName : "fennick";
    argv[0] = name.data();
    heldMessages().clear();
    const QtMessageHandler previousHandler = qInstallMessageHandler(&holdMessage);
    g_openedApplication = new QApplication(argc, argv);
    qInstallMessageHandler(previousHandler);
    if (saved)
        ::setenv("QT_QPA_PLATFORM", saved->c_str(), 1);
    else
        ::unsetenv("QT_QPA_PLATFORM");
    configureApplication();

    const bool opened = wanted.find("offscreen") != std::string::npos ||
                        QGuiApplication::platformName() != QLatin1String("offscreen");
    if (!opened) {
        reason = failureReason();
    } else {
        for (const HeldMessage& message : heldMessages())
            previousHandler(message.type, QMessageLogContext(nullptr, 0, nullptr, message.category.c_str()),
                            message.text);
    }
    heldMessages().clear();
    return opened;
}

void QtBackend::ensureApplication() {
    if (QCoreApplication::instance() != nullptr)
        return;
    if (!hasDisplay())
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "fennick";
    static char* argv[] = {name, nullptr};
    // Lives until the process ends: windows and fonts of the framework may outlive any scope.
    static QApplication* application = new QApplication(argc, argv);
    (void)application;
    configureApplication();
}

void QtBackend::closeApplication() {
    delete g_openedApplication;
    g_openedApplication = nullptr;
}

bool QtBackend::guiStarted() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

std::u16string QtBackend::applicationName() {
    return QCoreApplication::applicationName().toStdU16String();
}

void QtBackend::selectTranslations(int primaryLanguage) {
    static std::unique_ptr<QTranslator> translator;
    static int loadedLanguage = -1;
    if (primaryLanguage == loadedLanguage)
        return;
    loadedLanguage = primaryLanguage;
    if (translator) {
        QCoreApplication::removeTranslator(translator.get());
        translator.reset();
    }
    if (primaryLanguage != LANG_GERMAN)
        return;
    auto next = std::make_unique<QTranslator>();
    if (next->load("qtbase_de", QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(next.get());
        translator = std::move(next);
    }
}

std::u16string QtBackend::closeCaption() {
    return QCoreApplication::translate("QPlatformTheme", "Close").toStdU16String();
}

void QtBackend::overrideCursor(bool wait) {
    if (wait)
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else
        QApplication::restoreOverrideCursor();
}

bool QtBackend::waitCursorShown() {
    return QApplication::overrideCursor() != nullptr;
}

int QtBackend::screenDpi() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? static_cast<int>(std::lround(screen->logicalDotsPerInchY())) : 96;
}

int QtBackend::systemMetric(int index) {
    switch (index) {
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
        return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    case SM_CXSCREEN:
    case SM_CYSCREEN: {
        const QScreen* screen = QGuiApplication::primaryScreen();
        if (screen == nullptr)
            return 0;
        return index == SM_CXSCREEN ? screen->geometry().width() : screen->geometry().height();
    }
    default:
        return 0;
    }
}

std::optional<std::chrono::milliseconds> QtBackend::idleWork(bool longWait) {
    return paceIdleWork(longWait);
}

bool QtBackend::runEventLoop(const std::function<bool()>& step, int deadlineMs) {
    bool expired = false;
    QTimer deadline;
    if (deadlineMs > 0) {
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, [&expired] { expired = true; });
        deadline.start(deadlineMs);
    }
    while (!expired) {
        if (step())
            return true;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return false;
}

void QtBackend::wakeUp() {
    if (auto* dispatcher = QAbstractEventDispatcher::instance())
        dispatcher->wakeUp();
}

void QtBackend::deliverKey(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                           const NativeObject* native) {
    QWidget* widget = widgetOf(hwnd);
    if (native != nullptr) {
        std::unique_ptr<QKeyEvent> copy(static_cast<const KeyEventObject*>(native)->event->clone());
        sendDirect(widget, copy.get());
        return;
    }
    if (message == WM_CHAR) {
        QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(static_cast<char16_t>(wParam))));
        sendDirect(widget, &typed);
        return;
    }
    const UINT vk = static_cast<UINT>(wParam);
    const bool alt = (lParam & kAltContext) != 0;
    QKeyEvent key((message == WM_KEYUP || message == WM_SYSKEYUP) ? QEvent::KeyRelease : QEvent::KeyPress,
                  qtKeyOf(vk), alt ? Qt::AltModifier : Qt::NoModifier,
                  alt ? QString() : textOfVirtualKey(vk));
    sendDirect(widget, &key);
}

void QtBackend::showAndExpose(HWND hwnd) {
    QWidget* widget = widgetOf(hwnd);
    widget->show();
    // Off screen there is no stacking: asking to raise would only cost a warning on stderr.
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        widget->raise();
    widget->activateWindow();
    QTimer guard;
    guard.setSingleShot(true);
    guard.start(2000);
    auto exposed = [widget] {
        return widget->windowHandle() != nullptr && widget->windowHandle()->isExposed();
    };
    while (!exposed() && guard.isActive())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (exposed())
        widget->repaint();
}

HWND QtBackend::focusedWindow() {
    if (QCoreApplication::instance() == nullptr)
        return nullptr;
    QWidget* focus = QApplication::focusWidget();
    // Without an active window (offscreen), the modal dialog's own focus child counts.
    if (focus == nullptr)
        if (QWidget* modal = QApplication::activeModalWidget())
            focus = modal->focusWidget();
    return focus != nullptr ? windowOfWidget(focus) : nullptr;
}

} // namespace platform::ui

// The module's one entry: the backend, which calls back into the program through host.
extern "C" __attribute__((visibility("default"))) platform::ui::WindowBackend*
fennickWindowBackend(platform::ui::WindowHost* host) {
    static platform::ui::QtBackend backend;
    platform::ui::setHost(host);
    return &backend;
}
