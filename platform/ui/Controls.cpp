// The small control wrappers: CStatic, CButton, CEdit, CLinkCtrl.
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/LinkCtrl.h"
#include "platform/ui/Static.h"
#include "platform/ui/core/Application.h"
#include "platform/ui/core/DefaultProc.h"
#include "platform/ui/core/GdiObjects.h"
#include "platform/ui/core/LinkMarkup.h"

using namespace platform::ui;

// Swaps the icon kept in the window's bigIcon field and returns the old one, or null when the
// window is not live. The field is written even without a widget, so GetIcon gives the same answer
// in a windowless run.
HICON CStatic::SetIcon(HICON hIcon) {
    if (!isLiveWindow(m_hWnd))
        return nullptr;
    HICON previous = m_hWnd->bigIcon;
    m_hWnd->bigIcon = hIcon;
    if (m_hWnd->widget != nullptr &&
        loadedBackend()->setStaticIcon(m_hWnd, hIcon, GetSystemMetrics(SM_CXICON)))
        repaintNow(m_hWnd);
    return previous;
}

HICON CStatic::GetIcon() const {
    return isLiveWindow(m_hWnd) ? m_hWnd->bigIcon : nullptr;
}

// The check state stays with the window, not in this object, so reading and setting it both go by
// message.
int CButton::GetCheck() const {
    return static_cast<int>(SendMessageW(m_hWnd, BM_GETCHECK, 0, 0));
}

void CButton::SetCheck(int nCheck) {
    SendMessageW(m_hWnd, BM_SETCHECK, static_cast<WPARAM>(nCheck), 0);
}

void CButton::Click() {
    SendMessageW(m_hWnd, BM_CLICK, 0, 0);
}

WCHAR CEdit::GetPasswordChar() const {
    // Without a style to ask, the platform's own mask character.
    if (isLiveWindow(m_hWnd) && !m_hWnd->widget)
        return (m_hWnd->style & ES_PASSWORD) ? u'\x25CF' : 0;
    return hasWidget(m_hWnd) ? loadedBackend()->passwordChar(m_hWnd) : 0;
}

// The markup is stripped again on each call, so the result follows a changed window text.
std::u16string CLinkCtrl::GetDisplayText() const {
    return isLiveWindow(m_hWnd) ? linkDisplayText(m_hWnd->text) : std::u16string();
}

void CLinkCtrl::ClickLink(int iLink) {
    clickLink(m_hWnd, iLink);
}
