// The real Fennick without anybody at the screen: the bundled demo site run with --quiet where no
// display exists at all and with --passive in a real window; what the installers recorded, the
// trace, the lines on stderr and the exit status. Also a run that finds no display, and command
// lines whose words the window toolkit would take for its own.
#include "ConnectionTestHosts.h"
#include "DemoSite.h"
#include "VirtualDisplay.h"

#include <algorithm>
#include <future>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
using e2e::DemoSite;
using testsupport::ProgramRun;

namespace {

// The environment of a machine without any display.
const std::vector<std::string> kNoDisplay = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};

enum class Mode { Quiet, Passive };
enum class Route { Site, Unreachable, ProxyDemand };

const char* const kRebootMessage = "ShowMessage\tInstallation Error\tThe component requires a reboot of the "
                                   "system.  The installation will be terminated.";
const char* const kConnectionMessage = "ShowMessage\tConnection Test Failed\t";

struct DemoCase {
    const char* name;
    std::map<std::string, std::string> endings; // installer key -> last line of its script
    Route route;
    int exitStatus;
    std::vector<std::string> installed; // components whose installers ran, in order
    std::vector<std::string> messages;  // the ShowMessage trace lines (a connection failure by its start)

    friend void PrintTo(const DemoCase& c, std::ostream* os) { *os << c.name; }
};

void PrintTo(Mode mode, std::ostream* os) {
    *os << (mode == Mode::Quiet ? "--quiet" : "--passive");
}

const DemoCase kCases[] = {
    {"Success", {}, Route::Site, 0, {"Zentrova Fonts 2.1", "Zentrova Sample Data"}, {}},
    {"FailingInstaller", {{"fonts", "exit 1603"}}, Route::Site, 1, {"Zentrova Fonts 2.1"}, {}},
    {"RebootRequired", {{"fonts", "exit 3010"}}, Route::Site, 3, {"Zentrova Fonts 2.1"}, {kRebootMessage}},
    {"RebootStarted",
     {{"data", "exit 1641"}},
     Route::Site,
     3,
     {"Zentrova Fonts 2.1", "Zentrova Sample Data"},
     {kRebootMessage}},
    {"RebootFlagFile",
     {{"fonts", "touch \"$FENNICK_REBOOT_REQUIRED_FILE\"; exit 0"}},
     Route::Site,
     3,
     {"Zentrova Fonts 2.1"},
     {kRebootMessage}},
    {"UnreachableSite", {}, Route::Unreachable, 2, {}, {kConnectionMessage}},
    {"ProxyDemand", {}, Route::ProxyDemand, 2, {}, {kConnectionMessage}},
};

const std::map<std::string, std::string> kParameters = {
    {"Zentrova Fonts 2.1", "/quiet /target:Zentrova Fonts"}, {"Zentrova Sample Data", "sample-data.bin"}};

std::vector<std::string> linesWith(const std::vector<std::string>& lines, const std::string& start) {
    std::vector<std::string> found;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(found),
                 [&](const std::string& line) { return line.rfind(start, 0) == 0; });
    return found;
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class UnattendedDemoRun : public testing::TestWithParam<std::tuple<Mode, DemoCase>> {};

} // namespace

