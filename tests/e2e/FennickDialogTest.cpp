// The real Fennick program in real windows on a virtual display, answered with keystrokes the way
// a person answers them.
#include "BusyFennick.h"
#include "ChildProcess.h"
#include "ConnectionTestHosts.h"
#include "FennickSite.h"
#include "TinyProxy.h"

#include "net/ProxySettings.h"
#include "platform/base/WideString.h"
#include "platform/crypt/FileDigest.h"

#include "VirtualDisplay.h"
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <unistd.h>

#include <gtest/gtest.h>

using e2e::BusyFennick;
using e2e::FennickSite;
using testsupport::ChildProcess;
using testsupport::ScopedEnv;
using testsupport::VirtualDisplay;

namespace {

// Runs Fennick on the display in the site's environment until the test has answered it.
class RunningFennick {
public:
    // withErrors: the program's standard error comes through outputLines as well.
    RunningFennick(const FennickSite& site, const VirtualDisplay& display, std::vector<std::string> arguments,
                   const std::vector<std::string>& extraEnvironment = {}, bool withErrors = false) {
        // The variables are set in the test's own process and inherited by the program. Extra
        // entries come after the site's, so they win where both name the same variable.
        auto environment = site.environment();
        environment.insert(environment.end(), extraEnvironment.begin(), extraEnvironment.end());
        for (const auto& entry : environment) {
            // Splits at the first "=", so a value may contain more of them; each entry needs at
            // least one.
            const auto eq = entry.find('=');
            m_env.push_back(std::make_unique<ScopedEnv>(entry.substr(0, eq), entry.substr(eq + 1)));
        }
        // Set after the other entries, so that the program opens real X11 windows on this display
        // whatever platform the site's environment names.
        m_env.push_back(std::make_unique<ScopedEnv>("QT_QPA_PLATFORM", "xcb"));
        m_env.push_back(std::make_unique<ScopedEnv>("DISPLAY", display.name()));
        arguments.insert(arguments.begin(), FENNICK_BIN);
        // Goes in front of the program's path, which sh -c then takes as $0 and the arguments as
        // $@. exec replaces the shell, so process id, signals and exit status are the program's
        // own.
        if (withErrors)
            arguments.insert(arguments.begin(), {"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>&1"});
        // Started last, because a process gets its environment when it starts and would miss later
        // changes.
        m_process = std::make_unique<ChildProcess>(arguments);
    }

    int exitCode() { return m_process->wait(std::chrono::seconds(30)); }

    // What the program wrote, line by line, once it has ended.
    std::vector<std::string> outputLines() {
        // Reading stops at the first line that does not come within 200 ms, or after 1000 lines.
        // Call exitCode() first, or a pause in a running program passes for the end of its output.
        std::vector<std::string> lines;
        try {
            for (int i = 0; i < 1000; ++i)
                lines.push_back(m_process->readLine(std::chrono::milliseconds(200)));
        } catch (const std::exception&) {
            // No more lines.
        }
        return lines;
    }

    // The lines of its output that start with "Fennick: " (with withErrors: its diagnostics).
    std::vector<std::string> diagnostics() {
        std::string output;
        for (const auto& line : outputLines())
            output += line + "\n";
        return e2e::diagnosticLines(output);
    }

private:
    // Declared before m_process, so it is destroyed after it: the old environment returns only
    // when the process object is gone.
    std::vector<std::unique_ptr<ScopedEnv>> m_env;
    std::unique_ptr<ChildProcess> m_process;
};

// All three hosts of the connection test give the same answer, so none of them can make the test
// succeed.
testsupport::FixtureOptions testHostsAnswer(const std::string& path) {
    return testsupport::testHostsAnswering({path, path, path});
}

} // namespace

