// The report a run writes for a deployment tool (FENNICK_REPORT): real runs of Fennick on the demo
// site, each report checked against the schema in docs/ and read back for what each component came
// to, the files it fetched and how the run ended; a path that cannot be written; names that no
// JSON reader may choke on.
#include "DemoSite.h"
#include "FennickSite.h"
#include "VirtualDisplay.h"

#include "res/Version.h"

#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <sys/file.h>
#include <unistd.h>

namespace fs = std::filesystem;
using e2e::DemoSite;
using e2e::digestOf;
using nlohmann::json;
using testsupport::ProgramRun;
using testsupport::readFileBytes;

namespace {

// Names without "=" take these variables out of the run's environment, so a quiet run is shown to
// need no display and a windowed one finds none.
const std::vector<std::string> kNoDisplay = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
const fs::path kSchema = fs::path(FENNICK_SOURCE_DIR) / "docs" / "fennick-report.schema.json";
const fs::path kValidator = fs::path(FENNICK_SOURCE_DIR) / "tests" / "fixtures" / "validate_json.py";

// What the schema validator says about the files; empty when they are valid.
std::string schemaFaults(const std::vector<fs::path>& reports) {
    // The validator takes the schema first and then the reports, so one Python process can check
    // several files.
    std::vector<std::string> arguments = {kValidator.string(), kSchema.string()};
    for (const fs::path& report : reports)
        arguments.push_back(report.string());
    const ProgramRun run = testsupport::runProgram("/usr/bin/python3", arguments, fs::current_path(), {});
    // A fault comes back as the exit status and the validator's own output, so a failing
    // comparison with "" prints the reason.
    return run.exitCode == 0 ? "" : "exit " + std::to_string(run.exitCode) + ": " + run.output;
}

// A file that is not JSON makes parse throw, which fails the calling test.
json readReport(const fs::path& path) {
    return json::parse(readFileBytes(path));
}

// Gives one field of each component, in report order, as JSON text: the string installed becomes
// "\"installed\"", the number 0 becomes "0" and a missing value "null". Strings, numbers and nulls
// can so be compared in one vector. The field has to be present in each component, because
// operator[] on a const json does not handle a missing key.
std::vector<std::string> names(const json& report, const char* field) {
    std::vector<std::string> values;
    for (const json& component : report["components"])
        values.push_back(component[field].is_null() ? "null" : component[field].dump());
    return values;
}

// Searching backwards from position 0 can match only at the very start, so this is a prefix test.
// A null or a number gives false instead of throwing in get.
bool startsWith(const json& value, const std::string& start) {
    return value.is_string() && value.get<std::string>().rfind(start, 0) == 0;
}

// A demo machine whose runs report to report.json, with a runtime folder of its own (the
// single-run lock) so that parallel tests never meet.
struct ReportingDemo {
    explicit ReportingDemo(const std::map<std::string, std::string>& endings = {}) : site(endings) {
        fs::create_directories(runtime());
        // A runtime folder is by convention open to its owner alone; the mode is set outright
        // because create_directories leaves it to the umask.
        fs::permissions(runtime(), fs::perms::owner_all, fs::perm_options::replace);
    }
    fs::path root() const { return site.catalogue().parent_path(); }
    fs::path runtime() const { return root() / "run"; }
    fs::path report() const { return root() / "report.json"; }
    std::string base() const { return site.server().url("/files/"); }
    // The overrides are taken by value because two more are appended here. Without a report the
    // bare name removes FENNICK_REPORT, so a value in the tester's environment cannot bring one
    // about.
    ProgramRun run(const std::vector<std::string>& arguments, std::vector<std::string> overrides,
                   bool withReport = true) const {
        overrides.push_back("XDG_RUNTIME_DIR=" + runtime().string());
        overrides.push_back(withReport ? "FENNICK_REPORT=" + report().string() : "FENNICK_REPORT");
        return site.run(arguments, overrides);
    }

