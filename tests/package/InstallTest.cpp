// The build installed with `cmake --install` into a folder of its own: the GNU layout, programs
// that run from there, a desktop entry and MIME type the desktop tools accept, man pages that
// render without a warning and that man finds.
#include "RunProgram.h"
#include "ScopedEnv.h"

#include "res/Version.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using testsupport::ProgramRun;
using testsupport::runProgram;

namespace {

// The layout and man page tests both go through this list, so a program added here needs a binary
// and a man page of its own.
std::vector<std::string> installedPrograms() {
    std::vector<std::string> programs{"Fennick", "Kivrel", "fennick-reg"};
#if FENNICK_HAS_CHECK
    programs.push_back("fennick-check");
#endif
    return programs;
}

// The install runs once and its folder is shared by all tests of the suite. What one test writes
// there, as update-mime-database does, stays for those after it.
class Installed : public testing::Test {
protected:
    // s_root must be set first, because prefix() dereferences it. The exit code is only stored
    // here and judged in SetUp.
    static void SetUpTestSuite() {
        s_root = new testsupport::TempFolder;
        s_install = runProgram(FENNICK_CMAKE, {"--install", FENNICK_BUILD_DIR, "--prefix", prefix().string()},
                               s_root->path(), {});
    }
    static void TearDownTestSuite() {
        delete s_root;
        s_root = nullptr;
    }
    // A failed install stops each test before its body and shows cmake's output, instead of a list
    // of missing files.
    void SetUp() override { ASSERT_EQ(s_install.exitCode, 0) << s_install.output; }

    static fs::path prefix() { return s_root->path() / "prefix"; }
    // Runs a shell command line in the prefix.
    static ProgramRun shell(const std::string& command, const std::vector<std::string>& environment = {}) {
        // bash, because the man page test needs pipefail. Commands start in the prefix and can use
        // relative paths.
        return runProgram("/bin/bash", {"-c", command}, prefix(), environment);
    }

    // A pointer, so that the folder lives from suite set-up to tear-down and not from program
    // start to exit.
    static inline testsupport::TempFolder* s_root = nullptr;
    static inline ProgramRun s_install;
};

TEST_F(Installed, PutsEveryFileWhereTheGnuLayoutSays) {
    std::vector<std::string> files{"share/applications/fennick.desktop",
                                   "share/mime/packages/fennick.xml",
                                   "share/icons/hicolor/16x16/apps/fennick.png",
                                   "share/icons/hicolor/32x32/apps/fennick.png",
                                   "share/icons/hicolor/48x48/apps/fennick.png",
                                   "share/man/man1/fennick.1.gz",
                                   "share/doc/fennick/README.md",
                                   "share/doc/fennick/Prerequisites.xml",
                                   "share/doc/fennick/copyright",
                                   "share/doc/fennick/changelog.gz"};
    // Adds two files per program to the ten above: 16 in all with three programs, 18 with
    // fennick-check.
    for (const std::string& program : installedPrograms()) {
        files.push_back("bin/" + program);
        files.push_back("share/man/man1/" + program + ".1.gz");
    }
    for (const std::string& file : files)
        EXPECT_TRUE(fs::is_regular_file(prefix() / file)) << file;
    // Checks the execute bit for users who are neither the owner nor in the group, which an
    // install with too narrow a mode would lack.
    for (const std::string& program : installedPrograms())
        EXPECT_NE(fs::status(prefix() / "bin" / program).permissions() & fs::perms::others_exec,
                  fs::perms::none)
            << program;
}

TEST_F(Installed, ProgramsAnswerTheirVersion) {
    for (const std::string program : {"Fennick", "Kivrel"}) {
        const ProgramRun run = runProgram(prefix() / "bin" / program, {"--version"}, prefix(), {});
        EXPECT_EQ(run.exitCode, 0);
        // The whole output is compared, so an extra line, such as a loader warning, fails the test
        // too.
        EXPECT_EQ(run.output, program + " " FENNICK_VERSION "\n");
    }
}

TEST_F(Installed, SampleCatalogueNamesARealBaseAddress) {
    const std::string sample = testsupport::readFileBytes(prefix() / "share/doc/fennick/Prerequisites.xml");
    EXPECT_NE(sample.find("baseUri=\"https://"), std::string::npos);
    // Rejects every "@" in the sample, not just CMake's @NAME@ form, so the file cannot contain a
    // mail address either.
    EXPECT_EQ(sample.find('@'), std::string::npos) << "a placeholder was left";
}

TEST_F(Installed, DesktopEntryValidatesAndClaimsOnlyCatalogues) {
    const ProgramRun validate = shell("desktop-file-validate share/applications/fennick.desktop");
    EXPECT_EQ(validate.exitCode, 0) << validate.output;
    EXPECT_EQ(validate.output.find("error"), std::string::npos) << validate.output;
    const std::string entry = testsupport::readFileBytes(prefix() / "share/applications/fennick.desktop");
    // The line breaks on both sides pin the whole line. A second type after the semicolon would
    // fail.
    EXPECT_NE(entry.find("\nMimeType=application/x-fennick-catalogue;\n"), std::string::npos) << entry;
    // The desktop's own tool reads the MIME package and files the type under the catalogue's name.
    const ProgramRun mime = shell("update-mime-database share/mime && cat share/mime/globs");
    EXPECT_EQ(mime.exitCode, 0) << mime.output;
    // Each line of globs is a type, a colon and a file name pattern, so this ties the type to that
    // very name.
    EXPECT_NE(mime.output.find("application/x-fennick-catalogue:prerequisites.xml"), std::string::npos)
        << mime.output;
}

TEST_F(Installed, ManPagesRenderWithoutWarningsAndManFindsThem) {
    std::vector<std::string> pages = installedPrograms();
    // This page has no program of the same name in the list, so it is added by hand.
    pages.push_back("fennick");
    for (const std::string& page : pages) {
        // groff prints only its warnings here: -z drops the output, -ww enables every warning.
        const ProgramRun render =
            shell("set -o pipefail; gzip -dc share/man/man1/" + page + ".1.gz | groff -man -Tutf8 -ww -z");
        // Thanks to pipefail this also covers gzip. Otherwise the exit code would be groff's
        // alone.
        EXPECT_EQ(render.exitCode, 0) << page << ": " << render.output;
        EXPECT_EQ(render.output, "") << page;
        // MANPATH limits the search to the installed tree, and the check for the prefix below
        // rules out a page from the system.
        const ProgramRun find = shell("man -w " + page, {"MANPATH=" + (prefix() / "share/man").string()});
        EXPECT_EQ(find.exitCode, 0) << page << ": " << find.output;
        EXPECT_NE(find.output.find(prefix().string()), std::string::npos) << page << ": " << find.output;
    }
    // A fixed width keeps line breaks independent of the terminal, as a break inside the version
    // text would defeat the search below.
    const ProgramRun text = shell("man -l -Tutf8 share/man/man1/Fennick.1.gz", {"MANWIDTH=80"});
    EXPECT_NE(text.output.find("FENNICK_MACHINE_DIR"), std::string::npos) << text.output;
    EXPECT_NE(text.output.find("Fennick " FENNICK_VERSION), std::string::npos) << text.output;
}

} // namespace
