/*
 * Queues messages and processes them one at a time for the modal loops and for the application's
 * loop. With a backend, its event loop does the waiting and calls a step that drains the queue;
 * without one the queue is drained directly, and running dry ends the loop. A message is offered
 * to PreTranslateMessage up the parent chain and, if nobody takes it, sent to its window. The
 * loops share one state, so a handler may start a modal loop inside another.
 */
#include "platform/ui/core/MessageLoop.h"

#include "platform/ui/Wnd.h"
#include "platform/ui/core/Application.h"
#include "platform/ui/core/WindowObject.h"

#include <deque>

namespace platform::ui {

namespace {

struct LoopState {
    std::deque<QueuedMessage> queue;
    // Null outside a dispatch; it points at the message processMessage was given and is valid just
    // for that call.
    const QueuedMessage* current = nullptr;
    unsigned modifiers = kNoModifier;
    std::function<void(HWND)> hook;
    int deadlineMs = 0;
    int expired = 0;
    bool quit = false;
    int quitCode = 0;
};

LoopState& state() {
    static LoopState s;
    return s;
}

bool isKeyMessage(UINT message) {
    return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_SYSKEYDOWN ||
           message == WM_SYSKEYUP || message == WM_CHAR;
}

// Offers the message to PreTranslateMessage of its window and the window's ancestors.
bool preTranslate(MSG& msg) {
    // The walk ends at the first top-level window, whose own parent is not asked.
    for (HWND h = msg.hwnd; h != nullptr; h = h->isTopLevel() ? nullptr : h->parent) {
        if (!isLiveWindow(h))
            return false;
        if (wrapperOf(h)->PreTranslateMessage(&msg))
            return true;
    }
    return false;
}

void processMessage(const QueuedMessage& queued) {
    auto& s = state();
    // Other messages leave the modifiers of the last key message in place.
    if (isKeyMessage(queued.msg.message))
        s.modifiers = queued.modifiers;
    MSG msg = queued.msg;
    if (!isLiveWindow(msg.hwnd))
        return;
    if (preTranslate(msg))
        return;
    // PreTranslateMessage may have destroyed the window and still returned false, so the check is
    // repeated.
    if (!isLiveWindow(msg.hwnd))
        return;
    // The handler may run a nested loop that dispatches messages of its own; the outer message is
    // put back afterwards.
    const QueuedMessage* saved = s.current;
    s.current = &queued;
    SendMessageW(msg.hwnd, msg.message, msg.wParam, msg.lParam);
    s.current = saved;
}

bool takeAndProcessOne() {
    auto& q = state().queue;
    if (q.empty())
        return false;
    // Taken out of the queue before it is processed, so a nested loop cannot take it again and
    // dropMessagesFor cannot delete it during its dispatch.
    QueuedMessage next = std::move(q.front());
    q.pop_front();
    processMessage(next);
    return true;
}

void wake() {
    // The windowless loop takes its queue without waiting for events.
    if (WindowBackend* backend = loadedBackend(); backend != nullptr && !isWindowless())
        backend->wakeUp();
}

} // namespace

void postMessage(QueuedMessage message) {
    state().queue.push_back(std::move(message));
    wake();
}

void wakeLoop() {
    wake();
}

void dropMessagesFor(HWND hwnd) {
    auto& q = state().queue;
    std::erase_if(q, [hwnd](const QueuedMessage& m) { return m.msg.hwnd == hwnd; });
}

bool runModalLoop(HWND window, const std::function<bool()>& ended) {
    WindowBackend* backend = ensureApplication();
    if (backend == nullptr) {
        while (!ended())
            if (!takeAndProcessOne()) {
                ++state().expired;
                return false;
            }
        return true;
    }
    // The queue first, then the backend's events, until the window has ended.
    const bool completed = backend->runEventLoop(
        [&ended] {
            // The end condition is tested before each message, so messages behind the one that
            // ended the window stay queued for the outer loop. Returning false lets the backend
            // wait for events.
            while (!ended())
                if (!takeAndProcessOne())
                    return false;
            return true;
        },
        state().deadlineMs);
    if (!completed)
        ++state().expired;
    (void)window;
    return completed;
}

int runApplicationLoop() {
    auto& s = state();
    // A quit left over from an earlier run would end this one at once.
    s.quit = false;
    auto untilQuit = [&s] {
        while (!s.quit)
            if (!takeAndProcessOne())
                return false;
        return true;
    };
    WindowBackend* backend = isWindowless() ? nullptr : loadedBackend();
    if (backend == nullptr)
        untilQuit();
    else
        backend->runEventLoop(untilQuit, 0);
    return s.quitCode;
}

void postQuit(int exitCode) {
    // Quit is a flag, not a queued message: the loop stops after the current message, even with
    // others waiting.
    state().quit = true;
    state().quitCode = exitCode;
    wake();
}

unsigned currentKeyModifiers() {
    return state().modifiers;
}

void deliverKeyMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!hasWidget(hwnd))
        return;
    // Focus moves between controls only through the dialog's keyboard handling.
    if (message != WM_CHAR && wParam == VK_TAB)
        return;
    // The key event the message came from goes to the widget as it was.
    const QueuedMessage* current = state().current;
    // If PreTranslateMessage or a handler changed the message, the native event no longer
    // describes it, and null is passed instead.
    const bool same = current != nullptr && current->native && current->msg.hwnd == hwnd &&
                      current->msg.message == message && current->msg.wParam == wParam &&
                      current->msg.lParam == lParam;
    loadedBackend()->deliverKey(hwnd, message, wParam, lParam, same ? current->native.get() : nullptr);
}

void showAndExpose(HWND hwnd) {
    if (!hasWidget(hwnd)) {
        if (isLiveWindow(hwnd))
            hwnd->style |= WS_VISIBLE;
        return;
    }
    loadedBackend()->showAndExpose(hwnd);
}

void announceModalWindow(HWND hwnd) {
    if (!state().hook)
        return;
    // The copy lets the hook call setModalHook without destroying the function that is running.
    const auto hook = state().hook;
    hook(hwnd);
}

void setModalHook(std::function<void(HWND)> hook) {
    state().hook = std::move(hook);
}

void setDeadline(int milliseconds) {
    state().deadlineMs = milliseconds;
}

int deadlinesExpired() {
    return state().expired;
}

} // namespace platform::ui
