// The main window: its face and list before the sequence starts, the question the close box asks,
// a catalogue that cannot be found, and a picture of the window in the middle of a download.
#include "ComponentSite.h"
#include "DialogDriver.h"
#include "ObservedMainDlg.h"

#include "app/FennickApp.h"
#include "platform/base/WideString.h"
#include "platform/kernel/Time.h"
#include "platform/ui/CommCtrl.h"
#include "platform/ui/UiTesting.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using namespace testsupport;

namespace {

class MainDlgTest : public testing::Test {
protected:
    std::u16string catalogue(const std::string& baseUri, const std::vector<CatalogueEntry>& entries) const {
        const fs::path path = m_env.work.path() / "catalogue.xml";
        writeCatalogue(path, baseUri, entries);
        return platform::toWide(path.string());
    }

    bool traced(const std::string& method) const { return !m_env.stepsOf(method).empty(); }

    MainDialogSurroundings m_env;
};

struct CloseCase {
    const char* name;
    int answer;
    INT_PTR result;
    bool sequenceRuns;
};

// Shows the case by its name in test lists.
void PrintTo(const CloseCase& c, std::ostream* os) {
    *os << c.name;
}

class CloseBoxTest : public MainDlgTest, public testing::WithParamInterface<CloseCase> {};

} // namespace

TEST_P(CloseBoxTest, AsksWhetherToAbortTheInstallation) {
    const CloseCase& c = GetParam();
    m_env.messages.answer(c.answer);
    ObservedMainDlg dlg;
    dlg.m_bDeferStart = true; // the close box is pressed before the sequence starts
    const INT_PTR result = dlg.Run(catalogue("http://127.0.0.1:9/files", {}),
                                   [](HWND hwnd) { platform::testing::pressCloseBox(hwnd); });

    EXPECT_EQ(result, c.result);
    ASSERT_EQ(m_env.messages.shown().size(), 1u);
    const auto& question = m_env.messages.shown()[0];
    EXPECT_EQ(question.title, u"Tarvena Fennick");
    EXPECT_EQ(question.mainInstruction, u"Abort Installation?");
    EXPECT_EQ(question.content, u"Are you sure you want to abort the installation?");
    EXPECT_EQ(question.commonButtons, TDCBF_YES_BUTTON | TDCBF_NO_BUTTON);
    EXPECT_EQ(question.icon, TD_WARNING_ICON);
    EXPECT_EQ(traced("CMainDlg::Begin"), c.sequenceRuns)
        << "an empty list ends with OK once the sequence runs";
}

