// TaskDialog and MessageBoxW: what they show and return, the standard captions in the user's
// language, the scripted answers of the test seam, and how start-up finds TaskDialog by name.
#include "DialogDriver.h"
#include "ScopedEnv.h"
#include "ScriptedMessages.h"

#include "platform/kernel/LastError.h"
#include "platform/kernel/SystemInfo.h"
#include "platform/ui/AfxWin.h"
#include "platform/ui/UiTesting.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using platform::testing::describeMessageWindow;
using platform::testing::MessageWindowContent;
using testsupport::DialogDriver;
using testsupport::ScopedEnv;

// Drops each ampersand, so "&Yes" becomes "Yes". The tests can then compare captions without
// depending on which letter carries the access key.
std::u16string withoutMnemonic(std::u16string text) {
    std::erase(text, u'&');
    return text;
}

// Keeps the order in which the window description lists the buttons and drops their ids, so a test
// that compares the result directly also checks the button order.
std::vector<std::u16string> captions(const MessageWindowContent& content) {
    std::vector<std::u16string> result;
    for (const auto& [id, caption] : content.buttons)
        result.push_back(withoutMnemonic(caption));
    return result;
}

// The step is queued before TaskDialog is called, because the call returns only once the box is
// answered. The step describes the window while it is still open, and the expectations read that
// description afterwards.
TEST(MessagePresentationTest, TaskDialogShowsItsPartsAndReturnsThePressedButton) {
    // Fixes the language, so that "Yes" and "No" below do not depend on the machine that runs the
    // test.
    ScopedEnv language("LC_ALL", "en_US.UTF-8");
    MessageWindowContent content;
    DialogDriver driver;
    driver.then([&content](HWND box) {
        content = describeMessageWindow(box);
        testsupport::savePicture(box, "TaskDialog.png");
        testsupport::postCommand(box, IDYES);
    });
    // Zero is not the id of a button, so IDYES below can only have been written by the call.
    int button = 0;
    EXPECT_EQ(TaskDialog(nullptr, nullptr, u"Tarvena Fennick", u"Abort the installation?",
                         u"Components already installed stay installed.", TDCBF_YES_BUTTON | TDCBF_NO_BUTTON,
                         TD_WARNING_ICON, &button),
              S_OK);
    EXPECT_EQ(button, IDYES);
    EXPECT_EQ(content.title, u"Tarvena Fennick");
    EXPECT_EQ(content.mainInstruction, u"Abort the installation?");
    EXPECT_EQ(content.content, u"Components already installed stay installed.");
    EXPECT_EQ(content.icon, u"warning");
    ASSERT_EQ(content.buttons.size(), 2u);
    EXPECT_EQ(captions(content), (std::vector<std::u16string>{u"Yes", u"No"}));
    // The main instruction stands out: larger, in the blue of main instructions.
    EXPECT_EQ(content.mainInstructionColor, RGB(0, 51, 153));
    // The sizes are compared with each other and not with fixed numbers, since they depend on the
    // font in use.
    EXPECT_GT(content.mainInstructionPixelSize, content.contentPixelSize);
}

// Two boxes are shown one after the other, and the two queued steps answer them in that order. The
// first has no Cancel button and must survive its close box; the second has one and must end with
// IDCANCEL.
TEST(MessagePresentationTest, MessageBoxShowsTheWholeTextAndKeepsItsCancelRule) {
    ScopedEnv language("LC_ALL", "en_US.UTF-8");
    MessageWindowContent content;
    DialogDriver driver;
    driver
        .then([&content](HWND box) {
            content = describeMessageWindow(box);
            testsupport::savePicture(box, "MessageBox.png");
            platform::testing::pressCloseBox(box); // Yes and No only: the close box does nothing
            testsupport::postCommand(box, IDNO);
        })
        .then([](HWND box) { platform::testing::pressCloseBox(box); });
    // IDNO proves that the close box was ignored: had it ended the box, the call would have
    // returned before the posted No could count.
    EXPECT_EQ(MessageBoxW(nullptr, u"Abort the installation?\r\n\r\nComponents stay.", u"Tarvena Fennick",
                          MB_YESNO | MB_ICONWARNING),
              IDNO);
    EXPECT_EQ(content.title, u"Tarvena Fennick");
    // The text goes in with CR LF pairs and is shown with single line feeds, so the empty line
    // between the two sentences remains.
    EXPECT_EQ(content.content, u"Abort the installation?\n\nComponents stay.");
    EXPECT_TRUE(content.mainInstruction.empty());
    EXPECT_EQ(content.icon, u"warning");
    EXPECT_EQ(captions(content), (std::vector<std::u16string>{u"Yes", u"No"}));
    EXPECT_EQ(MessageBoxW(nullptr, u"Text", u"Caption", MB_OKCANCEL | MB_ICONERROR), IDCANCEL)
        << "with Cancel, the close box cancels";
}

