// The real Fennick downloading the next component while an installer runs: the overlap the server
// sees, files fetched ahead that their component leaves unused, a download ahead that failed and
// is done again at its turn, a run that ends while one is under way, and a run that does not ask
// for it, which is the run it always was.
#include "FennickSite.h"

#include "RunProgram.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <regex>

namespace fs = std::filesystem;
using e2e::Component;
using e2e::digestOf;
using e2e::FennickSite;

namespace {

// Shell lines for an installer: wait (20 s at most) until the server has answered the request
// for file, then write "seen" or "missed" into marker.
std::string waitForAnswer(const FennickSite& site, const std::string& file, const fs::path& marker) {
    const std::string log = site.server().logFile().string();
    return "i=0; seen=missed\n"
           "while [ $i -lt 400 ]; do\n"
           "  id=$(awk -F'\\t' '$1 == \"request\" && $4 ~ /\\/" +
           file + "$/ { print $2; exit }' '" + log +
           "')\n"
           "  if [ -n \"$id\" ] && grep -q \"^sent\t$id\t\" '" +
           log +
           "'; then seen=seen; break; fi\n"
           "  sleep 0.05; i=$((i + 1))\n"
           "done\n"
           "echo $seen > '" +
           marker.string() + "'\n";
}

// Shell lines for an installer: wait (20 s at most) until the server has got the request for file.
std::string waitForRequest(const FennickSite& site, const std::string& file) {
    return "i=0\n"
           "while [ $i -lt 400 ] && ! grep -q \"GET\t.*/" +
           file + "$\" '" + site.server().logFile().string() + "'; do sleep 0.05; i=$((i + 1)); done\n";
}

std::string readText(const fs::path& path) {
    std::ifstream in(path);
    std::string text;
    std::getline(in, text);
    return text;
}

// The site's catalogue with downloadAhead="true" on its components element.
void askForDownloadAhead(const FennickSite& site) {
    std::ifstream in(site.catalogue());
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    text = std::regex_replace(text, std::regex("<components "), "<components downloadAhead=\"true\" ");
    std::ofstream(site.catalogue()) << text;
}

std::size_t requestsEndingIn(const FennickSite& site, const std::string& file) {
    const auto requests = site.server().requests();
    return static_cast<std::size_t>(std::count_if(requests.begin(), requests.end(), [&](const auto& r) {
        return r.target.size() >= file.size() + 1 &&
               r.target.compare(r.target.size() - file.size() - 1, std::string::npos, "/" + file) == 0;
    }));
}

bool hasLine(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

std::size_t indexOf(const std::vector<std::string>& lines, const std::string& line) {
    return static_cast<std::size_t>(std::find(lines.begin(), lines.end(), line) - lines.begin());
}

// Everything the run left in the temporary folder besides the trace file, folders included.
std::vector<std::string> leftovers(const FennickSite& site) {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(site.tempFolder()))
        if (entry.path().filename() != "Fennick.log")
            found.push_back(entry.path().lexically_relative(site.tempFolder()).string());
    return found;
}

const std::vector<std::string> kQuiet = {"--quiet", "--"};

std::vector<std::string> quietRun(const FennickSite& site) {
    auto arguments = kQuiet;
    arguments.push_back(site.catalogue().string());
    return arguments;
}

} // namespace

