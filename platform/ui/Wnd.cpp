/*
 * Implements the window wrapper on two kinds of window: one with a widget, whose state the backend
 * holds, and one without, whose style bits and rectangle in the window object are the state
 * itself. Most operations first check that the handle is live, then branch on the widget. Messages
 * enter through WindowProc, go through OnWndMsg to the message map, and fall back to DefWindowProc
 * when no handler takes them. Text, icon changes and button checks travel as messages too, so
 * derived classes can intercept them.
 */
#include "platform/ui/Wnd.h"

#include "platform/ui/Dc.h"
#include "platform/ui/GdiObject.h"
#include "platform/ui/core/Application.h"
#include "platform/ui/core/DefaultProc.h"
#include "platform/ui/core/GdiObjects.h"
#include "platform/ui/core/SystemMenu.h"

using namespace platform::ui;

namespace {

// Dereferences without a null check, so call it only for a window that has a widget.
WindowBackend& backend() {
    return *loadedBackend();
}

} // namespace

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

CWnd::CWnd() = default;

// Clears the link only if it still points here, since another wrapper may have been attached to
// the same window in the meantime.
CWnd::~CWnd() {
    // The window outlives a wrapper that goes first; it falls back to its generic wrapper.
    if (isLiveWindow(m_hWnd) && m_hWnd->attached == this)
        m_hWnd->attached = nullptr;
}

CWnd* CWnd::FromHandle(HWND hWnd) {
    return isLiveWindow(hWnd) ? wrapperOf(hWnd) : nullptr;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
    if (pParent == nullptr)
        return FALSE;
    HWND child = childById(pParent->m_hWnd, static_cast<int>(nID));
    if (child == nullptr)
        return FALSE;
    // Both directions are set: messages sent to the control now reach this object's WindowProc,
    // and this object's operations act on the control.
    child->attached = this;
    m_hWnd = child;
    return TRUE;
}

CWnd* CWnd::GetDlgItem(int nID) const {
    HWND child = childById(m_hWnd, nID);
    return child != nullptr ? wrapperOf(child) : nullptr;
}

int CWnd::GetDlgCtrlID() const {
    return isLiveWindow(m_hWnd) ? m_hWnd->id : 0;
}

void CWnd::SetWindowText(LPCWSTR text) {
    // A null text is sent as an empty string, so handlers of WM_SETTEXT get a valid pointer from
    // here.
    SendMessageW(m_hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text != nullptr ? text : u""));
}

int CWnd::GetWindowText(LPWSTR buffer, int maxCount) const {
    if (maxCount <= 0)
        return 0;
    return static_cast<int>(
        SendMessageW(m_hWnd, WM_GETTEXT, static_cast<WPARAM>(maxCount), reinterpret_cast<LPARAM>(buffer)));
}

void CWnd::GetWindowText(std::u16string& text) const {
    // One extra character leaves room for the terminator: a text of 5 needs a buffer of 6, and the
    // resize then cuts it back to the 5 copied. A window that is gone reports 0 for both calls and
    // gives an empty text.
    std::u16string buffer(static_cast<std::size_t>(GetWindowTextLength()) + 1, u'\0');
    const int length = GetWindowText(buffer.data(), static_cast<int>(buffer.size()));
    buffer.resize(static_cast<std::size_t>(length));
    text = std::move(buffer);
}

int CWnd::GetWindowTextLength() const {
    return static_cast<int>(SendMessageW(m_hWnd, WM_GETTEXTLENGTH, 0, 0));
}

void CWnd::SetDlgItemText(int nID, LPCWSTR text) {
    if (CWnd* item = GetDlgItem(nID))
        item->SetWindowText(text);
}

UINT CWnd::GetDlgItemText(int nID, std::u16string& text) const {
    text.clear();
    if (CWnd* item = GetDlgItem(nID))
        item->GetWindowText(text);
    return static_cast<UINT>(text.size());
}