// A 404 is a failure but no demand for proxy credentials, so the run shows its message and ends
// without the proxy dialog or the main dialog. Its exit status is still 0.
TEST(FennickDialogs, FailedConnectionTestWithoutProxyDemandEndsWithZeroAfterItsMessage) {
    VirtualDisplay display;
    FennickSite site({{"Runtime", "runtime", 0}}, testHostsAnswer("/status/404"));
    RunningFennick fennick(site, display, {site.catalogue().string()}, {}, true);

    const std::string message = display.waitForWindow("Tarvena Fennick");
    // An empty name means that the window did not come; going on would send keys to nothing.
    ASSERT_FALSE(message.empty()) << "the failure message appears";
    display.pressKeys(message, {"Return"});
    EXPECT_EQ(fennick.exitCode(), 0);
    const auto& urls = testsupport::connectionTestUrls();
    // One line holds all three failures, in the order of connectionTestUrls().
    EXPECT_EQ(fennick.diagnostics(), std::vector<std::string>{"Fennick: the connection test failed; " +
                                                              urls[0] + ": HttpQueryInfo: HTTP Status 404; " +
                                                              urls[1] + ": HttpQueryInfo: HTTP Status 404; " +
                                                              urls[2] + ": HttpQueryInfo: HTTP Status 404"});

    const auto trace = site.traceLines();
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.back(), "ExitInstance\t\t0");
    for (const auto& line : trace)
        EXPECT_EQ(line.find("CMainDlg"), std::string::npos) << "no main dialog: " << line;
    EXPECT_TRUE(site.installerRuns().empty());
}

// The second argument contains "/proxy" only as part of a path, and no catalogue is given, yet the
// proxy dialog must open and nothing else may happen.
TEST(FennickDialogs, ProxySwitchAnywhereRunsOnlyTheProxyDialog) {
    VirtualDisplay display;
    FennickSite site({{"Runtime", "runtime", 0}});
    // "/proxy" inside a longer argument still selects proxy mode; the rest is ignored.
    RunningFennick fennick(site, display, {"--setup", "/tmp/x/proxyfoo"});

    const std::string dialog = display.waitForWindow("Proxy Configuration");
    ASSERT_FALSE(dialog.empty()) << "the proxy dialog appears";
    display.pressKeys(dialog, {"Escape"});
    EXPECT_EQ(fennick.exitCode(), 0);
    EXPECT_TRUE(site.server().requests().empty()) << "no connection test, no main dialog";
    // The whole trace is compared, so a line from any other step would fail the test.
    EXPECT_EQ(site.traceLines(), std::vector<std::string>{"ExitInstance\t\t0"});
}

namespace {

// Fills in the proxy dialog from its first control (the "use proxy" box) and presses OK.
void enterProxySettings(const VirtualDisplay& display, const std::string& dialog, const std::string& address,
                        const std::string& user, const std::string& password) {
    // The keys follow the dialog's tab order: box, address, credentials box, user, password. Space
    // toggles a box, so both must start unticked; with settings already stored this would switch
    // them off.
    display.pressKeys(dialog, {"space", "Tab"});
    display.typeText(dialog, address);
    display.pressKeys(dialog, {"Tab", "space", "Tab"});
    display.typeText(dialog, user);
    display.pressKeys(dialog, {"Tab"});
    display.typeText(dialog, password);
    display.pressKeys(dialog, {"Return"});
}

std::string machineHive(const FennickSite& site) {
    return testsupport::readFileBytes(site.machineFolder() / "machine.reg");
}

// The proxy settings the program stored, read back the way the program reads them.
ProxySettings storedSettings(const FennickSite& site) {
    // Points this process at the site's machine folder while Load() reads, and puts the variable
    // back on return.
    ScopedEnv machine("FENNICK_MACHINE_DIR", site.machineFolder().string());
    ProxySettings settings;
    settings.Load();
    return settings;
}

// The password in the clear, as the hive file would show its characters.
bool hiveShowsInTheClear(const std::string& hive, const std::string& password) {
    // A hive file may hold text as the hex bytes of UTF-16, low byte first: "s3" becomes
    // "73,00,33,00". The zero high byte limits this to ASCII passwords.
    std::string utf16Hex;
    char byte[8];
    for (unsigned char c : password) {
        // Each character gives six characters and the terminating zero, which fits the eight
        // bytes; unsigned char keeps the value within two hex digits.
        std::snprintf(byte, sizeof byte, "%02x,00,", c);
        utf16Hex += byte;
    }
    // The last byte of a value has no comma after it, so the search text must not end in one. The
    // password must not be empty, or there is nothing to remove.
    utf16Hex.pop_back();
    return hive.find(password) != std::string::npos || hive.find(utf16Hex) != std::string::npos;
}

} // namespace

