// The window framework opened windowless, as a quiet run opens it: dialogs from their templates,
// their controls' state kept as data and read back through the same calls, messages, the modal
// loop and the keyboard handling of dialogs, and never a Qt GUI application, font or image.
#include "TestResources.h"

#include "platform/ui/AfxWin.h"
#include "platform/ui/UiTesting.h"

#include <fstream>
#include <gtest/gtest.h>

#include <functional>

using namespace uitest;

namespace {

constexpr UINT WM_RUN = WM_USER + 1;

// A dialog that runs one check inside its modal loop, as the installation sequence runs inside
// the main window; commands and clicks it is sent are counted.
class CWindowlessDlg : public CDialog {
public:
    explicit CWindowlessDlg(std::function<void(CWindowlessDlg&)> check, UINT nID = IDD_TEST)
        : CDialog(nID), m_check(std::move(check)) {}

    std::u16string m_strStep = u"Step of the data";
    CFont m_font;
    CImageList m_images;
    CBitmap m_strip;
    int boxClicks = 0;
    int defaultClicks = 0;

    BOOL PreTranslateMessage(MSG* pMsg) override {
        if (pMsg->message != WM_RUN)
            return CDialog::PreTranslateMessage(pMsg);
        if (m_check)
            m_check(*this);
        return TRUE;
    }

protected:
    void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, IDC_STEP, m_strStep); }

    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        PostMessage(WM_RUN);
        return TRUE;
    }

    void OnBox() { ++boxClicks; }
    void OnDefault() {
        ++defaultClicks;
        EndDialog(IDC_DEFAULT);
    }

    DECLARE_MESSAGE_MAP()

private:
    std::function<void(CWindowlessDlg&)> m_check;
};

BEGIN_MESSAGE_MAP(CWindowlessDlg, CDialog)
ON_BN_CLICKED(IDC_CHECK, &CWindowlessDlg::OnBox)
ON_BN_CLICKED(IDC_DEFAULT, &CWindowlessDlg::OnDefault)
END_MESSAGE_MAP()

class WindowlessTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::u16string reason;
        ASSERT_TRUE(AfxOpenDisplay(TRUE, reason));
    }
    void SetUp() override { registerTestResources(); }
    void TearDown() override {
        platform::testing::setModalWindowHook(nullptr);
        EXPECT_FALSE(platform::testing::windowSystemStarted()) << "no Qt GUI application, ever";
        // Nor the window backend or any of Qt in the process.
        std::ifstream maps("/proc/self/maps");
        for (std::string line; std::getline(maps, line);) {
            EXPECT_EQ(line.find("fennick-ui-qt.so"), std::string::npos) << line;
            EXPECT_EQ(line.find("libQt6"), std::string::npos) << line;
        }
    }

    // Runs check inside the dialog's modal loop; the loop's result.
    static INT_PTR runInDialog(std::function<void(CWindowlessDlg&)> check) {
        CWindowlessDlg dlg([check](CWindowlessDlg& d) {
            check(d);
            d.EndDialog(IDOK);
        });
        return dlg.DoModal();
    }
};

// The wrapper W attached to control id of dlg, for one check.
template <class W> struct Control : W {
    Control(CDialog& dlg, int id) { this->SubclassDlgItem(static_cast<UINT>(id), &dlg); }
};

} // namespace

