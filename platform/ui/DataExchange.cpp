#include "platform/ui/DataExchange.h"

#include "platform/ui/WinUser.h"
#include "platform/ui/Wnd.h"

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
    if (!IsWindow(rControl.m_hWnd))
        rControl.SubclassDlgItem(static_cast<UINT>(nIDC), pDX->m_pDlgWnd);
}

void DDX_Text(CDataExchange* pDX, int nIDC, std::u16string& value) {
    CWnd* control = pDX->m_pDlgWnd->GetDlgItem(nIDC);
    if (control == nullptr)
        return;
    if (pDX->m_bSaveAndValidate) {
        control->GetWindowText(value);
        return;
    }
    // A control that shows the text already is left alone, as the platform's exchange does: a
    // dialog that exchanges all its texts at every step repaints only those that changed.
    std::u16string shown;
    control->GetWindowText(shown);
    if (shown != value)
        control->SetWindowText(value);
}
