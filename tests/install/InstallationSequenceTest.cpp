// Whole components through the main dialog: descriptions, conditions, files and signed installers
// from the fixture server, the installer's exit code judged, the messages shown, and the
// temporary folder left empty in every case.
#include "ComponentSite.h"
#include "ObservedMainDlg.h"
#include "RecordingProgram.h"

#include "platform/base/WideString.h"
#include "platform/crypt/FileDigest.h"
#include "platform/kernel/Time.h"
#include "platform/shell/Process.h"
#include "platform/shell/ShellApi.h"
#include "platform/ui/CommCtrl.h"

#include <algorithm>
#include <cctype>
#include <gtest/gtest.h>
#include <sstream>

namespace fs = std::filesystem;
using namespace testsupport;

namespace {

// The description pieces the cases are made of.
const std::string kPresent =
    R"(<condition type="registry" check="any" path="HKEY_LOCAL_MACHINE\SOFTWARE\Fixture\Present"/>)";
// The constructor of SequenceTest creates only the Present key, so this condition is not met and
// the component goes on to its installation.
const std::string kAbsent =
    R"(<condition type="registry" check="any" path="HKEY_LOCAL_MACHINE\SOFTWARE\Fixture\Absent"/>)";
// The detached signature is an ordinary file entry of its own. It has to land beside the installer
// under the same name plus .p7s; the UnsignedInstaller case leaves it out and is refused.
const std::string kFiles = "<file>setup.sh</file><file>setup.sh.p7s</file>";
// After XML unescaping the command line is /quiet "two words". The quotes must survive up to the
// start of the installer, which then receives two arguments, not three; installerRecord() expects
// exactly these.
const std::string kRun = R"(<run cmdLine="/quiet &quot;two words&quot;">setup.sh</run>)";
// Built from the pieces above while the program initialises its globals. Within one source file
// that goes from top to bottom, so this line has to stay below them.
const std::string kInstall = kAbsent + kFiles + kRun;

// The two parts of an error dialog that differ from case to case. Both are compared as whole
// strings, line ends included; title, icon and buttons are checked apart from them.
struct Message {
    std::u16string mainInstruction;
    std::u16string content;
};

// Put before the system's own text by installationError(). The blank line at its end belongs to
// the compared text.
const std::u16string kComponentError = u"An error occured while installing the component.\n\n";
// Shared by the exit codes 3010 and 1641: the user reads the same words for both, and only the
// line on stderr tells "required" from "started".
const Message kReboot{
    u"Installation Error",
    u"The component requires a reboot of the system.\r\nThe installation will be terminated."};
// Expected both when a description and when an installer file meets status 407, so one text serves
// ComponentTest and DescriptionTest.
const Message kProxyDemand{u"Download Failed",
                           u"A proxy server demands credentials, but no proxy server is configured.\r\n"
                           u"Start Fennick with /proxy to enter the proxy settings."};
// Download failures name the failing call on the first line and indent the reason by two spaces on
// the second. A system text brings its own line end; a text such as "HTTP Status 404" has none.
const Message kInvalidName{
    u"Download Failed",
    u"CreateFile\r\n  The filename, directory name, or volume label syntax is incorrect.\r\n"};

// A function because the message quotes the name just as the description spells it:
// "./FENNICK.LOG" keeps its "./" and its capitals.
Message kReservedName(const std::u16string& name) {
    return {u"Download Failed",
            u"The file name \"" + name +
                u"\" is reserved for the trace file of this program; the file is not downloaded."};
}

// Expected at two moments: when a download arrives with other bytes, and when the file about to be
// started no longer matches, as in SignedSwapTest.
const Message kDigestMismatch{
    u"Download Failed",
    u"The file is not the one the description names: its SHA-256 digest differs. It is not used."};
// Names c.xml in its text, so it fits only a case whose description is stored under that name.
const Message kMalformedDigest{u"Download Failed",
                               u"The description \"c.xml\" is faulty: the sha256 attribute of "
                               u"a file does not hold exactly 64 hexadecimal digits."};
// It has the 64 hexadecimal digits a description demands, so the description loads and the case
// fails later, at the comparison with the downloaded file.
const std::string kNoSuchDigest(64, '0');

// The digest of the file's bytes, as a description names it.
std::string digestOf(const fs::path& file) {
    // Calculated from the file as it is at the time of the call. Where a test wants the digest of
    // the genuine file, it has to call this before that file is replaced.
    const std::string bytes = readFileBytes(file);
    platform::Sha256 digest;
    digest.update(bytes.data(), bytes.size());
    return digest.hex();
}

// The system text is appended as it is, so callers pass it with its closing line end.
Message installationError(const std::u16string& systemText) {
    return {u"Installation Error", kComponentError + systemText};
}

using Steps = std::vector<std::string>;
// A component whose download, signature check or installer fails still passes through all of
// these. The list therefore tells that the description loaded and its conditions were not met, not
// that the installation succeeded.
const Steps kEveryStep = {"(Start)",  "(Step 1)", "(Step 2)", "(Step 3)",
                          "(Step 4)", "(Step 5)", "(Step 6)", "(End)"};
// Steps 3 and 4 are missing: with its conditions met, a component neither downloads files nor
// starts an installer, but still goes through the last two steps.
const Steps kPresentSteps = {"(Start)", "(Step 1)", "(Step 2)", "(Step 5)", "(Step 6)", "(End)"};
// Without a usable description the run jumps from step 1 to step 5. That holds for a failed
// download as well as for a document that does not parse.
const Steps kNoDescriptionSteps = {"(Start)", "(Step 1)", "(Step 5)", "(Step 6)", "(End)"};

using Files = std::vector<std::string>;
// The order counts: the description first, then its files in the order it lists them. Cases that
// list them otherwise spell out their own order.
const Files kInstallerFiles = {"c.xml", "setup.sh", "setup.sh.p7s"};

// How putInstaller() prepares setup.sh. The first three put it on the site; OnPath keeps it off
// the site and places it, signed, in a folder on PATH.
enum class Installer { Signed, Unsigned, Tampered, OnPath };

// One row of the table below. The rows are filled by position, so a new field belongs at the end
// with a default value, or every row has to change.
struct ComponentCase {
    const char* name;
    std::string description; // body of c.xml, {WORK} standing for the work folder and {SETUP_SHA256}
                             // for the digest of the site's setup.sh; empty: not on the site
    Installer installer;
    // The code as the program is to count it, which may be above the 255 a process can report
    // here; putInstaller() bridges the difference.
    int exitCode;
    INT_PTR result;
    // Independent of the result: with exit code 1603 the installer runs and the component still
    // ends with IDABORT.
    bool installerRuns;
    std::vector<Message> messages; // shown, in order
    Steps steps;                   // the component's trace steps
    // Lists requests, not successes: partial.bin and proxy.bin appear here although their
    // downloads fail, whereas a name refused before the request, such as Fennick.log, does not.
    Files requested;               // site files asked for, in order, each once
    // The one line on stderr after "Fennick: ", {TEMP}, {BASE} and {WORK} standing for the temporary
    // folder, the site and the work folder; empty: no line at all.
    std::string diagnostic = "";
    std::size_t failureLineCount = 1; // how many failure lines the run writes with diagnostic

