#include "platform/ui/qt/Application.h"

#include "platform/kernel/Language.h"
#include "platform/ui/qt/MessageLoop.h"
#include "platform/ui/qt/PaintPacer.h"

#include <QApplication>
#include <QCursor>
#include <QFont>
#include <QLibraryInfo>
#include <QTranslator>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Fontconfig (under Qt's font database) and D-Bus (under Qt on a real display) keep their caches
// until the process ends; the leak checker of sanitizer builds is told so instead of reporting them.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:libdbus-1.so\n";
}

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
bool g_windowless = false;

} // namespace

bool isWindowless() {
    return g_windowless;
}

bool openApplication(const char* programName, bool windowless, std::string& reason) {
    if (QCoreApplication::instance() != nullptr || g_windowless)
        return true;
    // Nobody sees the windows of such a run: they keep their state as data, and Qt's GUI (its
    // platform plugin, fonts, styles) is never started.
    if (windowless) {
        g_windowless = true;
        return true;
    }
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

void closeApplication() {
    delete g_openedApplication;
    g_openedApplication = nullptr;
}

void configureApplication() {
    QApplication::setQuitOnLastWindowClosed(false);
    substituteFaces();
    installInputFilter();
    installPaintPacer();
    selectTranslations();
}

void ensureApplication() {
    if (QCoreApplication::instance() != nullptr || g_windowless)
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

void selectTranslations() {
    // Without an application there are no standard buttons to translate.
    if (g_windowless)
        return;
    static std::unique_ptr<QTranslator> translator;
    static int loadedLanguage = -1;
    const int language = PRIMARYLANGID(GetUserDefaultLangID());
    if (language == loadedLanguage)
        return;
    loadedLanguage = language;
    if (translator) {
        QCoreApplication::removeTranslator(translator.get());
        translator.reset();
    }
    if (language != LANG_GERMAN)
        return;
    auto next = std::make_unique<QTranslator>();
    if (next->load("qtbase_de", QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(next.get());
        translator = std::move(next);
    }
}

namespace {
int& cursorDepth() {
    static int depth = 0;
    return depth;
}
} // namespace

void changeWaitCursor(int delta) {
    ensureApplication();
    if (g_windowless) {
        cursorDepth() = std::max(0, cursorDepth() + delta);
        return;
    }
    if (delta > 0) {
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        ++cursorDepth();
    } else if (delta < 0 && cursorDepth() > 0) {
        QApplication::restoreOverrideCursor();
        --cursorDepth();
    }
}

int waitCursorDepth() {
    return cursorDepth();
}

} // namespace platform::ui