TEST(MessagePresentationTest, StandardCaptionsFollowTheUsersLanguage) {
    // Only the captions of the standard buttons come from this setting; the title, instruction and
    // content are shown as the caller passes them.
    ScopedEnv language("LC_ALL", "de_DE.UTF-8");
    MessageWindowContent content;
    DialogDriver driver;
    driver.then([&content](HWND box) {
        content = describeMessageWindow(box);
        testsupport::savePicture(box, "TaskDialogGerman.png");
        testsupport::postCommand(box, IDCLOSE);
    });
    int button = 0;
    TaskDialog(nullptr, nullptr, u"Tarvena Fennick", u"Installationsfehler", u"Inhalt",
               TDCBF_YES_BUTTON | TDCBF_NO_BUTTON | TDCBF_CANCEL_BUTTON | TDCBF_CLOSE_BUTTON, TD_ERROR_ICON,
               &button);
    EXPECT_EQ(button, IDCLOSE);
    auto shown = captions(content);
    // Sorted because this test is about the words and not their order. The expected list must
    // therefore stay in sorted order too.
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (std::vector<std::u16string>{u"Abbrechen", u"Ja", u"Nein", u"Schließen"}));
    EXPECT_EQ(content.icon, u"error");
}

TEST(MessagePresentationTest, ScriptedAnswersRecordTheRequestWithoutAWindow) {
    testsupport::ScriptedMessages messages;
    // The answers are used up in the order of the calls: IDCLOSE for the first task dialog, 0 to
    // make the second one fail, IDOK for the message box.
    messages.answer(IDCLOSE).answer(0).answer(IDOK);
    int button = -1;
    EXPECT_EQ(TaskDialog(nullptr, nullptr, u"T", u"M", u"C", TDCBF_CLOSE_BUTTON, TD_SHIELD_ICON, &button),
              S_OK);
    EXPECT_EQ(button, IDCLOSE);
    // Set back because the first call wrote IDCLOSE; otherwise the check that a failed call leaves
    // the variable alone would prove nothing.
    button = -1;
    EXPECT_TRUE(
        FAILED(TaskDialog(nullptr, nullptr, u"T", u"M", u"C", TDCBF_OK_BUTTON, TD_ERROR_ICON, &button)));
    EXPECT_EQ(button, -1) << "a task dialog that fails writes no button";
    EXPECT_EQ(MessageBoxW(nullptr, u"Text", u"Caption", MB_OK | MB_ICONINFORMATION), IDOK);

    const auto& shown = messages.shown();
    // The failed task dialog is recorded as well, which makes three. The assertion stops the test
    // here if there are fewer, before shown[2] is read.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].form, platform::testing::ShownMessage::Form::TaskDialog);
    EXPECT_EQ(shown[0].title, u"T");
    EXPECT_EQ(shown[0].mainInstruction, u"M");
    EXPECT_EQ(shown[0].content, u"C");
    EXPECT_EQ(shown[0].commonButtons, TDCBF_CLOSE_BUTTON);
    EXPECT_EQ(shown[0].icon, TD_SHIELD_ICON);
    EXPECT_EQ(shown[0].owner, nullptr);
    EXPECT_EQ(shown[2].form, platform::testing::ShownMessage::Form::MessageBox);
    EXPECT_EQ(shown[2].title, u"Caption");
    EXPECT_EQ(shown[2].content, u"Text");
    EXPECT_EQ(shown[2].style, MB_OK | MB_ICONINFORMATION);
}

// The two functions report the same mistake differently: TaskDialog returns the error itself,
// while MessageBoxW returns 0, which is no button id, and leaves the reason in the last error.
// GetLastError must therefore follow directly.
TEST(MessagePresentationTest, AnOwnerThatIsNoWindowFailsTheMessage) {
    HWND gone = reinterpret_cast<HWND>(0x1234);
    int button = 0;
    EXPECT_EQ(TaskDialog(gone, nullptr, u"T", u"M", u"C", TDCBF_OK_BUTTON, nullptr, &button), E_INVALIDARG);
    EXPECT_EQ(MessageBoxW(gone, u"Text", u"Caption", MB_OK), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

TEST(CommonControlsTest, StartupFindsTaskDialogByNameOnceTheFrameworkStarted) {
    // The framework starts here, so the test picks its platform itself: no display is needed.
    const char* platformName = std::getenv("QT_QPA_PLATFORM");
    ScopedEnv platform("QT_QPA_PLATFORM", platformName != nullptr ? platformName : "offscreen");
    // Static and writable, so that the arguments stay valid after the test ends, should the
    // framework hold on to argv.
    static char name[] = "fennick-test";
    static char* argv[] = {name, nullptr};
    ASSERT_TRUE(AfxWinInit(1, argv));
    HMODULE comctl = LoadLibraryW(u"Comctl32.dll");
    ASSERT_NE(comctl, nullptr);
    // The lookup by name must yield the very function this test is linked with, not merely some
    // address.
    EXPECT_EQ(GetProcAddress(comctl, "TaskDialog"), reinterpret_cast<FARPROC>(&TaskDialog));
    // A name that is not offered gives null, which is how a caller that looks functions up at run
    // time learns to do without one.
    EXPECT_EQ(GetProcAddress(comctl, "TaskDialogIndirect"), nullptr);
    FreeLibrary(comctl);

    INITCOMMONCONTROLSEX init{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
    EXPECT_TRUE(InitCommonControlsEx(&init));
    EXPECT_EQ(platform::testing::registeredControlClasses() & 0xFF, 0xFFu);
    // The first member is the structure's size. It holds two 32-bit fields, so 8 is right and 4 is
    // refused, and the class asked for must then stay unregistered.
    INITCOMMONCONTROLSEX wrong{4, ICC_LINK_CLASS};
    EXPECT_FALSE(InitCommonControlsEx(&wrong));
    EXPECT_EQ(platform::testing::registeredControlClasses() & ICC_LINK_CLASS, 0u);
}

} // namespace
