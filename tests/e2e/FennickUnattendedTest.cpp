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

// Quiet runs get no display at all; Passive runs get a virtual display of their own, so their
// windows really open.
enum class Mode { Quiet, Passive };
// How the connection test fares. Site leaves the demo site's own environment in place. Unreachable
// names a proxy on a loopback port that refuses connections. ProxyDemand names a proxy that asks
// for credentials the run is not given.
enum class Route { Site, Unreachable, ProxyDemand };

// A trace line holds its fields between tabs: the function, the title, the text. The title is also
// cut out of such a line to find the message on stderr.
const char* const kRebootMessage = "ShowMessage\tInstallation Error\tThe component requires a reboot of the "
                                   "system.  The installation will be terminated.";
// Stops after the title, because the text that follows depends on how the connection failed.
// Expected messages are therefore compared as prefixes.
const char* const kConnectionMessage = "ShowMessage\tConnection Test Failed\t";

// One outcome of a demo run, checked in both modes. The exit statuses in the table are 0 for
// success, 1 for a failed installer, 2 for a failed connection test and 3 for a reboot.
struct DemoCase {
    const char* name;
    // An installer missing from the map keeps its normal ending. A process status has only 8 bits,
    // so "exit 1603" arrives as 1603 - 6 * 256 = 67, 3010 as 194 and 1641 as 105; these are the
    // numbers in the told texts.
    std::map<std::string, std::string> endings; // installer key -> last line of its script
    Route route;
    int exitStatus;
    // Ends with the component that stopped the run: when the fonts installer fails or asks for a
    // reboot, the sample data must not be installed any more.
    std::vector<std::string> installed; // components whose installers ran, in order
    std::vector<std::string> messages;  // the ShowMessage trace lines (a connection failure by its start)
    // Empty when the case expects no particular line. The flag file's path differs per site, so a
    // static table can hold only a placeholder for it.
    std::string told;                   // the end of a line on stderr ({FLAG}: the reboot flag file)

    // GoogleTest finds this by argument-dependent lookup and prints the case's name in failure
    // reports instead of the bytes of the struct.
    friend void PrintTo(const DemoCase& c, std::ostream* os) { *os << c.name; }
};

void PrintTo(Mode mode, std::ostream* os) {
    *os << (mode == Mode::Quiet ? "--quiet" : "--passive");
}

// The installer's status line names the status of its process and what it counts as.
const DemoCase kCases[] = {
    {"Success", {}, Route::Site, 0, {"Zentrova Fonts 2.1", "Zentrova Sample Data"}, {}, ""},
    {"FailingInstaller",
     {{"fonts", "exit 1603"}},
     Route::Site,
     1,
     {"Zentrova Fonts 2.1"},
     {},
     "fonts-setup.sh, ended with status 67\n"},
    {"RebootRequired",
     {{"fonts", "exit 3010"}},
     Route::Site,
     3,
     {"Zentrova Fonts 2.1"},
     {kRebootMessage},
     "fonts-setup.sh, ended with status 194 (counted as 3010: reboot required)\n"},
    {"RebootStarted",
     {{"data", "exit 1641"}},
     Route::Site,
     3,
     {"Zentrova Fonts 2.1", "Zentrova Sample Data"},
     {kRebootMessage},
     "data-setup.sh, ended with status 105 (counted as 1641: reboot started)\n"},
    {"RebootFlagFile",
     {{"fonts", "touch \"$FENNICK_REBOOT_REQUIRED_FILE\"; exit 0"}},
     Route::Site,
     3,
     {"Zentrova Fonts 2.1"},
     {kRebootMessage},
     "fonts-setup.sh, ended with status 0 and asked for a reboot ({FLAG})\n"},
    {"UnreachableSite", {}, Route::Unreachable, 2, {}, {kConnectionMessage}, ""},
    {"ProxyDemand", {}, Route::ProxyDemand, 2, {}, {kConnectionMessage}, ""},
};

// What each installer must have been started with. The test looks names up with at(), so a
// component added to an installed list without an entry here throws instead of comparing with an
// empty text.
const std::map<std::string, std::string> kParameters = {
    {"Zentrova Fonts 2.1", "/quiet /target:Zentrova Fonts"}, {"Zentrova Sample Data", "sample-data.bin"}};

