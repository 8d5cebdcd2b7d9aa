#include "platform/ui/UiTesting.h"

#include "platform/ui/core/Application.h"
#include "platform/ui/core/GdiObjects.h"
#include "platform/ui/core/MessageLoop.h"
#include "platform/ui/core/MessageWindow.h"
#include "platform/ui/core/SystemMenu.h"
#include "platform/ui/core/WindowObject.h"

namespace platform::ui {
DWORD& registeredClasses();
}

namespace platform::testing {

using namespace platform::ui;

void setMessageAnswerer(std::function<int(const ShownMessage&)> answerer) {
    ui::setMessageAnswerer(std::move(answerer));
}

void setModalWindowHook(std::function<void(HWND)> hook) {
    setModalHook(std::move(hook));
}

void setModalDeadline(int milliseconds) {
    setDeadline(milliseconds);
}

int modalDeadlinesExpired() {
    return deadlinesExpired();
}

void setPopupMenuChooser(std::function<UINT(HWND, const std::vector<MenuChoice>&)> chooser) {
    setMenuChooser(std::move(chooser));
}

void pressCloseBox(HWND hWnd) {
    if (hasWidget(hWnd))
        loadedBackend()->pressCloseBox(hWnd);
    else if (isLiveWindow(hWnd) && hWnd->isTopLevel())
        PostMessageW(hWnd, WM_SYSCOMMAND, SC_CLOSE, 0); // as the dialog's close box posts it
}

void rightClick(HWND hWnd, POINT clientPoint) {
    if (hasWidget(hWnd))
        loadedBackend()->rightClick(hWnd, clientPoint);
}

void typeKey(HWND hWnd, UINT virtualKey, bool shift) {
    if (isLiveWindow(hWnd) && !hWnd->widget) {
        // The key messages the input path would queue for the key.
        for (UINT message : {WM_KEYDOWN, WM_KEYUP}) {
            QueuedMessage queued;
            queued.msg =
                MSG{hWnd, message, virtualKey, message == WM_KEYUP ? LPARAM(0xC0000001) : 1, 0, {0, 0}};
            queued.modifiers = shift ? kShiftModifier : kNoModifier;
            postMessage(std::move(queued));
        }
        return;
    }
    if (hasWidget(hWnd))
        loadedBackend()->typeKey(hWnd, virtualKey, shift);
}

bool renderToPng(HWND hWnd, const std::string& path) {
    return hasWidget(hWnd) && loadedBackend()->renderToPng(hWnd, path);
}

int paintCount(HWND hWnd) {
    return isLiveWindow(hWnd) ? hWnd->paints : 0;
}

std::vector<ControlInfo> describeControls(HWND dialog) {
    std::vector<ControlInfo> controls;
    if (!isLiveWindow(dialog))
        return controls;
    for (HWND child : dialog->children) {
        if (child->widget == nullptr) {
            controls.push_back({child, child->id, child->windowClass, child->text, child->style,
                                child->data.rect, (child->style & WS_VISIBLE) != 0, windowEnabled(child)});
            continue;
        }
        WindowBackend* backend = loadedBackend();
        controls.push_back({child, child->id, child->windowClass, child->text, child->style,
                            backend->geometry(child), !backend->isHidden(child), backend->isEnabled(child)});
    }
    return controls;
}

SIZE dialogBaseUnits(HWND dialog) {
    return isLiveWindow(dialog) ? dialog->baseUnits : SIZE{0, 0};
}

FontInfo windowFont(HWND hWnd) {
    return hasWidget(hWnd) ? loadedBackend()->fontInfo(hWnd) : FontInfo{};
}

PaintedColors paintedColors(HWND hWnd) {
    return isLiveWindow(hWnd) ? hWnd->lastColors : PaintedColors{0, 0, false};
}

std::u16string paintedText(HWND hWnd) {
    return isLiveWindow(hWnd) ? hWnd->paintedText : std::u16string();
}

MessageWindowContent describeMessageWindow(HWND hWnd) {
    return hasWidget(hWnd) && hWnd->kind == WindowKind::MessageBox ? loadedBackend()->describeMessage(hWnd)
                                                                   : MessageWindowContent{};
}

DWORD registeredControlClasses() {
    return registeredClasses();
}

bool windowSystemStarted() {
    return loadedBackend() != nullptr && loadedBackend()->guiStarted();
}

bool waitCursorShown() {
    if (isWindowless() || loadedBackend() == nullptr)
        return waitCursorDepth() > 0;
    return waitCursorDepth() > 0 && loadedBackend()->waitCursorShown();
}

int brushesCreated() {
    return brushCount();
}

} // namespace platform::testing
