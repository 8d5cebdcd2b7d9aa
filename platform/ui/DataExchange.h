#pragma once
// Dialog data exchange: binds control members to their controls and moves member texts into the
// controls (or back) when a dialog calls UpdateData.

#include "platform/base/WinTypes.h"

#include <string>

class CWnd;

class CDataExchange {
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
        : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

    // TRUE: controls to members; FALSE: members to controls.
    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
};

// Attaches rControl to the dialog's control nIDC the first time the exchange runs.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);

// Exchanges the text of control nIDC with value; a pushed text is the control's at once and is
// painted at once or, within a frame of the last paint, with the next one.
void DDX_Text(CDataExchange* pDX, int nIDC, std::u16string& value);
