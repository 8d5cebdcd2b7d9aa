/*
 * Runs modal dialogs: DoModal builds the window from its template, sends WM_INITDIALOG and loops
 * until EndDialog has set m_bEnded. Key messages come through PreTranslateMessage to
 * IsDialogMessage, which turns them into WM_COMMAND messages or focus moves. The message map takes
 * IDOK and IDCANCEL to OnOK and OnCancel, and these store the result through EndDialog for DoModal
 * to return.
 */
#include "platform/ui/Dialog.h"

#include "platform/ui/Resources.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/core/Application.h"
#include "platform/ui/core/DialogBuilder.h"
#include "platform/ui/core/MessageLoop.h"

using namespace platform::ui;

namespace {

constexpr DWORD DC_HASDEFID = 0x534B;

// Without a widget the window's own style and enabled state decide; with one, the backend is asked
// instead.
bool isTabStop(HWND control) {
    if ((control->style & WS_TABSTOP) == 0)
        return false;
    if (control->widget == nullptr)
        return windowEnabled(control) && (control->style & WS_VISIBLE) != 0;
    WindowBackend* backend = loadedBackend();
    return backend->isEnabled(control) && !backend->isHidden(control);
}

// The tab stop after (step 1) or before (step -1) the focused control, wrapping around.
HWND neighbourTabStop(HWND dialog, int step) {
    const auto& children = dialog->children;
    const int count = static_cast<int>(children.size());
    if (count == 0)
        return nullptr;
    HWND focus = GetFocus();
    int at = -1;
    for (int i = 0; i < count; ++i)
        if (children[i] == focus)
            at = i;
    // With no child focused the start lies just outside the list, so step 1 tries index 0 first
    // and step -1 tries count - 1.
    if (at < 0)
        at = step > 0 ? -1 : count;
    // Running up to count tries the focused control last, so it is found again when it is the only
    // tab stop. Adding count keeps the index from going negative: with 4 children, at 0 and step
    // -1, -1 % 4 is -1 and (-1 + 4) % 4 gives 3.
    for (int n = 1; n <= count; ++n) {
        const int i = ((at + step * n) % count + count) % count;
        if (isTabStop(children[i]))
            return children[i];
    }
    return nullptr;
}

} // namespace

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, &CDialog::OnOK)
ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
ON_MESSAGE(WM_INITDIALOG, &CDialog::HandleInitDialog)
END_MESSAGE_MAP()

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd) : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd) {}

CDialog::~CDialog() {
    if (isLiveWindow(m_hWnd))
        destroyWindow(m_hWnd);
}

INT_PTR CDialog::DoModal() {
    ensureApplication();
    const platform::DialogTemplate* tpl = platform::findDialogTemplate(m_nIDTemplate);
    if (tpl == nullptr)
        return -1;
    // Owned by the given parent, else by the main window, as the framework's dialogs are.
    HWND owner = nullptr;
    // The test against this keeps a dialog that is itself the main window from becoming its own
    // owner.
    if (m_pParentWnd != nullptr && isLiveWindow(m_pParentWnd->m_hWnd))
        owner = topLevelOf(m_pParentWnd->m_hWnd);
    else if (CWnd* main = AfxGetMainWnd(); main != nullptr && main != this && isLiveWindow(main->m_hWnd))
        owner = topLevelOf(main->m_hWnd);

    // Reset before the window exists, because a WM_INITDIALOG handler may already call EndDialog.
    m_bEnded = false;
    m_nModalResult = -1;
    HWND hwnd = createDialogWindow(*tpl, owner, this);
    if (hwnd == nullptr)
        return -1;
    bool completed = true;
    SendMessage(WM_INITDIALOG, 0, 0);
    // When OnInitDialog has ended the dialog, it is never shown, and the result stored there is
    // returned because completed is still true.
    if (!m_bEnded && isLiveWindow(hwnd)) {
        showAndExpose(hwnd);
        announceModalWindow(hwnd);
        completed = runModalLoop(hwnd, [this] { return m_bEnded; });
    }
    destroyWindow(hwnd);
    return completed ? m_nModalResult : -1;
}

