// The controls of the window framework inside a running test dialog: template layout, control
// colours, progress bar, list view with its image list, link, edits, check box, painting paced by frames.
#include "DialogDriver.h"
#include "TestResources.h"

#include "platform/base/WideString.h"
#include "platform/kernel/IdleWork.h"
#include "platform/ui/AfxWin.h"
#include "platform/ui/UiTesting.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

using namespace uitest;
using platform::testing::paintCount;

namespace {

// Checks the framework's controls from within a live modal dialog. A test hands a lambda to
// runInDialog, which shows a CCheckDlg; its OnInitDialog binds the controls and posts WM_RUN, and
// PreTranslateMessage answers that message by running the lambda and ending the dialog. The modal
// loop is blocked while the lambda runs, so a counted paint comes from a call in the lambda
// itself, such as a redraw or platform::doIdleWork. Paints closer together than kFrame may be held
// back, which is why several tests wait a frame before they count.
constexpr auto kFrame = std::chrono::microseconds(1000000 / 60);

// Paints asked for at once are paced to one per frame; after this the next one is at once.
void waitAFrame() {
    // The division cuts kFrame to 16666 microseconds, so this sleeps for at least 18666, a margin
    // that puts the next paint clearly past the frame boundary.
    std::this_thread::sleep_for(kFrame + std::chrono::milliseconds(2));
}

constexpr UINT WM_RUN = WM_USER + 1;

// A dialog that runs one check inside the modal loop, as the installation sequence runs inside it.
class CCheckDlg : public CDialog {
public:
    // The window is not created here but in DoModal, so the control members are of use only from
    // the check onwards.
    explicit CCheckDlg(std::function<void(CCheckDlg&)> check)
        : CDialog(IDD_TEST), m_check(std::move(check)) {}

    // Tied to the IDC_STEP label by DDX_Text: a new value shows only after UpdateData(FALSE) has
    // copied it to the control.
    std::u16string m_strStep;
    CProgressCtrl m_progress;
    CListCtrl m_list;
    CLinkCtrl m_link;
    CEdit m_edit;
    CEdit m_password;
    CButton m_box;
    // One brush for the whole life of the dialog. OnCtlColor hands out its handle without giving
    // up ownership, so it has to outlive the painting, and a brush made per call would break the
    // test that counts brushes.
    CBrush m_brush{RGB(255, 255, 255)};
    // Raised by the notification handlers alone, so a test can tell a real click from a mere
    // change of state.
    int boxClicks = 0;
    int linkClicks = 0;

    // Messages other than WM_RUN get FALSE without a call to CDialog, so they are dispatched as
    // usual but skip the dialog's own key handling.
    BOOL PreTranslateMessage(MSG* pMsg) override {
        if (pMsg->message != WM_RUN)
            return FALSE;
        // The check returns before EndDialog is called, so window and controls exist throughout
        // it. A failed ASSERT leaves only the lambda; the dialog still ends and the test does not
        // hang.
        m_check(*this);
        EndDialog(IDOK);
        return TRUE;
    }

protected:
    // Runs again at each UpdateData. DDX_Control attaches a wrapper only while it has no window,
    // so the later calls merely carry the label's text across.
    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Control(pDX, IDC_LIST, m_list);
        DDX_Text(pDX, IDC_STEP, m_strStep);
        DDX_Control(pDX, IDC_PROGRESS, m_progress);
        DDX_Control(pDX, IDC_LINK, m_link);
        DDX_Control(pDX, IDC_EDIT, m_edit);
        DDX_Control(pDX, IDC_PASSWORD, m_password);
        DDX_Control(pDX, IDC_CHECK, m_box);
    }

    BOOL OnInitDialog() override {
        // The base call performs the first data exchange, which binds the wrappers; the check
        // relies on that.
        CDialog::OnInitDialog();
        // Posted and not sent, so it waits in the queue until initialisation is over and the modal
        // loop runs.
        PostMessage(WM_RUN);
        return TRUE;
    }

