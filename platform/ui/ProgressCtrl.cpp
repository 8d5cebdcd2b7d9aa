#include "platform/ui/ProgressCtrl.h"

#include "platform/ui/qt/ControlWidgets.h"

namespace {
platform::ui::ProgressWidget* barOf(HWND hwnd) {
    return dynamic_cast<platform::ui::ProgressWidget*>(platform::ui::widgetOf(hwnd));
}
} // namespace

void CProgressCtrl::SetRange32(int nLower, int nUpper) {
    if (auto* bar = barOf(m_hWnd))
        bar->setRange(nLower, nUpper);
}

void CProgressCtrl::GetRange(int& nLower, int& nUpper) const {
    nLower = nUpper = 0;
    if (auto* bar = barOf(m_hWnd))
        bar->range(nLower, nUpper);
}

int CProgressCtrl::SetPos(int nPos) {
    auto* bar = barOf(m_hWnd);
    return bar != nullptr ? bar->setPos(nPos) : 0;
}

int CProgressCtrl::GetPos() const {
    auto* bar = barOf(m_hWnd);
    return bar != nullptr ? bar->pos() : 0;
}