TEST_F(WindowlessTest, ControlsComeFromTheTemplateWithTheirTextsAndPlaces) {
    EXPECT_EQ(runInDialog([](CWindowlessDlg& dlg) {
                  EXPECT_TRUE(dlg.IsWindowVisible());
                  std::u16string title;
                  dlg.GetWindowText(title);
                  EXPECT_EQ(title, u"Test dialog");
                  // Laid out with the platform's base units of its dialog font: 6 x 13 pixels.
                  EXPECT_EQ(platform::testing::dialogBaseUnits(dlg.m_hWnd).cx, 6);
                  RECT client{};
                  dlg.GetClientRect(&client);
                  EXPECT_EQ(client.right, 266 * 6 / 4);
                  EXPECT_EQ(client.bottom, MulDiv(182, 13, 8));

                  const auto controls = platform::testing::describeControls(dlg.m_hWnd);
                  ASSERT_EQ(controls.size(), 10u);
                  EXPECT_EQ(controls[1].id, IDC_MAIN);
                  EXPECT_EQ(controls[1].text, u"Main instruction");
                  EXPECT_EQ(controls[1].rect.left, MulDiv(14, 6, 4));
                  EXPECT_EQ(controls[1].rect.top, MulDiv(14, 13, 8));
                  EXPECT_EQ(controls[1].rect.right, MulDiv(14, 6, 4) + MulDiv(238, 6, 4));
                  EXPECT_TRUE(controls[1].visible);
                  EXPECT_TRUE(controls[1].enabled);
                  EXPECT_EQ(controls[2].windowClass, u"SysListView32");
                  // The data exchange pushed the member's text into its label.
                  std::u16string step;
                  dlg.GetDlgItemText(IDC_STEP, step);
                  EXPECT_EQ(step, u"Step of the data");
                  EXPECT_EQ(dlg.GetDefID() & 0xFFFF, static_cast<DWORD>(IDC_DEFAULT));
              }),
              IDOK);
}

TEST_F(WindowlessTest, ControlsKeepTheirStateAsData) {
    runInDialog([](CWindowlessDlg& dlg) {
        Control<CEdit> edit(dlg, IDC_EDIT);
        Control<CEdit> password(dlg, IDC_PASSWORD);
        Control<CProgressCtrl> progress(dlg, IDC_PROGRESS);
        Control<CButton> box(dlg, IDC_CHECK);
        // Texts, also of an edit, and the length the platform reports.
        dlg.SetDlgItemText(IDC_MAIN, u"Another instruction");
        std::u16string text;
        EXPECT_EQ(dlg.GetDlgItemText(IDC_MAIN, text), 19u);
        EXPECT_EQ(text, u"Another instruction");
        edit.SetWindowText(u"typed");
        EXPECT_EQ(edit.GetWindowTextLength(), 5);
        EXPECT_NE(password.GetPasswordChar(), 0);
        EXPECT_EQ(edit.GetPasswordChar(), 0);

        // The progress bar: a position outside the range is held at its end.
        progress.SetRange32(10, 20);
        EXPECT_EQ(progress.SetPos(15), 10);
        EXPECT_EQ(progress.SetPos(99), 15);
        EXPECT_EQ(progress.GetPos(), 20);
        int lower = 0, upper = 0;
        progress.GetRange(lower, upper);
        EXPECT_EQ(lower, 10);
        EXPECT_EQ(upper, 20);

        // Enabling and showing, and a disabled dialog's controls count as disabled.
        CWnd* main = dlg.GetDlgItem(IDC_MAIN);
        EXPECT_FALSE(main->EnableWindow(FALSE));
        EXPECT_FALSE(main->IsWindowEnabled());
        EXPECT_TRUE(main->EnableWindow(TRUE));
        EXPECT_TRUE(main->ShowWindow(SW_HIDE));
        EXPECT_FALSE(main->IsWindowVisible());
        EXPECT_EQ(main->GetStyle() & WS_VISIBLE, 0u);
        dlg.EnableWindow(FALSE);
        EXPECT_FALSE(dlg.GetDlgItem(IDC_STEP)->IsWindowEnabled());
        dlg.EnableWindow(TRUE);

        // An automatic check box toggles when clicked and tells its dialog; checking does not.
        box.Click();
        EXPECT_EQ(box.GetCheck(), BST_CHECKED);
        EXPECT_EQ(dlg.boxClicks, 1);
        box.SetCheck(BST_UNCHECKED);
        EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_CHECK), static_cast<UINT>(BST_UNCHECKED));
        EXPECT_EQ(dlg.boxClicks, 1);
        box.EnableWindow(FALSE);
        box.Click();
        EXPECT_EQ(dlg.boxClicks, 1) << "a disabled box takes no click";

        // Moving a control moves its rectangle.
        main->MoveWindow(5, 6, 70, 8);
        RECT client{};
        main->GetClientRect(&client);
        EXPECT_EQ(client.right, 70);
        EXPECT_EQ(client.bottom, 8);
    });
}