    DemoSite site;
};

// One row of the table: how to ready the machine and what its report must say. The three vectors
// run parallel to the components of the catalogue, so they have three entries, or none where the
// catalogue could not be read.
struct ReportCase {
    const char* name;
    std::map<std::string, std::string> endings; // installer key -> last line of its script
    // Readies the machine; may change the command line and the environment of the run.
    std::function<void(const ReportingDemo&, std::vector<std::string>&, std::vector<std::string>&)> prepare;
    // The process's exit status and the report's exitStatus must both equal this. In the table 0
    // is a finished installation, 1 a failure, 2 a failed connection test and 3 a reboot.
    int exitStatus;
    std::vector<std::string> outcomes;        // JSON texts, per component
    std::vector<std::string> installerStatus; // JSON texts, per component
    std::vector<std::string> failures;        // per component: how the failure starts, "" for null
    std::string runFailure;                   // how the run's failure starts, "" for null
    // Stands last with a default so that rows can leave it out. False makes the test expect a null
    // catalogue and no component names.
    bool catalogueRead = true;

    // GoogleTest finds this by argument-dependent lookup; without it a row would be printed as its
    // raw bytes.
    friend void PrintTo(const ReportCase& c, std::ostream* os) { *os << c.name; }
};

// Three entries, one for each component of the demo catalogue; a run that ends before the first
// component still lists them all.
const std::vector<std::string> kNotReached(3, "\"notReached\"");
const std::vector<std::string> kNoStatus(3, "null");
const std::vector<std::string> kNoFailure(3, "");
const char* const kReboot =
    "Installation Error: The component requires a reboot of the system. The installation";

void nothing(const ReportingDemo&, std::vector<std::string>&, std::vector<std::string>&) {}

// The first component is already present, so it has no installer status. A process hands on only
// the low eight bits of its exit code, so the report shows 1603 as 67 (1603 - 6 * 256), 3010 as
// 194 and 1641 as 105. A script that exits with 0 but touches the flag file counts as needing a
// reboot too. After a failure or a reboot the later components stay notReached.
const ReportCase kCases[] = {
    {"Installed",
     {},
     nothing,
     0,
     {"\"present\"", "\"installed\"", "\"installed\""},
     {"null", "0", "0"},
     kNoFailure,
     ""},
    {"FailingInstaller",
     {{"fonts", "exit 1603"}},
     nothing,
     1,
     {"\"present\"", "\"failed\"", "\"notReached\""},
     {"null", "67", "null"},
     kNoFailure,
     ""},
    {"MissingFile",
     {},
     [](const ReportingDemo& demo, auto&, auto&) { fs::remove(demo.root() / "site" / "sample-data.bin"); },
     1,
     {"\"present\"", "\"installed\"", "\"failed\""},
     {"null", "0", "null"},
     {"", "", "Download Failed: HttpQueryInfo: HTTP Status 404"},
     ""},
    {"RebootRequired",
     {{"fonts", "exit 3010"}},
     nothing,
     3,
     {"\"present\"", "\"rebootRequired\"", "\"notReached\""},
     {"null", "194", "null"},
     {"", kReboot, ""},
     ""},
    {"RebootFlagFile",
     {{"fonts", "touch \"$FENNICK_REBOOT_REQUIRED_FILE\"; exit 0"}},
     nothing,
     3,
     {"\"present\"", "\"rebootRequired\"", "\"notReached\""},
     {"null", "0", "null"},
     {"", kReboot, ""},
     ""},
    {"RebootStarted",
     {{"data", "exit 1641"}},
     nothing,
     3,
     {"\"present\"", "\"installed\"", "\"rebootInitiated\""},
     {"null", "0", "105"},
     {"", "", kReboot},
     ""},
    {"ConnectionTestFailed",
     {},
     [](const ReportingDemo&, auto&, std::vector<std::string>& overrides) {
         // A loopback port that refuses connections, used as the proxy, makes the connection test
         // fail at once and without a real network.
         overrides.push_back("http_proxy=http://127.0.0.1:" +
                             std::to_string(testsupport::refusingLoopbackPort()));
     },
     2,
     kNotReached,
     kNoStatus,
     kNoFailure,
     "Connection Test Failed: "},
    {"NoCatalogue",
     {},
     [](const ReportingDemo& demo, std::vector<std::string>& arguments, auto&) {
         fs::rename(demo.site.catalogue(), demo.root() / "elsewhere.xml");
         // The catalogue is the last argument, after --quiet, so replacing back() points the run
         // at a file that does not exist.
         arguments.back() = (demo.root() / "missing.xml").string();
     },
     1,
     {},
     {},
     {},
     "File Not Found: The file \"",
     false},
    {"AnotherInstallationRunning",
     {},
     nothing, // the test holds the lock
     1,
     kNotReached,
     kNoStatus,
     kNoFailure,
     "Installation Already Running: "},
    {"UnsafeTemporaryFolder",
     {},
     [](const ReportingDemo& demo, auto&, auto&) {
         fs::create_directories(demo.site.tempFolder());
         // The mode is set after the folder is made, since the umask would otherwise take away the
         // write permission for others that this case depends on.
         fs::permissions(demo.site.tempFolder(), fs::perms::all);
     },
     1,
     kNotReached,
     kNoStatus,
     kNoFailure,
     "Temporary Folder Not Safe: "},
    {"NoDisplay",
     {},
     [](const ReportingDemo&, std::vector<std::string>& arguments, auto&) {
         // The first argument is --quiet; without it the run wants windows, while kNoDisplay has
         // removed each variable that could lead it to a display.
         arguments.erase(arguments.begin()); // a run with windows, where none can open
     },
     1,
     kNotReached,
     kNoStatus,
     kNoFailure,
     "cannot open a display: "},
};

class FennickReport : public testing::TestWithParam<ReportCase> {};

} // namespace

