#pragma once
// CDialog: a modal dialog built from a dialog template of the program's resources. DoModal creates
// the window and its controls, runs OnInitDialog and then the modal loop, which takes each message
// from the thread's queue, offers it to PreTranslateMessage and dispatches it when that declines.

#include "platform/ui/DataExchange.h"
#include "platform/ui/Wnd.h"

class CDialog : public CWnd {
public:
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    // Creates the dialog, runs it modally and returns the result given to EndDialog (-1 when the
    // template does not exist).
    virtual INT_PTR DoModal();

    // Ends the modal loop with nResult once the current message has been handled.
    void EndDialog(int nResult);

    // Moves data between members and controls: FALSE pushes members into controls, TRUE reads them back.
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

    // The dialog's default keyboard handling: Escape gives IDCANCEL, Enter clicks the focused or the
    // default push button (IDOK when there is none), Tab and Shift+Tab move the focus between tab stops.
    // TRUE when pMsg was such a key.
    BOOL IsDialogMessage(LPMSG pMsg);

    // The default push button's identifier (the template's BS_DEFPUSHBUTTON), and changing it.
    DWORD GetDefID() const;
    // Moves the focus to the next (or previous) tab stop.
    void NextDlgCtrl() const;
    void PrevDlgCtrl() const;

    BOOL PreTranslateMessage(MSG* pMsg) override;

    // Routes commands the dialog's map does not handle on to the application.
    BOOL OnCmdMsg(UINT nID, int nCode) override;

protected:
    // Runs after the controls exist and before the dialog shows: pushes the members into the controls.
    // TRUE puts the focus on the first tab stop.
    virtual BOOL OnInitDialog();
    virtual void DoDataExchange(CDataExchange* pDX);
    // The OK command: reads the controls back and ends the dialog with IDOK.
    virtual void OnOK();
    // The Cancel command (Escape, close box): ends the dialog with IDCANCEL.
    virtual void OnCancel();

    // WM_INITDIALOG: runs OnInitDialog and sets the first focus.
    LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);

    UINT m_nIDTemplate;
    CWnd* m_pParentWnd;

    DECLARE_MESSAGE_MAP()

private:
    friend struct CDialogAccess;
    bool m_bEnded = false;
    int m_nModalResult = -1;
};
