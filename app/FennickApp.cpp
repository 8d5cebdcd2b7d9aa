#include "app/FennickApp.h"

#include "app/WriteLog.h"
#include "platform/base/TextFormat.h"

CFennickApp theApp;

CFennickApp::CFennickApp() : m_nExitCode(0), m_pfnTaskDialog(nullptr) {}

CFennickApp::~CFennickApp() = default;

BEGIN_MESSAGE_MAP(CFennickApp, CWinApp)
ON_COMMAND(ID_HELP, &CWinApp::OnHelp)
END_MESSAGE_MAP()

int CFennickApp::ExitInstance() {
    m_pTexts.reset();
    WriteLog(u"ExitInstance", u"", platform::formatString(u"%d", m_nExitCode));
    return m_nExitCode;
}