TEST_F(WindowlessTest, ListKeepsItsItemsColumnsAndImages) {
    runInDialog([](CWindowlessDlg& dlg) {
        Control<CListCtrl> list(dlg, IDC_LIST);
        // The strip's size comes from its header: two 16 x 16 images.
        ASSERT_TRUE(dlg.m_strip.LoadBitmap(IDB_STRIP));
        BITMAP info{};
        dlg.m_strip.GetBitmap(&info);
        EXPECT_EQ(info.bmWidth, 32);
        EXPECT_EQ(info.bmHeight, 16);
        EXPECT_FALSE(CBitmap().LoadBitmap(12345));
        ASSERT_TRUE(dlg.m_images.Create(16, 16, ILC_COLOR24, 2, 0));
        EXPECT_EQ(dlg.m_images.Add(&dlg.m_strip, RGB(0, 0, 0)), 0);
        EXPECT_EQ(dlg.m_images.GetImageCount(), 2);
        EXPECT_EQ(list.SetImageList(&dlg.m_images, LVSIL_SMALL), nullptr);
        EXPECT_EQ(list.GetImageList(LVSIL_SMALL), &dlg.m_images);

        EXPECT_EQ(list.InsertItem(0, u"Runtime", -1), 0);
        EXPECT_EQ(list.InsertColumn(0, u"", LVCFMT_LEFT, 300), 0);
        EXPECT_EQ(list.InsertItem(5, u"Fonts", -1), 1) << "past the end: appended";
        EXPECT_EQ(list.InsertItem(0, u"First", 1), 0);
        EXPECT_EQ(list.InsertColumn(0, u"", LVCFMT_LEFT, 50), 0) << "the texts move right";
        EXPECT_EQ(list.GetItemCount(), 3);
        EXPECT_EQ(list.GetColumnWidth(0), 50);
        EXPECT_EQ(list.GetColumnWidth(1), 300);
        EXPECT_EQ(list.GetItemText(1, 1), u"Runtime");
        EXPECT_EQ(list.GetItemText(1, 0), u"");

        EXPECT_TRUE(list.SetItem(2, 0, LVIF_IMAGE, nullptr, 0, 0, 0, 0));
        EXPECT_FALSE(list.SetItem(3, 0, LVIF_IMAGE, nullptr, 0, 0, 0, 0));
        EXPECT_FALSE(list.SetItem(0, 2, LVIF_TEXT, u"x", 0, 0, 0, 0)) << "no third column";
        EXPECT_TRUE(list.SetItem(1, 0, LVIF_STATE | LVIF_PARAM, nullptr, 0, LVIS_SELECTED | LVIS_FOCUSED,
                                 LVIS_SELECTED | LVIS_FOCUSED, 42));
        WCHAR buffer[4] = {};
        LVITEMW entry{};
        entry.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM | LVIF_STATE;
        entry.iItem = 1;
        entry.iSubItem = 1;
        entry.pszText = buffer;
        entry.cchTextMax = 4;
        entry.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        ASSERT_TRUE(list.GetItem(&entry));
        EXPECT_EQ(std::u16string(buffer), u"Run") << "cut to the buffer";
        EXPECT_EQ(entry.iImage, -1);
        EXPECT_EQ(entry.lParam, 42);
        EXPECT_EQ(entry.state, LVIS_SELECTED | LVIS_FOCUSED);
        entry.iItem = 2;
        entry.stateMask = LVIS_SELECTED;
        ASSERT_TRUE(list.GetItem(&entry));
        EXPECT_EQ(entry.iImage, 0);
        EXPECT_EQ(entry.state, 0u);

        // Rows one below the other, as wide as the columns.
        RECT second{};
        ASSERT_TRUE(list.GetItemRect(1, &second, LVIR_BOUNDS));
        EXPECT_GT(second.top, 0);
        EXPECT_EQ(second.right, 350);
        EXPECT_FALSE(list.GetItemRect(3, &second, LVIR_BOUNDS));
    });
}

