#pragma once
// The application class of the window framework: start-up and exit overrides, the raw command
// line and the current main window.

#include "platform/base/WinTypes.h"

#include <string>

class CWnd;

class CWinApp {
public:
    CWinApp();
    virtual ~CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    // Start-up override; FALSE means the framework runs no message loop and goes to ExitInstance.
    virtual BOOL InitInstance();

    // Exit override; its result becomes the process exit code.
    virtual int ExitInstance();

    // The arguments after the program name, joined by single blanks, as the shell split them.
    std::u16string m_lpCmdLine;

    // The current main window, or null.
    CWnd* m_pMainWnd = nullptr;
};

// The one application object.
CWinApp* AfxGetApp();
