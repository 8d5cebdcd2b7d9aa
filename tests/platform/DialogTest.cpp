// The modal dialog of the window framework driven through its messages: the modal loop and
// PreTranslateMessage, the dialog's keyboard handling, system commands and the system menu.
#include "DialogDriver.h"
#include "TestResources.h"

#include "platform/ui/AfxWin.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace uitest;
using testsupport::DialogDriver;
using testsupport::postKey;

namespace {

// Runs modal dialogs and steers them through a DialogDriver, whose steps are handed the windows in
// the order they appear. CTestDlg records what its message handlers see, and most tests read those
// records after DoModal has returned. WM_START and WM_FINISH are posted as marks in the message
// queue: input posted ahead of them is handled first. The result of DoModal tells what ended a
// CTestDlg, because keys, close box and WM_FINISH lead to different values.
constexpr UINT WM_START = WM_USER + 1;
constexpr UINT WM_FINISH = WM_USER + 2;
// Unlike the results that keys and the close box give, so getting it back proves that WM_FINISH
// ended the dialog.
constexpr int kFinished = 77;
// The low four bits of a system command are used by the system itself, so they are zero here and
// OnSysCommand masks them off before it compares. The value also has to lie below 0xF000, where
// the predefined SC_ commands begin.
constexpr UINT kAboutCommand = 0x10;

class CSmallDlg : public CDialog {
public:
    // Has no handlers of its own, so its buttons and close box show what CDialog does by default.
    CSmallDlg() : CDialog(IDD_TEST_SMALL) {}
};

// The test dialog: records what PreTranslateMessage and OnSysCommand see.
class CTestDlg : public CDialog {
public:
    // What PreTranslateMessage does with keys: PassOn leaves them to CDialog, Skip has them
    // dispatched without the dialog's key handling, Swallow drops them before they are dispatched.
    enum class Keys { PassOn, Skip, Swallow };

    CTestDlg() : CDialog(IDD_TEST) {}

    Keys keys = Keys::PassOn;
    // Holds copies, because the pointer given to PreTranslateMessage is good only during the call.
    std::vector<MSG> seen;
    std::vector<UINT> sysCommands;
    std::vector<INT_PTR> aboutResults;
    int clicks = 0;
    int linkClicks = 0;
    std::function<void(CTestDlg&)> onStart; // runs when the loop takes WM_START
    // Runs at the end of OnInitDialog, when the controls are bound but the dialog is not yet
    // shown.
    std::function<void(CTestDlg&)> onInit;

    std::u16string m_strStep;
    CProgressCtrl m_progress;
    CListCtrl m_list;
    CStatic m_main;
    CEdit m_edit;
    CEdit m_password;
    CButton m_check;
    CLinkCtrl m_link;
    CBrush m_brush{RGB(255, 255, 255)};

    BOOL PreTranslateMessage(MSG* pMsg) override {
        // Recorded before any decision, so a key that is swallowed below still counts as seen.
        seen.push_back(*pMsg);
        if (pMsg->message == WM_START) {
            if (onStart)
                onStart(*this);
            return TRUE;
        }
        if (pMsg->message == WM_FINISH) {
            EndDialog(kFinished);
            return TRUE;
        }
        // Combinations with Alt arrive as WM_SYSKEYDOWN and are not covered, so Swallow does not
        // stop them and sawKey does not find them.
        const bool key = pMsg->message == WM_KEYDOWN || pMsg->message == WM_KEYUP;
        if (key && keys == Keys::Swallow)
            return TRUE;
        if (keys == Keys::Skip)
            return FALSE; // without the dialog's own key handling
        return CDialog::PreTranslateMessage(pMsg);
    }