TEST(FennickDownloadAhead, NextComponentArrivesWhileTheInstallerRuns) {
    const fs::path marker = fs::temp_directory_path() / ("fennick-ahead-" + std::to_string(::getpid()));
    FennickSite site(std::vector<Component>{{"Alpha", "alpha"}, {"Beta", "beta"}});
    site.putInstaller("alpha-setup.sh", "alpha", 0, waitForAnswer(site, "beta-setup.sh.p7s", marker));
    askForDownloadAhead(site);

    const fs::path report = site.root() / "report.json";
    EXPECT_EQ(site.run(quietRun(site), {"FENNICK_REPORT=" + report.string()}), 0) << site.output();
    EXPECT_EQ(readText(marker), "seen") << "Beta's files were fetched while Alpha's installer ran";
    fs::remove(marker);

    // The report marks the files fetched ahead, and only those; it keeps to its schema.
    const auto parsed = nlohmann::json::parse(testsupport::readFileBytes(report));
    ASSERT_EQ(parsed["components"].size(), 2u);
    for (const auto& file : parsed["components"][0]["files"])
        EXPECT_FALSE(file.contains("fetchedAhead")) << file;
    ASSERT_EQ(parsed["components"][1]["files"].size(), 3u);
    for (const auto& file : parsed["components"][1]["files"]) {
        EXPECT_EQ(file.value("fetchedAhead", false), true) << file;
        EXPECT_GT(file["bytes"].get<int>(), 0) << file;
    }
    const auto validated = testsupport::runProgram(
        "/usr/bin/python3",
        {(fs::path(FENNICK_SOURCE_DIR) / "tests/fixtures/validate_json.py").string(),
         (fs::path(FENNICK_SOURCE_DIR) / "docs/fennick-report.schema.json").string(), report.string()},
        fs::current_path(), {});
    EXPECT_EQ(validated.exitCode, 0) << validated.output;

    // Each of Beta's downloads went out once, ahead, and its turn took what had come.
    for (const std::string file : {"beta.xml", "beta-setup.sh", "beta-setup.sh.p7s"})
        EXPECT_EQ(requestsEndingIn(site, file), 1u) << file;
    const auto trace = site.traceLines();
    const std::string base = site.server().url("/files/");
    for (const std::string file : {"beta.xml", "beta-setup.sh", "beta-setup.sh.p7s"}) {
        const std::string fetched = "DownloadAhead::Fetch\t" + file + "\tcomplete";
        const std::string taken =
            "CMainDlg::DownloadFile\t" + base + " " + file + "\talready there: fetched ahead";
        ASSERT_TRUE(hasLine(trace, fetched)) << file;
        ASSERT_TRUE(hasLine(trace, taken)) << file;
        EXPECT_LT(indexOf(trace, fetched), indexOf(trace, taken)) << "told when it happened";
        EXPECT_EQ(trace[indexOf(trace, taken) + 1],
                  "CMainDlg::CombineUri\t" + base + ", " + file + "\t" + base + file);
    }
    // Alpha, which nothing ran before, downloaded as it always does.
    EXPECT_TRUE(hasLine(trace, "CMainDlg::DownloadFile\t" + base + " alpha-setup.sh\t"));

    EXPECT_EQ(site.installerRuns(),
              (std::vector<std::string>{"alpha /quiet /name:Alpha " + site.tempFolder().string(),
                                        "beta /quiet /name:Beta " + site.tempFolder().string()}));
    EXPECT_TRUE(leftovers(site).empty());
    const auto lines = site.diagnostics();
    EXPECT_TRUE(hasLine(lines, "Fennick: downloading ahead: Beta"));
    EXPECT_FALSE(hasLine(lines, "Fennick: downloading ahead: Alpha")) << "nothing runs before the first";
}