    // Asked for the colours of a control that is about to paint: text settings go into pDC, the
    // background brush is the return value. The base call supplies the default brush, which stays
    // in force for controls not named below.
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
        HBRUSH hbr = CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
        // Opaque text would fill the letter cells with the device context's own background colour
        // and cover the brush returned here.
        pDC->SetBkMode(TRANSPARENT);
        const int id = pWnd->GetDlgCtrlID();
        if (id == IDC_MAIN || id == IDC_STEP)
            hbr = m_brush;
        // IDC_STEP shares the white ground but keeps the default text colour, which the colour
        // test expects to be black.
        if (id == IDC_MAIN)
            pDC->SetTextColor(RGB(0, 51, 153));
        return hbr;
    }

    void OnBox() { ++boxClicks; }
    void OnLink(NMHDR*, LRESULT* result) {
        ++linkClicks;
        *result = 0;
    }

    DECLARE_MESSAGE_MAP()

private:
    std::function<void(CCheckDlg&)> m_check;
};

// OnCtlColor and the two click handlers are not virtual, so these entries are what routes messages
// to them. What is not listed goes on to the map of CDialog.
BEGIN_MESSAGE_MAP(CCheckDlg, CDialog)
ON_WM_CTLCOLOR()
ON_BN_CLICKED(IDC_CHECK, &CCheckDlg::OnBox)
ON_NOTIFY(NM_CLICK, IDC_LINK, &CCheckDlg::OnLink)
END_MESSAGE_MAP()

class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override { registerTestResources(); }

    // Runs check inside the dialog's modal loop, with the dialog on screen.
    void runInDialog(std::function<void(CCheckDlg&)> check) {
        testsupport::DialogDriver driver;
        // An empty step tells the driver that one window is expected; the check ends the dialog,
        // so the driver has nothing to do.
        driver.then([](HWND) {});
        CCheckDlg dlg(std::move(check));
        // IDOK is what PreTranslateMessage passes to EndDialog once the check has returned;
        // another value means the dialog closed some other way.
        EXPECT_EQ(dlg.DoModal(), IDOK);
    }
};

HWND item(CDialog& dlg, int id) {
    return dlg.GetDlgItem(id)->GetSafeHwnd();
}

// A horizontal dialog unit is a quarter of the font's average letter width, a vertical one an
// eighth of its height. Pixels are therefore units * 7 / 4 across and units * 14 / 8 down, and the
// numbers below hold for this font and resolution only.
TEST_F(ControlsTest, TemplateIsLaidOutFromTheDialogFontsBaseUnits) {
    runInDialog([](CCheckDlg& dlg) {
        // DejaVu Sans 9 pt at 96 dpi: 12 pixels, letters 385 pixels wide on average 7, cell 14 high.
        const auto font = platform::testing::windowFont(dlg.m_hWnd);
        // Fatal, because with another font the numbers below would fail as well and bury the
        // cause.
        ASSERT_EQ(font.family, u"DejaVu Sans") << "the layout below holds for this font";
        EXPECT_EQ(font.pixelSize, 12);
        const SIZE base = platform::testing::dialogBaseUnits(dlg.m_hWnd);
        EXPECT_EQ(base.cx, 7);
        EXPECT_EQ(base.cy, 14);

        RECT client;
        dlg.GetClientRect(&client);
        EXPECT_EQ(client.right, 466);  // 266 * 7 / 4 = 465.5, rounded up as the platform rounds halves
        EXPECT_EQ(client.bottom, 319); // 182 * 14 / 8 = 318.5

        // Stays all zero if no control has the id, so the checks below then fail instead of
        // reading garbage.
        RECT list{};
        for (const auto& control : platform::testing::describeControls(dlg.m_hWnd))
            if (control.id == IDC_LIST)
                list = control.rect;
        EXPECT_EQ(list.left, 25);    // 14 * 7 / 4 = 24.5
        EXPECT_EQ(list.top, 74);     // 42 * 14 / 8 = 73.5
        // Position and size are rounded separately and then added: 25 + 417 = 442 here and 74 +
        // 123 = 197 for the bottom. Converting the right edge in one go, (14 + 238) * 7 / 4 = 441,
        // would be a pixel short.
        EXPECT_EQ(list.right, 442);  // width 238 * 7 / 4 = 416.5
        EXPECT_EQ(list.bottom, 197); // height 70 * 14 / 8 = 122.5

        // Resizing the frame keeps every control where it is.
        const auto before = platform::testing::describeControls(dlg.m_hWnd);
        RECT frame;
        dlg.GetWindowRect(&frame);
        dlg.MoveWindow(frame.left, frame.top, 700, 500);
        const auto after = platform::testing::describeControls(dlg.m_hWnd);
        // Fatal because the loop uses one index for both lists; it also takes for granted that the
        // controls come in the same order.
        ASSERT_EQ(before.size(), after.size());
        for (std::size_t i = 0; i < before.size(); ++i) {
            EXPECT_EQ(before[i].rect.left, after[i].rect.left);
            EXPECT_EQ(before[i].rect.right, after[i].rect.right);
            EXPECT_EQ(before[i].rect.bottom, after[i].rect.bottom);
        }
    });
}

