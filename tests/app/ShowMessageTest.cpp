// ShowMessage: the task dialog when the platform has one, else the message box with the fallback
// mapping of buttons, icons and texts; the main window as owner.
#include "DialogDriver.h"
#include "ScopedTrace.h"
#include "ScriptedMessages.h"

#include "app/FennickApp.h"
#include "platform/ui/Dialog.h"
#include "res/Resource.h"

#include <gtest/gtest.h>

namespace {

using platform::testing::ShownMessage;
using testsupport::ScriptedMessages;

class ShowMessageTest : public ::testing::Test {
protected:
    void TearDown() override {
        theApp.m_pfnTaskDialog = nullptr;
        theApp.m_pMainWnd = nullptr;
    }
};

struct FallbackCase {
    const char* name;
    DWORD commonButtons;
    LPCWSTR icon;
    UINT style;
};

// Shows the case by its name in test lists.
void PrintTo(const FallbackCase& c, std::ostream* os) {
    *os << c.name;
}

class ShowMessageFallbackTest : public ShowMessageTest, public ::testing::WithParamInterface<FallbackCase> {};

TEST_P(ShowMessageFallbackTest, MessageBoxGetsTheMappedButtonsAndIcon) {
    const FallbackCase& c = GetParam();
    ScriptedMessages messages;
    messages.answer(IDOK);
    theApp.m_pfnTaskDialog = nullptr;
    EXPECT_EQ(theApp.ShowMessage(u"Title", u"Main", u"Content", c.commonButtons, c.icon), IDOK);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].form, ShownMessage::Form::MessageBox);
    EXPECT_EQ(messages.shown()[0].style, c.style);
}

INSTANTIATE_TEST_SUITE_P(
    Mapping, ShowMessageFallbackTest,
    ::testing::Values(
        FallbackCase{"OkAlone", TDCBF_OK_BUTTON, TD_ERROR_ICON, MB_OK | MB_ICONERROR},
        FallbackCase{"CloseAlone", TDCBF_CLOSE_BUTTON, TD_ERROR_ICON, MB_OK | MB_ICONERROR},
        FallbackCase{"CancelAlone", TDCBF_CANCEL_BUTTON, TD_INFORMATION_ICON, MB_OK | MB_ICONINFORMATION},
        FallbackCase{"OkAndCancel", TDCBF_OK_BUTTON | TDCBF_CANCEL_BUTTON, TD_WARNING_ICON,
                     MB_OKCANCEL | MB_ICONWARNING},
        FallbackCase{"OkCancelBeforeYesNo",
                     TDCBF_OK_BUTTON | TDCBF_CANCEL_BUTTON | TDCBF_YES_BUTTON | TDCBF_NO_BUTTON,
                     TD_WARNING_ICON, MB_OKCANCEL | MB_ICONWARNING},
        FallbackCase{"YesAndNo", TDCBF_YES_BUTTON | TDCBF_NO_BUTTON, TD_WARNING_ICON,
                     MB_YESNO | MB_ICONWARNING},
        FallbackCase{"YesNoCancel", TDCBF_YES_BUTTON | TDCBF_NO_BUTTON | TDCBF_CANCEL_BUTTON, TD_WARNING_ICON,
                     MB_YESNO | MB_ICONWARNING},
        FallbackCase{"OtherSetsGiveOk", TDCBF_OK_BUTTON | TDCBF_CLOSE_BUTTON, TD_ERROR_ICON,
                     MB_OK | MB_ICONERROR},
        FallbackCase{"RetryAloneGivesOk", TDCBF_RETRY_BUTTON, nullptr, MB_OK},
        FallbackCase{"ShieldShowsTheWarning", TDCBF_CLOSE_BUTTON, TD_SHIELD_ICON, MB_OK | MB_ICONWARNING},
        FallbackCase{"OtherIconGivesNone", TDCBF_CLOSE_BUTTON, MAKEINTRESOURCEW(0xFFFB), MB_OK}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShowMessageTest, FallbackTextIsTheInstructionAnEmptyLineAndTheContent) {
    ScriptedMessages messages;
    messages.answer(IDYES);
    EXPECT_EQ(theApp.ShowMessage(u"Tarvena Fennick", u"Abort?", u"Installed parts stay.",
                                 TDCBF_YES_BUTTON | TDCBF_NO_BUTTON, TD_WARNING_ICON),
              IDYES);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].title, u"Tarvena Fennick");
    EXPECT_EQ(messages.shown()[0].content, u"Abort?\r\n\r\nInstalled parts stay.");
    EXPECT_EQ(messages.shown()[0].owner, nullptr) << "no main window, no owner";
}