TEST_P(FennickReport, EveryRunReportsWhatEachComponentCameToInTheSchema) {
    const ReportCase& c = GetParam();
    ReportingDemo demo(c.endings);
    std::vector<std::string> arguments = {"--quiet", demo.site.catalogue().string()};
    std::vector<std::string> overrides = kNoDisplay;
    // Runs once the arguments and overrides are filled and before the program starts, because a
    // row may edit both as well as the machine's files.
    c.prepare(demo, arguments, overrides);
    // Another installation of the user holds the lock, as a running Fennick does.
    int lock = -1;
    if (std::string(c.name) == "AnotherInstallationRunning") {
        // The lock lies in the demo's own runtime folder, which the run is given as
        // XDG_RUNTIME_DIR, so it blocks this run and no parallel test. LOCK_NB makes an unexpected
        // holder fail the test instead of hanging it.
        lock = ::open((demo.runtime() / "Tarvena.Fennick.Installation.lock").c_str(), O_RDWR | O_CREAT, 0600);
        ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);
    }
    const ProgramRun run = demo.run(arguments, overrides);
    // Closing the descriptor releases the lock, so it has to stay open until the run has ended.
    if (lock >= 0)
        ::close(lock);

    EXPECT_EQ(run.exitCode, c.exitStatus) << run.output;
    // Everything after this reads the report, so a missing file ends the test here with the run's
    // output.
    ASSERT_TRUE(fs::exists(demo.report())) << run.output;
    EXPECT_EQ(schemaFaults({demo.report()}), "");
    const json report = readReport(demo.report());

    EXPECT_EQ(report["exitStatus"], c.exitStatus);
    EXPECT_EQ(report["version"], FENNICK_VERSION);
    // The times are compared as text, which follows their order in time as long as both are
    // written in the same form with the largest unit first. Equal values pass, as a run may be
    // shorter than the finest unit written.
    EXPECT_LE(report["started"].get<std::string>(), report["ended"].get<std::string>());
    if (c.catalogueRead)
        EXPECT_EQ(report["catalogue"], demo.site.catalogue().string());
    else
        EXPECT_TRUE(report["catalogue"].is_null());
    if (c.runFailure.empty())
        EXPECT_TRUE(report["failure"].is_null()) << report["failure"];
    else
        EXPECT_TRUE(startsWith(report["failure"], c.runFailure)) << report["failure"];

    // The inner quotes are there because names() returns JSON text. The list stays empty when the
    // catalogue was not read.
    std::vector<std::string> expectedNames;
    if (c.catalogueRead)
        expectedNames = {"\"Zentrova Runtime 1.0\"", "\"Zentrova Fonts 2.1\"", "\"Zentrova Sample Data\""};
    EXPECT_EQ(names(report, "name"), expectedNames);
    EXPECT_EQ(names(report, "outcome"), c.outcomes);
    EXPECT_EQ(names(report, "installerStatus"), c.installerStatus);
    // The loop indexes the components by the size of c.failures, so the sizes must agree before it
    // starts.
    ASSERT_EQ(report["components"].size(), c.failures.size());
    for (std::size_t i = 0; i < c.failures.size(); ++i) {
        const json& failure = report["components"][i]["failure"];
        if (c.failures[i].empty())
            EXPECT_TRUE(failure.is_null()) << i << ": " << failure;
        else
            EXPECT_TRUE(startsWith(failure, c.failures[i])) << i << ": " << failure;
    }

    // Each file the run fetched, with the digest and size of what arrived; a component the run did
    // not get to, or did not get into, fetched nothing.
    for (const json& component : report["components"]) {
        // Only notReached demands an empty list: a component that is present has still had its
        // description fetched, and a failed one may have got some of its files.
        if (component["outcome"] == "notReached") {
            EXPECT_TRUE(component["files"].empty()) << component;
        }
        for (const json& file : component["files"]) {
            const std::string address = file["address"];
            // The prefix is checked first because the next line cuts it off by length: base() +
            // "fonts.xml" leaves "fonts.xml", the name in the site folder.
            ASSERT_EQ(address.rfind(demo.base(), 0), 0u) << address;
            const fs::path onSite = demo.root() / "site" / address.substr(demo.base().size());
            // The expected size and digest come from the file the server hands out, so a change to
            // the demo files needs no change here.
            const std::string bytes = readFileBytes(onSite);
            EXPECT_EQ(file["bytes"], bytes.size()) << address;
            EXPECT_EQ(file["sha256"], digestOf(bytes)) << address;
            // No row makes the server break off or delay an answer, so a retry here would be a
            // fault of the run.
            EXPECT_EQ(file["retries"], 0) << address;
        }
    }
}

