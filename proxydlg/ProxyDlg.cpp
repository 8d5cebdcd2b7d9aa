#include "proxydlg/ProxyDlg.h"

#include "app/DialogLook.h"
#include "app/FennickApp.h"

namespace {

// The labels, check boxes and the link stand on the white upper area.
bool IsOnWhite(int nID) {
    switch (nID) {
    case IDC_STATIC_MAIN_INSTRUCTION:
    case IDC_STATIC_DESCRIPTION:
    case IDC_CHECK_USEPROXY:
    case IDC_STATIC_PROXY_ADDRESS:
    case IDC_CHECK_AUTHENTICATION:
    case IDC_STATIC_USERNAME:
    case IDC_STATIC_PASSWORD:
    case IDC_LINK_TEST:
        return true;
    default:
        return false;
    }
}

std::u16string TextOf(const CWnd& control) {
    std::u16string text;
    control.GetWindowText(text);
    return text;
}

} // namespace

CProxyDlg::CProxyDlg(CWnd* /*pParent*/) : CDialog(IDD_PROXY_DIALOG, nullptr) {}

void CProxyDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_STATIC_MAIN_INSTRUCTION, m_staticMainInstruction);
    DDX_Control(pDX, IDC_STATIC_DESCRIPTION, m_staticDescription);
    DDX_Control(pDX, IDC_CHECK_USEPROXY, m_checkUseProxy);
    DDX_Control(pDX, IDC_STATIC_PROXY_ADDRESS, m_staticProxyAddress);
    DDX_Control(pDX, IDC_EDIT_PROXY_ADDRESS, m_editProxyAddress);
    DDX_Control(pDX, IDC_CHECK_AUTHENTICATION, m_checkAuthentication);
    DDX_Control(pDX, IDC_STATIC_USERNAME, m_staticUsername);
    DDX_Control(pDX, IDC_EDIT_USERNAME, m_editUsername);
    DDX_Control(pDX, IDC_STATIC_PASSWORD, m_staticPassword);
    DDX_Control(pDX, IDC_EDIT_PASSWORD, m_editPassword);
    DDX_Control(pDX, IDC_LINK_TEST, m_linkTest);
    DDX_Control(pDX, IDC_BUTTON_OK, m_buttonOk);
    DDX_Control(pDX, IDC_BUTTON_CANCEL, m_buttonCancel);
}

BEGIN_MESSAGE_MAP(CProxyDlg, CDialog)
ON_WM_CTLCOLOR()
ON_BN_CLICKED(IDC_CHECK_USEPROXY, &CProxyDlg::OnBnClickedCheckUseproxy)
ON_BN_CLICKED(IDC_CHECK_AUTHENTICATION, &CProxyDlg::OnBnClickedCheckAuthentication)
ON_NOTIFY(NM_CLICK, IDC_LINK_TEST, &CProxyDlg::OnNMClickLinkTest)
ON_BN_CLICKED(IDC_BUTTON_OK, &CProxyDlg::OnBnClickedButtonOk)
ON_BN_CLICKED(IDC_BUTTON_CANCEL, &CProxyDlg::OnBnClickedButtonCancel)
END_MESSAGE_MAP()