// The font object keeps the face that was asked for, while the window reports the face it really
// draws with. The test therefore compares the name only in the LOGFONTW and asks of the shown font
// just that it has a family and the right size.
TEST_F(ControlsTest, FacesThisSystemLacksFallBackToAnInstalledFace) {
    runInDialog([](CCheckDlg& dlg) {
        for (LPCWSTR face : {u"Segoe UI", u"Tahoma"}) {
            CFont font;
            CClientDC dc(&dlg);
            // The size is given in tenths of a point, and the device context supplies the
            // resolution: 11.5 * 96 / 72 = 15.33, cut to 15. In a LOGFONTW a negative height means
            // the height of the characters and not of the whole cell.
            ASSERT_TRUE(font.CreatePointFont(115, face, &dc));
            LOGFONTW lf{};
            font.GetLogFont(&lf);
            EXPECT_EQ(lf.lfHeight, -15) << "11.5 points at 96 dpi, truncated as the platform does";
            EXPECT_EQ(std::u16string(lf.lfFaceName), face);
            dlg.GetDlgItem(IDC_MAIN)->SetFont(&font);
            const auto shown = platform::testing::windowFont(item(dlg, IDC_MAIN));
            EXPECT_FALSE(shown.family.empty());
            EXPECT_EQ(shown.pixelSize, 15);
        }
    });
}

TEST_F(ControlsTest, ControlColoursComeFromOnCtlColorWithOneBrush) {
    runInDialog([](CCheckDlg& dlg) {
        // Taken after the dialog is up, so brushes made during its creation, m_brush among them,
        // do not count.
        const int brushes = platform::testing::brushesCreated();
        for (int i = 0; i < 50; ++i)
            dlg.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        EXPECT_EQ(platform::testing::brushesCreated(), brushes) << "repainting creates no brush";

        const auto main = platform::testing::paintedColors(item(dlg, IDC_MAIN));
        EXPECT_EQ(main.text, RGB(0, 51, 153));
        EXPECT_EQ(main.background, RGB(255, 255, 255));
        EXPECT_TRUE(main.transparentText);
        const auto step = platform::testing::paintedColors(item(dlg, IDC_STEP));
        EXPECT_EQ(step.text, RGB(0, 0, 0));
        EXPECT_EQ(step.background, RGB(255, 255, 255));
        // Controls the handler leaves alone keep the default brush of their kind.
        EXPECT_EQ(platform::testing::paintedColors(item(dlg, IDC_CHECK)).background,
                  GetSysColor(COLOR_3DFACE));
        EXPECT_EQ(platform::testing::paintedColors(item(dlg, IDC_EDIT)).background,
                  GetSysColor(COLOR_WINDOW));
        dlg.m_edit.EnableWindow(FALSE); // a disabled edit paints as a static
        dlg.m_edit.RedrawWindow();
        platform::doIdleWork(true); // within the frame of the repaints above: painted once the thread waits
        EXPECT_EQ(platform::testing::paintedColors(item(dlg, IDC_EDIT)).background,
                  GetSysColor(COLOR_3DFACE));
    });
}

