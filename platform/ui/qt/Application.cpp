#include "platform/ui/qt/Application.h"

#include "platform/kernel/Language.h"
#include "platform/ui/qt/MessageLoop.h"
#include "platform/ui/qt/PaintPacer.h"

#include <QApplication>
#include <QCursor>
#include <QFont>
#include <QLibraryInfo>
#include <QTranslator>

#include <cstdlib>
#include <memory>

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

} // namespace

void configureApplication() {
    QApplication::setQuitOnLastWindowClosed(false);
    substituteFaces();
    installInputFilter();
    installPaintPacer();
    selectTranslations();
}

void ensureApplication() {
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

void selectTranslations() {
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