// Keeps the order of the lines. rfind with position 0 can match only at the very beginning, so a
// start that occurs later in a line does not count.
std::vector<std::string> linesWith(const std::vector<std::string>& lines, const std::string& start) {
    std::vector<std::string> found;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(found),
                 [&](const std::string& line) { return line.rfind(start, 0) == 0; });
    return found;
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The mode and the case are combined, so every outcome has to hold both with and without a window.
class UnattendedDemoRun : public testing::TestWithParam<std::tuple<Mode, DemoCase>> {};

} // namespace

// Starts Fennick on the demo site, lets it finish without any input, then compares four accounts
// of the same run: the exit status, the installers' records, the trace and stderr.
TEST_P(UnattendedDemoRun, EndsByItselfWithTheStatusOfWhatHappened) {
    const auto& [mode, c] = GetParam();
    DemoSite site(c.endings);

    // A bare name in the overrides removes that variable and NAME=value sets it. Starting from
    // kNoDisplay keeps the display of the machine that runs the tests out of the run.
    std::vector<std::string> overrides = kNoDisplay;
    // Declared outside the branch so that the proxy lives until the run is over. The same holds
    // for the display below; both are destroyed after the future, whose destructor waits for the
    // run.
    std::unique_ptr<testsupport::FixtureServer> gate;
    if (c.route == Route::Unreachable)
        overrides.push_back("http_proxy=http://127.0.0.1:" +
                            std::to_string(testsupport::refusingLoopbackPort()));
    if (c.route == Route::ProxyDemand) {
        // The proxy answers, but wants a user and password that the http_proxy address does not
        // carry. This gives a connection failure of another kind than a refused port.
        gate = std::make_unique<testsupport::FixtureServer>(
            testsupport::FixtureOptions{.proxyAuth = "nobody:knows"});
        overrides.push_back("http_proxy=http://" + gate->address());
    }
    std::unique_ptr<testsupport::VirtualDisplay> display;
    if (mode == Mode::Passive) {
        display = std::make_unique<testsupport::VirtualDisplay>();
        // Comes after the bare DISPLAY of kNoDisplay, so the later entry has to win.
        // WAYLAND_DISPLAY and QT_QPA_PLATFORM stay removed, which leaves the toolkit only this
        // display.
        overrides.push_back("DISPLAY=" + display->name());
    }

    const std::string modeWord = mode == Mode::Quiet ? "--quiet" : "--passive";
    // site.run blocks until Fennick ends, so it runs on another thread while this one watches for
    // the window. The lambda holds references: site, modeWord and overrides must stay unchanged
    // until running.get() returns.
    auto running = std::async(std::launch::async, [&] {
        return site.run({modeWord, site.catalogue().string()}, overrides);
    });
    // The other routes end at the connection test, before the main dialog begins, so waiting for
    // its window there would be in vain.
    if (display && c.route == Route::Site) {
        EXPECT_FALSE(display->waitForWindow("Zentrova Demo Setup").empty())
            << "the main window shows the run";
    }
    const ProgramRun run = running.get();

    EXPECT_EQ(run.exitCode, c.exitStatus) << run.output;
    std::vector<std::string> expectedRecords;
    // The records must match in order and number, so a skipped, repeated or swapped installer
    // fails the comparison. The folder is made canonical because the text is compared and a
    // symbolic link in the path would make it differ.
    for (const std::string& name : c.installed)
        expectedRecords.push_back(name + " installed (parameters: " + kParameters.at(name) +
                                  "; folder: " + fs::canonical(site.tempFolder()).string() + ")");
    EXPECT_EQ(site.installed(), expectedRecords);

    const auto trace = site.traceLines();
    // Asserted, not just expected: back() on an empty vector is undefined. The same reason holds
    // for the size check before the indexed loop below.
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.back(), "ExitInstance\t\t" + std::to_string(c.exitStatus));
    // This prefix, tab included, is 12 characters long, and the check against stderr counts on it:
    // the title runs from position 12 to the next tab, which gives "Installation Error" for
    // kRebootMessage.
    const auto messages = linesWith(trace, "ShowMessage\t");
    ASSERT_EQ(messages.size(), c.messages.size());
    for (std::size_t i = 0; i < messages.size(); ++i)
        EXPECT_EQ(messages[i].rfind(c.messages[i], 0), 0u) << messages[i];
    // Step 4 is traced once per installer that ran, also for one that failed, while the main
    // dialog begins once on the Site route and not at all when the connection test fails.
    EXPECT_EQ(linesWith(trace, "CMainDlg::ProcessComponent\t(Step 4)").size(), c.installed.size());
    EXPECT_EQ(linesWith(trace, "CMainDlg::Begin").size(), c.route == Route::Site ? 1u : 0u);

    // Each message also goes to stderr; a quiet run adds a line per component and step.
    for (const std::string& message : messages)
        EXPECT_TRUE(contains(run.output, "Fennick: " + message.substr(12, message.find('\t', 12) - 12)))
            << run.output;
    // Zentrova Runtime 1.0 is in no installed list, not even for Success, yet a quiet run must
    // announce it once the connection test has passed.
    const bool stepsTold =
        contains(run.output, "Fennick: Initialising component \"Zentrova Runtime 1.0\"...\n");
    EXPECT_EQ(stepsTold, mode == Mode::Quiet && c.route == Route::Site) << run.output;
    for (const std::string& name : c.installed) {
        // The two lines are searched as one text, so nothing may stand between them. A percentage
        // line written to this redirected output would break the match.
        const bool told = contains(run.output, "Fennick: Downloading " + name + "...\nFennick: Installing " +
                                                   name + "...\n");
        EXPECT_EQ(told, mode == Mode::Quiet) << run.output;
    }
    EXPECT_FALSE(contains(run.output, "cannot open a display")) << run.output;
    EXPECT_FALSE(contains(run.output, "% of ")) << "percentages only on a terminal";
    // An empty text is found in any output, so the check would prove nothing for cases that expect
    // no line.
    if (!c.told.empty()) {
        const std::size_t flag = c.told.find("{FLAG}");
        // The 6 is the length of "{FLAG}". For RebootFlagFile the expected line then ends with the
        // real path of the flag file in parentheses.
        const std::string told = flag == std::string::npos
                                     ? c.told
                                     : std::string(c.told).replace(flag, 6, site.rebootFlag().string());
        EXPECT_TRUE(contains(run.output, told)) << run.output;
    }

    // A failed run ends by saying where its trace is: its last line on stderr.
    const std::string traceLine = "Fennick: the run ended with exit status " + std::to_string(c.exitStatus) +
                                  "; its trace is " + (site.tempFolder() / "Fennick.log").string() + "\n";
    // The last "Fennick: " starts the last diagnostic. Comparing from there shows that the trace
    // line comes after all others; the npos test comes first because compare throws for a position
    // beyond the end.
    const std::size_t last = run.output.rfind("Fennick: ");
    EXPECT_EQ(last != std::string::npos && run.output.compare(last, traceLine.size(), traceLine) == 0,
              c.exitStatus != 0)
        << run.output;
    // Complements the check above: a successful run must not mention its trace anywhere, not only
    // not at the end.
    EXPECT_EQ(contains(run.output, "its trace is"), c.exitStatus != 0) << run.output;
}

