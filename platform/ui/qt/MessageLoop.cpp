/*
 * Runs the framework's message queue on top of Qt's event loop. A filter turns key events of
 * dialog widgets into queued messages; the modal and application loops take one message at a time,
 * offer it to the window chain's PreTranslateMessage and then send it to its window. Key messages
 * that are to act on a widget go back to Qt through deliverKeyMessage, which resends the original
 * event when it can and raises a depth counter so that the filter lets it through. All of this
 * shares one LoopState, created on first use.
 */
#include "platform/ui/qt/MessageLoop.h"

#include "platform/ui/Wnd.h"
#include "platform/ui/qt/Application.h"
#include "platform/ui/qt/Keys.h"
#include "platform/ui/qt/WindowObject.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

#include <deque>

namespace platform::ui {

namespace {

struct LoopState {
    std::deque<QueuedMessage> queue;
    // Points at the message being sent, a local of takeAndProcessOne; null outside a dispatch.
    const QueuedMessage* current = nullptr;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    // Above 0 while sendDirect is running; a count and not a flag because a handler may send
    // again.
    int directDepth = 0;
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

constexpr LPARAM kAltContext = LPARAM(1) << 29;
constexpr LPARAM kPreviousDown = LPARAM(1) << 30;
constexpr LPARAM kTransition = LPARAM(1) << 31;

bool isKeyMessage(UINT message) {
    return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_SYSKEYDOWN ||
           message == WM_SYSKEYUP || message == WM_CHAR;
}

bool isKeyUp(UINT message) {
    return message == WM_KEYUP || message == WM_SYSKEYUP;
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
    // Bit 0 is a repeat count of 1 and bits 16 to 23 hold the scan code. A first press with Alt
    // and scan code 0x3E gives 1 | 0x3E0000 | 0x20000000 = 0x203E0001; its release also sets the
    // previous-down and transition bits.
    queued.msg.lParam = 1 | (static_cast<LPARAM>(event.nativeScanCode() & 0xFF) << 16) |
                        (alt ? kAltContext : 0) | ((up || event.isAutoRepeat()) ? kPreviousDown : 0) |
                        (up ? kTransition : 0);
    queued.msg.time = static_cast<DWORD>(event.timestamp());
    queued.msg.pt = {0, 0};
    // Qt's event lives only as long as the filter call, so the queue keeps its own copy, from
    // which deliverKeyMessage can later resend text, scan code and modifiers unchanged.
    queued.native = std::make_shared<const QKeyEvent>(event.type(), event.key(), mods, event.nativeScanCode(),
                                                      event.nativeVirtualKey(), event.nativeModifiers(),
                                                      event.text(), event.isAutoRepeat(), event.count());
    queued.modifiers = mods;
    return queued;
}

// Key input of framework dialogs becomes queued messages; everything else passes.
class InputFilter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Events from sendDirect must pass, or a delivered key would be queued again and never
        // reach its widget.
        if (state().directDepth > 0)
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
        postMessage(keyMessageOf(target, *static_cast<QKeyEvent*>(event)));
        return true;
    }
};

// Offers the message to PreTranslateMessage of its window and the window's ancestors.
bool preTranslate(MSG& msg) {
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
    if (isKeyMessage(queued.msg.message))
        s.modifiers = queued.modifiers;
    // A copy, since PreTranslateMessage may change it. A changed key message no longer equals
    // current in deliverKeyMessage and is then rebuilt from its codes.
    MSG msg = queued.msg;
    if (!isLiveWindow(msg.hwnd))
        return;
    if (preTranslate(msg))
        return;
    if (!isLiveWindow(msg.hwnd))
        return;
    // Restored afterwards because the send can run a nested modal loop, which dispatches messages
    // of its own.
    const QueuedMessage* saved = s.current;
    s.current = &queued;
    SendMessageW(msg.hwnd, msg.message, msg.wParam, msg.lParam);
    s.current = saved;
}

bool takeAndProcessOne() {
    auto& q = state().queue;
    if (q.empty())
        return false;
    // Moved out before processing: the handler may post, drop or dispatch messages, and current
    // must not point into a queue that changes.
    QueuedMessage next = std::move(q.front());
    q.pop_front();
    processMessage(next);
    return true;
}

void wake() {
    // The windowless loop takes its queue without waiting for Qt.
    if (isWindowless())
        return;
    if (auto* dispatcher = QAbstractEventDispatcher::instance())
        dispatcher->wakeUp();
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
    if (isWindowless()) {
        // Windowless there is no waiting: an empty queue before ended() holds counts as an expired
        // deadline.
        while (!ended())
            if (!takeAndProcessOne()) {
                ++state().expired;
                return false;
            }
        return true;
    }
    bool expired = false;
    QTimer deadline;
    if (state().deadlineMs > 0) {
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, [&expired] {
            expired = true;
            ++state().expired;
        });
        deadline.start(state().deadlineMs);
    }
    while (!ended() && !expired) {
        if (takeAndProcessOne())
            continue;
        // Runs only with the queue empty, as it blocks until Qt has an event; postMessage,
        // wakeLoop and the deadline timer end the wait.
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    (void)window;
    return !expired;
}

int runApplicationLoop() {
    auto& s = state();
    s.quit = false;
    while (!s.quit) {
        if (takeAndProcessOne())
            continue;
        if (isWindowless())
            break;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return s.quitCode;
}

void postQuit(int exitCode) {
    state().quit = true;
    state().quitCode = exitCode;
    wake();
}

const QueuedMessage* currentDispatch() {
    return state().current;
}

Qt::KeyboardModifiers currentKeyModifiers() {
    return state().modifiers;
}

bool sendDirect(QObject* receiver, QEvent* event) {
    ++state().directDepth;
    const bool result = QCoreApplication::sendEvent(receiver, event);
    --state().directDepth;
    return result;
}

void deliverKeyMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    QWidget* widget = widgetOf(hwnd);
    if (widget == nullptr)
        return;
    // Focus moves between controls only through the dialog's keyboard handling.
    if (message != WM_CHAR && wParam == VK_TAB)
        return;
    const QueuedMessage* current = currentDispatch();
    // Reuse needs an exact match with the message in dispatch; a message sent by the program
    // itself has only its codes to go by.
    if (current != nullptr && current->native && current->msg.hwnd == hwnd &&
        current->msg.message == message && current->msg.wParam == wParam && current->msg.lParam == lParam) {
        // Cloned because sendEvent changes an event's accepted state, while the queued one is
        // const and shared.
        std::unique_ptr<QKeyEvent> copy(current->native->clone());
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
    // 0x41 without the Alt bit becomes Key_A with the text "a"; with it, Key_A plus AltModifier
    // and no text.
    QKeyEvent key(isKeyUp(message) ? QEvent::KeyRelease : QEvent::KeyPress, qtKeyOf(vk),
                  alt ? Qt::AltModifier : Qt::NoModifier, alt ? QString() : textOfVirtualKey(vk));
    sendDirect(widget, &key);
}

void installInputFilter() {
    static InputFilter* filter = new InputFilter;
    QCoreApplication::instance()->installEventFilter(filter);
}

void showAndExpose(HWND hwnd) {
    QWidget* widget = widgetOf(hwnd);
    if (widget == nullptr) {
        if (isLiveWindow(hwnd))
            hwnd->style |= WS_VISIBLE;
        return;
    }
    widget->show();
    // Off screen there is no stacking: asking to raise would only cost a warning on stderr.
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        widget->raise();
    widget->activateWindow();
    // Bounds the wait at two seconds for a window system that never exposes the window; its
    // timeout also wakes the blocking processEvents.
    QTimer guard;
    guard.setSingleShot(true);
    guard.start(2000);
    auto exposed = [widget] {
        return widget->windowHandle() != nullptr && widget->windowHandle()->isExposed();
    };
    while (!exposed() && guard.isActive())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    // Settles pending layout and paint events, but leaves user input for the loop that follows.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (exposed())
        widget->repaint();
}

void announceModalWindow(HWND hwnd) {
    if (!state().hook)
        return;
    // Called through a copy, so a hook that calls setModalHook does not destroy itself while
    // running.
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