// Covers the whole way: the demand from the gate, the message, the dialog, then an installation
// through the proxy the user entered, whose settings must also be stored.
TEST(FennickDialogs, ProxyDemandAtStartLeadsThroughTheProxyDialogToTheInstallation) {
    VirtualDisplay display;
    FennickSite site({{"Runtime", "runtime", 0}});
    // The way out of this machine demands credentials that nobody has configured; the proxy the user
    // names reaches the site and the test hosts.
    testsupport::FixtureServer gate({.proxyAuth = "nobody:knows"});
    // Accepts the same user and password that are typed into the dialog below.
    testsupport::TinyProxy proxy("corp", "s3cret", site.server().address());
    RunningFennick fennick(site, display, {site.catalogue().string()},
                           {"http_proxy=http://" + gate.address()});

    // The failed test has its message first, then the dialog asks for the proxy.
    const std::string message = display.waitForWindow("Tarvena Fennick");
    ASSERT_FALSE(message.empty());
    display.pressKeys(message, {"Return"});
    const std::string dialog = display.waitForWindow("Proxy Configuration");
    ASSERT_FALSE(dialog.empty()) << "the proxy dialog appears after the proxy demand";
    // No restart follows: the same process has to take up these settings and go on to the
    // installation.
    enterProxySettings(display, dialog, proxy.address(), "corp", "s3cret");

    EXPECT_EQ(fennick.exitCode(), 0);
    EXPECT_EQ(site.installerRuns().size(), 1u) << "the main dialog ran through the proxy";
    const ProxySettings stored = storedSettings(site);
    EXPECT_TRUE(stored.m_bUseProxy);
    // Stored strings are UTF-16, so the address is converted before the comparison.
    EXPECT_EQ(stored.m_strAddress, platform::toWide(proxy.address()));
    EXPECT_EQ(stored.m_strPassword, u"s3cret");
    EXPECT_FALSE(hiveShowsInTheClear(machineHive(site), "s3cret"))
        << "the password is never stored in the clear";
}

// The same entries as in the test before, but made in proxy mode: they are stored and the program
// ends without installing.
TEST(FennickDialogs, ProxyModeStoresWhatTheUserEnters) {
    VirtualDisplay display;
    FennickSite site({{"Runtime", "runtime", 0}});
    testsupport::TinyProxy proxy("corp", "s3cret", site.server().address());
    RunningFennick fennick(site, display, {"/proxy"});

    const std::string dialog = display.waitForWindow("Proxy Configuration");
    ASSERT_FALSE(dialog.empty());
    enterProxySettings(display, dialog, proxy.address(), "corp", "s3cret");
    EXPECT_EQ(fennick.exitCode(), 0);

    const ProxySettings stored = storedSettings(site);
    EXPECT_TRUE(stored.m_bUseProxy);
    EXPECT_EQ(stored.m_strAddress, platform::toWide(proxy.address()));
    EXPECT_TRUE(stored.m_bUseCredentials);
    EXPECT_EQ(stored.m_strUserName, u"corp");
    EXPECT_EQ(stored.m_strPassword, u"s3cret");
    const std::string hive = machineHive(site);
    // Without this check a password that was not stored at all would also pass the next one.
    EXPECT_NE(hive.find("\"Password\"=hex:"), std::string::npos) << "stored in its protected form";
    EXPECT_FALSE(hiveShowsInTheClear(hive, "s3cret"));
    EXPECT_TRUE(site.installerRuns().empty()) << "proxy mode installs nothing";
}

