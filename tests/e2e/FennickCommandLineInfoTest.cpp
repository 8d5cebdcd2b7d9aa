// The real Fennick asked for its usage or version: answered on standard output before anything
// of an ordinary run happens; any other command line stays the catalogue path.
#include "FennickSite.h"
#include "RunProgram.h"

#include "res/Version.h"
#include "startup/EnvironmentSettings.h"

#include <filesystem>
#include <gtest/gtest.h>

using e2e::FennickSite;

namespace {

struct InfoCase {
    const char* argument;
    std::string expectedStart;
};

void PrintTo(const InfoCase& c, std::ostream* out) {
    *out << c.argument;
}

class FennickCommandLineInfo : public testing::TestWithParam<InfoCase> {};

TEST_P(FennickCommandLineInfo, AnswersWithoutWindowConnectionTestOrTrace) {
    FennickSite site({{"Runtime", "runtime", 0}});
    // No display at all: starting the window framework would end the program with an error.
    std::vector<std::string> environment{"QT_QPA_PLATFORM=xcb", "DISPLAY=", "WAYLAND_DISPLAY="};
    for (const std::string& entry : site.environment())
        if (entry.rfind("QT_QPA_PLATFORM=", 0) != 0)
            environment.push_back(entry);
    const testsupport::ProgramRun run = testsupport::runProgram(FENNICK_BIN, {GetParam().argument},
                                                                site.catalogue().parent_path(), environment);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.substr(0, GetParam().expectedStart.size()), GetParam().expectedStart) << run.output;
    EXPECT_TRUE(site.server().requests().empty()) << "the connection test ran";
    EXPECT_FALSE(std::filesystem::exists(site.tempFolder() / "Fennick.log")) << "a trace was written";
    EXPECT_TRUE(site.installerRuns().empty());
}

INSTANTIATE_TEST_SUITE_P(Words, FennickCommandLineInfo,
                         testing::Values(InfoCase{"--help", "Usage: Fennick [CATALOGUE]\n"},
                                         InfoCase{"--version", "Fennick " FENNICK_VERSION "\n"}),
                         [](const auto& info) { return std::string(info.param.argument).substr(2); });

TEST(FennickCommandLine, HelpListsEveryEnvironmentVariableWithItsDefault) {
    const testsupport::ProgramRun run = testsupport::runProgram(FENNICK_BIN, {"--help"}, ".", {});
    EXPECT_EQ(run.exitCode, 0);
    std::string expected = "\nEnvironment:\n";
    for (const auto& setting : EnvironmentSettings())
        expected += "  " + std::string(setting.name) + ": " + std::string(setting.meaning) +
                    " (default: " + std::string(setting.defaultValue) + ")\n";
    EXPECT_NE(run.output.find(expected + "See Fennick(1).\n"), std::string::npos) << run.output;
}

TEST(FennickCommandLine, AnythingButExactlyOneOfTheWordsIsTheCataloguePath) {
    // None of these loads as a catalogue, so the run falls back to the site's Prerequisites.xml.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--version", "--help"}, std::vector<std::string>{"--HELP"},
          std::vector<std::string>{"--version "}}) {
        FennickSite site({{"Runtime", "runtime", 0}});
        EXPECT_EQ(site.run(arguments), 0);
        EXPECT_EQ(site.installerRuns().size(), 1u) << arguments[0];
        EXPECT_EQ(site.traceLines().back(), "ExitInstance\t\t0");
    }
}

} // namespace