// The row's name becomes part of the test's name, so it must be unique and consist of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Runs, FennickReport, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FennickReportFiles, AreTheDescriptionThenTheFilesThisMachineTakes) {
    ReportingDemo demo;
    const ProgramRun run = demo.run({"--quiet", demo.site.catalogue().string()}, kNoDisplay);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const json report = readReport(demo.report());
    // The order counts as well as the names. The runtime is already present, so only its
    // description is fetched; the data component's own file comes before its installer and
    // signature.
    const std::vector<std::vector<std::string>> expected = {
        {"runtime.xml"},
        {"fonts.xml", "fonts-setup.sh", "fonts-setup.sh.p7s"},
        {"data.xml", "sample-data.bin", "data-setup.sh", "data-setup.sh.p7s"}};
    ASSERT_EQ(report["components"].size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        std::vector<std::string> fetched;
        for (const json& file : report["components"][i]["files"])
            fetched.push_back(file["address"].get<std::string>().substr(demo.base().size()));
        EXPECT_EQ(fetched, expected[i]);
    }
    // Index 1 is sample-data.bin, whose size is pinned here as 3145728 bytes.
    EXPECT_EQ(report["components"][2]["files"][1]["bytes"], 3 * 1024 * 1024);
}

TEST(FennickReportFiles, CountTheRetriesOfAFileAndTheBytesOfTheBodyThatArrived) {
    // 2 << 20 is 2097152 bytes, so the cut at 1048576 falls exactly in the middle.
    constexpr std::size_t kSize = 2 << 20;
    testsupport::FixtureOptions options;
    options.routes = {
        {"/files/cut.bin", "/bytes/" + std::to_string(kSize) + "?cut=1048576&times=1&validator=etag"}};
    e2e::FennickSite site({{"Tools", "tools", 0, false, {{"cut.bin", ""}}}}, options);
    const fs::path report = site.root() / "report.json";
    ASSERT_EQ(site.run({"--quiet", site.catalogue().string()},
                       {"FENNICK_REPORT=" + report.string(), "FENNICK_RETRY_PAUSE_SECONDS=0.01"}),
              0)
        << site.output();
    EXPECT_EQ(schemaFaults({report}), "");
    const json files = readReport(report)["components"][0]["files"];
    // The description, the installer and its signature come before cut.bin, which puts it at index
    // 3.
    ASSERT_EQ(files.size(), 4u) << files;
    EXPECT_EQ(files[3]["address"], site.server().url("/files/cut.bin"));
    EXPECT_EQ(files[3]["retries"], 1) << "cut once, then resumed";
    // 1048576 bytes before the cut and 1048576 after it make 2097152; counting a second full body
    // would give 3145728.
    EXPECT_EQ(files[3]["bytes"], kSize) << "the resumed part counted once";
    // The digest must be that of the joined file, so it would also show a part that was lost,
    // doubled or put in the wrong place.
    EXPECT_EQ(files[3]["sha256"], digestOf(testsupport::fixtureBytes(0, kSize)));
    EXPECT_GT(files[3]["seconds"].get<double>(), 0.0);
}

