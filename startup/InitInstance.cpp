// Start-up of Fennick: the run's mode and its display, controls, texts, the task dialog, then proxy
// mode or the connection test and the main dialog. Every dialog runs modally here.
#include "startup/Startup.h"
#include "startup/TemporaryFolderCheck.h"

#include "startup/RunMode.h"

#include "install/MainDlg.h"
#include "proxydlg/ProxyDlg.h"

#include "platform/kernel/StandardError.h"
#include "platform/kernel/SystemInfo.h"
#include "platform/ui/AfxWin.h"

namespace {

// Runs a dialog modally as the application's main window.
INT_PTR RunAsMainWindow(CWinApp& app, CDialog& dlg) {
    app.m_pMainWnd = &dlg;
    const INT_PTR nResult = dlg.DoModal();
    app.m_pMainWnd = nullptr;
    return nResult;
}

} // namespace

BOOL FennickStartup(CFennickApp& app) {
    app.m_runMode = takeRunMode(app.m_lpCmdLine);
    std::u16string strReason;
    if (!AfxOpenDisplay(app.m_runMode == RunMode::Quiet, strReason)) {
        platform::writeStandardError(u"Fennick: cannot open a display: " + strReason +
                                     u"; set DISPLAY or use --quiet\n");
        app.m_nExitCode = 1;
        return FALSE;
    }

    INITCOMMONCONTROLSEX InitCtrls;
    InitCtrls.dwSize = sizeof(InitCtrls);
    InitCtrls.dwICC = 0xFF;
    InitCommonControlsEx(&InitCtrls);

    app.CWinApp::InitInstance();

    app.LoadTexts(app.m_lpCmdLine);

    if (HMODULE hComCtl = LoadLibraryW(u"Comctl32.dll")) {
        app.m_pfnTaskDialog = reinterpret_cast<PFTASKDIALOG>(GetProcAddress(hComCtl, "TaskDialog"));
        FreeLibrary(hComCtl);
    }

    if (app.m_lpCmdLine.find(u"/proxy") != std::u16string::npos) {
        if (app.m_runMode != RunMode::Ordinary) {
            platform::writeStandardError(u"Fennick: the proxy settings are entered in their dialog, which "
                                         u"a run with --quiet or --passive never shows\n");
            app.m_nExitCode = 1;
            return FALSE;
        }
        CProxyDlg dlg(nullptr);
        RunAsMainWindow(app, dlg);
        return FALSE;
    }

    // Nothing is fetched into a temporary folder that another program could redirect.
    if (!CheckTemporaryFolder(app)) {
        app.m_nExitCode = 1;
        return FALSE;
    }

    BOOL bProxyRequired = FALSE;
    while (!app.TestConnection(FALSE, nullptr, &bProxyRequired)) {
        // Nobody is there to enter proxy settings: a proxy demand fails like any failed test.
        if (app.m_runMode != RunMode::Ordinary) {
            app.m_nExitCode = 2;
            return FALSE;
        }
        if (!bProxyRequired)
            return FALSE;
        CProxyDlg dlg(nullptr);
        if (RunAsMainWindow(app, dlg) != IDOK)
            return FALSE;
    }

    CMainDlg dlg;
    if (RunAsMainWindow(app, dlg) == IDABORT)
        app.m_nExitCode = abortedRunExitCode(app);
    return FALSE;
}
