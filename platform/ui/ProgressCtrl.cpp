#include "platform/ui/ProgressCtrl.h"

#include "platform/ui/core/Application.h"
#include "platform/ui/core/WindowBackend.h"
#include "platform/ui/core/WindowObject.h"

#include <algorithm>

using namespace platform::ui;

namespace {

// The range and position of a progress bar, which its window keeps; null for any other window.
WindowData* barOf(HWND hwnd) {
    return isLiveWindow(hwnd) && hwnd->kind == WindowKind::Progress ? &hwnd->data : nullptr;
}

void clampPos(WindowData& bar) {
    bar.pos = std::clamp(bar.pos, std::min(bar.lower, bar.upper), std::max(bar.lower, bar.upper));
}

void showMove(HWND hwnd) {
    if (hasWidget(hwnd))
        loadedBackend()->progressMoved(hwnd);
}

} // namespace

void CProgressCtrl::SetRange32(int nLower, int nUpper) {
    WindowData* bar = barOf(m_hWnd);
    if (bar == nullptr)
        return;
    bar->lower = nLower;
    bar->upper = nUpper;
    clampPos(*bar);
    showMove(m_hWnd);
}

void CProgressCtrl::GetRange(int& nLower, int& nUpper) const {
    const WindowData* bar = barOf(m_hWnd);
    nLower = bar != nullptr ? bar->lower : 0;
    nUpper = bar != nullptr ? bar->upper : 0;
}

int CProgressCtrl::SetPos(int nPos) {
    WindowData* bar = barOf(m_hWnd);
    if (bar == nullptr)
        return 0;
    const int previous = bar->pos;
    bar->pos = nPos;
    clampPos(*bar);
    showMove(m_hWnd);
    return previous;
}

int CProgressCtrl::GetPos() const {
    const WindowData* bar = barOf(m_hWnd);
    return bar != nullptr ? bar->pos : 0;
}