    // Found by the test framework through the argument's type. Without it a failing case would be
    // printed as raw bytes instead of its name.
    friend void PrintTo(const ComponentCase& c, std::ostream* os) { *os << c.name; }
};

// The "Fennick: " lines of a run's stderr that tell a failure; the lines of the engine's retries
// before it gives up are not counted.
std::size_t failureLines(const std::string& diagnostics) {
    // Used beside the search for the expected line, so that a second, unexpected failure message
    // does not go unnoticed. Lines without the "Fennick: " prefix do not count.
    std::size_t count = 0;
    std::istringstream in(diagnostics);
    for (std::string line; std::getline(in, line);)
        if (line.starts_with("Fennick: ") && line.find("; retry ") == std::string::npos)
            ++count;
    return count;
}

// The surroundings shared by the tests here: a registry, a work folder, a temporary folder, a site
// and the dialog. A test first puts its files on the site and queues the answers to the messages,
// then calls run(), and only then looks at records, requests, trace and leftovers.
class SequenceTest : public testing::Test {
protected:
    // The time source is a hook outside this object, so what is set here outlives the test unless
    // the destructor takes it back.
    SequenceTest() {
        // A clock that stands still: no second passes, so no download refreshes rate and estimate.
        // It stands at the real time, against which the signatures' certificates are checked.
        platform::testing::setTimeSource([now = std::time(nullptr)] { return now; });
        // The key lies under Wow6432Node while kPresent asks for SOFTWARE\Fixture\Present. The
        // condition is met only if the lookup goes through the 32-bit view of the registry, which
        // the case AlreadyPresent thereby covers too.
        m_env.registry.putMachineHive("Windows Registry Editor Version 5.00\r\n\r\n"
                                      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node\\Fixture\\Present]\r\n");
    }
    // Clears both hooks. The exit code translation is set only by some cases of ComponentTest, but
    // it is cleared here for each test so that no later one inherits a code.
    ~SequenceTest() override {
        platform::testing::setTimeSource(nullptr);
        platform::testing::setExitCodeTranslation(nullptr);
    }

    // The catalogue is written to the work folder, not the temporary folder, so it never counts
    // among the files a run leaves behind. The return value is the dialog's result, IDOK or
    // IDABORT in these tests.
    INT_PTR run(const std::vector<CatalogueEntry>& entries) {
        const fs::path catalogue = m_env.work.path() / "catalogue.xml";
        writeCatalogue(catalogue, m_site.baseUri(), entries);
        return m_dlg.Run(platform::toWide(catalogue.string()));
    }

    // A description that installs name.sh, signed, with its two files.
    void putComponent(const std::string& name, int exitCode) {
        // The name replaces "setup" throughout kInstall, so "a" gives a.sh and a.sh.p7s as files
        // and a.sh as the run entry. The name must match the file put on the site here, or the
        // download would end in a 404.
        m_site.putInstaller(name + ".sh", m_records.path(), {.exitCode = exitCode});
        m_site.put(name + ".xml",
                   "<prerequisite>" + replacedAll(kInstall, "setup", name) + "</prerequisite>");
    }

    // What the run left in the temporary folder besides the trace file.
    std::vector<std::string> leftInTempFolder() const {
        // Paths are given relative to the folder and include subfolders. The iterator throws if
        // the folder does not exist, so this is called after a run or after makeTempFolder(). The
        // order of the entries is unspecified; the callers expect one at most.
        std::vector<std::string> left;
        for (const auto& entry : fs::recursive_directory_iterator(m_env.tempFolder()))
            if (entry.path().filename() != "Fennick.log")
                left.push_back(entry.path().lexically_relative(m_env.tempFolder()).string());
        return left;
    }

    // The temporary folder made as the platform makes it, for files planted before a run.
    void makeTempFolder() const {
        // Creates missing parents as well and is content if the folder exists already.
        fs::create_directories(m_env.tempFolder());
        // A new folder gets its mode from the umask; this sets it to exactly 0700, for the owner
        // alone.
        fs::permissions(m_env.tempFolder(), fs::perms::owner_all);
    }

    // The site files the server was asked for, each download's requests (retries too) counted once.
    Files requestedFiles() const {
        // Only neighbouring repeats are merged: c.xml, c.xml, setup.sh becomes c.xml, setup.sh. A
        // file fetched again after another one would appear twice, and the comparison would show
        // it.
        Files files;
        for (const auto& request : m_site.server().requests()) {
            // Cuts off the length of "/files/" without comparing it, which relies on each request
            // of these tests going to an address below that folder.
            const std::string file = request.target.substr(std::string("/files/").size());
            if (files.empty() || files.back() != file)
                files.push_back(file);
        }
        return files;
    }

    // The installer is expected to run in the temporary folder even when it was found on PATH. The
    // folder is resolved through any links, which requires that it exists, so call this only after
    // the run has made it.
    std::string installerRecord(const std::string& program) const {
        return expectedRecord(program, {"/quiet", "two words"}, fs::canonical(m_env.tempFolder()), "5");
    }

    // Declared before m_site, whose construction reads the registry's machine folder from it;
    // members are constructed in the order of their declaration.
    MainDialogSurroundings m_env;
    // A folder of its own for what the installers write, so that the records do not count as
    // leftovers in the temporary folder.
    TempFolder m_records;
    // The routes answer names that have no file on the site with special behaviour: a transfer cut
    // after 50000 of 100000 bytes, a body without end, a proxy's demand and a portal's page.
    ComponentSite m_site{m_env.registry.machineFolder(),
                         {{"/files/partial.bin", "/bytes/100000?cut=50000"},
                          {"/files/endless.xml", "/endless"},
                          {"/files/proxy.xml", "/status/407"},
                          {"/files/proxy.bin", "/status/407"},
                          {"/files/portal.xml", "/portal"}}};
    // Declared last and therefore destroyed first, while the surroundings and the server still
    // exist.
    ObservedMainDlg m_dlg;
};

// Takes each row of the table through the same test body; the fixture adds only the preparation of
// the installer.
class ComponentTest : public SequenceTest, public testing::WithParamInterface<ComponentCase> {
protected:
    // Must come before the description is filled in, because the digest placed there is that of
    // the file this puts on the site.
    void putInstaller(const ComponentCase& c, const fs::path& pathFolder) {
        // A code above 255 leaves the recorder as its low eight bits and is read back in full.
        const RecorderOptions recorder{.exitCode = c.exitCode & 0xFF};
        // 3010 is 0xBC2 and leaves the process as 0xC2, that is 194; the translation turns 194
        // back into 3010 and passes other statuses on unchanged. For 1641 the status is 105, for
        // 1603 it is 67. These are the pairs the diagnostics in the table name.
        if (c.exitCode > 0xFF)
            platform::testing::setExitCodeTranslation(
                [code = DWORD(c.exitCode)](DWORD status) { return status == (code & 0xFF) ? code : status; });
        switch (c.installer) {
        case Installer::Signed:
            m_site.putInstaller("setup.sh", m_records.path(), recorder);
            break;
        case Installer::Unsigned:
            // The last argument leaves the installer without a signature; its description lists no
            // .p7s file either.
            m_site.putInstaller("setup.sh", m_records.path(), recorder, false);
            break;
        case Installer::Tampered:
            m_site.putInstaller("setup.sh", m_records.path(), recorder);
            // The line is appended after signing, so the signature file stays well-formed and
            // trusted but no longer covers the content. The test thus reaches the comparison of
            // contents, not a missing signature.
            writeFileBytes(m_site.file("setup.sh"),
                           readFileBytes(m_site.file("setup.sh")) + "echo tampered\n");
            break;
        case Installer::OnPath:
            // Nothing goes to the site here, so the description must not list setup.sh as a file;
            // the run entry has to be found on PATH.
            writeRecorder(pathFolder, "setup.sh", m_records.path(), recorder);
            m_site.signer().sign(pathFolder / "setup.sh");
            break;
        }
    }
};

} // namespace

