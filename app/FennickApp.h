#pragma once
// The application object of Fennick: it owns the text table and the task-dialog entry for the
// whole run and carries the services every dialog reaches through it.

#include "app/RunReport.h"
#include "app/TextSection.h"
#include "platform/base/WinTypes.h"
#include "platform/ui/CommCtrl.h"
#include "platform/ui/WinApp.h"

#include <map>
#include <memory>
#include <string>

// The platform's task dialog, looked up at start-up; null when the platform has none.
using PFTASKDIALOG = decltype(&TaskDialog);

class ProxySettings;
class CFennickApp;

// The program's start-up order (the proxy dialog, the connection test, the main dialog). The
// program installs it before the framework starts; the services of this library never see the
// dialogs, so every layer below the program links without them.
using FENNICK_STARTUP = BOOL (*)(CFennickApp& app);
extern FENNICK_STARTUP g_pfnFennickStartup;

// Whether a person answers the run: Ordinary (windows and messages that wait for an answer),
// Passive (the main window shows the run; each message answers itself with its default button),
// Quiet (as Passive, without any window; the progress goes to stderr).
enum class RunMode { Ordinary, Passive, Quiet };

class CFennickApp : public CWinApp {
public:
    CFennickApp();
    ~CFennickApp() override;

    // Runs the program's start-up (g_pfnFennickStartup): the texts, then the proxy dialog ("/proxy"
    // on the command line) or the connection test and the main dialog; always FALSE, as every
    // dialog has run by then.
    BOOL InitInstance() override;

    // Destroys the text table, traces the exit code, writes the run's report (when one is asked
    // for) and returns the exit code.
    int ExitInstance() override;

    // Creates the text table and fills it from the catalogue at path (or "Prerequisites.xml"),
    // or from the built-in table for the user's language.
    void LoadTexts(std::u16string path);

    // The text for key with its escapes turned into control characters; an unknown key returns itself.
    std::u16string GetText(std::u16string key) const;

    // The text of a step for an unattended run's progress line on stderr: as GetText, but a key
    // the catalogue's section lacks takes the built-in text of that section's language.
    std::u16string GetStepText(std::u16string key) const;

    // A modal message in task-dialog terms (common-button flags, a TD_*_ICON), owned by the main window;
    // a plain message box when the platform has no task dialog. Returns the pressed button's identifier,
    // or 0 when the task dialog could not be shown. An unattended run shows nothing: the message is
    // traced, told on stderr and answered with the button a person's Enter would press.
    int ShowMessage(std::u16string title, std::u16string mainInstruction, std::u16string content,
                    DWORD commonButtons, LPCWSTR icon);

    // Downloads the test file from the three test hosts in turn until one succeeds; tells the user
    // about a failure always and about a success when bShowSuccess. pSettings null: the stored
    // settings. *pbProxyRequired: the last attempt met a proxy demand while none was configured.
    BOOL TestConnection(BOOL bShowSuccess, const ProxySettings* pSettings, BOOL* pbProxyRequired);

    int m_nExitCode;
    PFTASKDIALOG m_pfnTaskDialog;
    std::unique_ptr<TEXT_TABLE> m_pTexts;
    // The language of the texts in the table: the chosen section's win, or the user's language.
    LANGID m_textsLangId = 0;

    // Set by start-up from the command line.
    RunMode m_runMode = RunMode::Ordinary;
    // An installer asked for a restart (or started one); an unattended run tells it by its exit status.
    BOOL m_bRebootRequested = FALSE;
    // The report for a deployment tool (FENNICK_REPORT); inactive, taking nothing, without one.
    RunReport m_report;

    DECLARE_MESSAGE_MAP()
};

extern CFennickApp theApp;