TEST_P(UnattendedDemoRun, EndsByItselfWithTheStatusOfWhatHappened) {
    const auto& [mode, c] = GetParam();
    DemoSite site(c.endings);

    std::vector<std::string> overrides = kNoDisplay;
    std::unique_ptr<testsupport::FixtureServer> gate;
    if (c.route == Route::Unreachable)
        overrides.push_back("http_proxy=http://127.0.0.1:" +
                            std::to_string(testsupport::unusedLoopbackPort()));
    if (c.route == Route::ProxyDemand) {
        gate = std::make_unique<testsupport::FixtureServer>(
            testsupport::FixtureOptions{.proxyAuth = "nobody:knows"});
        overrides.push_back("http_proxy=http://" + gate->address());
    }
    std::unique_ptr<testsupport::VirtualDisplay> display;
    if (mode == Mode::Passive) {
        display = std::make_unique<testsupport::VirtualDisplay>();
        overrides.push_back("DISPLAY=" + display->name());
    }

    const std::string modeWord = mode == Mode::Quiet ? "--quiet" : "--passive";
    auto running = std::async(std::launch::async, [&] {
        return site.run({modeWord, site.catalogue().string()}, overrides);
    });
    if (display && c.route == Route::Site) {
        EXPECT_FALSE(display->waitForWindow("Zentrova Demo Setup").empty())
            << "the main window shows the run";
    }
    const ProgramRun run = running.get();

    EXPECT_EQ(run.exitCode, c.exitStatus) << run.output;
    std::vector<std::string> expectedRecords;
    for (const std::string& name : c.installed)
        expectedRecords.push_back(name + " installed (parameters: " + kParameters.at(name) +
                                  "; folder: " + fs::canonical(site.tempFolder()).string() + ")");
    EXPECT_EQ(site.installed(), expectedRecords);

    const auto trace = site.traceLines();
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.back(), "ExitInstance\t\t" + std::to_string(c.exitStatus));
    const auto messages = linesWith(trace, "ShowMessage\t");
    ASSERT_EQ(messages.size(), c.messages.size());
    for (std::size_t i = 0; i < messages.size(); ++i)
        EXPECT_EQ(messages[i].rfind(c.messages[i], 0), 0u) << messages[i];
    EXPECT_EQ(linesWith(trace, "CMainDlg::ProcessComponent\t(Step 4)").size(), c.installed.size());
    EXPECT_EQ(linesWith(trace, "CMainDlg::Begin").size(), c.route == Route::Site ? 1u : 0u);

    // Each message also goes to stderr; a quiet run adds a line per component and step.
    for (const std::string& message : messages)
        EXPECT_TRUE(contains(run.output, "Fennick: " + message.substr(12, message.find('\t', 12) - 12)))
            << run.output;
    const bool stepsTold =
        contains(run.output, "Fennick: Initialising component \"Zentrova Runtime 1.0\"...\n");
    EXPECT_EQ(stepsTold, mode == Mode::Quiet && c.route == Route::Site) << run.output;
    for (const std::string& name : c.installed) {
        const bool told = contains(run.output, "Fennick: Downloading " + name + "...\nFennick: Installing " +
                                                   name + "...\n");
        EXPECT_EQ(told, mode == Mode::Quiet) << run.output;
    }
    EXPECT_FALSE(contains(run.output, "cannot open a display")) << run.output;
    EXPECT_FALSE(contains(run.output, "% of ")) << "percentages only on a terminal";
}

INSTANTIATE_TEST_SUITE_P(Demo, UnattendedDemoRun,
                         testing::Combine(testing::Values(Mode::Quiet, Mode::Passive),
                                          testing::ValuesIn(kCases)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param) == Mode::Quiet ? "Quiet"
                                                                                       : "Passive") +
                                    std::get<1>(info.param).name;
                         });

TEST(FennickQuietConnectionTest, GivesUpOnEachHostileTestHostAndEndsWithTwo) {
    DemoSite site;
    // Host 1 drips its headers, host 2 trickles its five bytes, host 3 never ends its body.
    const testsupport::FixtureServer hosts(
        testsupport::testHostsAnswering({"/bytes/5?drip=200", "/trickle/5?every=3000", "/endless"}));
    std::vector<std::string> overrides = kNoDisplay;
    overrides.push_back("http_proxy=http://" + hosts.address());
    overrides.push_back("FENNICK_CONNECTION_TEST_SECONDS=1");
    const ProgramRun run = site.run({"--quiet", site.catalogue().string()}, overrides);

    EXPECT_EQ(run.exitCode, 2) << run.output;
    const auto& urls = testsupport::connectionTestUrls();
    for (const std::string& url : {urls[0], urls[1]})
        EXPECT_TRUE(contains(run.output, "Fennick: " + url +
                                             ": no complete answer within 1000 ms; the test host counts as "
                                             "failed\n"))
            << run.output;
    const std::string summary = "Fennick: the connection test failed; " + urls[0] +
                                ": InternetOpenUrl: The operation timed out.; " + urls[1] +
                                ": InternetReadFile: The operation timed out.; " + urls[2] +
                                ": the test file is not 5 bytes long\n";
    EXPECT_TRUE(contains(run.output, summary)) << run.output;
    EXPECT_TRUE(site.installed().empty());
    EXPECT_EQ(site.traceLines().back(), "ExitInstance\t\t2");
}

