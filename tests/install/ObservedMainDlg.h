#pragma once
// The main dialog as the tests run it: the application's command line, texts and task dialog set
// as at start-up, then the dialog modal under a driver. The dialog keeps what it showed: the
// current-step text at each push of its texts, and each item's image once the sequence is over.

#include "ScopedEnv.h"
#include "ScopedRegistry.h"
#include "ScopedTrace.h"
#include "ScriptedMessages.h"

#include "install/MainDlg.h"

#include <functional>
#include <string>
#include <vector>

class ObservedMainDlg : public CMainDlg {
public:
    // Current-step texts in the order they were pushed into their label.
    std::vector<std::u16string> m_pushedSteps;
    // The item texts and images as the sequence left them.
    std::vector<std::u16string> m_itemTexts;
    std::vector<int> m_itemImages;
    // The window while the dialog runs.
    HWND m_hwndShown = nullptr;
    // When set, the first start message goes back to the end of the queue, so that the messages
    // posted when the dialog shows are taken before the sequence runs.
    bool m_bDeferStart = false;
    // When set, called with the current-step text at each push of the texts.
    std::function<void(const std::u16string&)> m_onPush;

    // Runs the dialog for commandLine (the catalogue's path) and returns its result. onShown, when
    // given, runs once the dialog is on screen, before its loop takes the start message.
    INT_PTR Run(const std::u16string& commandLine, std::function<void(HWND)> onShown = nullptr);

    // The list's item texts and images as it holds them now.
    std::vector<std::u16string> ItemTexts() const;
    std::vector<int> ItemImages() const;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
};

// What a run of the main dialog has around it in a test: a trace file and temporary folder of its
// own, an empty registry, English texts, no proxy from the environment, a work folder for the
// catalogue, and scripted answers for its messages.
struct MainDialogSurroundings {
    testsupport::ScopedTrace trace;
    testsupport::ScopedRegistry registry;
    testsupport::ScopedEnv language{"LC_ALL", "en_US.UTF-8"};
    testsupport::ScopedEnv noProxy{"http_proxy", std::nullopt};
    testsupport::TempFolder work;
    testsupport::ScriptedMessages messages;

    // The temporary folder the dialog downloads into.
    std::filesystem::path tempFolder() const;
    // The trace steps of one method, in order.
    std::vector<std::string> stepsOf(const std::string& method) const;
};

// The text control id of a dialog shows.
std::u16string controlText(HWND dialog, int id);
