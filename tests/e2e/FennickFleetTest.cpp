// Machines behind one real squid, as a fleet is rolled out: what crosses the origin's link, what a
// cache that holds an old copy of a file or a wrong one does to an install, and FENNICK_RELOAD.
#include "FennickSite.h"
#include "FleetMachine.h"
#include "Squid.h"

#include <future>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace fs = std::filesystem;
using e2e::digestOf;
using e2e::FennickSite;
using e2e::FleetMachine;
using testsupport::FixtureOptions;
using testsupport::ProgramRun;
using testsupport::Squid;

namespace {

// Two components, each with a pinned file of its own beside its signed (unpinned) installer.
const std::string kToolBytes = testsupport::fixtureBytes(0, 300000);
const std::string kFontsBytes = testsupport::fixtureBytes(7, 200000);
const std::string kReloadLine = ": a cache served another file; fetched again from the server";

// The lines of a run's output that tell of a cache's copy fetched again.
std::vector<std::string> reloadLines(const std::string& output) {
    std::vector<std::string> lines;
    for (const std::string& line : e2e::diagnosticLines(output))
        if (line.ends_with(kReloadLine))
            lines.push_back(line);
    return lines;
}

std::string pinned(const std::string& bytes) {
    return "sha256=\"" + digestOf(bytes) + "\"";
}

class FennickFleet : public ::testing::Test {
protected:
    // The site, with more files of the first component when given (name and attributes).
    void start(FixtureOptions options = {}, std::vector<std::pair<std::string, std::string>> moreFiles = {}) {
        moreFiles.insert(moreFiles.begin(), {"tool.bin", pinned(kToolBytes)});
        m_site = std::make_unique<FennickSite>(
            std::vector<e2e::Component>{{"Tool", "tool", 0, false, moreFiles},
                                        {"Fonts", "fonts", 0, false, {{"fonts.bin", pinned(kFontsBytes)}}}},
            std::move(options));
        m_site->put("tool.bin", kToolBytes);
        m_site->put("fonts.bin", kFontsBytes);
        ageSiteFiles();
        try {
            m_squid = std::make_unique<Squid>(m_site->server().address());
        } catch (const testsupport::SquidUnavailable& e) {
            GTEST_SKIP() << "no squid to test behind: " << e.what();
        }
    }

    // The site's files as an origin's usually are, a day old: a cache counts a copy of them as fresh
    // for a while, as squid does for a file without an expiry date.
    void ageSiteFiles() const {
        const auto dayAgo = fs::file_time_type::clock::now() - std::chrono::hours(24);
        for (const auto& entry : fs::directory_iterator(m_site->root() / "site"))
            fs::last_write_time(entry.path(), dayAgo);
    }

    // A fresh machine behind the cache.
    std::unique_ptr<FleetMachine> machine() const {
        return std::make_unique<FleetMachine>(*m_site, m_squid->proxyUrl());
    }

    // Runs count fresh machines at once; what each did.
    std::vector<ProgramRun> runAtOnce(std::size_t count, const std::vector<std::string>& environment = {}) {
        std::vector<std::unique_ptr<FleetMachine>> machines;
        std::vector<std::future<ProgramRun>> runs;
        for (std::size_t i = 0; i < count; ++i) {
            machines.push_back(machine());
            runs.push_back(std::async(std::launch::async,
                                      [&, m = machines.back().get()] { return m->runQuiet(environment); }));
        }
        std::vector<ProgramRun> done;
        for (auto& run : runs)
            done.push_back(run.get());
        return done;
    }

    std::string url(const std::string& file) const { return m_site->server().url("/files/" + file); }

    // How many answers of the origin to requests for file carried a body (a 304 carries none).
    std::size_t bodiesOf(const std::string& file) const {
        std::size_t bodies = 0;
        for (const auto& request : m_site->server().requests())
            bodies += request.target == url(file) && request.bodyBytesSent.value_or(0) > 0 ? 1 : 0;
        return bodies;
    }

    std::vector<testsupport::LoggedRequest> requestsFor(const std::string& file) const {
        std::vector<testsupport::LoggedRequest> requests;
        for (const auto& request : m_site->server().requests())
            if (request.target == url(file))
                requests.push_back(request);
        return requests;
    }

    std::string context() const { return "squid's log:\n" + m_squid->accessLog(); }