TEST(FennickDownloadAhead, AFileStillOnItsWayIsWaitedForAtItsTurn) {
    constexpr std::uint64_t kSize = 1'000'000;
    testsupport::FixtureOptions options;
    // About 2 s for the whole file: Alpha's installer ends long before it has come.
    options.routes = {{"/files/beta-big.bin", "/bytes/" + std::to_string(kSize) + "?every=40&step=20000"}};
    FennickSite site(
        std::vector<Component>{{"Alpha", "alpha"}, {"Beta", "beta", 0, false, {{"beta-big.bin", ""}}}},
        options);
    site.putInstaller("alpha-setup.sh", "alpha", 0, waitForRequest(site, "beta-big.bin"));
    askForDownloadAhead(site);

    EXPECT_EQ(site.run(quietRun(site)), 0) << site.output();
    const auto trace = site.traceLines();
    const std::string taken = "CMainDlg::DownloadFile\t" + site.server().url("/files/") +
                              " beta-big.bin\talready there: fetched ahead";
    ASSERT_TRUE(hasLine(trace, taken));
    // It came in while Beta's turn waited for it, after Beta's step 3 had begun.
    const auto betaFiles = std::find(trace.rbegin(), trace.rend(), "CMainDlg::ProcessComponent\t(Step 3)\t");
    const std::size_t fetched = indexOf(trace, "DownloadAhead::Fetch\tbeta-big.bin\tcomplete");
    ASSERT_LT(fetched, trace.size());
    EXPECT_GT(fetched, static_cast<std::size_t>(trace.rend() - betaFiles - 1));
    EXPECT_LT(fetched, indexOf(trace, taken));
    EXPECT_EQ(requestsEndingIn(site, "beta-big.bin"), 1u)
        << "the download under way was finished, not begun again";
    EXPECT_EQ(site.installerRuns().size(), 2u);
    EXPECT_TRUE(leftovers(site).empty());
}

TEST(FennickDownloadAhead, ComponentMadePresentLeavesItsFilesUnusedAndDeleted) {
    const fs::path marker = fs::temp_directory_path() / ("fennick-present-" + std::to_string(::getpid()));
    FennickSite site(std::vector<Component>{{"Alpha", "alpha"}, {"Beta", "beta"}, {"Gamma", "gamma"}});
    // Alpha's installer brings Beta along, once Beta's files have come.
    site.putInstaller("alpha-setup.sh", "alpha", 0,
                      waitForAnswer(site, "beta-setup.sh.p7s", marker) + "'" + FENNICK_REG_BIN +
                          "' add 'HKEY_LOCAL_MACHINE\\SOFTWARE\\Fennick E2E\\beta' /f >/dev/null\n");

    EXPECT_EQ(site.run(quietRun(site), {"FENNICK_DOWNLOAD_AHEAD=1"}), 0) << site.output();
    EXPECT_EQ(readText(marker), "seen");
    fs::remove(marker);

    const auto trace = site.traceLines();
    EXPECT_TRUE(hasLine(trace, "DownloadAhead::Release\tbeta-setup.sh\tdeleted unused"));
    // Beta was present: only its description was taken, its installer never ran.
    const auto runs = site.installerRuns();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[1], "gamma /quiet /name:Gamma " + site.tempFolder().string());
    EXPECT_EQ(requestsEndingIn(site, "beta-setup.sh"), 1u) << "fetched ahead once, never again";
    // Nothing was fetched ahead while no installer ran: Gamma came at its turn.
    EXPECT_FALSE(hasLine(trace, "DownloadAhead::Fetch\tgamma.xml\tcomplete"));
    EXPECT_TRUE(leftovers(site).empty());
}

// A file fetched ahead is checked again at its turn: another process of the user that changes it
// meanwhile (here Alpha's installer) only costs one more download of it.
TEST(FennickDownloadAhead, APinnedFileChangedAfterItCameIsFetchedAgainAtItsTurn) {
    const std::string pin = "sha256=\"" + digestOf("beta-data.bin\n") + "\"";
    FennickSite site(
        std::vector<Component>{{"Alpha", "alpha"}, {"Beta", "beta", 0, false, {{"beta-data.bin", pin}}}});
    const fs::path trace = site.tempFolder() / "Fennick.log";
    const fs::path ahead = site.tempFolder() / "Fennick.ahead" / "beta-data.bin";
    site.putInstaller("alpha-setup.sh", "alpha", 0,
                      "i=0\n"
                      "while [ $i -lt 400 ] && ! grep -q 'DownloadAhead::Fetch\tbeta-data.bin\tcomplete' '" +
                          trace.string() +
                          "'; do sleep 0.05; i=$((i + 1)); done\n"
                          "printf 'tampered\\n' > '" +
                          ahead.string() + "'\n");
    askForDownloadAhead(site);

    EXPECT_EQ(site.run(quietRun(site)), 0) << site.output();
    const auto lines = site.traceLines();
    EXPECT_TRUE(hasLine(lines, "DownloadAhead::Fetch\tbeta-data.bin\tcomplete"));
    EXPECT_TRUE(hasLine(lines, "DownloadAhead::Take\tbeta-data.bin\tits digest differs: fetched again"));
    EXPECT_EQ(requestsEndingIn(site, "beta-data.bin"), 2u) << "ahead, and again at its turn";
    EXPECT_EQ(site.installerRuns().size(), 2u);
    EXPECT_TRUE(leftovers(site).empty());
}

