#include "platform/ui/WinApp.h"

#include "platform/base/WideString.h"
#include "platform/kernel/SystemInfo.h"
#include "platform/ui/CommCtrl.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WinMain.h"
#include "platform/ui/core/Application.h"
#include "platform/ui/core/GdiObjects.h"
#include "platform/ui/core/MessageLoop.h"

#include <algorithm>

// Fontconfig (under the window backend's font database) and D-Bus (under it on a real display) keep
// their caches until the process ends; the leak checker of sanitizer builds is told so instead of
// reporting them. It asks the program, not the modules it loads.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:libdbus-1.so\n";
}

// The window backend's libraries are loaded with dlopen, so their thread-local data lies in dynamic
// TLS blocks, whose bounds this sanitizer runtime reads wrongly on this C library: the leak check
// at exit then scans a bogus range and crashes. Untracked, those blocks are not scanned, which can
// only add reports, never hide a leak.
extern "C" const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}

namespace {

CWinApp* g_app = nullptr;
std::string g_programName = "fennick";

std::u16string rawCommandLine(int argc, char** argv) {
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            line += ' ';
        line += argv[i];
    }
    return platform::toWide(line);
}

// The common-controls module of this platform and the functions start-up looks up by name.
void registerCommonControlsModule() {
    platform::registerModuleExport(u"Comctl32.dll", "TaskDialog", reinterpret_cast<FARPROC>(&TaskDialog));
    platform::registerModuleExport(u"Comctl32.dll", "InitCommonControlsEx",
                                   reinterpret_cast<FARPROC>(&InitCommonControlsEx));
}

} // namespace

CWinApp::CWinApp() {
    g_app = this;
}

CWinApp::~CWinApp() {
    if (g_app == this)
        g_app = nullptr;
}

const AFX_MSGMAP* CWinApp::GetThisMessageMap() {
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr}};
    static const AFX_MSGMAP map = {&CCmdTarget::GetThisMessageMap, &entries[0]};
    return &map;
}

const AFX_MSGMAP* CWinApp::GetMessageMap() const {
    return GetThisMessageMap();
}

BOOL CWinApp::InitInstance() {
    return TRUE;
}

int CWinApp::ExitInstance() {
    return 0;
}

int CWinApp::Run() {
    platform::ui::runApplicationLoop();
    return ExitInstance();
}

HICON CWinApp::LoadIcon(UINT nIDResource) const {
    return platform::ui::loadIconResource(nIDResource);
}

void CWinApp::DoWaitCursor(int nCode) {
    platform::ui::changeWaitCursor(nCode > 0 ? 1 : -1);
}

void CWinApp::OnHelp() {}

CWinApp* AfxGetApp() {
    return g_app;
}

CWnd* AfxGetMainWnd() {
    return g_app != nullptr ? g_app->m_pMainWnd : nullptr;
}

BOOL AfxWinInit(int argc, char** argv) {
    if (argc > 0 && argv[0] != nullptr)
        g_programName = argv[0];
    registerCommonControlsModule();
    if (g_app != nullptr)
        g_app->m_lpCmdLine = rawCommandLine(argc, argv);
    return TRUE;
}

BOOL AfxLoadWindowBackend(std::u16string& strReason) {
    std::string reason;
    if (platform::ui::loadBackend(reason))
        return TRUE;
    strReason = platform::toWide(reason);
    return FALSE;
}

BOOL AfxOpenDisplay(BOOL bWindowless, std::u16string& strReason) {
    std::string reason;
    if (platform::ui::openApplication(g_programName.c_str(), bWindowless != FALSE, reason))
        return TRUE;
    strReason = platform::toWide(reason);
    return FALSE;
}

BOOL AfxLoadString(UINT nIDS, std::u16string& text) {
    const platform::StringResource* resource = platform::findStringResource(nIDS);
    text =
        resource != nullptr && resource->text != nullptr ? std::u16string(resource->text) : std::u16string();
    return resource != nullptr ? TRUE : FALSE;
}

int LoadStringW(HINSTANCE, UINT id, LPWSTR buffer, int bufferMax) {
    std::u16string text;
    if (!AfxLoadString(id, text) || buffer == nullptr || bufferMax <= 0)
        return 0;
    const std::size_t n = std::min<std::size_t>(text.size(), static_cast<std::size_t>(bufferMax - 1));
    std::copy_n(text.data(), n, buffer);
    buffer[n] = 0;
    return static_cast<int>(n);
}

namespace platform {

int runProgram(int argc, char** argv) {
    // Qt never sees these arguments: its application is opened later from a list of its own.
    AfxWinInit(argc, argv);
    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return 1;
    const int exitCode = app->InitInstance() ? app->Run() : app->ExitInstance();
    ui::closeApplication();
    return exitCode;
}

} // namespace platform