// Two modes times seven cases give 14 tests, with names such as QuietSuccess and
// PassiveRebootFlagFile. Case names must be unique and contain only letters and digits, as
// GoogleTest builds test names from them.
INSTANTIATE_TEST_SUITE_P(Demo, UnattendedDemoRun,
                         testing::Combine(testing::Values(Mode::Quiet, Mode::Passive),
                                          testing::ValuesIn(kCases)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param) == Mode::Quiet ? "Quiet"
                                                                                       : "Passive") +
                                    std::get<1>(info.param).name;
                         });

// A test host that answers slowly or without end must not hang an unattended run. The hosts are
// reached through http_proxy, so the run asks for the usual addresses and the fixture server
// answers in their place.
TEST(FennickQuietConnectionTest, GivesUpOnEachHostileTestHostAndEndsWithTwo) {
    DemoSite site;
    // Host 1 drips its headers, host 2 trickles its five bytes, host 3 never ends its body.
    const testsupport::FixtureServer hosts(
        testsupport::testHostsAnswering({"/bytes/5?drip=200", "/trickle/5?every=3000", "/endless"}));
    std::vector<std::string> overrides = kNoDisplay;
    overrides.push_back("http_proxy=http://" + hosts.address());
    // Sets the time limit for a complete answer to one second, which the expected lines report as
    // 1000 ms.
    overrides.push_back("FENNICK_CONNECTION_TEST_SECONDS=1");
    const ProgramRun run = site.run({"--quiet", site.catalogue().string()}, overrides);

    EXPECT_EQ(run.exitCode, 2) << run.output;
    const auto& urls = testsupport::connectionTestUrls();
    // Only the first two hosts run into the time limit. The third sends plenty of data and is
    // refused for its length, so no such line is expected for it.
    for (const std::string& url : {urls[0], urls[1]})
        EXPECT_TRUE(contains(run.output, "Fennick: " + url +
                                             ": no complete answer within 1000 ms; the test host counts as "
                                             "failed\n"))
            << run.output;
    // Each host fails at another stage: the first before its headers are complete, so in
    // InternetOpenUrl; the second while its body is read, so in InternetReadFile; the third by the
    // length check. The reasons stand in the order of the addresses.
    const std::string summary = "Fennick: the connection test failed; " + urls[0] +
                                ": InternetOpenUrl: The operation timed out.; " + urls[1] +
                                ": InternetReadFile: The operation timed out.; " + urls[2] +
                                ": the test file is not 5 bytes long\n";
    EXPECT_TRUE(contains(run.output, summary)) << run.output;
    EXPECT_TRUE(site.installed().empty());
    EXPECT_EQ(site.traceLines().back(), "ExitInstance\t\t2");
}