TEST_F(ControlsTest, ProgressBarRangeAndPositionRepaintOnlyWhenTheBarMoves) {
    runInDialog([](CCheckDlg& dlg) {
        int lower = -1, upper = -1;
        dlg.m_progress.GetRange(lower, upper);
        EXPECT_EQ(lower, 0);
        EXPECT_EQ(upper, 100);

        // One million does not fit the 16-bit limits of the older SetRange.
        dlg.m_progress.SetRange32(0, 1000000);
        dlg.m_progress.GetRange(lower, upper);
        EXPECT_EQ(upper, 1000000);
        EXPECT_EQ(dlg.m_progress.SetPos(250000), 0) << "returns the previous position";
        // Positions outside the range are clamped and not refused: 2000000 is stored as 1000000
        // and -5 as 0. The return value is still the position before the call.
        EXPECT_EQ(dlg.m_progress.SetPos(2000000), 250000);
        EXPECT_EQ(dlg.m_progress.GetPos(), 1000000) << "kept within the range: a full bar";
        dlg.m_progress.SetPos(-5);
        EXPECT_EQ(dlg.m_progress.GetPos(), 0);

        RECT bar;
        dlg.m_progress.GetClientRect(&bar);
        const int before = paintCount(dlg.m_progress.m_hWnd);
        // The bar stands at 0 after SetPos(-5), so this fills it exactly once. Most steps move it
        // by less than a pixel and must not paint: were the bar 400 pixels wide, one pixel would
        // stand for 2500 positions.
        for (int pos = 0; pos <= 1000000; ++pos)
            dlg.m_progress.SetPos(pos);
        const int paints = paintCount(dlg.m_progress.m_hWnd) - before;
        EXPECT_GT(paints, 0) << "the bar paints at once, inside a handler that dispatches nothing";
        EXPECT_LE(paints, bar.right) << "at most one paint per pixel of movement";
    });
}

TEST_F(ControlsTest, UpdateDataAndRedrawWindowPaintAtOnceOrWithTheNextFrame) {
    runInDialog([](CCheckDlg& dlg) {
        const HWND step = item(dlg, IDC_STEP);
        // Lets the frame of earlier paints run out, so that the next change is due at once.
        waitAFrame();
        int before = paintCount(step);
        dlg.m_strStep = u"Downloading";
        dlg.UpdateData(FALSE);
        EXPECT_GT(paintCount(step), before) << "the first change after a quiet frame paints at once";
        std::u16string shown;
        dlg.GetDlgItemText(IDC_STEP, shown);
        EXPECT_EQ(shown, u"Downloading");
        before = paintCount(step);
        dlg.UpdateData(FALSE);
        // Brings out any paint that was held back. An unchanged count afterwards means that none
        // was pending, not just that it was late.
        platform::doIdleWork(true);
        EXPECT_EQ(paintCount(step), before) << "a label whose text stays is not painted again";

        // Within the frame of the last paint: the text is there at once, the paint follows.
        dlg.m_strStep = u"Installing";
        dlg.UpdateData(FALSE);
        dlg.GetDlgItemText(IDC_STEP, shown);
        EXPECT_EQ(shown, u"Installing");
        waitAFrame();
        // The redraw is asked of the list, yet it is the label that is checked: its held-back
        // paint comes along once the frame is over.
        dlg.m_list.RedrawWindow(nullptr, nullptr, 0x105);
        EXPECT_EQ(platform::testing::paintedText(step), u"Installing") << "the next frame paints it";

        before = paintCount(dlg.m_list.m_hWnd);
        dlg.m_list.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE); // no RDW_UPDATENOW: later
        // Idle work completes paints that were asked for at once and held back. A plain
        // invalidation is not one of them, so the count must stay.
        platform::doIdleWork(true);
        EXPECT_EQ(paintCount(dlg.m_list.m_hWnd), before);
        waitAFrame();
        dlg.m_list.RedrawWindow(nullptr, nullptr, 0x105);
        EXPECT_GT(paintCount(dlg.m_list.m_hWnd), before);
    });
}

