#pragma once
// Inside the framework: the thread's message queue and the modal loop. Key input of framework
// dialogs does not go to the widgets directly: the backend turns it into a key message in the
// queue, the modal loop offers it to PreTranslateMessage and only then dispatches it back to the
// widget.

#include "platform/ui/core/WindowBackend.h"

#include <functional>

namespace platform::ui {

// Appends a message to the queue and wakes a waiting loop.
void postMessage(QueuedMessage message);

// Wakes a modal loop that waits for events, so that it sees a change of its end condition.
void wakeLoop();

// Drops the queued messages of a window that is being destroyed.
void dropMessagesFor(HWND hwnd);

// Takes messages and the backend's events until ended() holds; false when the test deadline ended
// the loop. In the windowless backend the queue is the only source of work: a loop that finds it
// empty before ended() holds would wait forever, so it ends at once as the deadline would end it.
bool runModalLoop(HWND window, const std::function<bool()>& ended);

// The application's own loop (CWinApp::Run): until PostQuitMessage, or (windowless) until the
// queue is empty; returns its exit code.
int runApplicationLoop();
void postQuit(int exitCode);

// The modifiers held at the message taken last (KeyModifiers).
unsigned currentKeyModifiers();

// Delivers a key message to the window's widget as the platform's default handling does.
void deliverKeyMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Shows a top-level window and waits (bounded) until it is on screen and painted; a window
// without a widget only becomes visible.
void showAndExpose(HWND hwnd);

// Runs the test hook for a modal window that has just appeared.
void announceModalWindow(HWND hwnd);

// Test seams.
void setModalHook(std::function<void(HWND)> hook);
void setDeadline(int milliseconds);
int deadlinesExpired();

} // namespace platform::ui
