#pragma once
// The application class of the window framework: start-up and exit overrides, the raw command
// line, the current main window, the application's resources and its wait cursor.

#include "platform/base/WinTypes.h"
#include "platform/ui/CmdTarget.h"

#include <string>

class CWnd;

class CWinApp : public CCmdTarget {
public:
    CWinApp();
    ~CWinApp() override;

    // Start-up override; FALSE means the framework runs no message loop and goes to ExitInstance.
    virtual BOOL InitInstance();

    // Exit override; its result becomes the process exit code.
    virtual int ExitInstance();

    // The application's message loop, for an InitInstance that returned TRUE: runs until
    // PostQuitMessage, then returns ExitInstance().
    virtual int Run();

    // The application icon nIDResource of the resources (shared; never destroyed), or null.
    HICON LoadIcon(UINT nIDResource) const;

    // Shows (nCode 1) or restores (nCode -1) the wait cursor; calls nest.
    void DoWaitCursor(int nCode);

    // The default help handler for ID_HELP; the program has no help file, so it shows nothing.
    void OnHelp();

    // The arguments after the program name, joined by single blanks, as the shell split them.
    std::u16string m_lpCmdLine;

    // The current main window, or null.
    CWnd* m_pMainWnd = nullptr;

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    const AFX_MSGMAP* GetMessageMap() const override;
};

// The one application object.
CWinApp* AfxGetApp();

// The application's main window, or null.
CWnd* AfxGetMainWnd();

// Starts the framework as the program's entry point does: the common-controls module with its
// exports and the raw command line from argv[1..], kept whole. The display is opened by
// AfxOpenDisplay, or with the first window. Calling it again only refreshes the command line.
BOOL AfxWinInit(int argc, char** argv);

// Loads the window backend, the module that puts windows on a display (a windowless run never
// loads it, so it maps none of the toolkit's libraries). FALSE, with the reason naming the
// module's file in strReason, when it cannot be loaded. AfxOpenDisplay loads it too; loaded first,
// a missing backend is told apart from a display that cannot be opened.
BOOL AfxLoadWindowBackend(std::u16string& strReason);

// Opens the display the program's windows appear on, with the translations of the user's language:
// the user's display, or none at all when bWindowless (the windows then have no widgets: they keep
// their texts, progress and items as data, read back through the same calls, and no toolkit,
// font or image is ever set up). FALSE, with the reason in strReason, when the user's display
// cannot be opened. The first choice holds for the rest of the process.
BOOL AfxOpenDisplay(BOOL bWindowless, std::u16string& strReason);

// The text of string resource nIDS; FALSE (and an empty text) when there is none.
BOOL AfxLoadString(UINT nIDS, std::u16string& text);

// The string resource id into buffer (at most bufferMax characters with the terminator); its length.
int LoadStringW(HINSTANCE hInstance, UINT id, LPWSTR buffer, int bufferMax);