TEST(FennickReportModes, PassiveAndWindowedRunsReportAsQuietOnesDo) {
    // Windowed is the run without a switch, so its list is empty and the catalogue is the only
    // argument.
    struct Mode {
        const char* name;
        std::vector<std::string> switches;
    } const modes[] = {{"passive", {"--passive"}}, {"windowed", {}}};
    for (const Mode& mode : modes) {
        SCOPED_TRACE(mode.name);
        // Each mode gets its own display, declared ahead of the run so that it lives until the
        // program has ended.
        testsupport::VirtualDisplay display;
        ReportingDemo demo;
        std::vector<std::string> arguments = mode.switches;
        arguments.push_back(demo.site.catalogue().string());
        // Dropping WAYLAND_DISPLAY and QT_QPA_PLATFORM keeps the tester's desktop settings from
        // drawing the windows anywhere but on the virtual display.
        const ProgramRun run =
            demo.run(arguments, {"WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "DISPLAY=" + display.name()});
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(schemaFaults({demo.report()}), "");
        const json report = readReport(demo.report());
        EXPECT_EQ(names(report, "outcome"),
                  (std::vector<std::string>{"\"present\"", "\"installed\"", "\"installed\""}));
        EXPECT_EQ(report["exitStatus"], 0);
    }
}

TEST(FennickReportWriting, AddsNothingToTheRunButTheFile) {
    // The same run on two equal machines, one with a report: the same status, trace and stderr.
    ReportingDemo reporting;
    // A second machine is needed because the first run installs components, and a repeat on the
    // same one would not start from the same state.
    ReportingDemo plain;
    const ProgramRun withReport = reporting.run({"--quiet", reporting.site.catalogue().string()}, kNoDisplay);
    const ProgramRun without = plain.run({"--quiet", plain.site.catalogue().string()}, kNoDisplay, false);
    EXPECT_EQ(withReport.exitCode, without.exitCode);
    EXPECT_EQ(withReport.output, without.output);
    // Each site has a server with an address of its own, so the address is replaced by a fixed
    // mark; otherwise the two traces would differ in that alone.
    auto traceOf = [](const DemoSite& site) {
        std::vector<std::string> lines;
        for (const std::string& line : site.traceLines())
            lines.push_back(testsupport::replacedAll(line, site.server().url("/files/"), "{BASE}"));
        return lines;
    };
    EXPECT_EQ(traceOf(reporting.site), traceOf(plain.site));
    EXPECT_TRUE(fs::exists(reporting.report()));
    EXPECT_FALSE(fs::exists(plain.report()));
}

TEST(FennickReportWriting, ReplacesTheFileWholeAndNeverWritesThroughALink) {
    ReportingDemo demo;
    // A run that fails its connection test is short and still writes a report, which is enough to
    // test how the file is put in place.
    const std::vector<std::string> unreachable = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM",
                                                  "http_proxy=http://127.0.0.1:" +
                                                      std::to_string(testsupport::refusingLoopbackPort())};
    const fs::path elsewhere = demo.root() / "elsewhere.json";
    testsupport::writeFileBytes(elsewhere, "kept");
    // The report's path starts out as a link to a file with known content, so a write that
    // followed the link would show in elsewhere.json.
    fs::create_symlink(elsewhere, demo.report());

    // The first pass replaces the link, the second the ordinary file that the first one left.
    for (int i = 0; i < 2; ++i) {
        const ProgramRun run = demo.run({"--quiet", demo.site.catalogue().string()}, unreachable);
        EXPECT_EQ(run.exitCode, 2) << run.output;
        // symlink_status looks at the path itself; status would follow a link to elsewhere.json
        // and call it a regular file too.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(demo.report()))) << "the link itself is replaced";
        EXPECT_EQ(readReport(demo.report())["exitStatus"], 2);
    }
    EXPECT_EQ(readFileBytes(elsewhere), "kept");
    // A leftover with .partial in its name would mean that a run did not clear away the file it
    // wrote before the exchange.
    for (const auto& entry : fs::directory_iterator(demo.root()))
        EXPECT_EQ(entry.path().string().find(".partial"), std::string::npos) << entry.path();
}

TEST(FennickReportWriting, APathThatCannotBeWrittenIsOneLineAndChangesNoStatus) {
    // Both a successful and a failed run are tried, because a lost report must neither spoil a 0
    // nor replace a 2.
    for (const int exitStatus : {0, 2}) {
        SCOPED_TRACE(exitStatus);
        DemoSite site;
        // The parent folder is not made, so the file cannot be opened; the last check of the loop
        // shows that the run did not create the folder either.
        const std::string missing = (site.catalogue().parent_path() / "no-folder" / "report.json").string();
        std::vector<std::string> overrides = kNoDisplay;
        if (exitStatus == 2)
            overrides.push_back("http_proxy=http://127.0.0.1:" +
                                std::to_string(testsupport::refusingLoopbackPort()));
        // The same command without a report comes first, so the status is known to come from the
        // run and not from the lost report.
        const ProgramRun plain = site.run({"--quiet", site.catalogue().string()}, overrides);
        overrides.push_back("FENNICK_REPORT=" + missing);
        const ProgramRun run = site.run({"--quiet", site.catalogue().string()}, overrides);
        EXPECT_EQ(run.exitCode, exitStatus) << run.output;
        EXPECT_EQ(plain.exitCode, exitStatus) << plain.output;
        const std::string line = "Fennick: the report " + missing + " could not be written: ";
        const auto lines = e2e::diagnosticLines(run.output);
        // Counting the lines that start with this text finds a repeated message as well as a
        // missing one; the system's reason after the colon is left open.
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [&](const std::string& l) { return l.rfind(line, 0) == 0; }),
                  1)
            << run.output;
        // The report's line comes last, but for the line that names the trace file of a failed run.
        ASSERT_FALSE(lines.empty());
        const bool failed = exitStatus != 0;
        if (failed) {
            EXPECT_EQ(lines.back().rfind("Fennick: the run ended with exit status", 0), 0u) << run.output;
        }
        // The index below is computed in unsigned numbers, so too few lines would wrap round to a
        // huge one.
        ASSERT_GE(lines.size(), failed ? 2u : 1u);
        // A failed run ends with the line about its trace file, so with five lines the report's
        // line is lines[3]; after a successful run it is lines[4].
        EXPECT_EQ(lines[lines.size() - (failed ? 2 : 1)].rfind(line, 0), 0u)
            << "the last line: " << run.output;
        EXPECT_FALSE(fs::exists(fs::path(missing).parent_path()));
    }
}