TEST_F(ShowMessageTest, TaskDialogGetsEverythingUnchangedAndItsResultIsReturned) {
    ScriptedMessages messages;
    messages.answer(IDCLOSE).answer(0);
    theApp.m_pfnTaskDialog = &TaskDialog;
    EXPECT_EQ(theApp.ShowMessage(u"T", u"Download failed", u"HttpQueryInfo\r\n  HTTP Status 404",
                                 TDCBF_CLOSE_BUTTON, TD_ERROR_ICON),
              IDCLOSE);
    EXPECT_EQ(theApp.ShowMessage(u"T", u"M", u"C", TDCBF_YES_BUTTON | TDCBF_NO_BUTTON, TD_SHIELD_ICON), 0)
        << "a task dialog that fails to appear gives 0";
    ASSERT_EQ(messages.shown().size(), 2u);
    const ShownMessage& first = messages.shown()[0];
    EXPECT_EQ(first.form, ShownMessage::Form::TaskDialog);
    EXPECT_EQ(first.mainInstruction, u"Download failed");
    EXPECT_EQ(first.content, u"HttpQueryInfo\r\n  HTTP Status 404");
    EXPECT_EQ(first.commonButtons, TDCBF_CLOSE_BUTTON);
    EXPECT_EQ(first.icon, TD_ERROR_ICON);
    EXPECT_EQ(messages.shown()[1].icon, TD_SHIELD_ICON) << "the task dialog shows the shield itself";
}

TEST_F(ShowMessageTest, TheMainWindowOwnsTheMessageWhileItExists) {
    ScriptedMessages messages;
    messages.answer(IDOK).answer(IDOK);
    testsupport::DialogDriver driver;
    CDialog main(IDD_ABOUTBOX);
    HWND shownOwner = nullptr;
    driver.then([&](HWND hwnd) {
        theApp.ShowMessage(u"T", u"M", u"C", TDCBF_OK_BUTTON, TD_INFORMATION_ICON);
        shownOwner = hwnd;
        testsupport::postCommand(hwnd, IDOK);
    });
    theApp.m_pMainWnd = &main;
    EXPECT_EQ(main.DoModal(), IDOK);
    theApp.ShowMessage(u"T", u"M", u"C", TDCBF_OK_BUTTON, TD_INFORMATION_ICON); // the window is gone
    ASSERT_EQ(messages.shown().size(), 2u);
    EXPECT_NE(shownOwner, nullptr);
    EXPECT_EQ(messages.shown()[0].owner, shownOwner);
    EXPECT_EQ(messages.shown()[1].owner, nullptr);
}

} // namespace

namespace {

// An unattended run answers each message as Enter on the real window would: the same button sets,
// once shown for real and answered with Enter, once unattended.
class UnattendedShowMessageTest : public ShowMessageTest, public ::testing::WithParamInterface<DWORD> {
protected:
    void TearDown() override {
        theApp.m_runMode = RunMode::Ordinary;
        ShowMessageTest::TearDown();
    }
};

int answeredWithEnter(DWORD commonButtons) {
    testsupport::DialogDriver driver;
    driver.then([](HWND hwnd) { platform::testing::typeKey(hwnd, VK_RETURN); });
    return theApp.ShowMessage(u"T", u"M", u"C", commonButtons, TD_ERROR_ICON);
}

} // namespace

TEST_P(UnattendedShowMessageTest, AnswersWithTheButtonEnterPressesAndTracesTheMessage) {
    for (PFTASKDIALOG taskDialog :
         {static_cast<PFTASKDIALOG>(&TaskDialog), static_cast<PFTASKDIALOG>(nullptr)}) {
        SCOPED_TRACE(taskDialog != nullptr ? "task dialog" : "message box");
        theApp.m_pfnTaskDialog = taskDialog;
        theApp.m_runMode = RunMode::Ordinary;
        const int enter = answeredWithEnter(GetParam());
        ASSERT_GT(enter, 0);

        for (RunMode mode : {RunMode::Passive, RunMode::Quiet}) {
            testsupport::ScopedTrace trace;
            ScriptedMessages messages;
            theApp.m_runMode = mode;
            EXPECT_EQ(theApp.ShowMessage(u"T", u"Main", u"First\r\nSecond", GetParam(), TD_ERROR_ICON),
                      enter);
            EXPECT_TRUE(messages.shown().empty()) << "nothing is shown";
            EXPECT_EQ(trace.lines(), std::vector<std::string>{"ShowMessage\tMain\tFirst  Second"});
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ButtonSets, UnattendedShowMessageTest,
                         ::testing::Values(TDCBF_OK_BUTTON, TDCBF_CLOSE_BUTTON, TDCBF_CANCEL_BUTTON,
                                           TDCBF_YES_BUTTON | TDCBF_NO_BUTTON,
                                           TDCBF_OK_BUTTON | TDCBF_CANCEL_BUTTON,
                                           TDCBF_NO_BUTTON | TDCBF_CANCEL_BUTTON,
                                           TDCBF_RETRY_BUTTON | TDCBF_CANCEL_BUTTON));
