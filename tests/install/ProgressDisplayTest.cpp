// The progress display: byte sizes with their units, and what the bar, the rate and the estimate
// of the main window show after a series of progress reports read at given times of a fake clock.
#include "ObservedMainDlg.h"

#include "install/ProgressDisplay.h"
#include "platform/base/WideString.h"
#include "platform/kernel/Time.h"
#include "platform/ui/UiTesting.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

struct SizeCase {
    double value;
    const char16_t* text;
};

// Shows the case by what it means in test lists.
void PrintTo(const SizeCase& c, std::ostream* os) {
    *os << c.value;
}

class FormatByteSizeTest : public testing::TestWithParam<SizeCase> {};

TEST_P(FormatByteSizeTest, TwoDecimalsAndTheLargestUnitBelowTheValue) {
    EXPECT_EQ(FormatByteSize(GetParam().value), GetParam().text);
}

constexpr double KiB = 1024.0;

INSTANTIATE_TEST_SUITE_P(
    Thresholds, FormatByteSizeTest,
    testing::Values(SizeCase{0, u"0.00 Byte"}, SizeCase{1023, u"1023.00 Byte"}, SizeCase{1024, u"1.00 KiB"},
                    SizeCase{1536, u"1.50 KiB"}, SizeCase{1048575, u"1024.00 KiB"},
                    SizeCase{1048576, u"1.00 MiB"}, SizeCase{750000, u"732.42 KiB"},
                    SizeCase{KiB * KiB * KiB * KiB * KiB * KiB * KiB * KiB, u"1.00 YiB"},
                    SizeCase{KiB * KiB * KiB * KiB * KiB * KiB * KiB * KiB * KiB, u"1024.00 YiB"}));

// One progress report: the clock's reading and the byte counts.
struct Report {
    __time64_t at;
    ULONGLONG done;
    ULONGLONG total;
};

struct ProgressCase {
    const char* name;
    const char* locale;
    std::vector<Report> reports;
    std::u16string speed;
    std::u16string estimate;
    int barPos;
    int barUpper;

    friend void PrintTo(const ProgressCase& c, std::ostream* os) { *os << c.name; }
};

class ProgressTest : public testing::TestWithParam<ProgressCase> {
protected:
    ~ProgressTest() override { platform::testing::setTimeSource(nullptr); }

    MainDialogSurroundings m_env;
};

} // namespace

TEST_P(ProgressTest, BarOnEveryReportTextsAtMostOnceASecond) {
    const ProgressCase& c = GetParam();
    ScopedEnv language("LC_ALL", c.locale);
    const auto catalogue = m_env.work.path() / "catalogue.xml";
    writeFileBytes(catalogue, "<prerequisites/>");
    __time64_t now = 0;
    platform::testing::setTimeSource([&now] { return now; });

    ObservedMainDlg dlg;
    std::u16string speed, estimate;
    int pos = -1, lower = -1, upper = -1;
    EXPECT_EQ(dlg.Run(platform::toWide(catalogue.string()),
                      [&](HWND hwnd) {
                          dlg.m_bFirstProgress = TRUE; // as the download step arms it
                          for (const Report& report : c.reports) {
                              now = report.at;
                              DownloadProgressCallback(report.done, report.total, &dlg);
                          }
                          speed = controlText(hwnd, IDC_STATIC_DOWNLOAD_SPEED);
                          estimate = controlText(hwnd, IDC_STATIC_TIME_ESTIMATE);
                          pos = dlg.m_progressDownload.GetPos();
                          dlg.m_progressDownload.GetRange(lower, upper);
                      }),
              IDOK);

    EXPECT_EQ(speed, c.speed);
    EXPECT_EQ(estimate, c.estimate);
    EXPECT_EQ(lower, 0);
    EXPECT_EQ(upper, c.barUpper);
    EXPECT_EQ(pos, c.barPos);
}

constexpr ULONGLONG GiB = 1024ull * 1024 * 1024;

INSTANTIATE_TEST_SUITE_P(
    Cases, ProgressTest,
    testing::Values(
        // 3,000,000 of 50,000,000 bytes four seconds after the first report: 750,000 bytes a second.
        ProgressCase{"WorkedExampleInEnglish",
                     "en_US.UTF-8",
                     {{100, 4096, 50000000}, {104, 3000000, 50000000}},
                     u"Download speed: 732.42 KiB/s",
                     u"About 00:01:02 remaining.",
                     3000000,
                     50000000},
        ProgressCase{"WorkedExampleInGerman",
                     "de_DE.UTF-8",
                     {{100, 4096, 50000000}, {104, 3000000, 50000000}},
                     u"Downloadrate: 732.42 KiB/s",
                     u"Ungefähr 00:01:02 verbleibend.",
                     3000000,
                     50000000},
        ProgressCase{
            "FirstReportOnlyStartsTheClock", "en_US.UTF-8", {{100, 1000, 2000}}, u"", u"", 1000, 2000},
        ProgressCase{"SameSecondMovesOnlyTheBar",
                     "en_US.UTF-8",
                     {{100, 1000, 9000}, {100, 5000, 9000}},
                     u"",
                     u"",
                     5000,
                     9000},
        ProgressCase{"OneRefreshPerSecond",
                     "en_US.UTF-8",
                     {{100, 1000, 10000}, {102, 2000, 10000}, {102, 6000, 10000}},
                     u"Download speed: 1000.00 Byte/s",
                     u"About 00:00:08 remaining.",
                     6000,
                     10000},
        ProgressCase{"AllDoneLeavesNoTime",
                     "en_US.UTF-8",
                     {{100, 100, 5000}, {110, 5000, 5000}},
                     u"Download speed: 500.00 Byte/s",
                     u"About 00:00:00 remaining.",
                     5000,
                     5000},
        ProgressCase{"WholeDaysAreNotShown",
                     "en_US.UTF-8",
                     {{100, 1, 90010}, {110, 10, 90010}},
                     u"Download speed: 1.00 Byte/s",
                     u"About 01:00:00 remaining.",
                     10,
                     90010},
        ProgressCase{"RateBelowOneByteShowsNoEstimate",
                     "en_US.UTF-8",
                     {{100, 1, 100}, {110, 5, 100}},
                     u"Download speed: 0.00 Byte/s",
                     u"",
                     5,
                     100},
        // The bar counts in coarser steps so that it stays proportional beyond its 32-bit range.
        ProgressCase{"SixGiBKeepTheBarProportional",
                     "en_US.UTF-8",
                     {{100, 3 * GiB, 6 * GiB}},
                     u"",
                     u"",
                     static_cast<int>(3 * GiB / 4),
                     static_cast<int>(6 * GiB / 4)},
        // Without an announced size the total falls behind the bytes received: the bar stays full.
        // Without a length the engine reports what it has seen as the total: the bar stays full and
        // no time left is told until a total is known.
        ProgressCase{"MoreThanAnnouncedKeepsTheBarFullAndTellsNoTime",
                     "en_US.UTF-8",
                     {{100, 4096, 4096}, {101, 12288, 4096}},
                     u"Download speed: 12.00 KiB/s",
                     u"",
                     4096,
                     4096}),
    [](const auto& info) { return std::string(info.param.name); });
