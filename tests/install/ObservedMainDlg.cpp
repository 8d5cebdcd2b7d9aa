#include "ObservedMainDlg.h"

#include "DialogDriver.h"

#include "app/FennickApp.h"
#include "platform/ui/UiTesting.h"

#include <unistd.h>

INT_PTR ObservedMainDlg::Run(const std::u16string& commandLine, std::function<void(HWND)> onShown) {
    theApp.m_lpCmdLine = commandLine;
    theApp.m_pfnTaskDialog = &TaskDialog;
    theApp.LoadTexts(commandLine);
    testsupport::DialogDriver driver;
    driver.then([this, onShown](HWND hwnd) {
        m_hwndShown = hwnd;
        if (onShown)
            onShown(hwnd);
    });
    return DoModal();
}

void ObservedMainDlg::DoDataExchange(CDataExchange* pDX) {
    CMainDlg::DoDataExchange(pDX);
    if (!pDX->m_bSaveAndValidate) {
        m_pushedSteps.push_back(m_strCurrentPrereq);
        if (m_onPush)
            m_onPush(m_strCurrentPrereq);
    }
}

BOOL ObservedMainDlg::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->message == WM_START_INSTALLATION && m_bDeferStart) {
        m_bDeferStart = false;
        PostMessage(WM_START_INSTALLATION, 0, 0);
        return TRUE;
    }
    const BOOL handled = CMainDlg::PreTranslateMessage(pMsg);
    if (pMsg->message == WM_START_INSTALLATION) {
        m_itemTexts = ItemTexts();
        m_itemImages = ItemImages();
    }
    return handled;
}

std::vector<std::u16string> ObservedMainDlg::ItemTexts() const {
    std::vector<std::u16string> texts;
    for (int i = 0; i < m_listComponents.GetItemCount(); ++i)
        texts.push_back(m_listComponents.GetItemText(i, 0));
    return texts;
}

std::vector<int> ObservedMainDlg::ItemImages() const {
    std::vector<int> images;
    for (int i = 0; i < m_listComponents.GetItemCount(); ++i) {
        LVITEMW item{};
        item.mask = LVIF_IMAGE;
        item.iItem = i;
        m_listComponents.GetItem(&item);
        images.push_back(item.iImage);
    }
    return images;
}

std::filesystem::path MainDialogSurroundings::tempFolder() const {
    return std::filesystem::path(std::getenv("TMPDIR")) / ("fennick-" + std::to_string(::geteuid()));
}

std::vector<std::string> MainDialogSurroundings::stepsOf(const std::string& method) const {
    std::vector<std::string> steps;
    const std::string prefix = method + "\t";
    for (const auto& line : trace.lines())
        if (line.rfind(prefix, 0) == 0)
            steps.push_back(line.substr(prefix.size(), line.find('\t', prefix.size()) - prefix.size()));
    return steps;
}

std::u16string controlText(HWND dialog, int id) {
    for (const auto& control : platform::testing::describeControls(dialog))
        if (control.id == id)
            return control.text;
    return u"(no such control)";
}