// Only records the result and the flag. DoModal destroys the window after its loop has stopped, so
// a handler can still read the controls after this call.
void CDialog::EndDialog(int nResult) {
    m_nModalResult = nResult;
    m_bEnded = true;
    wakeLoop();
}

BOOL CDialog::UpdateData(BOOL bSaveAndValidate) {
    CDataExchange exchange(this, bSaveAndValidate);
    DoDataExchange(&exchange);
    return TRUE;
}

BOOL CDialog::IsDialogMessage(LPMSG pMsg) {
    if (pMsg == nullptr || !isLiveWindow(m_hWnd) || topLevelOf(pMsg->hwnd) != m_hWnd)
        return FALSE;
    // The characters that go with Enter, Escape and Tab are taken too; otherwise they would reach
    // the focused control after their key-down was handled here.
    if (pMsg->message == WM_CHAR)
        return pMsg->wParam == u'\r' || pMsg->wParam == 0x1B || pMsg->wParam == u'\t' ? TRUE : FALSE;
    if (pMsg->message != WM_KEYDOWN)
        return FALSE;
    switch (pMsg->wParam) {
    case VK_ESCAPE: {
        HWND cancel = childById(m_hWnd, IDCANCEL);
        // A disabled Cancel button blocks the command, yet the key still counts as handled.
        // Without such a button the command is sent with a null handle.
        if (cancel == nullptr || windowEnabled(cancel))
            SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
        return TRUE;
    }
    case VK_RETURN: {
        HWND focus = GetFocus();
        if (focus != nullptr && focus->kind == WindowKind::Link)
            return FALSE; // the link takes Enter itself
        const bool focusedButton =
            focus != nullptr && focus->kind == WindowKind::Button && focus->parent == m_hWnd;
        // LOWORD removes the DC_HASDEFID marker: a default id of 5 comes back from GetDefID as
        // 0x534B0005 and yields 5. A result of 0 means no default button, and IDOK is used.
        const UINT defId = LOWORD(GetDefID());
        const UINT id = focusedButton ? static_cast<UINT>(focus->id) : (defId != 0 ? defId : IDOK);
        HWND target = childById(m_hWnd, static_cast<int>(id));
        if (target == nullptr || windowEnabled(target))
            SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
                        reinterpret_cast<LPARAM>(target));
        return TRUE;
    }
    case VK_TAB:
        // A negative key state means that the key is down.
        if (GetKeyState(VK_SHIFT) < 0)
            PrevDlgCtrl();
        else
            NextDlgCtrl();
        return TRUE;
    default:
        return FALSE;
    }
}

DWORD CDialog::GetDefID() const {
    if (!isLiveWindow(m_hWnd) || m_hWnd->defId == 0)
        return 0;
    return (DC_HASDEFID << 16) | (m_hWnd->defId & 0xFFFF);
}

void CDialog::NextDlgCtrl() const {
    focusWindow(neighbourTabStop(m_hWnd, 1), FocusReason::Tab);
}

void CDialog::PrevDlgCtrl() const {
    focusWindow(neighbourTabStop(m_hWnd, -1), FocusReason::Backtab);
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg) {
    const UINT m = pMsg->message;
    const bool key =
        m == WM_KEYDOWN || m == WM_KEYUP || m == WM_CHAR || m == WM_SYSKEYDOWN || m == WM_SYSKEYUP;
    return key ? IsDialogMessage(pMsg) : FALSE;
}

BOOL CDialog::OnCmdMsg(UINT nID, int nCode) {
    if (CWnd::OnCmdMsg(nID, nCode))
        return TRUE;
    CWinApp* app = AfxGetApp();
    return app != nullptr ? app->OnCmdMsg(nID, nCode) : FALSE;
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM) {
    const BOOL setFocus = OnInitDialog();
    // The window is checked again because OnInitDialog may have destroyed it. FALSE leaves the
    // focus where the override put it.
    if (setFocus && isLiveWindow(m_hWnd))
        for (HWND child : m_hWnd->children)
            if (isTabStop(child)) {
                focusWindow(child, FocusReason::Tab);
                break;
            }
    return setFocus;
}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::DoDataExchange(CDataExchange*) {}

void CDialog::OnOK() {
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}