// A refused proxy port gives an error whose system text exists in both languages, so one run shows
// which outputs follow the locale and which do not.
TEST(FennickUnderAGermanLocale, WritesEnglishLinesWhileItsMessagesStayGerman) {
    DemoSite site;
    const ProgramRun run =
        site.run({"--quiet", site.catalogue().string()},
                 {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LC_ALL=de_DE.UTF-8",
                  "http_proxy=http://127.0.0.1:" + std::to_string(testsupport::refusingLoopbackPort())});
    EXPECT_EQ(run.exitCode, 2) << run.output;
    // The connection test's line names each address with the system's English text.
    const std::string first = testsupport::connectionTestUrls()[0];
    EXPECT_TRUE(
        contains(run.output, "Fennick: the connection test failed; " + first +
                                 ": InternetOpenUrl: A connection with the server could not be established."))
        << run.output;
    // Looks for the German text only directly after the address, because the same words are
    // expected in the message further down.
    EXPECT_FALSE(contains(run.output, first + ": InternetOpenUrl: Es konnte")) << run.output;
    // The message itself, in the window's place, keeps the user's language.
    EXPECT_TRUE(contains(run.output,
                         "Fennick: Verbindungstest fehlgeschlagen: InternetOpenUrl Es konnte keine "
                         "Verbindung mit dem Server hergestellt werden.\n"))
        << run.output;
    const auto messages = linesWith(site.traceLines(), "ShowMessage\t");
    ASSERT_EQ(messages.size(), 1u);
    // The trace has four spaces between the function and the text where stderr has one, so the two
    // outputs need their own expected strings.
    EXPECT_TRUE(contains(messages[0], "Verbindungstest fehlgeschlagen\tInternetOpenUrl    Es konnte keine"))
        << messages[0];
}