TEST(FennickQuietOnATerminal, ShowsThePercentageOfEachFileOnItsOwnLine) {
    DemoSite site;
    const ProgramRun run = site.runOnTerminal({"--quiet", site.catalogue().string()}, kNoDisplay);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // The terminal turns each line feed into CR LF; a percentage line is rewritten after a CR.
    EXPECT_TRUE(contains(run.output, "\rFennick: 0% of 3.00 MiB\x1b[K")) << run.output;
    EXPECT_TRUE(contains(run.output, "\rFennick: 100% of 3.00 MiB\x1b[K\r\n")) << run.output;
    EXPECT_TRUE(contains(run.output, "\r\nFennick: Installing Zentrova Sample Data...\r\n")) << run.output;
}

TEST(FennickWithoutDisplay, SaysSoInOneLineAndEndsWithOne) {
    struct Case {
        const char* name;
        std::vector<std::string> overrides;
        std::string reason;
    } const cases[] = {
        {"none named", kNoDisplay, "no display is named (DISPLAY and WAYLAND_DISPLAY are not set)"},
        {"named but not there",
         {"WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "DISPLAY=:7391"},
         "could not connect to display :7391"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DemoSite site;
        const ProgramRun run = site.run({site.catalogue().string()}, c.overrides);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.output,
                  "Fennick: cannot open a display: " + c.reason + "; set DISPLAY or use --quiet\n");
        EXPECT_EQ(site.traceLines(), std::vector<std::string>{"ExitInstance\t\t1"});
        EXPECT_TRUE(site.installed().empty());
        EXPECT_TRUE(site.server().requests().empty()) << "not even the connection test";
    }
}

TEST(FennickCommandLine, EveryWordAfterTheSwitchBelongsToTheCataloguePath) {
    // Words the window toolkit takes for options of its own, and a path that starts with "--".
    struct Case {
        const char* name;
        std::string catalogueName;
        std::vector<std::string> arguments; // after the switch; "{root}" for the demo folder
    } const cases[] = {
        {"style option", "demo -style fusion", {"{root}/demo", "-style", "fusion"}},
        {"session option", "demo x -session y", {"{root}/demo", "x", "-session", "y"}},
        {"path after --", "--demo.xml", {"--", "--demo.xml"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DemoSite site;
        const fs::path root = site.catalogue().parent_path();
        // Only the named catalogue exists: the fallback to Prerequisites.xml would find nothing.
        fs::rename(site.catalogue(), root / c.catalogueName);
        std::vector<std::string> arguments{"--quiet"};
        for (const std::string& a : c.arguments)
            arguments.push_back(a.rfind("{root}", 0) == 0 ? root.string() + a.substr(6) : a);
        const ProgramRun run = site.run(arguments, kNoDisplay);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(site.installed().size(), 2u);
    }
}

TEST(FennickCommandLine, ProxyModeWithoutAPersonSaysSoAndEndsWithOne) {
    DemoSite site;
    const ProgramRun run = site.run({"--quiet", "/proxy"}, kNoDisplay);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(contains(run.output, "Fennick: the proxy settings are entered in their dialog"))
        << run.output;
    EXPECT_TRUE(site.server().requests().empty()) << "no connection test, no installation";
    EXPECT_TRUE(site.installed().empty());
}