TEST(FennickReportSchema, TakesTheReadmeSample) {
    // The first json sample after the heading in the README.
    const std::string readme = readFileBytes(fs::path(FENNICK_SOURCE_DIR) / "README.md");
    // The search for the sample starts at this heading, so json samples earlier in the README are
    // passed over.
    const auto heading = readme.find("### A report for deployment tools");
    ASSERT_NE(heading, std::string::npos);
    const auto start = readme.find("```json\n", heading);
    ASSERT_NE(start, std::string::npos);
    // The opening fence with its line break is 8 characters long, so the sample begins at start +
    // 8, and the same 8 comes off the length when it is cut out.
    const auto end = readme.find("```\n", start + 8);
    testsupport::TempFolder folder;
    const fs::path sample = folder.path() / "sample.json";
    testsupport::writeFileBytes(sample, readme.substr(start + 8, end - start - 8));
    EXPECT_EQ(schemaFaults({sample}), "");
}

TEST(FennickReportWriting, NamesFromTheCatalogueReachAJsonReaderAsTheyAre) {
    // Every kind of character a name may bring: quotes, a backslash, control characters (by
    // reference, as XML takes them), DEL, a C1 control, a line separator, markup, letters beyond
    // ASCII and one beyond the 16-bit plane.
    const std::string xmlName = "a&quot;b\\c&#9;d&#10;e&#13;f&#127;g&#133;h&#x2028;i &lt;/x&gt; "
                                "\xc3\xa9\xe2\x82\xac\xf0\x9d\x84\x9e";
    // The same name after XML parsing, in UTF-8: &#133; has become the bytes c2 85 and &#x2028;
    // the bytes e2 80 a8. Tab, line feed and carriage return survive because they were given by
    // reference.
    const std::string name =
        "a\"b\\c\td\ne\rf\x7fg\xc2\x85h\xe2\x80\xa8i </x> \xc3\xa9\xe2\x82\xac\xf0\x9d\x84\x9e";
    e2e::FennickSite site({{xmlName, "odd", 0, true}});
    const fs::path report = site.root() / "report.json";
    ASSERT_EQ(site.run({"--quiet", site.catalogue().string()}, {"FENNICK_REPORT=" + report.string()}), 0)
        << site.output();
    EXPECT_EQ(schemaFaults({report}), "");
    EXPECT_EQ(readReport(report)["components"][0]["name"], name);
    // In the file itself every control character is escaped; the letters stand as UTF-8.
    const std::string text = readFileBytes(report);
    // The bytes are read as unsigned char because those of the UTF-8 letters are above 0x7f and
    // would be negative, and so below 0x20, in a signed char. Line feeds are allowed as the layout
    // between values.
    for (const unsigned char c : text)
        EXPECT_TRUE(c >= 0x20 || c == '\n') << "a raw control byte " << int(c);
    // JSON itself does not ask for DEL, C1 controls or the line separator to be escaped, so these
    // three checks hold the writer to more than a parser would notice.
    EXPECT_EQ(text.find("\x7f"), std::string::npos);
    EXPECT_EQ(text.find("\xc2\x85"), std::string::npos);
    EXPECT_EQ(text.find("\xe2\x80\xa8"), std::string::npos);
    EXPECT_NE(text.find("a\\\"b\\\\c\\td\\ne\\rf\\u007fg\\u0085h\\u2028i </x> \xc3\xa9"), std::string::npos)
        << text;
}