// Returns whether the window was disabled before the call, not whether the call succeeded. The old
// state has to be read before the backend or the style bit changes.
BOOL CWnd::EnableWindow(BOOL bEnable) {
    if (!isLiveWindow(m_hWnd))
        return FALSE;
    const BOOL wasDisabled = windowEnabled(m_hWnd) ? FALSE : TRUE;
    if (m_hWnd->widget != nullptr)
        backend().setEnabled(m_hWnd, bEnable != FALSE);
    if (bEnable)
        m_hWnd->style &= ~WS_DISABLED;
    else
        m_hWnd->style |= WS_DISABLED;
    return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const {
    return windowEnabled(m_hWnd) ? TRUE : FALSE;
}

BOOL CWnd::ShowWindow(int nCmdShow) {
    if (!isLiveWindow(m_hWnd))
        return FALSE;
    // The result is the previous visibility, so it is taken before anything is shown or hidden.
    const BOOL wasVisible = windowVisible(m_hWnd) ? TRUE : FALSE;
    if (m_hWnd->widget != nullptr)
        backend().showWindow(m_hWnd, nCmdShow);
    else if (nCmdShow == SW_HIDE)
        m_hWnd->style &= ~WS_VISIBLE;
    else
        m_hWnd->style |= WS_VISIBLE;
    return wasVisible;
}

BOOL CWnd::IsWindowVisible() const {
    return windowVisible(m_hWnd) ? TRUE : FALSE;
}

BOOL CWnd::IsIconic() const {
    return hasWidget(m_hWnd) && m_hWnd->isTopLevel() && backend().isMinimized(m_hWnd) ? TRUE : FALSE;
}

CWnd* CWnd::SetFocus() {
    // The old focus must be read before focusWindow moves it, or the new window would be returned
    // as the previous one.
    HWND previous = ::GetFocus();
    focusWindow(m_hWnd, FocusReason::Other);
    return previous != nullptr ? wrapperOf(previous) : nullptr;
}

DWORD CWnd::GetStyle() const {
    if (!isLiveWindow(m_hWnd))
        return 0;
    if (m_hWnd->widget == nullptr)
        return m_hWnd->style; // its own bits say whether it is shown and enabled
    // With a widget the stored visible and disabled bits may be out of date, for instance because
    // ShowWindow does not touch them, so both are dropped and rebuilt from the backend.
    DWORD style = m_hWnd->style & ~(WS_VISIBLE | WS_DISABLED);
    // A child counts as visible unless it is hidden itself, so the controls of a dialog that is
    // not shown yet keep WS_VISIBLE. A top-level window must really be visible.
    if (backend().isVisible(m_hWnd) || (!m_hWnd->isTopLevel() && !backend().isHidden(m_hWnd)))
        style |= WS_VISIBLE;
    if (!backend().isEnabled(m_hWnd))
        style |= WS_DISABLED;
    return style;
}

void CWnd::GetClientRect(LPRECT rect) const {
    if (rect == nullptr)
        return;
    *rect = RECT{0, 0, 0, 0};
    if (!isLiveWindow(m_hWnd))
        return;
    if (m_hWnd->widget == nullptr) {
        // The client area of a window without a widget is its whole stored rectangle moved to the
        // origin; no frame or caption is deducted.
        rect->right = m_hWnd->data.rect.right - m_hWnd->data.rect.left;
        rect->bottom = m_hWnd->data.rect.bottom - m_hWnd->data.rect.top;
        return;
    }
    *rect = backend().clientRect(m_hWnd);
}

void CWnd::GetWindowRect(LPRECT rect) const {
    if (rect == nullptr)
        return;
    *rect = RECT{0, 0, 0, 0};
    if (!isLiveWindow(m_hWnd))
        return;
    if (m_hWnd->widget == nullptr) {
        *rect = m_hWnd->data.rect;
        // A child's stored rectangle is relative to its parent, so the parent's origin is added. A
        // child from 10 to 60 in a parent whose left edge is 100 spans 110 to 160.
        if (!m_hWnd->isTopLevel() && m_hWnd->parent != nullptr) {
            const RECT& origin = m_hWnd->parent->data.rect;
            *rect = RECT{rect->left + origin.left, rect->top + origin.top, rect->right + origin.left,
                         rect->bottom + origin.top};
        }
        return;
    }
    *rect = backend().windowRect(m_hWnd);
}

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL bRepaint) {
    if (!isLiveWindow(m_hWnd))
        return;
    if (m_hWnd->widget == nullptr) {
        m_hWnd->data.rect = RECT{x, y, x + width, y + height};
        return;
    }
    backend().setGeometry(m_hWnd, RECT{x, y, x + width, y + height});
    if (bRepaint)
        repaintNow(m_hWnd);
}

void CWnd::SetFont(CFont* pFont, BOOL bRedraw) {
    if (!isLiveWindow(m_hWnd) || pFont == nullptr || !isLiveGdiObject(pFont->m_hObject))
        return;
    // The window keeps the pointer rather than a copy of the font object, and keeps it without a
    // widget too.
    m_hWnd->font = pFont;
    if (m_hWnd->widget == nullptr)
        return;
    backend().setFont(m_hWnd, *static_cast<HFONT>(pFont->m_hObject)->font);
    if (bRedraw)
        repaintNow(m_hWnd);
}