    std::unique_ptr<FennickSite> m_site;
    std::unique_ptr<Squid> m_squid;
};

const std::vector<std::string> kSiteFiles{"tool.xml",  "tool.bin",  "tool-setup.sh",  "tool-setup.sh.p7s",
                                          "fonts.xml", "fonts.bin", "fonts-setup.sh", "fonts-setup.sh.p7s"};

TEST_F(FennickFleet, BehindOneCacheTheOriginServesEachFileOnce) {
    start();
    const auto runs = runAtOnce(6);
    for (const auto& run : runs)
        ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(m_site->installerRuns().size(), 12u);
    for (const auto& file : kSiteFiles)
        EXPECT_EQ(bodiesOf(file), 1u) << file << "\n" << context();
    // Revalidated files were asked for again, and the origin answered that they had not changed.
    EXPECT_GT(requestsFor("tool.xml").size(), 1u) << context();
}

TEST_F(FennickFleet, AFileReplacedOnTheOriginReachesEveryLaterMachine) {
    start();
    ASSERT_EQ(machine()->runQuiet().exitCode, 0);
    ASSERT_EQ(bodiesOf("tool.bin"), 1u);

    // A new release: the file and the digest its description names, while the cache holds the old file.
    const std::string newTool = testsupport::fixtureBytes(3, 300000);
    m_site->put("tool.bin", newTool);
    const fs::path description = m_site->root() / "site" / "tool.xml";
    m_site->put("tool.xml", testsupport::replacedAll(testsupport::readFileBytes(description),
                                                     digestOf(kToolBytes), digestOf(newTool)));

    for (int later = 0; later < 3; ++later) {
        const auto m = machine();
        const fs::path report = m->tempFolder().parent_path() / "report.json";
        const ProgramRun run = m->runQuiet({"FENNICK_REPORT=" + report.string()});
        ASSERT_EQ(run.exitCode, 0) << run.output << context();
        const auto facts = nlohmann::json::parse(testsupport::readFileBytes(report));
        std::string arrived;
        for (const auto& file : facts["components"][0]["files"])
            if (file["address"] == url("tool.bin"))
                arrived = file["sha256"];
        EXPECT_EQ(arrived, digestOf(newTool)) << "machine " << later << "\n" << context();
        // Only the first one met the old copy in the cache; its reload left the new one there.
        EXPECT_EQ(reloadLines(run.output).size(), later == 0 ? 1u : 0u) << run.output;
    }
    EXPECT_EQ(bodiesOf("tool.bin"), 2u) << context();
}

TEST_F(FennickFleet, ACacheHoldingAWrongCopyOfAPinnedFileCostsOneReload) {
    // The origin once served a wrong file under the name, and the cache kept it.
    FixtureOptions options;
    options.firstAnswers = {{"/files/tool.bin", "/files/tool-wrong.bin"}};
    start(options);
    m_site->put("tool-wrong.bin", testsupport::fixtureBytes(1, 300000));
    ageSiteFiles();

    const ProgramRun first = machine()->runQuiet();
    ASSERT_EQ(first.exitCode, 0) << first.output << context();
    EXPECT_EQ(reloadLines(first.output),
              std::vector<std::string>{"Fennick: " + url("tool.bin") + kReloadLine});
    const auto asked = requestsFor("tool.bin");
    ASSERT_EQ(asked.size(), 2u) << context();
    EXPECT_EQ(asked[1].header("Cache-Control"), "no-cache") << "the reload passes the cache by";

    // The reload left the right file in the cache: the next machine takes it from there.
    const ProgramRun next = machine()->runQuiet();
    ASSERT_EQ(next.exitCode, 0) << next.output;
    EXPECT_TRUE(reloadLines(next.output).empty()) << next.output;
    EXPECT_EQ(requestsFor("tool.bin").size(), 2u) << context();
    EXPECT_EQ(m_site->installerRuns().size(), 4u);
}

TEST_F(FennickFleet, ABodyCutOnItsWayThroughTheCacheIsResumedThroughIt) {
    constexpr std::size_t kSize = 2000000;
    FixtureOptions options;
    options.routes = {
        {"/files/big.bin", "/bytes/" + std::to_string(kSize) + "?cut=600000&times=1&validator=etag"}};
    start(options, {{"big.bin", pinned(testsupport::fixtureBytes(0, kSize))}});

    const ProgramRun run = machine()->runQuiet();
    ASSERT_EQ(run.exitCode, 0) << run.output << context();
    EXPECT_TRUE(reloadLines(run.output).empty()) << run.output;
    const auto asked = requestsFor("big.bin");
    ASSERT_EQ(asked.size(), 2u) << context();
    EXPECT_EQ(asked[1].header("Range"), "bytes=600000-") << "the rest, through the cache";
    EXPECT_EQ(asked[1].header("If-Range"), "\"bytes-2000000\"");
    EXPECT_EQ(*asked[1].bodyBytesSent, kSize - 600000);
}

TEST_F(FennickFleet, ReloadMakesEveryMachineFetchEveryFileFromTheOrigin) {
    start();
    for (const auto& run : runAtOnce(2, {"FENNICK_RELOAD=1"}))
        ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const auto& file : kSiteFiles) {
        EXPECT_EQ(bodiesOf(file), 2u) << file << "\n" << context();
        for (const auto& request : requestsFor(file)) {
            EXPECT_EQ(request.header("Cache-Control"), "no-cache") << file;
            EXPECT_EQ(request.header("Pragma"), "no-cache") << file;
        }
    }
}

} // namespace
