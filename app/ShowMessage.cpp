#include "app/FennickApp.h"

#include "app/ProgressLines.h"
#include "app/WriteLog.h"

#include "platform/base/TextFormat.h"
#include "platform/ui/WinUser.h"
#include "platform/ui/Wnd.h"

#include <utility>

namespace {

// The message-box buttons for a set of task-dialog buttons.
UINT messageBoxButtons(DWORD commonButtons) {
    if (commonButtons == TDCBF_OK_BUTTON || commonButtons == TDCBF_CLOSE_BUTTON ||
        commonButtons == TDCBF_CANCEL_BUTTON)
        return MB_OK;
    if ((commonButtons & TDCBF_OK_BUTTON) && (commonButtons & TDCBF_CANCEL_BUTTON))
        return MB_OKCANCEL;
    if ((commonButtons & TDCBF_YES_BUTTON) && (commonButtons & TDCBF_NO_BUTTON))
        return MB_YESNO;
    return MB_OK;
}

// The message-box icon for a task-dialog icon; none for any other value.
UINT messageBoxIcon(LPCWSTR icon) {
    if (icon == TD_WARNING_ICON || icon == TD_SHIELD_ICON)
        return MB_ICONWARNING;
    if (icon == TD_ERROR_ICON)
        return MB_ICONERROR;
    if (icon == TD_INFORMATION_ICON)
        return MB_ICONINFORMATION;
    return 0;
}

// The button a person's Enter would press: the first of the set in the task dialog's order of
// buttons, or the first button of the message box that stands in for it.
int defaultButton(bool bTaskDialog, DWORD commonButtons) {
    if (!bTaskDialog)
        return messageBoxButtons(commonButtons) == MB_YESNO ? IDYES : IDOK;
    static constexpr std::pair<DWORD, int> kOrder[] = {
        {TDCBF_OK_BUTTON, IDOK},       {TDCBF_YES_BUTTON, IDYES},       {TDCBF_NO_BUTTON, IDNO},
        {TDCBF_RETRY_BUTTON, IDRETRY}, {TDCBF_CANCEL_BUTTON, IDCANCEL}, {TDCBF_CLOSE_BUTTON, IDCLOSE}};
    for (const auto& [flag, button] : kOrder)
        if (commonButtons & flag)
            return button;
    return IDOK;
}

} // namespace

int CFennickApp::ShowMessage(std::u16string title, std::u16string mainInstruction, std::u16string content,
                             DWORD commonButtons, LPCWSTR icon) {
    if (icon == TD_ERROR_ICON)
        m_report.MessageShown(mainInstruction, content);
    if (m_runMode != RunMode::Ordinary) {
        WriteLog(u"ShowMessage", mainInstruction, content);
        writeProgressLine(content.empty() ? mainInstruction : mainInstruction + u": " + content);
        return defaultButton(m_pfnTaskDialog != nullptr, commonButtons);
    }
    HWND owner = m_pMainWnd != nullptr ? m_pMainWnd->GetSafeHwnd() : nullptr;
    if (m_pfnTaskDialog != nullptr) {
        int button = 0;
        m_pfnTaskDialog(owner, nullptr, title.c_str(), mainInstruction.c_str(), content.c_str(),
                        commonButtons, icon, &button);
        return button;
    }
    const std::u16string text = platform::formatString(u"%s\r\n\r\n%s", mainInstruction, content);
    return MessageBoxW(owner, text.c_str(), title.c_str(),
                       messageBoxButtons(commonButtons) | messageBoxIcon(icon));
}