BOOL CProxyDlg::OnInitDialog() {
    CDialog::OnInitDialog();

    CreateMainInstructionFont(m_fontMainInstruction, this);
    m_staticMainInstruction.SetFont(&m_fontMainInstruction, TRUE);

    SetWindowText(theApp.GetText(u"L_PROXY_CONFIGURATION"));
    m_staticMainInstruction.SetWindowText(theApp.GetText(u"L_CONFIGURE_PROXY_SETTINGS"));
    m_staticDescription.SetWindowText(theApp.GetText(u"L_CONFIGURE_PROXY_SETTINGS_DESC"));
    m_checkUseProxy.SetWindowText(theApp.GetText(u"L_USE_PROXY_SERVER"));
    m_staticProxyAddress.SetWindowText(theApp.GetText(u"L_PROXY_SERVER_ADDRESS"));
    m_checkAuthentication.SetWindowText(theApp.GetText(u"L_AUTHENTICATION_REQUIRED"));
    m_staticUsername.SetWindowText(theApp.GetText(u"L_USERNAME"));
    m_staticPassword.SetWindowText(theApp.GetText(u"L_PASSWORD"));
    m_linkTest.SetWindowText(u"<a>" + theApp.GetText(u"L_TEST_SETTINGS") + u"</a>");
    m_buttonOk.SetWindowText(theApp.GetText(u"C_OK"));
    m_buttonCancel.SetWindowText(theApp.GetText(u"C_CANCEL"));

    ProxySettings settings;
    settings.Load();
    m_checkUseProxy.SetCheck(settings.m_bUseProxy ? BST_CHECKED : BST_UNCHECKED);
    m_editProxyAddress.SetWindowText(settings.m_strAddress);
    m_checkAuthentication.SetCheck(settings.m_bUseCredentials ? BST_CHECKED : BST_UNCHECKED);
    m_editUsername.SetWindowText(settings.m_strUserName);
    m_editPassword.SetWindowText(settings.m_strPassword);

    OnBnClickedCheckUseproxy();
    return TRUE;
}

void CProxyDlg::OnBnClickedCheckUseproxy() {
    const BOOL bUseProxy = m_checkUseProxy.GetCheck();
    m_staticProxyAddress.EnableWindow(bUseProxy);
    m_editProxyAddress.EnableWindow(bUseProxy);
    m_checkAuthentication.EnableWindow(bUseProxy);
    OnBnClickedCheckAuthentication();
}

void CProxyDlg::OnBnClickedCheckAuthentication() {
    // Unchecking the proxy only greys the credentials; their check and texts stay as they are.
    const BOOL bCredentials = m_checkUseProxy.GetCheck() ? m_checkAuthentication.GetCheck() : 0;
    m_staticUsername.EnableWindow(bCredentials);
    m_editUsername.EnableWindow(bCredentials);
    m_staticPassword.EnableWindow(bCredentials);
    m_editPassword.EnableWindow(bCredentials);
}

ProxySettings CProxyDlg::ReadSettings() {
    ProxySettings settings;
    settings.m_bUseProxy = m_checkUseProxy.GetCheck();
    if (settings.m_bUseProxy) {
        settings.m_strAddress = TextOf(m_editProxyAddress);
        settings.m_bUseCredentials = m_checkAuthentication.GetCheck();
        if (settings.m_bUseCredentials) {
            settings.m_strUserName = TextOf(m_editUsername);
            settings.m_strPassword = TextOf(m_editPassword);
        }
    }
    return settings;
}

BOOL CProxyDlg::TestSettings(BOOL bShowSuccess) {
    CWaitCursor wait;
    const ProxySettings settings = ReadSettings();
    return theApp.TestConnection(bShowSuccess, &settings, nullptr);
}

void CProxyDlg::OnNMClickLinkTest(NMHDR* /*pNMHDR*/, LRESULT* pResult) {
    TestSettings(TRUE);
    *pResult = 0;
}

void CProxyDlg::OnBnClickedButtonOk() {
    if (!TestSettings(FALSE))
        return;
    ProxySettings settings = ReadSettings();
    // Without the right to change the machine's settings the user is told so and may cancel;
    // ending with OK here would send start-up round the same failing test again.
    if (!settings.Save()) {
        theApp.ShowMessage(theApp.GetText(u"TITLE"), theApp.GetText(u"E_SAVE_PROXY_SETTINGS_FAILED"), u"",
                           TDCBF_CLOSE_BUTTON, TD_ERROR_ICON);
        return;
    }
    EndDialog(IDOK);
}

void CProxyDlg::OnBnClickedButtonCancel() {
    EndDialog(IDCANCEL);
}

HBRUSH CProxyDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    HBRUSH hbr = CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    const int nID = pWnd != nullptr ? pWnd->GetDlgCtrlID() : 0;
    return LabelColors(pDC, hbr, IsOnWhite(nID), nID == IDC_STATIC_MAIN_INSTRUCTION, m_brushWhite);
}