    bool sawKey(UINT vk) const {
        for (const MSG& m : seen)
            if (m.message == WM_KEYDOWN && m.wParam == vk)
                return true;
        return false;
    }

protected:
    void DoDataExchange(CDataExchange* pDX) override {
        CDialog::DoDataExchange(pDX);
        DDX_Control(pDX, IDC_MAIN, m_main);
        DDX_Control(pDX, IDC_LIST, m_list);
        DDX_Text(pDX, IDC_STEP, m_strStep);
        DDX_Control(pDX, IDC_PROGRESS, m_progress);
        DDX_Control(pDX, IDC_EDIT, m_edit);
        DDX_Control(pDX, IDC_PASSWORD, m_password);
        DDX_Control(pDX, IDC_CHECK, m_check);
        DDX_Control(pDX, IDC_LINK, m_link);
    }

    BOOL OnInitDialog() override {
        // Goes first because it binds the control members that onInit may use.
        CDialog::OnInitDialog();
        // FALSE asks for this window's own copy of the menu, which may be changed; TRUE would
        // reset it to the default. A window without a system menu gives null.
        if (CMenu* menu = GetSystemMenu(FALSE)) {
            std::u16string about;
            AfxLoadString(IDS_TEST, about);
            menu->AppendMenu(MF_SEPARATOR);
            menu->AppendMenu(MF_STRING, kAboutCommand, about.c_str());
        }
        if (onInit)
            onInit(*this);
        return TRUE;
    }

    void OnSysCommand(UINT nID, LPARAM lParam) {
        sysCommands.push_back(nID);
        if ((nID & 0xFFF0) == kAboutCommand) {
            CSmallDlg about;
            // This starts a second modal loop inside the handler. The call returns once the About
            // box is gone, and the test dialog's own loop then carries on.
            aboutResults.push_back(about.DoModal());
        } else if (nID == SC_CLOSE) {
            // IDABORT and not the IDCANCEL of CDialog, so the result shows that this handler
            // closed the dialog.
            EndDialog(IDABORT);
        } else {
            // The remaining system commands keep their default handling only because they are
            // passed on here.
            CDialog::OnSysCommand(nID, lParam);
        }
    }

    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
        HBRUSH hbr = CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
        pDC->SetBkMode(TRANSPARENT);
        const int id = pWnd->GetDlgCtrlID();
        if (id == IDC_MAIN || id == IDC_STEP || id == IDC_LINK)
            hbr = m_brush;
        if (id == IDC_MAIN)
            pDC->SetTextColor(RGB(0, 51, 153));
        return hbr;
    }

    void OnDefault() {
        ++clicks;
        // Ends with the button's own id, which lets the key tests see that Enter pressed the
        // default button.
        EndDialog(IDC_DEFAULT);
    }

    void OnCheck() { ++clicks; }

    void OnLink(NMHDR* header, LRESULT* result) {
        // The message map already selects by code and id; this also makes sure that the header
        // carries the same values.
        if (header->code == NM_CLICK && header->idFrom == static_cast<UINT_PTR>(IDC_LINK))
            ++linkClicks;
        *result = 0;
    }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTestDlg, CDialog)
ON_WM_SYSCOMMAND()
ON_WM_CTLCOLOR()
ON_BN_CLICKED(IDC_DEFAULT, &CTestDlg::OnDefault)
ON_BN_CLICKED(IDC_CHECK, &CTestDlg::OnCheck)
ON_NOTIFY(NM_CLICK, IDC_LINK, &CTestDlg::OnLink)
END_MESSAGE_MAP()

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override { registerTestResources(); }
};

// Posts key presses to the dialog once it is on screen, then ends it.
std::function<void(HWND)> keys(std::vector<UINT> virtualKeys) {
    // The list is captured by value because the step runs during DoModal, long after this function
    // has returned.
    return [virtualKeys](HWND hwnd) {
        for (UINT vk : virtualKeys)
            postKey(hwnd, vk);
        // Stands behind the keys in the queue, so it ends the dialog with kFinished only if no key
        // has ended it before.
        PostMessageW(hwnd, WM_FINISH, 0, 0);
    };
}

struct KeyCase {
    const char* name;
    CTestDlg::Keys mode;
    UINT key;
    // The value DoModal must return: the id that the key leads to, or kFinished where the key has
    // no effect.
    INT_PTR result;
};

// Shows the case by its name in test lists.
void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << c.name;
}

