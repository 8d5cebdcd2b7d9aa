/*
 * Free functions of the window API, forwarded to the framework's window objects, message queue and
 * backend. A sent message runs the target wrapper's WindowProc before the call returns, while a
 * posted one is only queued. Focus and metrics come from the backend when there is one; a
 * windowless run answers from window data or fixed numbers.
 */
#include "platform/ui/WinUser.h"

#include "platform/kernel/LastError.h"
#include "platform/ui/Wnd.h"
#include "platform/ui/core/Application.h"
#include "platform/ui/core/MessageLoop.h"
#include "platform/ui/core/WindowObject.h"

#include <cstdlib>

using namespace platform::ui;

LRESULT SendMessageW(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!isLiveWindow(hWnd))
        return 0;
    return wrapperOf(hWnd)->WindowProc(message, wParam, lParam);
}

BOOL PostMessageW(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!isLiveWindow(hWnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // The time and the point of a posted message are left at zero, so handlers cannot rely on
    // them.
    QueuedMessage queued;
    queued.msg = MSG{hWnd, message, wParam, lParam, 0, {0, 0}};
    postMessage(std::move(queued));
    return TRUE;
}

void PostQuitMessage(int exitCode) {
    postQuit(exitCode);
}

BOOL IsWindow(HWND hWnd) {
    return isLiveWindow(hWnd) ? TRUE : FALSE;
}

HWND GetFocus() {
    if (isWindowless())
        return dataFocus();
    WindowBackend* backend = loadedBackend();
    return backend != nullptr ? backend->focusedWindow() : nullptr;
}

// Only the three modifier keys are tracked; any other key reads as up. A held key returns 0x8000
// as a short, which is negative, so both a sign test and a mask of the high bit work.
short GetKeyState(int virtualKey) {
    const unsigned mods = currentKeyModifiers();
    bool down = false;
    switch (virtualKey) {
    case VK_SHIFT:
        down = (mods & kShiftModifier) != 0;
        break;
    case VK_CONTROL:
        down = (mods & kControlModifier) != 0;
        break;
    case VK_MENU:
        down = (mods & kAltModifier) != 0;
        break;
    default:
        break;
    }
    return down ? static_cast<short>(0x8000) : 0;
}

// Asking for a scroll-bar or screen metric can start the application through ensureApplication;
// icon sizes are fixed and do not.
int GetSystemMetrics(int index) {
    switch (index) {
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CXSCREEN:
    case SM_CYSCREEN: {
        // Without a style and a screen: the platform's scroll-bar width at 96 dots per inch, no screen.
        WindowBackend* backend = ensureApplication();
        if (backend != nullptr)
            return backend->systemMetric(index);
        return index == SM_CXVSCROLL || index == SM_CYHSCROLL ? 17 : 0;
    }
    case SM_CXICON:
    case SM_CYICON:
        return 32;
    case SM_CXSMICON:
    case SM_CYSMICON:
        return 16;
    default:
        return 0;
    }
}

int MulDiv(int number, int numerator, int denominator) {
    if (denominator == 0)
        return -1;
    // The product is formed in 64 bits because two ints can overflow 32. For MulDiv(-5, 1, 2) the
    // quotient truncates to -2 with remainder -1; twice the remainder reaches the divisor, so the
    // result moves to -3.
    const long long product = static_cast<long long>(number) * numerator;
    long long quotient = product / denominator;
    const long long remainder = product % denominator;
    // Halves round away from zero.
    if (2 * std::llabs(remainder) >= std::llabs(static_cast<long long>(denominator)))
        quotient += ((product < 0) != (denominator < 0)) ? -1 : 1;
    return static_cast<int>(quotient);
}