TEST_F(WindowlessTest, FontsAndIconsAreDescriptionsOnly) {
    runInDialog([](CWindowlessDlg& dlg) {
        CClientDC dc(&dlg);
        EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSY), 96);
        ASSERT_TRUE(dlg.m_font.CreatePointFont(115, u"Segoe UI", &dc));
        LOGFONTW logFont{};
        ASSERT_EQ(dlg.m_font.GetLogFont(&logFont), static_cast<int>(sizeof(LOGFONTW)));
        EXPECT_EQ(logFont.lfHeight, -15);
        EXPECT_EQ(std::u16string(logFont.lfFaceName), u"Segoe UI");
        dlg.GetDlgItem(IDC_MAIN)->SetFont(&dlg.m_font);
        const HICON icon = reinterpret_cast<HICON>(0x1);
        EXPECT_EQ(dlg.SetIcon(icon, TRUE), nullptr);
        EXPECT_EQ(dlg.GetIcon(TRUE), icon);
        EXPECT_GT(GetSystemMetrics(SM_CXVSCROLL), 0);
    });
}

TEST_F(WindowlessTest, MessagesAndKeysGoThroughTheModalLoop) {
    // Escape is the dialog's Cancel, Enter its default button, the close box its Close command.
    struct Case {
        const char* name;
        std::function<void(HWND)> input;
        INT_PTR result;
    } const cases[] = {
        {"Escape", [](HWND hwnd) { platform::testing::typeKey(hwnd, VK_ESCAPE); }, IDCANCEL},
        {"Enter", [](HWND hwnd) { platform::testing::typeKey(hwnd, VK_RETURN); }, IDC_DEFAULT},
        {"close box", [](HWND hwnd) { platform::testing::pressCloseBox(hwnd); }, IDCANCEL},
        {"posted command", [](HWND hwnd) { PostMessageW(hwnd, WM_COMMAND, IDOK, 0); }, IDOK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND shown = nullptr;
        platform::testing::setModalWindowHook([&](HWND hwnd) {
            shown = hwnd;
            c.input(hwnd);
        });
        CWindowlessDlg dlg(nullptr);
        EXPECT_EQ(dlg.DoModal(), c.result);
        EXPECT_NE(shown, nullptr);
        EXPECT_FALSE(IsWindow(shown)) << "the window is gone with the loop";
    }
}

TEST_F(WindowlessTest, ALoopWhoseQueueRunsDryEndsAsADeadlineWould) {
    const int expiredBefore = platform::testing::modalDeadlinesExpired();
    CWindowlessDlg dlg(nullptr, IDD_TEST_SMALL); // nothing ends it
    EXPECT_EQ(dlg.DoModal(), -1);
    EXPECT_EQ(platform::testing::modalDeadlinesExpired(), expiredBefore + 1);
}

TEST_F(WindowlessTest, MessageBoxesShowNothing) {
    // Nobody could answer a box without a display: it is not shown. Scripted answers still hold.
    EXPECT_EQ(MessageBoxW(nullptr, u"Text", u"Caption", MB_OKCANCEL), 0);
    int button = -1;
    EXPECT_LT(TaskDialog(nullptr, nullptr, u"Title", u"Main", u"Content", TDCBF_OK_BUTTON, nullptr, &button),
              0);
    platform::testing::setMessageAnswerer([](const platform::testing::ShownMessage&) { return IDCANCEL; });
    EXPECT_EQ(MessageBoxW(nullptr, u"Text", u"Caption", MB_OKCANCEL), IDCANCEL);
    platform::testing::setMessageAnswerer(nullptr);
}
