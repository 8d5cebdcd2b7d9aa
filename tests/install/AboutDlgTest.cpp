// The About box and the resources of Fennick it shows.
#include "DialogDriver.h"

#include "install/AboutDlg.h"
#include "platform/ui/AfxWin.h"
#include "platform/ui/UiTesting.h"
#include "res/Resource.h"

#include <gtest/gtest.h>

namespace {

using platform::testing::describeControls;

// DoModal blocks until the box closes, so the step that looks at the box is queued beforehand and
// runs while it is open. It copies what it sees into locals, which are checked once the window is
// gone.
TEST(AboutDlgTest, ShowsIconProductNameNoticeAndOk) {
    std::vector<platform::testing::ControlInfo> controls;
    std::u16string caption;
    platform::testing::FontInfo font{};
    testsupport::DialogDriver driver;
    driver.then([&](HWND hwnd) {
        controls = describeControls(hwnd);
        CWnd::FromHandle(hwnd)->GetWindowText(caption);
        font = platform::testing::windowFont(hwnd);
        testsupport::savePicture(hwnd, "AboutBox.png");
        testsupport::postKey(hwnd, VK_RETURN); // OK is the default button
    });
    CAboutDlg about;
    EXPECT_EQ(about.DoModal(), IDOK);
    EXPECT_EQ(caption, u"About Fennick");
    // 8 points are 8 * 96 / 72 = 10.67 pixels, rounded to 11.
    EXPECT_EQ(font.pixelSize, 11) << "8 points at 96 dpi";
    // Stops the test here on a wrong count, since the checks below index up to controls[3].
    ASSERT_EQ(controls.size(), 4u);
    // The type is a number in the low bits of the style; the mask drops flags such as WS_VISIBLE
    // that share the word.
    EXPECT_EQ(controls[0].style & SS_TYPEMASK, SS_ICON);
    EXPECT_EQ(controls[0].rect.right - controls[0].rect.left, 32) << "an icon static takes the icon's size";
    EXPECT_EQ(controls[1].text, u"Tarvena Fennick");
    EXPECT_NE(controls[2].text.find(u"\r\n"), std::u16string::npos) << "a two-line notice";
    EXPECT_NE(controls[2].text.find(u"1.1.0.0"), std::u16string::npos)
        << "with the version of the version record";
    EXPECT_EQ(controls[3].id, IDOK);
    EXPECT_EQ(controls[3].text, u"OK");
    EXPECT_EQ(controls[3].style & BS_TYPEMASK, BS_DEFPUSHBUTTON);
}

TEST(AboutDlgTest, EscapeAndTheCloseBoxCancel) {
    testsupport::DialogDriver driver;
    // One step for each box, in the order they are shown: Escape ends the first, the close box the
    // second. Both must come back as IDCANCEL, so a caller cannot tell them apart.
    driver.then([](HWND hwnd) { testsupport::postKey(hwnd, VK_ESCAPE); }).then([](HWND hwnd) {
        platform::testing::pressCloseBox(hwnd);
    });
    CAboutDlg first;
    EXPECT_EQ(first.DoModal(), IDCANCEL);
    CAboutDlg second;
    EXPECT_EQ(second.DoModal(), IDCANCEL);
}

TEST(ResourcesTest, TemplatesStringIconBitmapsAndVersionRecord) {
    for (UINT id : {IDD_ABOUTBOX, IDD_FENNICK_DIALOG, IDD_PROXY_DIALOG})
        EXPECT_NE(platform::findDialogTemplate(id), nullptr) << id;
    const platform::DialogTemplate* main = platform::findDialogTemplate(IDD_FENNICK_DIALOG);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->cx, 266);
    EXPECT_EQ(main->cy, 182);
    EXPECT_EQ(main->items.size(), 7u);
    EXPECT_EQ(platform::findDialogTemplate(IDD_PROXY_DIALOG)->items.size(), 15u);

    std::u16string about;
    EXPECT_TRUE(AfxLoadString(IDS_ABOUTBOX, about));
    EXPECT_EQ(about, u"&Info über Fennick...");

    for (UINT id : {IDB_IN_PROGRESS, IDB_DONE}) {
        CBitmap bitmap;
        // A failed load ends the test, as GetBitmap would have no picture to describe.
        ASSERT_TRUE(bitmap.LoadBitmap(id)) << id;
        BITMAP info{};
        bitmap.GetBitmap(&info);
        EXPECT_EQ(info.bmWidth, 16);
        EXPECT_EQ(info.bmHeight, 16);
        EXPECT_EQ(info.bmBitsPixel, 24);
    }
    CWinApp application;
    EXPECT_NE(application.LoadIcon(IDR_MAINFRAME), nullptr);
    // An id without an icon gives null, not some default icon.
    EXPECT_EQ(application.LoadIcon(4242), nullptr);

    EXPECT_EQ(platform::versionString(u"ProductName"), u"Tarvena Fennick");
    EXPECT_EQ(platform::versionString(u"InternalName"), u"Fennick");
    EXPECT_EQ(platform::versionString(u"FileVersion"), u"1.1.0.0");
    const platform::VersionRecord* version = platform::findVersionRecord();
    ASSERT_NE(version, nullptr);
    // The record also holds the product version as numbers, apart from the strings above; the
    // first two parts are checked here, 1 and 1.
    EXPECT_EQ(version->productVersion[0], 1);
    EXPECT_EQ(version->productVersion[1], 1);
}

} // namespace
