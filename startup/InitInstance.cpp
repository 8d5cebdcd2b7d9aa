// Start-up of Fennick: the run's mode and its display, controls, texts, the task dialog, then proxy
// mode or the connection test and the main dialog. Every dialog runs modally here.
#include "startup/ReportCatalogue.h"
#include "startup/Startup.h"
#include "startup/TemporaryFolderCheck.h"

#include "startup/RunMode.h"

#include "install/MainDlg.h"
#include "proxydlg/ProxyDlg.h"

#include "app/Diagnostics.h"

#include "platform/base/TextFormat.h"
#include "platform/base/WideString.h"
#include "platform/kernel/KernelObject.h"
#include "platform/kernel/LastError.h"
#include "platform/kernel/Mutex.h"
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

constexpr const char16_t* kSingleRunName = u"Local\\Tarvena.Fennick.Installation";

// A lock that cannot be made would let a second run install beside this one, so the run stops.
void ReportSingleRunLockFailure(CFennickApp& app) {
    std::string strPath;
    std::string strProblem = platform::mutexProblem(kSingleRunName, strPath);
    if (strProblem.empty())
        strProblem = "it could not be taken";
    Diagnose(u"the single-run lock " + platform::toWide(strPath) + u" cannot be used: " +
             platform::toWide(strProblem) + u"; the installation stops");
    app.ShowMessage(
        app.GetText(u"TITLE"), app.GetText(u"E_SINGLE_RUN_LOCK_UNUSABLE"),
        platform::formatWithValue(app.GetText(u"E_SINGLE_RUN_LOCK_UNUSABLE_0"), platform::toWide(strPath)),
        TDCBF_CLOSE_BUTTON, TD_ERROR_ICON);
}

// Two runs of one user share the temporary folder and its file names, so only one may install at a
// time. FALSE, after telling the user, when another run holds the name or no lock could be made;
// otherwise mutex holds it for this run.
BOOL HoldSingleRun(CFennickApp& app, platform::UniqueHandle& mutex) {
    HANDLE hMutex = CreateMutexW(nullptr, FALSE, kSingleRunName);
    const DWORD dwError = GetLastError();
    mutex.reset(hMutex);
    if (hMutex == nullptr) {
        ReportSingleRunLockFailure(app);
        return FALSE;
    }
    if (dwError != ERROR_ALREADY_EXISTS)
        return TRUE;
    Diagnose(u"another installation of this user is running; this one ends");
    app.ShowMessage(app.GetText(u"TITLE"), app.GetText(u"E_INSTALLATION_RUNNING"),
                    app.GetText(u"E_INSTALLATION_RUNNING_DESC"), TDCBF_CLOSE_BUTTON, TD_ERROR_ICON);
    return FALSE;
}

// Tells a reason that ends the run on stderr, and in the report where no message can tell it.
void EndWith(CFennickApp& app, const std::u16string& strReason) {
    Diagnose(strReason);
    app.m_report.SetRunFailure(strReason);
    app.m_nExitCode = 1;
}

// The run in its order; the report learns what each step came to.
void RunInOrder(CFennickApp& app) {
    app.m_runMode = takeRunMode(app.m_lpCmdLine);
    std::u16string strReason;
    // The windows of a run that shows them come from a module of their own; a quiet run never loads it.
    if (app.m_runMode != RunMode::Quiet && !AfxLoadWindowBackend(strReason)) {
        EndWith(app, u"the window backend could not be loaded: " + strReason);
        return;
    }
    if (!AfxOpenDisplay(app.m_runMode == RunMode::Quiet, strReason)) {
        EndWith(app, u"cannot open a display: " + strReason + u"; set DISPLAY or use --quiet");
        return;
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
            EndWith(app, u"the proxy settings are entered in their dialog, which a run with --quiet or "
                         u"--passive never shows");
            return;
        }
        CProxyDlg dlg(nullptr);
        // Settings stored: what a test of other values showed before is overcome.
        if (RunAsMainWindow(app, dlg) == IDOK)
            app.m_report.ForgetRunFailure();
        return;
    }

    // Nothing is fetched into a temporary folder that another program could redirect.
    if (!CheckTemporaryFolder(app)) {
        app.m_nExitCode = 1;
        return;
    }

    platform::UniqueHandle singleRun;
    if (!HoldSingleRun(app, singleRun)) {
        app.m_nExitCode = 1;
        return;
    }

    BOOL bProxyRequired = FALSE;
    while (!app.TestConnection(FALSE, nullptr, &bProxyRequired)) {
        // Nobody is there to enter proxy settings: a proxy demand fails like any failed test.
        if (app.m_runMode != RunMode::Ordinary) {
            app.m_nExitCode = 2;
            return;
        }
        if (!bProxyRequired)
            return;
        CProxyDlg dlg(nullptr);
        if (RunAsMainWindow(app, dlg) != IDOK)
            return;
    }

    CMainDlg dlg;
    if (RunAsMainWindow(app, dlg) == IDABORT)
        app.m_nExitCode = abortedRunExitCode(app);
}

} // namespace

BOOL FennickStartup(CFennickApp& app) {
    RunInOrder(app);
    // A run that ended before its main window read the catalogue still reports its components.
    if (app.m_report.Active() && !app.m_report.HasCatalogue())
        ReportCatalogue(app.m_report, app.m_lpCmdLine);
    return FALSE;
}