// Takes the same way to the proxy dialog, then leaves it with Escape: exit status 0, no
// installation and no stored settings.
TEST(FennickDialogs, ProxyDialogLeftWithoutOkEndsWithZero) {
    VirtualDisplay display;
    FennickSite site({{"Runtime", "runtime", 0}});
    testsupport::FixtureServer gate({.proxyAuth = "nobody:knows"});
    RunningFennick fennick(site, display, {site.catalogue().string()},
                           {"http_proxy=http://" + gate.address()});

    const std::string message = display.waitForWindow("Tarvena Fennick");
    ASSERT_FALSE(message.empty());
    display.pressKeys(message, {"Return"});
    const std::string dialog = display.waitForWindow("Proxy Configuration");
    ASSERT_FALSE(dialog.empty());
    display.pressKeys(dialog, {"Escape"});
    EXPECT_EQ(fennick.exitCode(), 0);
    EXPECT_TRUE(site.installerRuns().empty());
    // Looks for the value's name in the file itself, because Load() alone could not tell a stored
    // "no" from a missing value.
    EXPECT_EQ(machineHive(site).find("UseProxy"), std::string::npos) << "nothing stored";
    EXPECT_FALSE(storedSettings(site).m_bUseProxy);
}

// Three runs meet the first one in turn: a second installation is turned away, proxy mode is let
// through, and after the first is killed a new installation succeeds.
TEST(FennickDialogs, ASecondRunOfTheUserIsToldAndEndsWithOneProxyModeIsNot) {
    VirtualDisplay display;
    // The slow answer for busy.xml holds the first run in its download while the others start.
    FennickSite site({{"Runtime", "runtime", 0}}, BusyFennick::slowly("/files/busy.xml"));
    BusyFennick busy(site, "/files/busy.xml");
    // Without this wait the second run could start first and become the one that goes on.
    ASSERT_TRUE(BusyFennick::asked(site, "/files/busy.xml")) << "the first run is under way";

    {
        // The block ends this run and takes back its environment before proxy mode starts.
        RunningFennick second(site, display, {site.catalogue().string()}, {}, true);
        const std::string message = display.waitForWindow("Tarvena Fennick");
        ASSERT_FALSE(message.empty()) << "the second run tells the user";
        display.pressKeys(message, {"Return"});
        EXPECT_EQ(second.exitCode(), 1);
        // The extra parentheses keep the preprocessor from splitting the list at its commas into
        // several macro arguments.
        EXPECT_EQ(
            second.diagnostics(),
            (std::vector<std::string>{"Fennick: another installation of this user is running; this one ends",
                                      "Fennick: the run ended with exit status 1; its trace is " +
                                          (site.tempFolder() / "Fennick.log").string()}));
    }
    EXPECT_FALSE(BusyFennick::asked(site, "/files/runtime.xml")) << "the second run installed nothing";
    EXPECT_TRUE(site.installerRuns().empty());

    {
        RunningFennick proxyMode(site, display, {"/proxy"});
        const std::string dialog = display.waitForWindow("Proxy Configuration");
        ASSERT_FALSE(dialog.empty()) << "proxy mode runs beside an installation";
        display.pressKeys(dialog, {"Escape"});
        EXPECT_EQ(proxyMode.exitCode(), 0);
    }
    // Shows that both runs above really took place beside a living installation.
    EXPECT_TRUE(busy.process().running()) << "the first run went on meanwhile";

    // A run that is killed leaves its lock file behind, but not the lock.
    ::kill(busy.process().pid(), SIGKILL);
    busy.process().stop();
    // The folder still holds something, so the success of the next run shows that a file left
    // behind does not block it.
    EXPECT_FALSE(std::filesystem::is_empty(site.runtimeFolder()));
    EXPECT_EQ(site.run({site.catalogue().string()}), 0);
    EXPECT_EQ(site.installerRuns().size(), 1u);
}

namespace {

enum class UnsafeFolder { Link, OpenToOthers, OtherOwner };

// One way in which the temporary folder can be unfit, with the words the program must use for it.
struct UnsafeFolderCase {
    const char* name;
    UnsafeFolder kind;
    // Only the beginning of the wording: the test compares it as a prefix, and the line may go on
    // after it.
    const char* problem; // as the stderr line words it