TEST_F(ControlsTest, ABurstOfLabelChangesPaintsOncePerFrameAndEndsOnTheLastText) {
    runInDialog([](CCheckDlg& dlg) {
        const HWND step = item(dlg, IDC_STEP);
        constexpr int kChanges = 2000;
        waitAFrame();
        const int before = paintCount(step);
        const auto start = std::chrono::steady_clock::now();
        for (int i = 1; i <= kChanges; ++i) {
            // The text differs in each round because a label whose text stays the same is not
            // painted at all and would prove nothing.
            dlg.m_strStep = u"Component " + platform::toWide(std::to_string(i));
            dlg.UpdateData(FALSE);
        }
        // Whole frames that have passed, plus the one begun: after 40 ms, 40000 / 16666 gives 2,
        // so up to 3 paints are allowed. Measuring the time keeps the bound right on slow machines
        // too.
        const auto frames = (std::chrono::steady_clock::now() - start) / kFrame + 1;
        const int paints = paintCount(step) - before;
        EXPECT_GE(paints, 1);
        EXPECT_LE(paints, frames) << "at most one paint per frame";
        // Catches one paint per change even if the loop ran so slowly that the frame bound would
        // let it through.
        EXPECT_LT(paints, kChanges);
        std::u16string shown;
        dlg.GetDlgItemText(IDC_STEP, shown);
        EXPECT_EQ(shown, u"Component 2000");

        // The thread waits (for an installer, for the network): the screen catches up.
        platform::doIdleWork(true);
        EXPECT_EQ(platform::testing::paintedText(step), u"Component 2000");
        // Exactly one more: the end of the burst was still held back, and however many changes are
        // waiting, they share a single paint of the last text.
        EXPECT_EQ(paintCount(step) - before, paints + 1);
        platform::doIdleWork(true);
        EXPECT_EQ(paintCount(step) - before, paints + 1) << "nothing held back, nothing painted";
    });
}

