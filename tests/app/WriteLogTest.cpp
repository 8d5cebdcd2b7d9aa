// The trace line byte for byte, under a fixed clock and a private temporary folder.
#include "ScopedEnv.h"

#include "app/WriteLog.h"
#include "platform/kernel/Time.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using testsupport::readFileBytes;
using testsupport::ScopedEnv;
using testsupport::TempFolder;

namespace {

// Every test gets a fresh fixture, hence an empty temporary folder of its own, with TMPDIR and TZ
// set before SetUp fixes the clock. The log file is the only output looked at, so each expectation
// reads it back whole and also catches lines too many.
class WriteLogTest : public testing::Test {
protected:
    void SetUp() override {
        // 5 March 2021 14:07:09 UTC
        platform::testing::setTimeSource([] { return __time64_t{1614953229}; });
    }
    // The time source is global to the process, so it is reset here or the fixed clock would leak
    // into later tests.
    void TearDown() override { platform::testing::setTimeSource({}); }

    // Rebuilds the path that WriteLog is expected to choose below TMPDIR: a folder carrying the
    // effective user id, then the file. It only computes the path and creates nothing; tests that
    // need the folder beforehand make it themselves.
    std::filesystem::path logFile() const {
        return m_base.path() / ("fennick-" + std::to_string(::geteuid())) / "Fennick.log";
    }

    // Must stay ahead of m_tmp, whose initialiser reads this path; members are built in the order
    // of declaration and destroyed in reverse.
    TempFolder m_base;
    ScopedEnv m_tmp{"TMPDIR", m_base.path().string()};
    ScopedEnv m_tz{"TZ", "UTC"};
};

} // namespace

TEST_F(WriteLogTest, WritesOneLineInTheTraceFormat) {
    WriteLog(u"CMainDlg::InitListView", u"", u"");
    WriteLog(u"CMainDlg::ProcessComponent", u"(Step 3)", u"TRUE");
    WriteLog(u"", u"", u"");
    EXPECT_EQ(readFileBytes(logFile()), "05.03.2021 14:07:09\tCMainDlg::InitListView\t\t\r\n"
                                        "05.03.2021 14:07:09\tCMainDlg::ProcessComponent\t(Step 3)\tTRUE\r\n"
                                        "05.03.2021 14:07:09\t\t\t\r\n");
}

TEST_F(WriteLogTest, LineBreaksBecomeBlanksAndTabsStay) {
    // Each break character is replaced by itself, so CR LF gives two blanks. The tab inside the
    // third text is kept, which means a line can hold more tabs than the three separators.
    WriteLog(u"a\r\nb", u"c\rd", u"e\nf\tg");
    EXPECT_EQ(readFileBytes(logFile()), "05.03.2021 14:07:09\ta  b\tc d\te f\tg\r\n");
}

TEST_F(WriteLogTest, OneBytePerCharacter) {
    // U+00E4 and U+00FF fit in one byte and keep their value; the euro sign does not and becomes a
    // question mark. The last text starts with a surrogate pair, two UTF-16 units, which still
    // yields a single question mark.
    WriteLog(u"K\u00E4se", u"\u20AC", u"\U0001F600|\u00FF");
    EXPECT_EQ(readFileBytes(logFile()), "05.03.2021 14:07:09\tK\xE4se\t?\t?|\xFF\r\n");
}

TEST_F(WriteLogTest, AppendsToWhatEarlierRunsLeft) {
    WriteLog(u"first", u"", u"");
    platform::testing::setTimeSource([] { return __time64_t{1614953230}; });
    WriteLog(u"second", u"", u"");
    EXPECT_EQ(readFileBytes(logFile()),
              "05.03.2021 14:07:09\tfirst\t\t\r\n05.03.2021 14:07:10\tsecond\t\t\r\n");
}

TEST_F(WriteLogTest, UnconvertibleTimeWritesZerosAndMinusOnes) {
    // A time before 1970 cannot be broken down here: the date fields come out as zeros, the clock
    // fields as -1, and the line is still written.
    platform::testing::setTimeSource([] { return __time64_t{-5}; });
    WriteLog(u"m", u"", u"");
    EXPECT_EQ(readFileBytes(logFile()), "00.00.0000 -1:-1:-1\tm\t\t\r\n");
}

TEST_F(WriteLogTest, UnwritableFileDropsTheLineQuietly) {
    // A folder in the place of the file cannot be opened for writing, not even by root.
    std::filesystem::create_directories(logFile());
    WriteLog(u"dropped", u"", u"");
    EXPECT_TRUE(std::filesystem::is_directory(logFile()));
    EXPECT_TRUE(std::filesystem::is_empty(logFile()));
}

TEST_F(WriteLogTest, NoTemporaryFolderDropsTheLineQuietly) {
    // The private folder exists but is open to others, so the platform refuses it.
    const auto folder = logFile().parent_path();
    std::filesystem::create_directory(folder);
    ::chmod(folder.c_str(), 0777);
    WriteLog(u"dropped", u"", u"");
    EXPECT_FALSE(std::filesystem::exists(logFile()));
}

TEST_F(WriteLogTest, EachLineIsInTheFileAtOnceAndOtherWritersKeepTheirs) {
    WriteLog(u"first", u"", u"");
    EXPECT_EQ(readFileBytes(logFile()), "05.03.2021 14:07:09\tfirst\t\t\r\n") << "before the next call";
    // Another instance appends its own line meanwhile.
    {
        std::ofstream other(logFile(), std::ios::binary | std::ios::app);
        other << "other\r\n";
    }
    WriteLog(u"second", u"", u"");
    EXPECT_EQ(readFileBytes(logFile()),
              "05.03.2021 14:07:09\tfirst\t\t\r\nother\r\n05.03.2021 14:07:09\tsecond\t\t\r\n");
}

TEST_F(WriteLogTest, ALinkInThePlaceOfTheFileIsNotWrittenThrough) {
    const auto folder = logFile().parent_path();
    // The folder is made with mode 0700 so that it is accepted; the link is then the only reason
    // left for dropping the line.
    std::filesystem::create_directory(folder);
    ::chmod(folder.c_str(), 0700);
    const auto target = m_base.path() / "elsewhere";
    testsupport::writeFileBytes(target, "kept");
    std::filesystem::create_symlink(target, logFile());
    WriteLog(u"dropped", u"", u"");
    EXPECT_EQ(readFileBytes(target), "kept");
    // Once the link is gone, lines go to a file of their own again.
    std::filesystem::remove(logFile());
    WriteLog(u"written", u"", u"");
    EXPECT_EQ(readFileBytes(logFile()), "05.03.2021 14:07:09\twritten\t\t\r\n");
}
