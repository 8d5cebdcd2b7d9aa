#include "install/MainDlg.h"

#include "app/DialogLook.h"
#include "app/FennickApp.h"
#include "app/WriteLog.h"
#include "install/AboutDlg.h"
#include "install/DownloadAhead.h"

namespace {

bool IsWhiteLabel(int nID) {
    return nID == IDC_STATIC_MAININSTRUCTION || nID == IDC_STATIC_CURRENT_PREREQ ||
           nID == IDC_STATIC_DOWNLOAD_SPEED || nID == IDC_STATIC_TIME_ESTIMATE;
}

} // namespace

CMainDlg::CMainDlg()
    : CDialog(IDD_FENNICK_DIALOG, nullptr), m_hIcon(AfxGetApp()->LoadIcon(IDR_MAINFRAME)),
      m_bFirstProgress(FALSE), m_timeDownloadStart(0), m_timeLastUpdate(0) {}

CMainDlg::~CMainDlg() = default;

void CMainDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LIST_COMPONENTS, m_listComponents);
    DDX_Text(pDX, IDC_STATIC_CURRENT_PREREQ, m_strCurrentPrereq);
    DDX_Control(pDX, IDC_PROGRESS_DOWNLOAD, m_progressDownload);
    DDX_Text(pDX, IDC_STATIC_DOWNLOAD_SPEED, m_strDownloadSpeed);
    DDX_Text(pDX, IDC_STATIC_TIME_ESTIMATE, m_strTimeEstimate);
}

BEGIN_MESSAGE_MAP(CMainDlg, CDialog)
ON_WM_SYSCOMMAND()
ON_WM_PAINT()
ON_WM_QUERYDRAGICON()
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

BOOL CMainDlg::OnInitDialog() {
    CDialog::OnInitDialog();

    if (CMenu* pSysMenu = GetSystemMenu(FALSE)) {
        std::u16string strAboutMenu;
        AfxLoadString(IDS_ABOUTBOX, strAboutMenu);
        if (!strAboutMenu.empty()) {
            pSysMenu->AppendMenu(MF_SEPARATOR);
            pSysMenu->AppendMenu(MF_STRING, IDM_ABOUTBOX, strAboutMenu.c_str());
        }
    }

    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);

    m_pComponents = std::make_unique<std::list<COMPONENT>>();

    CreateMainInstructionFont(m_fontMainInstruction, this);
    GetDlgItem(IDC_STATIC_MAININSTRUCTION)->SetFont(&m_fontMainInstruction, TRUE);
    SetDlgItemText(IDC_STATIC_MAININSTRUCTION, theApp.GetText(u"L_COMPONENT_INSTALLATION").c_str());

    if (ParseConfig()) {
        SetWindowText(theApp.GetText(u"TITLE"));
        InitListView();
        PostMessage(WM_START_INSTALLATION, 0, 0);
    }

    WriteLog(u"CMainDlg::OnInitDialog", u"", u"TRUE");
    return TRUE;
}

void CMainDlg::InitListView() {
    m_bmpInProgress.LoadBitmap(IDB_IN_PROGRESS);
    m_bmpDone.LoadBitmap(IDB_DONE);

    m_imageList.Create(16, 16, ILC_COLOR24, 2, 0);
    m_imageList.Add(&m_bmpInProgress, RGB(0, 0, 0));
    m_imageList.Add(&m_bmpDone, RGB(0, 0, 0));
    m_listComponents.SetImageList(&m_imageList, LVSIL_SMALL);

    RECT rcClient{};
    m_listComponents.GetClientRect(&rcClient);
    m_listComponents.InsertColumn(0, u"", LVCFMT_LEFT,
                                  rcClient.right - rcClient.left - GetSystemMetrics(SM_CXVSCROLL), 0);

    for (const COMPONENT& component : *m_pComponents)
        m_listComponents.InsertItem(m_listComponents.GetItemCount(), component.strName.c_str(), -1);

    WriteLog(u"CMainDlg::InitListView", u"", u"");
}

BOOL CMainDlg::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->message == WM_START_INSTALLATION) {
        Begin();
        return TRUE;
    }
    // Nothing else reaches the dialog's key handling: Enter and Escape never end it.
    return FALSE;
}

void CMainDlg::OnSysCommand(UINT nID, LPARAM lParam) {
    if ((nID & 0xFFF0) == IDM_ABOUTBOX) {
        CAboutDlg dlgAbout;
        dlgAbout.DoModal();
    } else if (nID == SC_CLOSE) {
        const int nAnswer =
            theApp.ShowMessage(theApp.GetText(u"TITLE"), theApp.GetText(u"Q_ABORT_INSTALLATION"),
                               theApp.GetText(u"Q_ABORT_INSTALLATION_DESC"),
                               TDCBF_YES_BUTTON | TDCBF_NO_BUTTON, TD_WARNING_ICON);
        if (nAnswer == IDYES)
            EndDialog(IDABORT);
    } else {
        CDialog::OnSysCommand(nID, lParam);
    }
}

void CMainDlg::OnPaint() {
    if (!IsIconic()) {
        CDialog::OnPaint();
        return;
    }
    CPaintDC dc(this);
    SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
    const int cxIcon = GetSystemMetrics(SM_CXICON);
    const int cyIcon = GetSystemMetrics(SM_CYICON);
    RECT rect{};
    GetClientRect(&rect);
    const int x = (rect.right - rect.left - cxIcon + 1) / 2;
    const int y = (rect.bottom - rect.top - cyIcon + 1) / 2;
    dc.DrawIcon(x, y, m_hIcon);
}

HCURSOR CMainDlg::OnQueryDragIcon() {
    return static_cast<HCURSOR>(m_hIcon);
}

HBRUSH CMainDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    HBRUSH hbr = CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    const int nID = pWnd != nullptr ? pWnd->GetDlgCtrlID() : 0;
    return LabelColors(pDC, hbr, IsWhiteLabel(nID), nID == IDC_STATIC_MAININSTRUCTION, m_brushWhite);
}