// A run that was killed leaves its downloads ahead behind; the next run's empties the folder first.
TEST(FennickDownloadAhead, WhatAKilledRunFetchedAheadIsRemovedByTheNext) {
    FennickSite site(std::vector<Component>{{"Alpha", "alpha"}, {"Beta", "beta"}});
    fs::create_directories(site.tempFolder() / "Fennick.ahead");
    fs::permissions(site.tempFolder(), fs::perms::owner_all);
    testsupport::writeFileBytes(site.tempFolder() / "Fennick.ahead" / "stale.bin", "left by a killed run\n");

    EXPECT_EQ(site.run(quietRun(site), {"FENNICK_DOWNLOAD_AHEAD=1"}), 0) << site.output();
    EXPECT_EQ(site.installerRuns().size(), 2u);
    EXPECT_TRUE(leftovers(site).empty());
}

struct RetryCase {
    const char* name;
    std::string route; // what the server answers for beta-data.bin
    int exitStatus;
    bool failsAtItsTurn;

    friend void PrintTo(const RetryCase& c, std::ostream* os) { *os << c.name; }
};

class FennickDownloadAheadRetry : public testing::TestWithParam<RetryCase> {};

TEST_P(FennickDownloadAheadRetry, FailedDownloadAheadIsDoneAgainAtItsTurn) {
    const RetryCase& c = GetParam();
    const fs::path marker = fs::temp_directory_path() / ("fennick-retry-" + std::to_string(::getpid()));
    testsupport::FixtureOptions options;
    options.routes = {{"/files/beta-data.bin", c.route}};
    FennickSite site({{"Alpha", "alpha"}, {"Beta", "beta", 0, false, {{"beta-data.bin", ""}}}}, options);
    site.putInstaller("alpha-setup.sh", "alpha", 0, waitForAnswer(site, "beta-data.bin", marker));
    askForDownloadAhead(site);

    EXPECT_EQ(site.run(quietRun(site)), c.exitStatus) << site.output();
    EXPECT_EQ(readText(marker), "seen");
    fs::remove(marker);

    const auto trace = site.traceLines();
    const std::string base = site.server().url("/files/");
    EXPECT_TRUE(
        hasLine(trace, "DownloadAhead::Fetch\tbeta-data.bin\tfailed: HttpQueryInfo: HTTP Status 404"));
    EXPECT_TRUE(hasLine(trace, "CMainDlg::DownloadFile\t" + base + " beta-data.bin\t"))
        << "fetched at its turn";
    EXPECT_EQ(requestsEndingIn(site, "beta-data.bin"), 2u);

    // The failure ahead is the trace's alone; the one at its turn is told as any failed download.
    const std::vector<std::string> told = {"Fennick: download of " + base +
                                           "beta-data.bin failed: HttpQueryInfo: HTTP Status 404"};
    std::vector<std::string> failures;
    for (const auto& line : site.diagnostics())
        if (line.find("failed") != std::string::npos)
            failures.push_back(line);
    EXPECT_EQ(failures, c.failsAtItsTurn ? told : std::vector<std::string>{});
    EXPECT_EQ(hasLine(trace, "ShowMessage\tDownload Failed\tHttpQueryInfo    HTTP Status 404"),
              c.failsAtItsTurn);
    EXPECT_EQ(site.installerRuns().size(), c.failsAtItsTurn ? 1u : 2u);
    EXPECT_TRUE(leftovers(site).empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, FennickDownloadAheadRetry,
                         testing::Values(RetryCase{"FailsAgain", "/status/404", 1, true},
                                         RetryCase{"ComesAtItsTurn", "/bytes/100?status=404&times=1", 0,
                                                   false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FennickDownloadAhead, RunEndingDuringADownloadAheadLeavesNothingBehind) {
    constexpr std::uint64_t kSize = 20'000'000;
    testsupport::FixtureOptions options;
    // 80 KB/s: minutes for the whole file, unless the run stops it.
    options.routes = {{"/files/beta-big.bin", "/bytes/" + std::to_string(kSize) + "?every=50&step=4096"}};
    FennickSite site({{"Alpha", "alpha", 1603}, {"Beta", "beta", 0, false, {{"beta-big.bin", ""}}}}, options);
    // Alpha's installer fails once Beta's large file is on its way: the run ends there.
    site.putInstaller("alpha-setup.sh", "alpha", 1603, waitForRequest(site, "beta-big.bin") + "sleep 0.3\n");
    askForDownloadAhead(site);

    EXPECT_EQ(site.run(quietRun(site)), 1) << site.output();
    const auto trace = site.traceLines();
    EXPECT_TRUE(hasLine(trace, "DownloadAhead::Fetch\tbeta-big.bin\tcancelled"));
    EXPECT_LT(indexOf(trace, "DownloadAhead::Fetch\tbeta-big.bin\tcancelled"),
              indexOf(trace, "CMainDlg::Begin\t\t"))
        << "stopped before the run ended";
    EXPECT_TRUE(hasLine(trace, "DownloadAhead::Release\tbeta.xml\tdeleted unused"));
    EXPECT_TRUE(leftovers(site).empty()) << "no partial file, no folder of the downloads ahead";

    const auto requests = site.server().waitForRequests(site.server().requests().size());
    const auto big = std::find_if(requests.begin(), requests.end(),
                                  [](const auto& r) { return r.target.ends_with("/beta-big.bin"); });
    ASSERT_NE(big, requests.end());
    ASSERT_TRUE(big->bodyBytesSent.has_value());
    EXPECT_LT(*big->bodyBytesSent, kSize) << "the transfer was cut off, not waited for";
}

// Without the option (and with it forced off) a run's trace, requests and lines are today's.
TEST(FennickDownloadAhead, RunWithoutItIsTheRunAsItWas) {
    FennickSite site({{"Runtime", "runtime", 0, true}, {"Fonts", "fonts"}, {"Tools", "tools"}});
    struct Observed {
        std::vector<std::string> trace;
        std::vector<std::string> requests;
        std::string output;
    };
    const auto observe = [&](const std::vector<std::string>& environment) {
        fs::remove(site.tempFolder() / "Fennick.log");
        const std::size_t before = site.server().requests().size();
        EXPECT_EQ(site.run(quietRun(site), environment), 0) << site.output();
        Observed seen{site.traceLines(), {}, site.output()};
        const auto requests = site.server().requests();
        for (std::size_t i = before; i < requests.size(); ++i)
            seen.requests.push_back(requests[i].method + " " + requests[i].target + " " +
                                    requests[i].header("Range"));
        return seen;
    };
    const Observed today = observe({});
    EXPECT_FALSE(today.trace.empty());
    askForDownloadAhead(site);
    const Observed forcedOff = observe({"FENNICK_DOWNLOAD_AHEAD=0"});
    EXPECT_EQ(forcedOff.trace, today.trace);
    EXPECT_EQ(forcedOff.requests, today.requests);
    EXPECT_EQ(forcedOff.output, today.output);

    // And the option on: the same downloads, each once, whether ahead or at its turn (these
    // installers end at once, so how much comes ahead is up to the timing).
    const Observed on = observe({});
    auto sorted = [](std::vector<std::string> list) {
        std::sort(list.begin(), list.end());
        return list;
    };
    EXPECT_EQ(sorted(on.requests), sorted(today.requests));
}
