#include "platform/ui/WinUser.h"

#include "platform/kernel/LastError.h"
#include "platform/ui/Wnd.h"
#include "platform/ui/qt/Application.h"
#include "platform/ui/qt/MessageLoop.h"
#include "platform/ui/qt/WindowObject.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>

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
    if (QCoreApplication::instance() == nullptr)
        return nullptr;
    QWidget* focus = QApplication::focusWidget();
    // Without an active window (offscreen), the modal dialog's own focus child counts.
    if (focus == nullptr)
        if (QWidget* modal = QApplication::activeModalWidget())
            focus = modal->focusWidget();
    return focus != nullptr ? windowOfWidget(focus) : nullptr;
}

short GetKeyState(int virtualKey) {
    const Qt::KeyboardModifiers mods = currentKeyModifiers();
    bool down = false;
    switch (virtualKey) {
    case VK_SHIFT:
        down = (mods & Qt::ShiftModifier) != 0;
        break;
    case VK_CONTROL:
        down = (mods & Qt::ControlModifier) != 0;
        break;
    case VK_MENU:
        down = (mods & Qt::AltModifier) != 0;
        break;
    default:
        break;
    }
    return down ? static_cast<short>(0x8000) : 0;
}

int GetSystemMetrics(int index) {
    // Without a style and a screen: the platform's scroll-bar width at 96 dots per inch, no screen.
    if (isWindowless() && (index == SM_CXVSCROLL || index == SM_CYHSCROLL))
        return 17;
    if (isWindowless() && (index == SM_CXSCREEN || index == SM_CYSCREEN))
        return 0;
    switch (index) {
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
        ensureApplication();
        return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    case SM_CXICON:
    case SM_CYICON:
        return 32;
    case SM_CXSMICON:
    case SM_CYSMICON:
        return 16;
    case SM_CXSCREEN:
    case SM_CYSCREEN: {
        ensureApplication();
        const QScreen* screen = QGuiApplication::primaryScreen();
        if (screen == nullptr)
            return 0;
        return index == SM_CXSCREEN ? screen->geometry().width() : screen->geometry().height();
    }
    default:
        return 0;
    }
}

int MulDiv(int number, int numerator, int denominator) {
    if (denominator == 0)
        return -1;
    const long long product = static_cast<long long>(number) * numerator;
    long long quotient = product / denominator;
    const long long remainder = product % denominator;
    // Halves round away from zero.
    if (2 * std::llabs(remainder) >= std::llabs(static_cast<long long>(denominator)))
        quotient += ((product < 0) != (denominator < 0)) ? -1 : 1;
    return static_cast<int>(quotient);
}
