#pragma once
// Drives modal windows in tests: each modal window that appears (dialog, task dialog, message box)
// gets the next scripted step, which usually posts messages to it; a deadline ends any modal loop
// that a test forgot to end. Also renders windows into PNG files.

#include "platform/ui/UiTesting.h"
#include "platform/ui/WinUser.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace testsupport {

class DialogDriver {
public:
    explicit DialogDriver(int deadlineMilliseconds = 20000);
    ~DialogDriver();
    DialogDriver(const DialogDriver&) = delete;
    DialogDriver& operator=(const DialogDriver&) = delete;

    // The step for the next modal window that appears.
    DialogDriver& then(std::function<void(HWND)> step);

    // The modal windows that appeared, in order.
    const std::vector<HWND>& appeared() const { return m_appeared; }

private:
    std::deque<std::function<void(HWND)>> m_steps;
    std::vector<HWND> m_appeared;
    int m_expiredBefore;
};

// Posts a key press (down and up) to a window, as typed: VK code, with Alt as a system key.
void postKey(HWND hwnd, UINT virtualKey, bool alt = false);

// Posts the click of the button id (a WM_COMMAND with BN_CLICKED) to a dialog or message window.
void postCommand(HWND hwnd, int id);

// Writes the window as a PNG file named name into the test's working folder (the build folder).
void savePicture(HWND hwnd, const std::string& name);

} // namespace testsupport