TEST_F(ControlsTest, ListViewWithSmallImages) {
    runInDialog([](CCheckDlg& dlg) {
        CBitmap strip;
        ASSERT_TRUE(strip.LoadBitmap(IDB_STRIP));
        BITMAP info{};
        strip.GetBitmap(&info);
        // Twice the image width of 16, so the single Add below yields two images, with indexes 0
        // and 1.
        EXPECT_EQ(info.bmWidth, 32);
        EXPECT_EQ(info.bmBitsPixel, 24);
        CImageList images;
        ASSERT_TRUE(images.Create(16, 16, ILC_COLOR24, 2, 0));
        EXPECT_EQ(images.Add(&strip, RGB(0, 0, 0)), 0) << "a strip adds its images side by side";
        EXPECT_EQ(images.GetImageCount(), 2);
        CBitmap missing;
        EXPECT_FALSE(missing.LoadBitmap(12345));
        // Failure is -1, since 0 is the valid index of the first image.
        EXPECT_EQ(images.Add(&missing, RGB(0, 0, 0)), -1);

        EXPECT_EQ(dlg.m_list.SetImageList(&images, LVSIL_SMALL), nullptr);
        EXPECT_EQ(dlg.m_list.GetImageList(LVSIL_SMALL), &images);
        RECT client;
        dlg.m_list.GetClientRect(&client);
        // Leaves room for the vertical scroll bar, so that its appearance would not make the
        // column too wide and call for a horizontal one.
        const int width = client.right - GetSystemMetrics(SM_CXVSCROLL);
        EXPECT_EQ(dlg.m_list.InsertColumn(0, u"", LVCFMT_LEFT, width, 0), 0);
        EXPECT_EQ(dlg.m_list.GetColumnWidth(0), width);
        // Inserting at the current count appends, which keeps the names in order; the -1 gives the
        // row no image.
        for (LPCWSTR name : {u"First", u"Second", u"Third"})
            dlg.m_list.InsertItem(dlg.m_list.GetItemCount(), name, -1);
        EXPECT_EQ(dlg.m_list.GetItemCount(), 3);
        EXPECT_EQ(dlg.m_list.GetItemText(1, 0), u"Second");

        // The mask names the fields that GetItem fills in. It stays set, so the same probe can
        // read the row again after each change.
        LVITEMW probe{};
        probe.mask = LVIF_IMAGE;
        probe.iItem = 1;
        ASSERT_TRUE(dlg.m_list.GetItem(&probe));
        EXPECT_EQ(probe.iImage, -1);
        // The mask selects the image alone, so the null text and the zeros for state and data are
        // ignored and the row keeps its name.
        EXPECT_TRUE(dlg.m_list.SetItem(1, 0, LVIF_IMAGE, nullptr, 0, 0, 0, 0));
        dlg.m_list.GetItem(&probe);
        EXPECT_EQ(probe.iImage, 0);
        dlg.m_list.SetItem(1, 0, LVIF_IMAGE, nullptr, 1, 0, 0, 0);
        dlg.m_list.GetItem(&probe);
        EXPECT_EQ(probe.iImage, 1);
        EXPECT_FALSE(dlg.m_list.SetItem(7, 0, LVIF_IMAGE, nullptr, 1, 0, 0, 0));

        // One item's rectangle, repainted alone at once.
        RECT first{}, second{};
        ASSERT_TRUE(dlg.m_list.GetItemRect(0, &first, LVIR_BOUNDS));
        ASSERT_TRUE(dlg.m_list.GetItemRect(1, &second, LVIR_BOUNDS));
        // Row 7 does not exist. The failed call must leave the rectangle as it was, because the
        // checks and the redraws below still use it for row 1.
        EXPECT_FALSE(dlg.m_list.GetItemRect(7, &second, LVIR_BOUNDS));
        EXPECT_GT(first.bottom, first.top);
        EXPECT_EQ(second.top, first.bottom) << "rows lie one below the other";
        EXPECT_GE(first.top, 0);
        EXPECT_LE(first.right, client.right);
        const int before = paintCount(dlg.m_list.m_hWnd);
        // Without RDW_UPDATENOW the row is only marked as out of date; the same call with the flag
        // then has to paint it.
        dlg.m_list.RedrawWindow(&second, nullptr, RDW_INVALIDATE | RDW_ERASE);
        EXPECT_EQ(paintCount(dlg.m_list.m_hWnd), before);
        dlg.m_list.RedrawWindow(&second, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        EXPECT_GT(paintCount(dlg.m_list.m_hWnd), before);

        dlg.m_list.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        testsupport::savePicture(dlg.m_hWnd, "TestDialog.png");
    });
}

TEST_F(ControlsTest, LinkEditsAndCheckBox) {
    runInDialog([](CCheckDlg& dlg) {
        EXPECT_EQ(dlg.m_link.GetDisplayText(), u"Test settings");
        // The link control keeps two texts: the markup as it was set, which GetWindowText returns,
        // and the display text with the tags removed.
        dlg.m_link.SetWindowText(u"See <a href=\"x\">the test</a> and <a>more</a>");
        EXPECT_EQ(dlg.m_link.GetDisplayText(), u"See the test and more");
        std::u16string markup;
        dlg.m_link.GetWindowText(markup);
        EXPECT_EQ(markup, u"See <a href=\"x\">the test</a> and <a>more</a>");
        dlg.m_link.ClickLink(1);
        EXPECT_EQ(dlg.linkClicks, 1);

        EXPECT_NE(dlg.m_password.GetStyle() & ES_PASSWORD, 0u);
        EXPECT_NE(dlg.m_password.GetPasswordChar(), 0) << "a password edit masks its characters";
        EXPECT_EQ(dlg.m_edit.GetPasswordChar(), 0);
        dlg.m_password.SetWindowText(u"secret");
        std::u16string text;
        // Masking concerns the display only, so reading the text returns the characters as they
        // were set.
        dlg.m_password.GetWindowText(text);
        EXPECT_EQ(text, u"secret");

        EXPECT_EQ(dlg.m_box.GetCheck(), BST_UNCHECKED);
        dlg.m_box.Click();
        EXPECT_EQ(dlg.m_box.GetCheck(), BST_CHECKED);
        EXPECT_EQ(dlg.boxClicks, 1);
        dlg.m_box.SetCheck(BST_UNCHECKED);
        EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_CHECK), static_cast<UINT>(BST_UNCHECKED));
        EXPECT_EQ(dlg.boxClicks, 1) << "setting the state is no click";
        dlg.m_box.EnableWindow(FALSE);
        dlg.m_box.Click();
        EXPECT_EQ(dlg.boxClicks, 1) << "a disabled button cannot be clicked";

        {
            // The wait cursor lasts as long as this object: the end of the block destroys it, and
            // the check behind the block needs that.
            CWaitCursor wait;
            EXPECT_TRUE(platform::testing::waitCursorShown());
        }
        EXPECT_FALSE(platform::testing::waitCursorShown());
    });
}

} // namespace
