// The four real programs with a standard output that takes nothing (/dev/full): what they printed
// never arrived, so they say so on standard error and end with a failure, as command-line tools do.
#include "RunProgram.h"
#include "ScopedEnv.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

struct OutputCase {
    const char* name;
    const char* program;
    const char* prefix; // the program's name on its lines
    std::vector<std::string> arguments;
    int failedExitCode; // with nowhere to write
    // Why, as the program can tell it: a write that failed long before the end left no reason.
    const char* reason = "No space left on device";
};

void PrintTo(const OutputCase& c, std::ostream* out) {
    *out << c.name;
}

class StandardOutput : public testing::TestWithParam<OutputCase> {
protected:
    StandardOutput() {
        fs::create_directories(m_home.path() / "tmp");
        testsupport::writeFileBytes(
            m_home.path() / "Prerequisites.xml",
            "<prerequisites><components baseUri=\"http://127.0.0.1:9/\"/></prerequisites>");
    }

    testsupport::ProgramRun runWritingTo(const fs::path& standardOutput) const {
        const fs::path home = m_home.path();
        return testsupport::runProgramWritingTo(GetParam().program, GetParam().arguments, home,
                                                {"FENNICK_MACHINE_DIR=" + (home / "machine").string(),
                                                 "XDG_CONFIG_HOME=" + (home / "config").string(),
                                                 "TMPDIR=" + (home / "tmp").string(), "LC_ALL=en_US.UTF-8"},
                                                standardOutput);
    }

    testsupport::TempFolder m_home;
};

TEST_P(StandardOutput, AWriteThatFailsIsAFailure) {
    const testsupport::ProgramRun full = runWritingTo("/dev/full");
    EXPECT_EQ(full.exitCode, GetParam().failedExitCode) << full.output;
    EXPECT_EQ(full.output, std::string(GetParam().prefix) +
                               ": cannot write to standard output: " + GetParam().reason + "\n");

    // Where the output can go, nothing changes.
    const testsupport::ProgramRun taken = runWritingTo("/dev/null");
    EXPECT_EQ(taken.exitCode, 0) << taken.output;
    EXPECT_EQ(taken.output, "");
}

INSTANTIATE_TEST_SUITE_P(
    Programs, StandardOutput,
    testing::Values(
        OutputCase{"FennickVersion", FENNICK_BIN, "Fennick", {"--version"}, 1},
        OutputCase{"FennickHelp", FENNICK_BIN, "Fennick", {"--help"}, 1},
        OutputCase{"KivrelVersion", KIVREL_BIN, "Kivrel", {"--version"}, 1},
        OutputCase{"KivrelHelp", KIVREL_BIN, "Kivrel", {"--help"}, 1},
        OutputCase{"RegVersion", FENNICK_REG_BIN, "fennick-reg", {"--version"}, 1},
        OutputCase{"RegQuery", FENNICK_REG_BIN, "fennick-reg", {"query", "HKLM\\SOFTWARE"}, 1},
        OutputCase{"CheckVersion", FENNICK_CHECK_BIN, "fennick-check", {"--version"}, 2},
        OutputCase{
            "CheckReport", FENNICK_CHECK_BIN, "fennick-check", {"Prerequisites.xml"}, 2, "write error"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
