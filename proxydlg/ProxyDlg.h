#pragma once
// The proxy settings dialog: shows the stored settings, tests the edited values against the
// connection-test servers, and stores them only after a successful test on OK.

#include "net/ProxySettings.h"
#include "platform/ui/AfxWin.h"
#include "res/Resource.h"

class CProxyDlg : public CDialog {
public:
    // pParent is ignored: the dialog never has a parent.
    explicit CProxyDlg(CWnd* pParent = nullptr);

    enum { IDD = IDD_PROXY_DIALOG };

    // The settings the controls describe; a greyed part of the dialog contributes empty values.
    ProxySettings ReadSettings();

    // Runs the connection test with the edited values under the wait cursor; TRUE when it succeeded.
    BOOL TestSettings(BOOL bShowSuccess);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    void OnBnClickedCheckUseproxy();
    void OnBnClickedCheckAuthentication();
    void OnNMClickLinkTest(NMHDR* pNMHDR, LRESULT* pResult);
    void OnBnClickedButtonOk();
    void OnBnClickedButtonCancel();

    DECLARE_MESSAGE_MAP()

public:
    CFont m_fontMainInstruction;
    CStatic m_staticMainInstruction;
    CStatic m_staticDescription;
    CButton m_checkUseProxy;
    CStatic m_staticProxyAddress;
    CEdit m_editProxyAddress;
    CButton m_checkAuthentication;
    CStatic m_staticUsername;
    CEdit m_editUsername;
    CStatic m_staticPassword;
    CEdit m_editPassword;
    CLinkCtrl m_linkTest;
    CButton m_buttonOk;
    CButton m_buttonCancel;

private:
    CBrush m_brushWhite;
};
