// The switch of an unattended run: only the first word counts, and the rest stays whole.
#include "startup/RunMode.h"
#include "CaseText.h"

#include "platform/base/WideString.h"

#include <gtest/gtest.h>

namespace {

struct SwitchCase {
    const char16_t* commandLine;
    RunMode mode;
    const char16_t* rest;
};

// Shows the case by what it means in test lists.
void PrintTo(const SwitchCase& c, std::ostream* os) {
    testsupport::printCaseText(os, c.commandLine);
}

class RunModeTest : public testing::TestWithParam<SwitchCase> {};

TEST_P(RunModeTest, TakesTheSwitchAndLeavesThePath) {
    std::u16string commandLine = GetParam().commandLine;
    EXPECT_EQ(takeRunMode(commandLine), GetParam().mode);
    EXPECT_EQ(platform::toUtf8(commandLine), platform::toUtf8(GetParam().rest));
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, RunModeTest,
    testing::Values(SwitchCase{u"", RunMode::Ordinary, u""}, SwitchCase{u"--quiet", RunMode::Quiet, u""},
                    SwitchCase{u"--quiet /srv/x y.xml", RunMode::Quiet, u"/srv/x y.xml"},
                    SwitchCase{u"--quiet  two", RunMode::Quiet, u" two"},
                    SwitchCase{u"--passive -- --odd.xml", RunMode::Passive, u"--odd.xml"},
                    SwitchCase{u"--passive --", RunMode::Passive, u""},
                    SwitchCase{u"--quiet --passive", RunMode::Quiet, u"--passive"},
                    SwitchCase{u"--quiet -- -- x", RunMode::Quiet, u"-- x"},
                    SwitchCase{u"--quietly x", RunMode::Ordinary, u"--quietly x"},
                    SwitchCase{u"--QUIET x", RunMode::Ordinary, u"--QUIET x"},
                    SwitchCase{u"x --quiet", RunMode::Ordinary, u"x --quiet"},
                    SwitchCase{u"-- --quiet", RunMode::Ordinary, u"-- --quiet"}));

TEST(AbortedRunExitCode, OnlyAnUnattendedRunTellsTheReboot) {
    struct Case {
        RunMode mode;
        BOOL reboot;
        int exitCode;
    } const cases[] = {{RunMode::Ordinary, TRUE, 1},
                       {RunMode::Ordinary, FALSE, 1},
                       {RunMode::Passive, TRUE, 3},
                       {RunMode::Quiet, TRUE, 3},
                       {RunMode::Quiet, FALSE, 1}};
    for (const Case& c : cases) {
        theApp.m_runMode = c.mode;
        theApp.m_bRebootRequested = c.reboot;
        EXPECT_EQ(abortedRunExitCode(theApp), c.exitCode);
    }
    theApp.m_runMode = RunMode::Ordinary;
    theApp.m_bRebootRequested = FALSE;
}

} // namespace
