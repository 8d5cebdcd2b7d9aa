#include "platform/ui/core/Application.h"

#include "platform/base/WideString.h"
#include "platform/kernel/IdleWork.h"
#include "platform/kernel/Language.h"
#include "platform/kernel/ProgramModule.h"
#include "platform/kernel/StandardError.h"
#include "platform/ui/core/BackendHost.h"
#include "platform/ui/core/WindowBackend.h"

#include <algorithm>

namespace platform::ui {

namespace {

constexpr const char* kBackendModule = "fennick-ui-qt.so";

WindowBackend* g_backend = nullptr;
bool g_windowless = false;
bool g_applicationMade = false;

// The application is there: the thread's waits paint what the backend held back.
void applicationMade() {
    if (g_applicationMade)
        return;
    g_applicationMade = true;
    WindowBackend* backend = g_backend;
    platform::setIdleWork([backend](bool longWait) { return backend->idleWork(longWait); });
    selectTranslations();
}

} // namespace

WindowBackend* loadedBackend() {
    return g_backend;
}

bool loadBackend(std::string& reason) {
    if (g_backend != nullptr)
        return true;
    void* entry = platform::programModuleEntry(kBackendModule, kWindowBackendEntry, reason);
    if (entry == nullptr)
        return false;
    g_backend = reinterpret_cast<WindowBackendEntry>(entry)(&backendHost());
    return true;
}

bool isWindowless() {
    return g_windowless;
}

WindowBackend* ensureApplication() {
    if (g_windowless)
        return nullptr;
    if (g_backend == nullptr) {
        std::string reason;
        if (!loadBackend(reason)) {
            // Nothing can be shown: the windows keep their state as data, as in a windowless run.
            platform::writeStandardError(u"Fennick: the window backend could not be loaded: " +
                                         platform::toWide(reason) + u"\n");
            g_windowless = true;
            return nullptr;
        }
    }
    if (!g_applicationMade) {
        g_backend->ensureApplication();
        applicationMade();
    }
    return g_backend;
}

bool openApplication(const char* programName, bool windowless, std::string& reason) {
    if (g_applicationMade || g_windowless)
        return true;
    // Nobody sees the windows of such a run: they keep their state as data, and the backend (its
    // toolkit, display platform, fonts, styles) is never loaded.
    if (windowless) {
        g_windowless = true;
        return true;
    }
    if (!loadBackend(reason))
        return false;
    const bool opened = g_backend->openDisplay(programName, reason);
    applicationMade();
    return opened;
}

void closeApplication() {
    if (g_backend != nullptr)
        g_backend->closeApplication();
}

void selectTranslations() {
    // Without an application there are no standard buttons to translate.
    if (g_backend == nullptr || !g_applicationMade)
        return;
    g_backend->selectTranslations(PRIMARYLANGID(GetUserDefaultLangID()));
}

namespace {
int& cursorDepth() {
    static int depth = 0;
    return depth;
}
} // namespace

void changeWaitCursor(int delta) {
    WindowBackend* backend = ensureApplication();
    if (backend == nullptr) {
        cursorDepth() = std::max(0, cursorDepth() + delta);
        return;
    }
    if (delta > 0) {
        backend->overrideCursor(true);
        ++cursorDepth();
    } else if (delta < 0 && cursorDepth() > 0) {
        backend->overrideCursor(false);
        --cursorDepth();
    }
}

int waitCursorDepth() {
    return cursorDepth();
}

} // namespace platform::ui