// SetUp comes from DialogTest and the parameter from WithParamInterface. TestWithParam would not
// do here, as it would bring in testing::Test a second time.
class DialogKeyTest : public DialogTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(DialogKeyTest, EscapeAndEnterEndTheDialogOnlyWhenPassedOn) {
    const KeyCase& c = GetParam();
    DialogDriver driver;
    driver.then(keys({c.key}));
    CTestDlg dlg;
    dlg.keys = c.mode;
    EXPECT_EQ(dlg.DoModal(), c.result);
    EXPECT_TRUE(dlg.sawKey(c.key)) << "PreTranslateMessage must see the key before any default handling";
}

INSTANTIATE_TEST_SUITE_P(
    Keys, DialogKeyTest,
    ::testing::Values(KeyCase{"EscapePassedOn", CTestDlg::Keys::PassOn, VK_ESCAPE, IDCANCEL},
                      KeyCase{"EnterPassedOn", CTestDlg::Keys::PassOn, VK_RETURN, IDC_DEFAULT},
                      KeyCase{"EscapeWithoutDialogKeys", CTestDlg::Keys::Skip, VK_ESCAPE, kFinished},
                      KeyCase{"EnterWithoutDialogKeys", CTestDlg::Keys::Skip, VK_RETURN, kFinished},
                      KeyCase{"EscapeSwallowed", CTestDlg::Keys::Swallow, VK_ESCAPE, kFinished},
                      KeyCase{"EnterSwallowed", CTestDlg::Keys::Swallow, VK_RETURN, kFinished}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DialogTest, PostedMessageIsTakenByTheModalLoopAfterInitialisation) {
    DialogDriver driver;
    driver.then([](HWND) {});
    CTestDlg dlg;
    bool visibleWhenStarted = false;
    // Posted while the dialog is still being initialised. The message must wait for the modal
    // loop, which starts with the window already on screen.
    dlg.onInit = [](CTestDlg& d) { d.PostMessage(WM_START); };
    dlg.onStart = [&visibleWhenStarted](CTestDlg& d) {
        visibleWhenStarted = d.IsWindowVisible() != FALSE;
        d.EndDialog(IDOK);
    };
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(visibleWhenStarted);
    EXPECT_EQ(dlg.m_hWnd, nullptr) << "the window is gone after DoModal";
    EXPECT_EQ(dlg.m_list.m_hWnd, nullptr) << "control wrappers are detached";
}

TEST_F(DialogTest, EndDialogDuringInitialisationNeverShowsTheDialog) {
    DialogDriver driver; // no step: a window that appeared would fail the test
    CTestDlg dlg;
    // The loop has not started yet, so DoModal has to remember this request; otherwise it would
    // wait with nobody left to end the dialog.
    dlg.onInit = [](CTestDlg& d) { d.EndDialog(IDABORT); };
    EXPECT_EQ(dlg.DoModal(), IDABORT);
    EXPECT_TRUE(driver.appeared().empty());
}

TEST_F(DialogTest, CloseBoxAndAltF4ArriveAsSystemCommandClose) {
    for (bool altF4 : {false, true}) {
        DialogDriver driver;
        driver.then([altF4](HWND hwnd) {
            if (altF4)
                postKey(hwnd, VK_F4, true);
            else
                platform::testing::pressCloseBox(hwnd);
        });
        CTestDlg dlg;
        dlg.keys = CTestDlg::Keys::Skip; // as the main window: no dialog keys, Alt+F4 still closes
        EXPECT_EQ(dlg.DoModal(), IDABORT);
        // Fatal because the first element is read next. The count also shows that one press is not
        // reported twice.
        ASSERT_EQ(dlg.sysCommands.size(), 1u);
        EXPECT_EQ(dlg.sysCommands[0], SC_CLOSE);
    }
}

TEST_F(DialogTest, CloseBoxOfADialogWithoutHandlerIsCancel) {
    DialogDriver driver;
    driver.then([](HWND hwnd) { platform::testing::pressCloseBox(hwnd); });
    CSmallDlg dlg;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST_F(DialogTest, SystemMenuOffersCloseAndTheAppendedItem) {
    std::vector<std::vector<platform::testing::MenuChoice>> menus;
    // Takes the user's place at the popup menu: notes the items offered and picks the About entry.
    // The chooser is global and refers to the local menus, so it is reset right after DoModal,
    // before an ASSERT could leave the test early.
    platform::testing::setPopupMenuChooser(
        [&menus](HWND, const std::vector<platform::testing::MenuChoice>& items) {
            menus.push_back(items);
            return kAboutCommand;
        });
    // Set by the first step. The later steps receive the handle of an About box and need this one
    // to reach the test dialog.
    HWND test = nullptr;
    DialogDriver driver;
    // The first step opens the menu with Alt+Space, and the chosen entry brings up an About box.
    // The second closes it with IDOK and posts WM_START, whose right click opens the menu again.
    // The third closes the second box with IDCANCEL and ends the test dialog.
    driver
        .then([&test](HWND hwnd) {
            test = hwnd;
            postKey(hwnd, VK_SPACE, true);
        }) // Alt+Space
        .then([&test](HWND about) {
            testsupport::postCommand(about, IDOK);
            PostMessageW(test, WM_START, 0, 0); // then a right click, once this About box is gone
        })
        .then([&test](HWND about) {
            testsupport::postCommand(about, IDCANCEL);
            PostMessageW(test, WM_FINISH, 0, 0);
        });
    CTestDlg dlg;
    dlg.onStart = [](CTestDlg& d) {
        platform::testing::rightClick(d.m_hWnd, POINT{5, 5});
    }; // the dialog face
    const INT_PTR result = dlg.DoModal();
    platform::testing::setPopupMenuChooser(nullptr);

    ASSERT_EQ(menus.size(), 2u) << "Alt+Space and the right click each open the system menu";
    ASSERT_EQ(menus[0].size(), 3u);
    EXPECT_EQ(menus[0][0].id, SC_CLOSE);
    // Compares the label alone, since a shortcut text may follow it.
    EXPECT_EQ(menus[0][0].text.substr(0, 6), u"&Close");
    EXPECT_EQ(menus[0][1].id, 0u) << "separator";
    EXPECT_EQ(menus[0][2].id, kAboutCommand);
    EXPECT_EQ(menus[0][2].text, u"&About the test...");
    // The two boxes were closed with different buttons, so the values also prove the order.
    EXPECT_EQ(dlg.aboutResults, (std::vector<INT_PTR>{IDOK, IDCANCEL}))
        << "the About dialog ran modally twice";
    EXPECT_EQ(result, kFinished) << "the test dialog went on after the About dialog";
}

TEST_F(DialogTest, KeysTypedOnAControlPassPreTranslateMessageAndReachTheControl) {
    DialogDriver driver;
    driver.then([](HWND hwnd) {
        CWnd* dialog = CWnd::FromHandle(hwnd);
        HWND edit = dialog->GetDlgItem(IDC_EDIT)->GetSafeHwnd();
        platform::testing::typeKey(edit, 'A');
        // The last argument holds Shift, so this types a capital B, while the A above arrives as a
        // small a.
        platform::testing::typeKey(edit, 'B', true);
        CWnd* link = dialog->GetDlgItem(IDC_LINK);
        // Moves the focus away from the edit, so that Enter is handled by the link and not by the
        // default button.
        link->SetFocus();
        platform::testing::typeKey(link->GetSafeHwnd(), VK_RETURN); // Enter on the link activates it
        // Posted last, so onStart reads the edit only after the keys have been handled.
        PostMessageW(hwnd, WM_START, 0, 0);
    });
    CTestDlg dlg;
    std::u16string typed;
    dlg.onStart = [&typed](CTestDlg& d) {
        // Read while the window exists; after DoModal the wrapper is detached and has no text to
        // give.
        d.m_edit.GetWindowText(typed);
        d.EndDialog(IDOK);
    };
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(dlg.sawKey('A'));
    EXPECT_TRUE(dlg.sawKey('B'));
    EXPECT_EQ(typed, u"aB");
    EXPECT_EQ(dlg.linkClicks, 1);
}

} // namespace