    friend void PrintTo(const UnsafeFolderCase& c, std::ostream* os) { *os << c.name; }
};

class FennickUnsafeTempFolder : public testing::TestWithParam<UnsafeFolderCase> {};

} // namespace

// Prepares the folder before the program starts, answers the message, then checks that the run
// ended with 1, named the folder once, contacted no server and left no trace file there.
TEST_P(FennickUnsafeTempFolder, StopsBeforeTheConnectionTestAndWritesNothingThere) {
    namespace fs = std::filesystem;
    const UnsafeFolderCase& c = GetParam();
    VirtualDisplay display;
    FennickSite site({{"Runtime", "runtime", 0}});
    const fs::path folder = site.tempFolder();
    const fs::path elsewhere = folder.parent_path() / "elsewhere";
    // Each case spoils one property only. The link's target, for example, is open to its owner
    // alone, so the complaint can only be about the link.
    switch (c.kind) {
    case UnsafeFolder::Link:
        fs::create_directory(elsewhere);
        fs::permissions(elsewhere, fs::perms::owner_all);
        fs::create_directory_symlink(elsewhere, folder);
        break;
    case UnsafeFolder::OpenToOthers:
        fs::create_directory(folder);
        // Set separately, because the umask can take rights away from a folder when it is created.
        fs::permissions(folder, fs::perms::all);
        break;
    case UnsafeFolder::OtherOwner:
        fs::create_directory(folder);
        fs::permissions(folder, fs::perms::owner_all);
        // Giving a folder away normally takes root, so other users skip this case. The id has to
        // agree with "belongs to user 65534" in the table.
        if (::chown(folder.c_str(), 65534, 65534) != 0)
            GTEST_SKIP() << "giving a folder away needs the rights to do so";
        break;
    }
    RunningFennick fennick(site, display, {site.catalogue().string()}, {}, true);

    const std::string message = display.waitForWindow("Tarvena Fennick");
    ASSERT_FALSE(message.empty()) << "the message appears";
    display.pressKeys(message, {"Return"});
    EXPECT_EQ(fennick.exitCode(), 1);

    const auto lines = fennick.outputLines();
    const std::string expected = "Fennick: the temporary folder " + folder.string() + "/ " + c.problem;
    // rfind with position 0 matches only at the start of a line, so it is a prefix test. Exactly
    // one line may match, so a repeated complaint fails too.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [&](const std::string& line) { return line.rfind(expected, 0) == 0; }),
              1)
        << "one line names the folder and what is wrong with it";
    EXPECT_TRUE(site.server().requests().empty()) << "no connection test, no download";
    EXPECT_TRUE(site.installerRuns().empty());
    // Through the link the trace would land in the other folder, so that one has to be completely
    // empty; otherwise a look for the trace file is enough.
    if (c.kind == UnsafeFolder::Link)
        EXPECT_TRUE(fs::is_empty(elsewhere)) << "nothing written through the link, the trace neither";
    else
        EXPECT_FALSE(fs::exists(folder / "Fennick.log"));
}

INSTANTIATE_TEST_SUITE_P(Cases, FennickUnsafeTempFolder,
                         testing::Values(UnsafeFolderCase{"Link", UnsafeFolder::Link, "is a symbolic link"},
                                         UnsafeFolderCase{"OpenToOthers", UnsafeFolder::OpenToOthers,
                                                          "is open to group or others"},
                                         UnsafeFolderCase{"OtherOwner", UnsafeFolder::OtherOwner,
                                                          "belongs to user 65534"}),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

// In the hex form that the sha256 attribute and the program's messages use.
std::string digestOf(const std::string& bytes) {
    platform::Sha256 digest;
    digest.update(bytes.data(), bytes.size());
    return digest.hex();
}

} // namespace