HICON CWnd::SetIcon(HICON hIcon, BOOL bBigIcon) {
    return reinterpret_cast<HICON>(
        SendMessageW(m_hWnd, WM_SETICON, bBigIcon ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(hIcon)));
}

HICON CWnd::GetIcon(BOOL bBigIcon) const {
    if (!isLiveWindow(m_hWnd))
        return nullptr;
    return bBigIcon ? m_hWnd->bigIcon : m_hWnd->smallIcon;
}

CMenu* CWnd::GetSystemMenu(BOOL bRevert) const {
    return systemMenuOf(m_hWnd, bRevert != FALSE);
}

BOOL CWnd::RedrawWindow(LPCRECT rectUpdate, void*, UINT flags) {
    if (!isLiveWindow(m_hWnd))
        return FALSE;
    // Invalidating comes first so that a repaint requested in the same call covers the new area.
    // RDW_ERASE alone does nothing here.
    if (flags & RDW_INVALIDATE)
        invalidate(m_hWnd, rectUpdate);
    if (flags & (RDW_UPDATENOW | RDW_ERASENOW))
        repaintNow(m_hWnd, rectUpdate);
    return TRUE;
}

CDC* CWnd::GetDC() {
    if (!isLiveWindow(m_hWnd))
        return nullptr;
    // The window owns the device context; the caller gets a plain pointer that is valid until
    // ReleaseDC removes it or the window's list goes away.
    m_hWnd->openDCs.push_back(std::make_unique<CClientDC>(this));
    return m_hWnd->openDCs.back().get();
}

int CWnd::ReleaseDC(CDC* pDC) {
    if (!isLiveWindow(m_hWnd))
        return 0;
    auto& dcs = m_hWnd->openDCs;
    const auto before = dcs.size();
    // Matching by address means a null, foreign or already released pointer removes nothing and
    // returns 0.
    std::erase_if(dcs, [pDC](const std::unique_ptr<CDC>& dc) { return dc.get() == pDC; });
    return dcs.size() != before ? 1 : 0;
}

UINT CWnd::IsDlgButtonChecked(int nIDButton) const {
    // A missing control ends as a message to a window that does not exist, which returns 0, the
    // same value as BST_UNCHECKED.
    return static_cast<UINT>(SendMessageW(childById(m_hWnd, nIDButton), BM_GETCHECK, 0, 0));
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return SendMessageW(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return PostMessageW(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PreTranslateMessage(MSG*) {
    return FALSE;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // A handler can send this window another message before it finishes. Saving and restoring the
    // current message keeps a later Default() in the outer handler from forwarding the inner one.
    const CurrentMessage saved = m_current;
    m_current = {message, wParam, lParam};
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result))
        result = DefWindowProc(message, wParam, lParam);
    m_current = saved;
    return result;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    *pResult = 0;
    if (message == WM_COMMAND)
        return OnCommand(wParam, lParam);
    if (message == WM_NOTIFY)
        return OnNotify(wParam, lParam, pResult);
    // The whole WM_CTLCOLORxxx family shares one map entry.
    const UINT mapMessage =
        (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) ? WM_CTLCOLOR : message;
    // The map is searched with the shared entry, but the real message goes along.
    // WM_CTLCOLORSTATIC (0x0138), for example, is looked up as WM_CTLCOLOR (0x0019) and can still
    // be told from WM_CTLCOLOREDIT.
    return DispatchToMap(mapMessage, message, 0, 0, wParam, lParam, pResult);
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM) {
    // The low word is the command or control identifier and the high word the notification code: a
    // click on IDOK arrives as 1 and BN_CLICKED.
    return OnCmdMsg(LOWORD(wParam), HIWORD(wParam));
}

BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header == nullptr)
        return FALSE;
    // The map is matched on both the notification code and the sender's identifier, taken from the
    // header that lParam points to.
    return DispatchToMap(WM_NOTIFY, WM_NOTIFY, header->code, static_cast<UINT>(header->idFrom), wParam,
                         lParam, pResult);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return defaultWindowProc(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default() {
    // Replays the stored parameters, so changes a handler makes to its own arguments have no
    // effect here. Outside a message it would pass on WM_NULL.
    return DefWindowProc(m_current.message, m_current.wParam, m_current.lParam);
}

void CWnd::OnSysCommand(UINT, LPARAM) {
    Default();
}

void CWnd::OnPaint() {
    Default();
}

HCURSOR CWnd::OnQueryDragIcon() {
    return reinterpret_cast<HCURSOR>(Default());
}

HBRUSH CWnd::OnCtlColor(CDC*, CWnd*, UINT) {
    return reinterpret_cast<HBRUSH>(Default());
}

void CWnd::OnClose() {
    Default();
}
