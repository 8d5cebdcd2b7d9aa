#include "app/FennickApp.h"

#include "app/Diagnostics.h"
#include "app/WriteLog.h"
#include "platform/base/TextFormat.h"
#include "platform/kernel/Files.h"

CFennickApp theApp;

// Constant-initialised, so the program may install its start-up during its own static set-up.
FENNICK_STARTUP g_pfnFennickStartup = nullptr;

CFennickApp::CFennickApp() : m_nExitCode(0), m_pfnTaskDialog(nullptr) {}

CFennickApp::~CFennickApp() = default;

BEGIN_MESSAGE_MAP(CFennickApp, CWinApp)
ON_COMMAND(ID_HELP, &CWinApp::OnHelp)
END_MESSAGE_MAP()

BOOL CFennickApp::InitInstance() {
    m_report.Start();
    return g_pfnFennickStartup != nullptr ? g_pfnFennickStartup(*this) : FALSE;
}

int CFennickApp::ExitInstance() {
    m_pTexts.reset();
    WriteLog(u"ExitInstance", u"", platform::formatString(u"%d", m_nExitCode));
    m_report.Write(m_nExitCode);
    // Whoever reads why a run failed learns where the whole story is, when it was written.
    if (const std::u16string strTrace = TraceFilePath();
        m_nExitCode != 0 && !strTrace.empty() &&
        GetFileAttributesW(strTrace.c_str()) != INVALID_FILE_ATTRIBUTES)
        Diagnose(platform::formatString(u"the run ended with exit status %d; its trace is %s", m_nExitCode,
                                        strTrace));
    return m_nExitCode;
}
