// The download address of a file: base address and file name joined by exactly one added "/",
// backslashes turned into "/", and the joined parts in the trace.
#include "ScopedEnv.h"
#include "ScopedTrace.h"

#include "install/MainDlg.h"
#include "platform/base/WideString.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

struct UriCase {
    const char* name;
    const char16_t* base;
    const char16_t* file;
    const char16_t* address;
    const char* trace; // the CombineUri line
};

// Shows the case by its name in test lists.
void PrintTo(const UriCase& c, std::ostream* os) {
    *os << c.name;
}

class CombineUriTest : public testing::TestWithParam<UriCase> {};

TEST_P(CombineUriTest, JoinsWithOneSeparator) {
    const UriCase& c = GetParam();
    testsupport::ScopedTrace trace;
    EXPECT_EQ(CMainDlg::CombineUri(c.base, c.file), c.address);
    EXPECT_EQ(trace.lines(), std::vector<std::string>{c.trace});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CombineUriTest,
    testing::Values(UriCase{"SeparatorAdded", u"dl/files", u"setup.exe", u"dl/files/setup.exe",
                            "CMainDlg::CombineUri\tdl/files/, setup.exe\tdl/files/setup.exe"},
                    UriCase{"BaseEndsInSlash", u"dl/files/", u"setup.exe", u"dl/files/setup.exe",
                            "CMainDlg::CombineUri\tdl/files/, setup.exe\tdl/files/setup.exe"},
                    UriCase{"FileBeginsWithSlash", u"dl/files", u"/setup.exe", u"dl/files/setup.exe",
                            "CMainDlg::CombineUri\tdl/files, /setup.exe\tdl/files/setup.exe"},
                    UriCase{"BothSlashesStay", u"dl/files/", u"/setup.exe", u"dl/files//setup.exe",
                            "CMainDlg::CombineUri\tdl/files/, /setup.exe\tdl/files//setup.exe"},
                    UriCase{"BackslashesTurned", u"http://h\\dl", u"x64\\setup.exe",
                            u"http://h/dl/x64/setup.exe",
                            "CMainDlg::CombineUri\thttp://h/dl/, x64/setup.exe\thttp://h/dl/x64/setup.exe"},
                    UriCase{"BackslashEndsTheBase", u"dl\\", u"setup.exe", u"dl/setup.exe",
                            "CMainDlg::CombineUri\tdl/, setup.exe\tdl/setup.exe"},
                    UriCase{"EmptyBase", u"", u"setup.exe", u"/setup.exe",
                            "CMainDlg::CombineUri\t/, setup.exe\t/setup.exe"},
                    UriCase{"EmptyFile", u"dl", u"", u"dl/", "CMainDlg::CombineUri\tdl/, \tdl/"},
                    UriCase{"BothEmpty", u"", u"", u"/", "CMainDlg::CombineUri\t/, \t/"},
                    UriCase{"NothingEscaped", u"dl", u"a b?c=%20", u"dl/a b?c=%20",
                            "CMainDlg::CombineUri\tdl/, a b?c=%20\tdl/a b?c=%20"}),
    [](const auto& info) { return std::string(info.param.name); });

struct LocalPathCase {
    const char* name;
    const char16_t* file;
    const char* local; // below the temporary folder; null: refused
};

// Shows the case by what it means in test lists.
void PrintTo(const LocalPathCase& c, std::ostream* os) {
    *os << c.name;
}

class LocalPathTest : public testing::TestWithParam<LocalPathCase> {};

// Reaches the dialog's local-path rule without a dialog.
struct LocalPathRule : CMainDlg {
    using CMainDlg::TemporaryFilePath;
};

// Names join the temporary folder as on the platform they are written for: there a leading "/" is
// one more separator, while a backslash or a drive roots the name.
TEST_P(LocalPathTest, StaysInsideTheTemporaryFolder) {
    const LocalPathCase& c = GetParam();
    testsupport::TempFolder base;
    testsupport::ScopedEnv tmp("TMPDIR", base.path().string());
    const std::string folder = base.path().string() + "/fennick-" + std::to_string(::geteuid()) + "/";
    const std::u16string local = LocalPathRule::TemporaryFilePath(c.file);
    EXPECT_EQ(local, c.local ? platform::toWide(folder + c.local) : u"");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LocalPathTest,
    testing::Values(
        LocalPathCase{"Plain", u"c.xml", "c.xml"}, LocalPathCase{"LeadingSlash", u"/c.xml", "c.xml"},
        LocalPathCase{"LeadingSlashes", u"///c.xml", "c.xml"},
        LocalPathCase{"SlashThenFolder", u"/x64\\setup.exe", "x64\\setup.exe"},
        LocalPathCase{"DotPart", u"./c.xml", "c.xml"}, LocalPathCase{"OnlySlashes", u"//", nullptr},
        LocalPathCase{"Backslash", u"\\c.xml", nullptr},
        LocalPathCase{"SlashThenBackslash", u"/\\etc/passwd", nullptr},
        LocalPathCase{"Drive", u"C:\\c.xml", nullptr}, LocalPathCase{"SlashThenDrive", u"/C:c.xml", nullptr},
        LocalPathCase{"ParentPart", u"a/../../c.xml", nullptr},
        LocalPathCase{"SlashThenParent", u"/../c.xml", nullptr},
        LocalPathCase{"TraceFile", u"Fennick.log", nullptr},
        LocalPathCase{"TraceFileAfterSlash", u"/fennick.LOG", nullptr},
        LocalPathCase{"TraceFileInAFolder", u"sub/Fennick.log", "sub/Fennick.log"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