// The digest has to be that of the whole file, put together from two transfers; plain.bin beside
// it comes in one piece.
TEST(FennickDigests, AMatchingFileInstallsAlsoWhenItsDownloadWasCutAndResumed) {
    constexpr std::size_t kSize = 3 << 20;
    testsupport::FixtureOptions options;
    // The file has 3145728 bytes; the server cuts the first transfer at 1048576 and, because of
    // times=1, lets the second finish. The ETag lets the client see that it resumes the same file.
    options.routes = {
        {"/files/cut.bin", "/bytes/" + std::to_string(kSize) + "?cut=1048576&times=1&validator=etag"}};
    FennickSite site({{"Fonts",
                       "fonts",
                       0,
                       false,
                       {{"cut.bin", "sha256=\"" + digestOf(testsupport::fixtureBytes(0, kSize)) + "\""},
                        {"plain.bin", "sha256=\"" + digestOf("plain.bin\n") + "\""}}}},
                     options);
    // The short pause before the retry keeps the test fast.
    ASSERT_EQ(site.run({site.catalogue().string()}, {"FENNICK_RETRY_PAUSE_SECONDS=0.01"}), 0)
        << site.output();
    EXPECT_EQ(site.installerRuns().size(), 1u);
    EXPECT_EQ(site.server().requestsFor(site.server().url("/files/cut.bin")), 2u) << "cut once, then resumed";
    // A digest complaint would contain this word, so its absence means that both files were
    // accepted.
    EXPECT_EQ(site.output().find("SHA-256"), std::string::npos) << site.output();
}

struct DigestFailureCase {
    const char* name;
    std::string attribute;  // of the extra file tool.bin
    // The table is built before any server runs, so the address can only be filled in by the test.
    std::string stderrLine; // {BASE} standing for the base address

    friend void PrintTo(const DigestFailureCase& c, std::ostream* os) { *os << c.name; }
};

class FennickDigestFailure : public testing::TestWithParam<DigestFailureCase> {};

// Both rows must end alike: a message, exit status 1, one exact line on standard error, no
// installer run and no file left over.
TEST_P(FennickDigestFailure, FailsItsComponentWithTheDownloadMessageAndAStderrLine) {
    const DigestFailureCase& c = GetParam();
    VirtualDisplay display;
    FennickSite site({{"Fonts", "fonts", 0, false, {{"tool.bin", c.attribute}}}});
    RunningFennick fennick(site, display, {site.catalogue().string()}, {}, true);

    // The message comes over the main window, which has the same title.
    const std::string message = display.waitForLatestWindow("Tarvena Fennick", 2);
    ASSERT_FALSE(message.empty()) << "the message appears";
    display.pressKeys(message, {"Return"});
    EXPECT_EQ(fennick.exitCode(), 1);

    const auto lines = fennick.outputLines();
    std::string line = c.stderrLine;
    // 6 is the length of "{BASE}". Each row must contain it, since replace throws when find has
    // found nothing.
    line.replace(line.find("{BASE}"), 6, site.server().url("/files/"));
    // Compares whole lines, so the wording has to match to the end.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), line), 1) << line;
    EXPECT_TRUE(site.installerRuns().empty());
    EXPECT_EQ(site.leftoverFiles(), std::vector<std::string>{});
}

// The first row has a well-formed digest that is not the one of "tool.bin\n", so the file is
// refused once its digest is known. The second is no digest at all, so already the description
// fonts.xml fails to load and the line names that file.
INSTANTIATE_TEST_SUITE_P(
    Cases, FennickDigestFailure,
    testing::Values(
        DigestFailureCase{"OtherDigest", "sha256=\"" + std::string(64, 'f') + "\"",
                          "Fennick: {BASE}tool.bin: the SHA-256 digest is " + digestOf("tool.bin\n") +
                              ", not the expected " + std::string(64, 'f') + "; the file is refused"},
        DigestFailureCase{
            "MalformedDigest", "sha256=\"tool\"",
            "Fennick: download of {BASE}fonts.xml failed: the description does not load: file \"tool.bin\": "
            "sha256 \"tool\" is not 64 hexadecimal digits"}),
    [](const auto& info) { return std::string(info.param.name); });