// One body for all rows: prepare the site, fill in the placeholders, run, then compare result,
// trace, stderr, messages, installer records, requests and leftovers.
TEST_P(ComponentTest, RunsThroughItsStepsAndLeavesNothingBehind) {
    const ComponentCase& c = GetParam();
    TempFolder pathFolder;
    // The folder comes first so that its setup.sh is found before any other, and the former PATH
    // follows because scripts still need the system's programs.
    ScopedEnv path("PATH", pathFolder.path().string() + ":" + std::getenv("PATH"));
    putInstaller(c, pathFolder.path());
    // The file exists on the site, so the case that asks for it fails at creating the local file
    // and not with a 404.
    m_site.put("x64/setup.exe", "a file whose folder the temporary folder lacks");
    // Taken after putInstaller(), so a tampered installer yields the digest of its tampered bytes.
    // With OnPath there is no such file on the site and the digest stays empty; that case does not
    // use the placeholder.
    const std::string digest = fs::exists(m_site.file("setup.sh")) ? digestOf(m_site.file("setup.sh")) : "";
    std::string upper = digest;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](char ch) { return std::toupper(ch); });
    // Serves the description and the expected diagnostic alike, so both name the same paths and
    // digests. The closing brace is part of each placeholder, which keeps {SETUP_SHA256} from
    // matching the start of {SETUP_SHA256_UPPER}.
    const auto filledIn = [&](std::string text) {
        text = replacedAll(text, "{WORK}", m_env.work.path().string());
        text = replacedAll(text, "{SETUP_SHA256_UPPER}", upper);
        text = replacedAll(text, "{SETUP_SHA256}", digest);
        text = replacedAll(text, "{BASE}", m_site.baseUri());
        return replacedAll(text, "{TEMP}", m_env.tempFolder().string());
    };
    // With an empty description c.xml is not put on the site at all, and the server answers the
    // request with 404.
    if (!c.description.empty())
        m_site.put("c.xml",
                   "<?xml version=\"1.0\"?><prerequisite>" + filledIn(c.description) + "</prerequisite>");
    // One answer for each expected message, queued before the run because the dialog asks for them
    // while it is running.
    for (std::size_t i = 0; i < c.messages.size(); ++i)
        m_env.messages.answer(IDCANCEL);

    // The capture spans the run alone, so the text holds what the run itself wrote to stderr.
    testing::internal::CaptureStderr();
    EXPECT_EQ(run({{"Fixture Tool", "c.xml"}}), c.result);
    const std::string diagnostics = testing::internal::GetCapturedStderr();

    EXPECT_EQ(m_env.stepsOf("CMainDlg::ProcessComponent"), c.steps);
    // An empty diagnostic demands silence about failures; lines about retries are still allowed.
    if (c.diagnostic.empty()) {
        EXPECT_EQ(failureLines(diagnostics), 0u) << diagnostics;
    } else {
        const std::string line = "Fennick: " + filledIn(c.diagnostic);
        // The line end is part of the search, so a message with something added after the expected
        // text does not pass.
        EXPECT_NE(diagnostics.find(line + "\n"), std::string::npos) << line << "\n" << diagnostics;
        // Usually 1. OtherDigestFailsTheFile expects 3, since the wrong digest is reported at
        // several stages.
        EXPECT_EQ(failureLines(diagnostics), c.failureLineCount) << diagnostics;
    }
    // Stops the test on a different count, because the loop below reads both lists by the same
    // index.
    ASSERT_EQ(m_env.messages.shown().size(), c.messages.size());
    for (std::size_t i = 0; i < c.messages.size(); ++i) {
        const auto& shown = m_env.messages.shown()[i];
        EXPECT_EQ(shown.title, u"Tarvena Fennick");
        EXPECT_EQ(shown.mainInstruction, c.messages[i].mainInstruction);
        EXPECT_EQ(shown.content, c.messages[i].content);
        EXPECT_EQ(shown.icon, TD_ERROR_ICON);
        // A failed download offers Close and a failed installation Cancel, so the button follows
        // from the main instruction and needs no field in the table.
        EXPECT_EQ(shown.commonButtons,
                  shown.mainInstruction == u"Download Failed" ? TDCBF_CLOSE_BUTTON : TDCBF_CANCEL_BUTTON);
    }
    // Where a record is due, up to ten seconds are granted for it to appear; where none is, the
    // folder is looked at without waiting.
    const auto records = takeRecords(m_records.path(), c.installerRuns ? 1 : 0,
                                     std::chrono::milliseconds(c.installerRuns ? 10000 : 0));
    // Compares program, arguments and working folder at once, and with an empty list proves that
    // the installer did not start.
    EXPECT_EQ(records, c.installerRuns ? std::vector<std::string>{installerRecord("setup.sh")}
                                       : std::vector<std::string>{});
    EXPECT_EQ(requestedFiles(), c.requested);
    EXPECT_EQ(leftInTempFolder(), std::vector<std::string>{});
    // Where ..\escape.bin would land if the parent folder in a name were followed.
    EXPECT_FALSE(fs::exists(m_env.tempFolder().parent_path() / "escape.bin"));
    // Where the names starting with a backslash or a drive would land if they were taken as
    // absolute paths.
    EXPECT_FALSE(fs::exists(m_env.work.path() / "absolute.bin"));
    // The same for success and failure: the image shows that the entry was processed, not how it
    // ended.
    EXPECT_EQ(m_dlg.m_itemImages, std::vector<int>{1});
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, ComponentTest, testing::Values(
    ComponentCase{"AlreadyPresent", kPresent + kFiles + kRun, Installer::Signed, 0, IDOK, false,
                  {}, kPresentSteps, {"c.xml"}},
    ComponentCase{"InstalledWithExitCode0", kInstall, Installer::Signed, 0, IDOK, true,
                  {}, kEveryStep, kInstallerFiles},
    ComponentCase{"ExitCode1603FailsWithoutMessage", kInstall, Installer::Signed, 1603, IDABORT, true,
                  {}, kEveryStep, kInstallerFiles,
                  "the installer of Fixture Tool, {TEMP}/setup.sh, ended with status 67 (counted as 1603)"},
    ComponentCase{"ExitCode3010AsksForTheReboot", kInstall, Installer::Signed, 3010, IDABORT, true,
                  {kReboot}, kEveryStep, kInstallerFiles,
                  "the installer of Fixture Tool, {TEMP}/setup.sh, ended with status 194 (counted as 3010: reboot "
                  "required)"},
    ComponentCase{"ExitCode1641AsksForTheReboot", kInstall, Installer::Signed, 1641, IDABORT, true,
                  {kReboot}, kEveryStep, kInstallerFiles,
                  "the installer of Fixture Tool, {TEMP}/setup.sh, ended with status 105 (counted as 1641: reboot "
                  "started)"},
    ComponentCase{"MissingRunEntry", kAbsent + kFiles + "<run>absent.sh</run>", Installer::Signed, 0, IDABORT, false,
                  {installationError(u"The system cannot find the file specified.\r\n")},
                  kEveryStep, kInstallerFiles,
                  "the signature of absent.sh was refused: The system cannot find the file specified."},
    ComponentCase{"UnsignedInstaller", kAbsent + "<file>setup.sh</file>" + kRun, Installer::Unsigned, 0, IDABORT, false,
                  {installationError(u"No signature was found for the file.\r\n")},
                  kEveryStep, {"c.xml", "setup.sh"},
                  "the signature of {TEMP}/setup.sh was refused: No signature was found for the file."},
    ComponentCase{"TamperedInstaller", kInstall, Installer::Tampered, 0, IDABORT, false,
                  {installationError(u"The contents of the file do not match its signature; "
                                     u"the file may have been altered.\r\n")},
                  kEveryStep, kInstallerFiles,
                  "the signature of {TEMP}/setup.sh was refused: The contents of the file do not match its "
                  "signature; the file may have been altered."},
    ComponentCase{"DescriptionFailsToDownload", "", Installer::Signed, 0, IDABORT, false,
                  {{u"Download Failed", u"HttpQueryInfo\r\n  HTTP Status 404"}}, kNoDescriptionSteps, {"c.xml"},
                  "download of {BASE}/c.xml failed: HttpQueryInfo: HTTP Status 404"},
    // A file that breaks off half-way fails its component: no installer, and the part written goes too.
    ComponentCase{"FileFailsToDownload", kAbsent + kFiles + "<file>partial.bin</file>" + kRun, Installer::Signed, 0,
                  IDABORT, false,
                  {{u"Download Failed", u"InternetReadFile\r\n  The connection with the server was ended "
                                        u"before the transfer was complete.\r\n"}},
                  kEveryStep, {"c.xml", "setup.sh", "setup.sh.p7s", "partial.bin"},
                  "download of {BASE}/partial.bin failed: InternetReadFile: The connection with the server was "
                  "ended before the transfer was complete."},
    ComponentCase{"FileInAFolderThatIsNotThere", kAbsent + R"(<file>x64\setup.exe</file>)" + kRun, Installer::Signed,
                  0, IDABORT, false,
                  {{u"Download Failed", u"CreateFile\r\n  The system cannot find the path specified.\r\n"}},
                  kEveryStep, {"c.xml", "x64/setup.exe"},
                  "download of {BASE}/x64/setup.exe failed: CreateFile: The system cannot find the path specified."},
    // Without a proxy configured, a proxy's demand is told to the user and fails the component.
    ComponentCase{"FileMeetsAProxyDemand", kAbsent + kFiles + "<file>proxy.bin</file>" + kRun, Installer::Signed,
                  0, IDABORT, false, {kProxyDemand}, kEveryStep, {"c.xml", "setup.sh", "setup.sh.p7s", "proxy.bin"},
                  "download of {BASE}/proxy.bin failed: a proxy demands credentials (HTTP status 407) and no proxy "
                  "is configured"},
    // A well-formed description that asks for nothing: the component is present.
    ComponentCase{"DescriptionWithoutConditionsAndFilesIsPresent", "<!-- nothing to do -->", Installer::Signed, 0,
                  IDOK, false, {}, kPresentSteps, {"c.xml"}},
    ComponentCase{"NoFilesStartsTheInstallerAllTheSame", kAbsent + kRun, Installer::OnPath, 0, IDOK, true,
                  {}, kEveryStep, {"c.xml"}},
    ComponentCase{"ParentFolderNameIsRefused", kAbsent + R"(<file>..\escape.bin</file>)" + kFiles + kRun,
                  Installer::Signed, 0, IDABORT, false, {kInvalidName}, kEveryStep, {"c.xml"},
                  "download of {BASE}/../escape.bin failed: CreateFile: The filename, directory name, or volume "
                  "label syntax is incorrect."},
    // A backslash roots a name on the platform the names are written for, and so does a drive.
    ComponentCase{"AbsoluteNameIsRefused", kAbsent + "<file>\\{WORK}/absolute.bin</file>" + kFiles + kRun,
                  Installer::Signed, 0, IDABORT, false, {kInvalidName}, kEveryStep, {"c.xml"},
                  "download of {BASE}/{WORK}/absolute.bin failed: CreateFile: The filename, directory name, or "
                  "volume label syntax is incorrect."},
    ComponentCase{"DriveNameIsRefused", kAbsent + "<file>C:{WORK}/absolute.bin</file>" + kFiles + kRun,
                  Installer::Signed, 0, IDABORT, false, {kInvalidName}, kEveryStep, {"c.xml"},
                  "download of {BASE}/C:{WORK}/absolute.bin failed: CreateFile: The filename, directory name, or "
                  "volume label syntax is incorrect."},
    ComponentCase{"SlashAndBackslashNameIsRefused", kAbsent + "<file>/\\{WORK}/absolute.bin</file>" + kFiles + kRun,
                  Installer::Signed, 0, IDABORT, false, {kInvalidName}, kEveryStep, {"c.xml"},
                  "download of {BASE}//{WORK}/absolute.bin failed: CreateFile: The filename, directory name, or "
                  "volume label syntax is incorrect."},
    // The trace file shares the temporary folder: no download takes its name, nor a name that
    // differs only in case, and it is never deleted.
    ComponentCase{"TraceFileNameIsRefused", kAbsent + kFiles + "<file>Fennick.log</file>" + kRun,
                  Installer::Signed, 0, IDABORT, false, {kReservedName(u"Fennick.log")}, kEveryStep,
                  kInstallerFiles,
                  "download of {BASE}/Fennick.log failed: The file name \"Fennick.log\" is reserved for the trace "
                  "file of this program; the file is not downloaded."},
    // A file may name its digest; another digest fails it like a failed download, and a digest that
    // is not one fails the description.
    ComponentCase{"MatchingDigestInstalls",
                  kAbsent + R"(<file sha256="{SETUP_SHA256}">setup.sh</file><file>setup.sh.p7s</file>)" + kRun,
                  Installer::Signed, 0, IDOK, true, {}, kEveryStep, kInstallerFiles},
    ComponentCase{"DigestInCapitalsInstalls",
                  kAbsent + R"(<file>setup.sh.p7s</file><file sha256="{SETUP_SHA256_UPPER}">setup.sh</file>)" + kRun,
                  Installer::Signed, 0, IDOK, true, {}, kEveryStep, {"c.xml", "setup.sh.p7s", "setup.sh"}},
    ComponentCase{"OtherDigestFailsTheFile",
                  kAbsent + R"(<file sha256=")" + kNoSuchDigest + R"(">setup.sh</file><file>setup.sh.p7s</file>)" + kRun,
                  Installer::Signed, 0, IDABORT, false, {kDigestMismatch}, kEveryStep, {"c.xml", "setup.sh"},
                  "{BASE}/setup.sh: the SHA-256 digest is {SETUP_SHA256}, not the expected " + kNoSuchDigest +
                      "; the file is refused",
                  3}, // the fetch past the caches, the digest, the download's failure
    ComponentCase{"MalformedDigestFailsTheDescription",
                  kAbsent + R"(<file sha256="306c6ca7">setup.sh</file><file>setup.sh.p7s</file>)" + kRun,
                  Installer::Signed, 0, IDABORT, false, {kMalformedDigest}, kNoDescriptionSteps, {"c.xml"},
                  R"(download of {BASE}/c.xml failed: the description does not load: file "setup.sh": sha256 "306c6ca7" )"
                  "is not 64 hexadecimal digits"},
    ComponentCase{"TraceFileNameInOtherCaseIsRefused", kAbsent + "<file>./FENNICK.LOG</file>" + kFiles + kRun,
                  Installer::Signed, 0, IDABORT, false, {kReservedName(u"./FENNICK.LOG")}, kEveryStep, {"c.xml"},
                  "download of {BASE}/./FENNICK.LOG failed: The file name \"./FENNICK.LOG\" is reserved for the "
                  "trace file of this program; the file is not downloaded."}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(SequenceTest, ADescriptionBeyondItsBoundFailsItsComponentAndLeavesNothing) {
    // The server never ends this answer, so only the program's own bound can finish the download.
    // 16777216 bytes are 16 times 1024 times 1024.
    m_env.messages.answer(IDCLOSE);
    EXPECT_EQ(run({{"Endless", "endless.xml"}}), IDABORT);
    ASSERT_EQ(m_env.messages.shown().size(), 1u);
    EXPECT_EQ(m_env.messages.shown()[0].mainInstruction, u"Download Failed");
    EXPECT_EQ(m_env.messages.shown()[0].content,
              u"InternetReadFile\r\n  The file is larger than the allowed 16777216 bytes.");
    // The oversized description is not parsed as far as it came; the component takes the same path
    // as with a failed download.
    EXPECT_EQ(m_env.stepsOf("CMainDlg::ProcessComponent"), kNoDescriptionSteps);
    EXPECT_EQ(leftInTempFolder(), std::vector<std::string>{});
}

TEST_F(SequenceTest, AFailedComponentStopsTheRunBeforeTheNextOne) {
    // The second of the three fails, so the run has one component before the failure and one after
    // it.
    putComponent("a", 0);
    putComponent("b", 1603);
    putComponent("c", 0);

    EXPECT_EQ(run({{"A", "a.xml"}, {"B", "b.xml"}, {"C", "c.xml"}}), IDABORT);

    // The records are sorted because the order in which they are returned is not what is tested
    // here.
    auto records = takeRecords(m_records.path(), 2);
    std::sort(records.begin(), records.end());
    EXPECT_EQ(records, (std::vector<std::string>{installerRecord("a.sh"), installerRecord("b.sh")}));
    EXPECT_TRUE(m_env.messages.shown().empty()) << "1603 fails without a message of its own";
    // Nothing of the third component is asked for, not even its description.
    EXPECT_EQ(requestedFiles(), (Files{"a.xml", "a.sh", "a.sh.p7s", "b.xml", "b.sh", "b.sh.p7s"}));
    EXPECT_EQ(m_dlg.m_itemTexts, (std::vector<std::u16string>{u"A", u"B", u"C"}));
    EXPECT_EQ(m_dlg.m_itemImages, (std::vector<int>{1, 1, -1})) << "the third is never touched";
    // Two complete passes: the failing component finishes its steps before the run stops, and the
    // third leaves no step in the trace.
    Steps twice = kEveryStep;
    twice.insert(twice.end(), kEveryStep.begin(), kEveryStep.end());
    EXPECT_EQ(m_env.stepsOf("CMainDlg::ProcessComponent"), twice);
    // The run as a whole begins once, however many components it has.
    EXPECT_EQ(m_env.stepsOf("CMainDlg::Begin"), Steps{""});
    EXPECT_EQ(leftInTempFolder(), std::vector<std::string>{});

    // One download traces its inputs, then the address they make.
    const std::string base = m_site.baseUri();
    // A trace line consists of function, inputs and result, separated by tabs. The line for
    // DownloadFile ends with an empty result, which the search has to include.
    const auto lines = m_env.trace.lines();
    const auto download =
        std::find(lines.begin(), lines.end(), "CMainDlg::DownloadFile\t" + base + " a.xml\t");
    // Fails both when the line was not found and when it is the last one, before download[1] reads
    // the line behind it.
    ASSERT_LT(download + 1, lines.end());
    // The site's base comes without a closing slash; the trace shows it with one added before the
    // name is joined to it.
    EXPECT_EQ(download[1], "CMainDlg::CombineUri\t" + base + "/, a.xml\t" + base + "/a.xml");

    // Each text change is pushed into the labels at once, the cleared rate and estimate included.
    std::vector<std::u16string> pushed{u""}; // the dialog's initialisation pushes the empty texts
    // Five texts for each processed component, so with the first empty one the list has eleven.
    // The number is reliable only because the clock stands still: a passing second would push
    // further texts. C contributes none.
    for (const std::u16string name : {u"A", u"B"})
        pushed.insert(pushed.end(), {u"Initialising component \"" + name + u"\"...",
                                     u"Downloading " + name + u"...", u"Downloading " + name + u"...",
                                     u"Installing " + name + u"...", u"Removing temporary files..."});
    EXPECT_EQ(m_dlg.m_pushedSteps, pushed);
}

namespace {

// One description that must not load. Unlike ComponentCase it needs no steps or result, since
// these are the same for each row.
struct DescriptionCase {
    const char* name;
    const char* file;  // as the catalogue names it
    // The case Empty is the exception: its empty bytes are really put on the site, which the test
    // recognises by the case's name.
    std::string bytes; // put on the site under that name; empty: answered by a route
    Message message;
    const char* diagnostic;    // what the stderr line says after the address; null: the file does not load
    // May be only the beginning of what follows. CutShort gives no column, as that depends on the
    // length of the description.
    const char* position = ""; // then this follows the local path: where the parser stopped and why

    friend void PrintTo(const DescriptionCase& c, std::ostream* os) { *os << c.name; }
};

// Quotes the file as the catalogue names it, not the path of the local copy; the path appears only
// on stderr.
Message unreadable(const std::u16string& file) {
    return {u"Download Failed",
            u"The description \"" + file +
                u"\" could not be read: it is empty, cut short or not a valid XML document."};
}

// Complete and valid as it stands. CutShort serves its first half, so the only thing wrong there
// is the missing rest.
const std::string kWholeDescription = "<?xml version=\"1.0\"?><prerequisite>" + kInstall + "</prerequisite>";

class DescriptionTest : public SequenceTest, public testing::WithParamInterface<DescriptionCase> {};

} // namespace

// A description that does not load fails its component as a failed download does: one message,
// one line on standard error, nothing installed, nothing left behind.
TEST_P(DescriptionTest, ThatDoesNotLoadFailsTheComponent) {
    const DescriptionCase& c = GetParam();
    // The installer is available on the site, so its absence from the requests and records shows
    // that the program did not get that far, not that there was nothing to fetch.
    m_site.putInstaller("setup.sh", m_records.path());
    // Names without bytes are left to the routes of the fixture, portal.xml and proxy.xml. An
    // empty file under such a name could stand in the way of the answer meant for it.
    if (!c.bytes.empty() || std::string(c.name) == "Empty")
        m_site.put(c.file, c.bytes);
    m_env.messages.answer(IDCLOSE);

    testing::internal::CaptureStderr();
    const INT_PTR result = run({{"Fixture Tool", c.file}});
    const std::string diagnostics = testing::internal::GetCapturedStderr();

    EXPECT_EQ(result, IDABORT);
    EXPECT_EQ(m_env.stepsOf("CMainDlg::ProcessComponent"), kNoDescriptionSteps);
    ASSERT_EQ(m_env.messages.shown().size(), 1u);
    EXPECT_EQ(m_env.messages.shown()[0].mainInstruction, c.message.mainInstruction);
    EXPECT_EQ(m_env.messages.shown()[0].content, c.message.content);
    EXPECT_EQ(m_env.messages.shown()[0].commonButtons, TDCBF_CLOSE_BUTTON);
    // The address comes first in either form; what follows is a fixed reason or the local path
    // with the parser's position.
    const std::string line = "Fennick: download of " + m_site.baseUri() + "/" + c.file + " failed: ";
    const std::string why =
        c.diagnostic != nullptr
            ? c.diagnostic
            : "the description could not be read: " + (m_env.tempFolder() / c.file).string() + c.position;
    // Searched without a line end, in contrast to ComponentTest, because the position may be given
    // only in part.
    EXPECT_NE(diagnostics.find(line + why), std::string::npos) << line + why << "\n" << diagnostics;
    EXPECT_EQ(failureLines(diagnostics), 1u) << diagnostics;
    EXPECT_EQ(takeRecords(m_records.path(), 0, std::chrono::milliseconds(0)), std::vector<std::string>{});
    // The description is the only file asked for: the files it may list are not requested once it
    // has failed to load.
    EXPECT_EQ(requestedFiles(), Files{c.file});
    EXPECT_EQ(leftInTempFolder(), std::vector<std::string>{});
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, DescriptionTest, testing::Values(
    DescriptionCase{"Empty", "c.xml", "", unreadable(u"c.xml"), nullptr, ": Document is empty"},
    DescriptionCase{"NotWellFormed", "c.xml", "<prerequisite>" + kAbsent + "<file>setup.sh</prerequisite>",
                    unreadable(u"c.xml"), nullptr, ", line 1, column 134: Opening and ending tag mismatch: file line 1 and prerequisite"},
    DescriptionCase{"CutShort", "c.xml", kWholeDescription.substr(0, kWholeDescription.size() / 2),
                    unreadable(u"c.xml"), nullptr, ", line 1, column "},
    DescriptionCase{"OtherEncodingThanDeclared", "c.xml",
                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><prerequisite><run>Gr\xFC\xDF" "e.sh</run></prerequisite>",
                    unreadable(u"c.xml"), nullptr, ", line 1, column 60: Input is not proper UTF-8"},
    DescriptionCase{"CaptivePortalPage", "portal.xml", "", unreadable(u"portal.xml"), nullptr,
                    ", line 3, column 139: Opening and ending tag mismatch: input line 3 and form"},
    DescriptionCase{"WellFormedHtmlPage", "c.xml", "<html><body><p>Please sign in.</p></body></html>",
                    unreadable(u"c.xml"), nullptr, ": an HTML page, not a description"},
    DescriptionCase{"ProxyDemand", "proxy.xml", "", kProxyDemand,
                    "a proxy demands credentials (HTTP status 407) and no proxy is configured"}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(SequenceTest, LeadingSlashesKeepANameInsideTheTemporaryFolder) {
    // As the names' own platform joins them, "/c.xml" under a base that ends in "/" is fetched from
    // "files//c.xml" and lands in the temporary folder, with every file of the description.
    m_site.putInstaller("setup.sh", m_records.path());
    // One and two leading slashes, so that removing just the first would not be enough for the
    // signature to land beside the installer.
    m_site.put("c.xml", "<prerequisite>" + kAbsent + "<file>/setup.sh</file><file>//setup.sh.p7s</file>" +
                            kRun + "</prerequisite>");
    const fs::path catalogue = m_env.work.path() / "catalogue.xml";
    // Written here and not through run(), because the base needs a closing slash that run() does
    // not add.
    writeCatalogue(catalogue, m_site.baseUri() + "/", {{"Fixture Tool", "/c.xml"}});

    EXPECT_EQ(m_dlg.Run(platform::toWide(catalogue.string())), IDOK);

    EXPECT_TRUE(m_env.messages.shown().empty());
    // The record can exist only if installer and signature both landed under their plain names,
    // where the run entry looks for them.
    EXPECT_EQ(takeRecords(m_records.path(), 1), std::vector<std::string>{installerRecord("setup.sh")})
        << "the installer was found in the temporary folder";
    // Whole targets are compared, to show that the slashes stay in the address although they are
    // dropped from the local name: "/files/" and "//setup.sh.p7s" give "/files///setup.sh.p7s".
    std::vector<std::string> asked;
    for (const auto& request : m_site.server().requests())
        if (asked.empty() || asked.back() != request.target)
            asked.push_back(request.target);
    EXPECT_EQ(asked,
              (std::vector<std::string>{"/files//c.xml", "/files//setup.sh", "/files///setup.sh.p7s"}));
    const std::string base = m_site.baseUri() + "/";
    const auto lines = m_env.trace.lines();
    // A base that already ends in a slash gets no second one, so the double slash in the address
    // comes from the name alone.
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "CMainDlg::CombineUri\t" + base + ", /c.xml\t" + base + "/c.xml"),
              lines.end());
    EXPECT_EQ(leftInTempFolder(), std::vector<std::string>{});
}

TEST_F(SequenceTest, CleanUpRemovesOnlyTheFilesOfThisRun) {
    // keep.bin is not on the site: its download fails before it writes anything, so the file of
    // that name that was there before stays, as does the trace.
    makeTempFolder();
    // Planted before the run under a name the description asks for, so a clean-up that went by the
    // listed names would delete it.
    writeFileBytes(m_env.tempFolder() / "keep.bin", "not Fennick's\n");
    m_site.putInstaller("setup.sh", m_records.path());
    // keep.bin comes after the installer's files. These are already in the folder when the
    // download fails, so the clean-up has something of its own to remove.
    m_site.put("c.xml",
               "<prerequisite>" + kAbsent + kFiles + "<file>keep.bin</file>" + kRun + "</prerequisite>");
    m_env.messages.answer(IDCLOSE);

    EXPECT_EQ(run({{"Fixture Tool", "c.xml"}}), IDABORT);

    ASSERT_EQ(m_env.messages.shown().size(), 1u);
    EXPECT_EQ(m_env.messages.shown()[0].content, u"HttpQueryInfo\r\n  HTTP Status 404");
    EXPECT_EQ(readFileBytes(m_env.tempFolder() / "keep.bin"), "not Fennick's\n");
    // Only keep.bin remains: setup.sh, its signature and c.xml, which the run did write, are gone.
    EXPECT_EQ(leftInTempFolder(), std::vector<std::string>{"keep.bin"}) << "what the run fetched is gone";
    EXPECT_EQ(m_env.stepsOf("CMainDlg::ProcessComponent"), kEveryStep);
}

TEST_F(SequenceTest, LinksPlantedInTheTemporaryFolderAreReplacedNeverFollowed) {
    // Links named like the description, an installer file and the trace file point at files of
    // the user's. Every download takes its name afresh; the trace is never written through a link.
    const fs::path victims = m_env.work.path() / "victims";
    // Outside the temporary folder, so that the contents change only if something writes through a
    // link.
    fs::create_directories(victims);
    for (const char* name : {"description.txt", "installer.txt", "trace.txt"})
        writeFileBytes(victims / name, "the user's own\n");
    makeTempFolder();
    // One link for each kind of file the run writes: description, installer file and trace. The
    // first two must give way to fresh files, the third must not be written through.
    fs::create_symlink(victims / "description.txt", m_env.tempFolder() / "c.xml");
    fs::create_symlink(victims / "installer.txt", m_env.tempFolder() / "setup.sh.p7s");
    fs::create_symlink(victims / "trace.txt", m_env.tempFolder() / "Fennick.log");
    m_site.putInstaller("setup.sh", m_records.path());
    m_site.put("c.xml", "<prerequisite>" + kInstall + "</prerequisite>");

    // The run succeeds in spite of the links; with a link in its place the trace is given up, not
    // the installation.
    EXPECT_EQ(run({{"Fixture Tool", "c.xml"}}), IDOK);

    EXPECT_TRUE(m_env.messages.shown().empty());
    EXPECT_EQ(takeRecords(m_records.path(), 1), std::vector<std::string>{installerRecord("setup.sh")});
    for (const char* name : {"description.txt", "installer.txt", "trace.txt"})
        EXPECT_EQ(readFileBytes(victims / name), "the user's own\n") << name;
    // The two download names were replaced by the run's own files and then removed. The trace's
    // name is passed over by leftInTempFolder(), which is why the next line checks it separately.
    EXPECT_EQ(leftInTempFolder(), std::vector<std::string>{});
    EXPECT_TRUE(fs::is_symlink(m_env.tempFolder() / "Fennick.log")) << "the trace link is left as it is";
}

namespace {

// A program that records that it ran, unsigned: it must never start.
void putIntruder(const fs::path& path, const fs::path& recordFolder) {
    // Exit code 7 makes a start visible twice: by the record, and by failing a component that is
    // expected to end with IDOK.
    writeRecorder(path.parent_path(), path.filename().string(), recordFolder, {.exitCode = 7});
}

} // namespace

class RunEntryOnPathTest : public SequenceTest, public testing::WithParamInterface<bool> {};

TEST_P(RunEntryOnPathTest, TheRunEntryVerifiedOnPathIsTheOneThatStartsAndKeepsItsMode) {
    // The first setup.sh on PATH is signed; a later one runs but is nobody's. The file checked is
    // the file started: the first, when it has its run bit. Without one it is not this run's
    // download, so its mode stays as it is and nothing starts.
    const bool runnable = GetParam();
    // Separate record folders show which of the two programs of the same name was started.
    TempFolder first, later, intruderRecords;
    writeRecorder(first.path(), "setup.sh", m_records.path());
    const fs::path setup = first.path() / "setup.sh";
    const fs::perms mode = runnable ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_write;
    // Set after the recorder is written, to have exactly the mode that is compared at the end;
    // without the run bit the file can still be read and its signature checked.
    fs::permissions(setup, mode);
    m_site.signer().sign(setup);
    const std::string bytes = readFileBytes(setup);
    putIntruder(later.path() / "setup.sh", intruderRecords.path());
    // The signed file is found first. A search that skipped files without a run bit would go on to
    // the intruder, which is what the second variant guards against.
    ScopedEnv path("PATH", first.path().string() + ":" + later.path().string() + ":" + std::getenv("PATH"));
    // The description lists no files, so the temporary folder has no setup.sh and the name must be
    // looked up on PATH.
    m_site.put("c.xml", "<prerequisite>" + kAbsent + kRun + "</prerequisite>");
    if (!runnable)
        m_env.messages.answer(IDCANCEL);

    testing::internal::CaptureStderr();
    EXPECT_EQ(run({{"Fixture Tool", "c.xml"}}), runnable ? IDOK : IDABORT);
    const std::string diagnostics = testing::internal::GetCapturedStderr();

    EXPECT_EQ(
        takeRecords(m_records.path(), runnable ? 1 : 0, std::chrono::milliseconds(runnable ? 10000 : 0)),
        runnable ? std::vector<std::string>{installerRecord("setup.sh")} : std::vector<std::string>{});
    // The intruder must not start in either variant, least of all as a substitute when the first
    // file cannot be run.
    EXPECT_EQ(takeRecords(intruderRecords.path(), 0, std::chrono::milliseconds(0)),
              std::vector<std::string>{});
    // A run bit added to make the file startable would show here; that is reserved for files the
    // run has downloaded itself.
    EXPECT_EQ(fs::status(setup).permissions(), mode) << "a file outside the run's downloads keeps its mode";
    EXPECT_EQ(readFileBytes(setup), bytes);
    if (runnable) {
        EXPECT_TRUE(m_env.messages.shown().empty());
        return;
    }
    ASSERT_EQ(m_env.messages.shown().size(), 1u);
    EXPECT_EQ(m_env.messages.shown()[0].mainInstruction, u"Installation Error");
    // The dialog and stderr word this failure differently, so each text is checked for itself.
    EXPECT_EQ(m_env.messages.shown()[0].content, kComponentError + u"The handle is invalid.\r\n");
    EXPECT_NE(diagnostics.find("Fennick: the installer " + setup.string() +
                               " could not be started: Access is denied.\n"),
              std::string::npos)
        << diagnostics;
}

INSTANTIATE_TEST_SUITE_P(Cases, RunEntryOnPathTest, testing::Bool(), [](const auto& info) {
    return std::string(info.param ? "WithItsRunBit" : "WithoutARunBit");
});

// Script and program are told apart because the system starts them in different ways: for a script
// an interpreter is started, which then has to open the file itself.
struct SwapCase {
    const char* name;
    bool script; // a "#!" script, else a program file
    bool digest; // the description names the installer's digest

    friend void PrintTo(const SwapCase& c, std::ostream* os) { *os << c.name; }
};

class SwapTest : public SequenceTest, public testing::WithParamInterface<SwapCase> {
protected:
    // The hook refers to local variables of the test body, which no longer exist by now; it must
    // not survive into another test.
    ~SwapTest() override { platform::testing::setBeforeExecuteHook(nullptr); }
};

TEST_P(SwapTest, AFileReplacedBetweenCheckAndStartNeverRuns) {
    // Once the signature is checked, the installer's name is given to another file; what starts is
    // the file that was checked.
    TempFolder intruderRecords, spare;
    if (GetParam().script) {
        m_site.putInstaller("setup.sh", m_records.path());
    } else {
        // A compiled program that ends with 0 whatever its arguments are. It writes no record, so
        // for this variant the result and the intruder's empty folder are the evidence.
        const fs::path program = fs::exists("/bin/true") ? fs::path("/bin/true") : fs::path("/usr/bin/true");
        fs::copy_file(program, m_site.file("setup.sh"));
        m_site.signer().sign(m_site.file("setup.sh"));
    }
    // Put together only after setup.sh is on the site, since the digest is read from that file.
    const std::string file =
        GetParam().digest ? R"(<file sha256=")" + digestOf(m_site.file("setup.sh")) + R"(">setup.sh</file>)"
                          : "<file>setup.sh</file>";
    m_site.put("c.xml",
               "<prerequisite>" + kAbsent + file + "<file>setup.sh.p7s</file>" + kRun + "</prerequisite>");
    putIntruder(spare.path() / "setup.sh", intruderRecords.path());
    int swaps = 0;
    // Called between the check and the start, the moment at which a swap would matter.
    platform::testing::setBeforeExecuteHook([&](const SHELLEXECUTEINFOW& info) {
        ++swaps;
        EXPECT_EQ(platform::toUtf8(info.lpFile), (m_env.tempFolder() / "setup.sh").string())
            << "the full path of the file checked";
        // Copied under another name first and then renamed. The rename gives the name to a new
        // file and leaves the checked one intact for whoever has it open; copying straight over
        // setup.sh would change the checked file itself.
        fs::copy_file(spare.path() / "setup.sh", m_env.tempFolder() / "intruder");
        fs::rename(m_env.tempFolder() / "intruder", m_env.tempFolder() / "setup.sh");
    });

    // Success means the checked file ran: the intruder would have ended with 7.
    EXPECT_EQ(run({{"Fixture Tool", "c.xml"}}), IDOK);

    // Makes sure the swap took place. Without it the test would pass even if the hook were never
    // called.
    EXPECT_EQ(swaps, 1);
    EXPECT_TRUE(m_env.messages.shown().empty());
    if (GetParam().script) {
        EXPECT_EQ(takeRecords(m_records.path(), 1), std::vector<std::string>{installerRecord("setup.sh")})
            << "the script sees its own name";
    }
    EXPECT_EQ(takeRecords(intruderRecords.path(), 0, std::chrono::milliseconds(0)),
              std::vector<std::string>{});
    // The name now belongs to a file the run did not write, so the clean-up leaves it although it
    // had downloaded a setup.sh itself.
    EXPECT_EQ(leftInTempFolder(), std::vector<std::string>{"setup.sh"})
        << "the intruder is not the run's to remove";
}

INSTANTIATE_TEST_SUITE_P(Cases, SwapTest,
                         testing::Values(SwapCase{"Script", true, false}, SwapCase{"Program", false, false},
                                         SwapCase{"ScriptWithDigest", true, true},
                                         SwapCase{"ProgramWithDigest", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

class SignedSwapTest : public SequenceTest, public testing::WithParamInterface<bool> {};

TEST_P(SignedSwapTest, AnotherSignedInstallerPutInPlaceAfterTheDownloadStartsOnlyWithoutADigest) {
    // Between the download and the start, the installer and its signature give way to another
    // installer of the same trusted signer. Only the digest tells them apart, read from the open
    // file that would start.
    const bool digest = GetParam();
    TempFolder intruderRecords, spare;
    m_site.putInstaller("setup.sh", m_records.path());
    // The same file name as the genuine installer, so its signature file also has the name the
    // program looks for.
    writeRecorder(spare.path(), "setup.sh", intruderRecords.path());
    m_site.signer().sign(spare.path() / "setup.sh");
    const std::string file =
        digest ? R"(<file sha256=")" + digestOf(m_site.file("setup.sh")) + R"(">setup.sh</file>)"
               : "<file>setup.sh</file>";
    m_site.put("c.xml",
               "<prerequisite>" + kAbsent + file + "<file>setup.sh.p7s</file>" + kRun + "</prerequisite>");
    // The dialog pushes this text after the downloads and before the installer starts, so the test
    // needs no hook in the platform to find the moment.
    m_dlg.m_onPush = [&](const std::u16string& step) {
        if (step != u"Installing Fixture Tool...")
            return;
        // Both files are exchanged so that the signature fits the new installer. They are removed
        // first because copy_file refuses to overwrite an existing file.
        for (const char* name : {"setup.sh", "setup.sh.p7s"}) {
            fs::remove(m_env.tempFolder() / name);
            fs::copy_file(spare.path() / name, m_env.tempFolder() / name);
        }
    };
    if (digest)
        m_env.messages.answer(IDCLOSE);

    testing::internal::CaptureStderr();
    const INT_PTR result = run({{"Fixture Tool", "c.xml"}});
    const std::string stderrText = testing::internal::GetCapturedStderr();

    // Holds for both variants: the genuine installer has been replaced and cannot run, whatever
    // happens to the other one.
    EXPECT_EQ(takeRecords(m_records.path(), 0, std::chrono::milliseconds(0)), std::vector<std::string>{});
    // Without a digest the checks end here: the other installer ran once and no message is
    // expected.
    if (!digest) {
        EXPECT_EQ(result, IDOK) << "a signature alone lets it through";
        EXPECT_EQ(takeRecords(intruderRecords.path(), 1).size(), 1u);
        return;
    }
    EXPECT_EQ(result, IDABORT);
    ASSERT_EQ(m_env.messages.shown().size(), 1u);
    EXPECT_EQ(m_env.messages.shown()[0].mainInstruction, kDigestMismatch.mainInstruction);
    EXPECT_EQ(m_env.messages.shown()[0].content, kDigestMismatch.content);
    // The line names the local path and not the download address, which shows that the digest was
    // compared again at the start. The found digest is the spare's, the expected one that of the
    // site's file.
    EXPECT_NE(stderrText.find("Fennick: " + (m_env.tempFolder() / "setup.sh").string() +
                              ": the SHA-256 digest is " + digestOf(spare.path() / "setup.sh") +
                              ", not the expected " + digestOf(m_site.file("setup.sh")) +
                              "; the file is refused\n"),
              std::string::npos)
        << stderrText;
    EXPECT_EQ(takeRecords(intruderRecords.path(), 0, std::chrono::milliseconds(0)),
              std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Cases, SignedSwapTest, testing::Bool(), [](const auto& info) {
    return std::string(info.param ? "WithDigest" : "WithoutDigest");
});

TEST_F(SequenceTest, ARunEntryThatIsALinkIsNeverStarted) {
    // A signed program elsewhere, reached through a link planted under the run entry's name: the
    // installer is opened without following links, so nothing starts.
    TempFolder elsewhere;
    writeRecorder(elsewhere.path(), "tool.sh", m_records.path());
    // The target is properly signed and can be run, so neither reason can explain a refusal.
    m_site.signer().sign(elsewhere.path() / "tool.sh");
    makeTempFolder();
    fs::create_symlink(elsewhere.path() / "tool.sh", m_env.tempFolder() / "tool.sh");
    // The signature is a regular file beside the link. The link itself is thus the only thing out
    // of order.
    fs::copy_file(elsewhere.path() / "tool.sh.p7s", m_env.tempFolder() / "tool.sh.p7s");
    // tool.sh is not listed as a file: a download would replace the link by a fresh file, as the
    // test of the planted links shows, and the link would never be tried.
    m_site.put("c.xml", "<prerequisite>" + kAbsent + "<run>tool.sh</run></prerequisite>");
    m_env.messages.answer(IDCANCEL);

    EXPECT_EQ(run({{"Fixture Tool", "c.xml"}}), IDABORT);

    ASSERT_EQ(m_env.messages.shown().size(), 1u);
    EXPECT_EQ(m_env.messages.shown()[0].content,
              installationError(u"The specified path is invalid.\r\n").content);
    EXPECT_EQ(takeRecords(m_records.path(), 0, std::chrono::milliseconds(0)), std::vector<std::string>{});
}