INSTANTIATE_TEST_SUITE_P(Answers, CloseBoxTest,
                         testing::Values(CloseCase{"NoGoesOn", IDNO, IDOK, true},
                                         CloseCase{"YesAborts", IDYES, IDABORT, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainDlgTest, EnterAndEscapeDoNotEndTheDialogAltF4Asks) {
    m_env.messages.answer(IDNO);
    ObservedMainDlg dlg;
    dlg.m_bDeferStart = true;
    const INT_PTR result = dlg.Run(catalogue("http://127.0.0.1:9/files", {}), [](HWND hwnd) {
        postKey(hwnd, VK_ESCAPE);
        postKey(hwnd, VK_RETURN);
        postKey(hwnd, VK_F4, true);
    });
    EXPECT_EQ(result, IDOK) << "only the sequence ended the dialog";
    ASSERT_EQ(m_env.messages.shown().size(), 1u) << "Alt+F4 is the close command";
    EXPECT_EQ(m_env.messages.shown()[0].mainInstruction, u"Abort Installation?");
}

TEST_F(MainDlgTest, ShowsTheCatalogueBeforeTheSequenceStarts) {
    m_env.messages.answer(IDCLOSE); // the first description cannot be fetched
    ObservedMainDlg dlg;
    std::u16string caption, instruction;
    platform::testing::PaintedColors instructionColors{}, stepColors{};
    std::vector<std::u16string> items;
    std::vector<int> images;
    const int brushesBefore = platform::testing::brushesCreated();
    const std::u16string path = catalogue(
        "http://127.0.0.1:" + std::to_string(refusingLoopbackPort()) + "/files",
        {{"One", "1.xml"}, {"Two", "2.xml"}, {"Three", "3.xml"}, {"Two", "2b.xml"}, {"Five", "5.xml"}});
    const INT_PTR result = dlg.Run(path, [&](HWND hwnd) {
        CWnd::FromHandle(hwnd)->GetWindowText(caption);
        instruction = controlText(hwnd, IDC_STATIC_MAININSTRUCTION);
        instructionColors =
            platform::testing::paintedColors(dlg.GetDlgItem(IDC_STATIC_MAININSTRUCTION)->GetSafeHwnd());
        stepColors =
            platform::testing::paintedColors(dlg.GetDlgItem(IDC_STATIC_CURRENT_PREREQ)->GetSafeHwnd());
        items = dlg.ItemTexts();
        images = dlg.ItemImages();
    });

    EXPECT_EQ(result, IDABORT);
    EXPECT_EQ(caption, u"Tarvena Fennick");
    EXPECT_EQ(instruction, u"Component Installation");
    EXPECT_EQ(instructionColors.text, RGB(0, 51, 153));
    EXPECT_EQ(instructionColors.background, RGB(255, 255, 255));
    EXPECT_TRUE(instructionColors.transparentText);
    EXPECT_EQ(stepColors.background, RGB(255, 255, 255));
    EXPECT_EQ(items, (std::vector<std::u16string>{u"One", u"Two", u"Three", u"Two", u"Five"}));
    EXPECT_EQ(images, std::vector<int>(5, -1));
    EXPECT_EQ(dlg.m_itemImages, (std::vector<int>{1, -1, -1, -1, -1}));
    ASSERT_EQ(m_env.messages.shown().size(), 1u);
    EXPECT_EQ(m_env.messages.shown()[0].mainInstruction, u"Download Failed");
    EXPECT_LE(platform::testing::brushesCreated() - brushesBefore, 1) << "one white brush for every repaint";
}

TEST_F(MainDlgTest, MissingCatalogueEndsTheDialogWithAbort) {
    TempFolder empty; // no Prerequisites.xml either
    ScopedCurrentFolder cwd(empty.path());
    m_env.messages.answer(IDCLOSE);
    theApp.m_lpCmdLine = u"";
    theApp.LoadTexts(u"");
    theApp.m_pfnTaskDialog = &TaskDialog;
    DialogDriver driver; // no window may appear
    CMainDlg dlg;

    EXPECT_EQ(dlg.DoModal(), IDABORT);
    ASSERT_EQ(m_env.messages.shown().size(), 1u);
    const auto& message = m_env.messages.shown()[0];
    EXPECT_EQ(message.mainInstruction, u"File Not Found");
    EXPECT_EQ(message.content,
              u"The file \"Prerequisites.xml\" could not be found.\r\nThe installation will be "
              u"terminated.")
        << "the file that was looked for";
    EXPECT_EQ(message.commonButtons, TDCBF_CLOSE_BUTTON);
    EXPECT_EQ(message.icon, TD_ERROR_ICON);
    EXPECT_FALSE(traced("CMainDlg::InitListView"));
    EXPECT_FALSE(traced("CMainDlg::Begin"));
}

TEST_F(MainDlgTest, PictureInTheMiddleOfADownload) {
    TempFolder records;
    ComponentSite site(m_env.registry.machineFolder(), {{"/files/payload.bin", "/bytes/4000000"}});
    site.putInstaller("setup.sh", records.path());
    site.put("c.xml", R"(<prerequisite>
  <condition type="registry" check="any" path="HKEY_LOCAL_MACHINE\SOFTWARE\Fixture\Absent"/>
  <file>payload.bin</file><file>setup.sh</file><file>setup.sh.p7s</file><run>setup.sh</run>
</prerequisite>)");
    ObservedMainDlg dlg;

    // A clock that moves an eighth of a second on at each reading; once the bar is past the middle
    // and rate and estimate show, the window is photographed from inside the download.
    std::u16string speed, estimate;
    int readings = 0;
    const __time64_t start = std::time(nullptr); // certificates are checked against this clock too
    platform::testing::setTimeSource([&] {
        if (speed.empty() && dlg.m_progressDownload.GetPos() > 2000000 && !dlg.m_strTimeEstimate.empty()) {
            savePicture(dlg.m_hwndShown, "MainWindowDownloading.png");
            speed = controlText(dlg.m_hwndShown, IDC_STATIC_DOWNLOAD_SPEED);
            estimate = controlText(dlg.m_hwndShown, IDC_STATIC_TIME_ESTIMATE);
        }
        return start + readings++ / 8;
    });
    const INT_PTR result = dlg.Run(catalogue(site.baseUri(), {{"Fixture Tool", "c.xml"}}));
    platform::testing::setTimeSource(nullptr);

    EXPECT_EQ(result, IDOK);
    for (const auto& shown : m_env.messages.shown())
        ADD_FAILURE() << platform::toUtf8(shown.mainInstruction) << ": " << platform::toUtf8(shown.content);
    EXPECT_EQ(speed.rfind(u"Download speed: ", 0), 0u) << platform::toUtf8(speed);
    EXPECT_NE(speed.find(u"iB/s"), std::u16string::npos) << platform::toUtf8(speed);
    EXPECT_EQ(estimate.rfind(u"About 00:", 0), 0u) << platform::toUtf8(estimate);
    EXPECT_GT(fs::file_size("MainWindowDownloading.png"), 1000u);
    EXPECT_EQ(takeRecords(records.path(), 1).size(), 1u);
}
