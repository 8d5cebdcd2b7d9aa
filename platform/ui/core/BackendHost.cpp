/*
 * Lets the window backend call into the framework: each call goes straight on to the framework
 * function that does the work, and the host keeps no state of its own.
 */
#include "platform/ui/core/BackendHost.h"

#include "platform/ui/core/DefaultProc.h"
#include "platform/ui/core/MessageLoop.h"
#include "platform/ui/core/WindowBackend.h"
#include "platform/ui/core/WindowObject.h"

namespace platform::ui {

namespace {

class Host final : public WindowHost {
public:
    LRESULT sendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override {
        return SendMessageW(hwnd, message, wParam, lParam);
    }
    void postMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override {
        PostMessageW(hwnd, message, wParam, lParam);
    }
    // Qualified, because the class's own postMessage would be found first and hide the framework's
    // function of that name.
    void postKeyMessage(QueuedMessage message) override { platform::ui::postMessage(std::move(message)); }
    bool isLiveWindow(HWND hwnd) override { return platform::ui::isLiveWindow(hwnd); }
    ControlPaint prepareControlPaint(HWND hwnd) override { return platform::ui::prepareControlPaint(hwnd); }
    void clickLink(HWND hwnd, int iLink) override { platform::ui::clickLink(hwnd, iLink); }
};

} // namespace

WindowHost& backendHost() {
    // Made on the first call; later calls return the same object.
    static Host host;
    return host;
}

} // namespace platform::ui