// Runs in a network namespace where only loopback exists. The run must recognise this state before
// it sends anything, instead of reporting three failed hosts.
TEST(FennickWithoutANetwork, SaysInWordsThatTheMachineIsOffline) {
    DemoSite site;
    // Without a proxy named either: a proxy would be the way out, as loopback is not.
    std::vector<std::string> overrides = kNoDisplay;
    // Bare names again, so these variables are removed; a proxy setting inherited from the test
    // machine would change the result.
    overrides.insert(overrides.end(), {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"});
    const ProgramRun run = site.runWithoutNetwork({"--quiet", site.catalogue().string()}, overrides);
    // An exit code of -1 means that the namespace could not be made, which says nothing about
    // Fennick, so the test is skipped and not failed.
    if (run.exitCode == -1)
        GTEST_SKIP() << "no network namespace can be made here: " << run.output;
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_TRUE(contains(run.output,
                         "Fennick: the connection test failed; " + testsupport::connectionTestUrls()[0] +
                             ": this machine is offline: no network interface other than loopback is up; "))
        << run.output;
    // The message keeps the window's text, which names the state; the line of the test says it in words.
    const std::size_t line = run.output.find("Fennick: the connection test failed");
    // Cuts out just the connection test's line. The whole output cannot be searched for the
    // constant's name, since the message line is required to contain it.
    const std::string told = run.output.substr(line, run.output.find('\n', line) - line);
    EXPECT_FALSE(contains(told, "INTERNET_CONNECTION_OFFLINE")) << told;
    EXPECT_TRUE(contains(run.output, "Fennick: Connection Test Failed: InternetGetConnectedState "
                                     "INTERNET_CONNECTION_OFFLINE\n"))
        << run.output;
    EXPECT_TRUE(site.server().requests().empty());
}

// The counterpart of the check in the demo runs that no percentage appears: here the output is a
// terminal.
TEST(FennickQuietOnATerminal, ShowsThePercentageOfEachFileOnItsOwnLine) {
    DemoSite site;
    const ProgramRun run = site.runOnTerminal({"--quiet", site.catalogue().string()}, kNoDisplay);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // The terminal turns each line feed into CR LF; a percentage line is rewritten after a CR.
    EXPECT_TRUE(contains(run.output, "\rFennick: 0% of 3.00 MiB\x1b[K")) << run.output;
    // "\x1b[K" erases the rest of the terminal line, so a shorter text leaves no remains of a
    // longer one. Only the final 100% is followed by a line break, which keeps it on screen and
    // lets the next message start on a fresh line.
    EXPECT_TRUE(contains(run.output, "\rFennick: 100% of 3.00 MiB\x1b[K\r\n")) << run.output;
    EXPECT_TRUE(contains(run.output, "\r\nFennick: Installing Zentrova Sample Data...\r\n")) << run.output;
}

// No --quiet here, so the run needs a window. The whole output is compared, so extra lines from
// the toolkit would fail the test too.
TEST(FennickWithoutDisplay, SaysSoInOneLineAndEndsWithOne) {
    struct Case {
        // The second case also removes WAYLAND_DISPLAY and QT_QPA_PLATFORM, so the named display
        // is the one that is tried and appears in the reason.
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
        EXPECT_EQ(
            run.output,
            "Fennick: cannot open a display: " + c.reason +
                "; set DISPLAY or use --quiet\nFennick: the run ended with exit status 1; its trace is " +
                (site.tempFolder() / "Fennick.log").string() + "\n");
        // The exit is the only thing traced: the run ends before any dialog, message or component
        // step.
        EXPECT_EQ(site.traceLines(), std::vector<std::string>{"ExitInstance\t\t1"});
        EXPECT_TRUE(site.installed().empty());
        EXPECT_TRUE(site.server().requests().empty()) << "not even the connection test";
    }
}

// The words are joined with single spaces into one path: "{root}/demo", "-style", "fusion" must
// open the file "demo -style fusion" in the demo folder.
TEST(FennickCommandLine, EveryWordAfterTheSwitchBelongsToTheCataloguePath) {
    // Words the window toolkit takes for options of its own, and a path that starts with "--".
    struct Case {
        const char* name;
        std::string catalogueName;
        // The third case has no "{root}": its path is relative and still has to be found in the
        // demo folder, and the first "--" is not part of it.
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
        // The placeholder is six characters long, so substr(6) keeps what follows it:
        // "{root}/demo" becomes the demo folder's path plus "/demo".
        for (const std::string& a : c.arguments)
            arguments.push_back(a.rfind("{root}", 0) == 0 ? root.string() + a.substr(6) : a);
        const ProgramRun run = site.run(arguments, kNoDisplay);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        // Both installers of the normal demo run: proof that the renamed catalogue was read, not
        // merely that the run ended well.
        EXPECT_EQ(site.installed().size(), 2u);
    }
}

TEST(FennickCommandLine, NoCatalogueAtAllNamesTheFileThatWasLookedFor) {
    // The message names Prerequisites.xml, for an empty command line too; stderr says where each file
    // was looked for and why it could not be read.
    DemoSite site;
    const fs::path root = site.catalogue().parent_path();
    fs::remove(site.catalogue());
    const std::string missing = (root / "missing.xml").string();
    // The first round gives no path at all, the second a path to a file that does not exist.
    for (const std::vector<std::string>& words :
         {std::vector<std::string>{}, std::vector<std::string>{missing}}) {
        std::vector<std::string> arguments{"--quiet"};
        arguments.insert(arguments.end(), words.begin(), words.end());
        const ProgramRun run = site.run(arguments, kNoDisplay);
        EXPECT_EQ(run.exitCode, 1) << run.output;
        // The message names what the user asked for, even though the fallback was also tried; only
        // without a path does it name Prerequisites.xml.
        const std::string named = words.empty() ? "Prerequisites.xml" : missing;
        const std::string fallback = words.empty()
                                         ? ""
                                         : "Fennick: the catalogue " + missing +
                                               " cannot be read: No such file or directory; reading "
                                               "Prerequisites.xml instead\n";
        // Everything from the first diagnostic up to the File Not Found message must match
        // exactly: one line without a path, two with one, where the named file comes before the
        // fallback.
        const std::size_t first = run.output.find("Fennick: ");
        EXPECT_EQ(run.output.substr(first, run.output.find("Fennick: File Not Found") - first),
                  fallback + "Fennick: the catalogue " + (root / "Prerequisites.xml").string() +
                      " cannot be read: No such file or directory\n");
        EXPECT_TRUE(contains(run.output, "Fennick: File Not Found: The file \"" + named +
                                             "\" could not be found. The installation will be terminated.\n"))
            << run.output;
        EXPECT_TRUE(site.installed().empty());
    }
}

TEST(FennickQuiet, ProgressLinesTakeTheBuiltInTextOfAKeyTheSectionLacks) {
    DemoSite site;
    std::string catalogue = testsupport::readFileBytes(site.catalogue());
    // The English section without the text of the first step of each component.
    const std::string english = "<language win=\"9\">";
    // The search for the key starts at this section, so the same key in another language's section
    // is left alone.
    const std::size_t section = catalogue.find(english);
    ASSERT_NE(section, std::string::npos);
    const std::size_t key = catalogue.find("<text id=\"L_INITIALISING_COMPONENT_0\">", section);
    ASSERT_NE(key, std::string::npos);
    // Removes the element from its opening tag to the end of "</text>", which is 7 characters
    // long. The rest of the catalogue stays intact, so only this one text is lacking.
    catalogue.erase(key, catalogue.find("</text>", key) + 7 - key);
    testsupport::writeFileBytes(site.catalogue(), catalogue);

    // The locale is fixed to English so that the section just shortened is the one in use,
    // whatever the test machine's language is.
    const ProgramRun run = site.run({"--quiet", site.catalogue().string()},
                                    {"LC_ALL=en_US.UTF-8", "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(contains(run.output, "Fennick: Initialising component \"Zentrova Runtime 1.0\"...\n"))
        << run.output;
    // A lookup that falls back to the key would print the bare identifier as a progress line; the
    // built-in text has to appear instead.
    EXPECT_FALSE(contains(run.output, "Fennick: L_INITIALISING_COMPONENT_0")) << run.output;
    EXPECT_TRUE(contains(run.output, "lacks the texts L_INITIALISING_COMPONENT_0"))
        << "the gap is still told";
}

// The proxy settings need a dialog, and --quiet rules dialogs out. The run must say so and end
// with 1 instead of waiting for input or going on to an installation.
TEST(FennickCommandLine, ProxyModeWithoutAPersonSaysSoAndEndsWithOne) {
    DemoSite site;
    const ProgramRun run = site.run({"--quiet", "/proxy"}, kNoDisplay);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(contains(run.output, "Fennick: the proxy settings are entered in their dialog"))
        << run.output;
    EXPECT_TRUE(site.server().requests().empty()) << "no connection test, no installation";
    EXPECT_TRUE(site.installed().empty());
}
