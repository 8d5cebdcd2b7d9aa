// The real Fennick against a site whose server breaks its answers once: every file still arrives,
// a cut one is resumed, and each retry is told on stderr.
#include "FennickSite.h"

#include <gtest/gtest.h>

using e2e::FennickSite;
using testsupport::FixtureOptions;

TEST(FennickDownloads, SurviveACutAResetAServerErrorAStallAndATrickleOnce) {
    const std::string big = "/bytes/" + std::to_string(3 << 20);
    FixtureOptions options;
    options.routes = {{"/files/cut.bin", big + "?cut=1048576&times=1&validator=etag"},
                      {"/files/reset.bin", "/bytes/200000?reset=50000&times=1"},
                      {"/files/busy.bin", "/bytes/1000?status=503&times=1"},
                      {"/files/stalled.bin", "/bytes/100000?stall=5000&times=1"},
                      {"/files/trickle.bin", "/trickle/100000?every=10&times=1"}};
    const std::vector<std::string> files{"cut.bin", "reset.bin", "busy.bin", "stalled.bin", "trickle.bin"};
    std::vector<std::pair<std::string, std::string>> extra;
    for (const auto& file : files)
        extra.emplace_back(file, "");
    FennickSite site({{"Fonts", "fonts", 0, false, extra}}, options);
    ASSERT_EQ(site.run({site.catalogue().string()},
                       {"FENNICK_RETRY_PAUSE_SECONDS=0.01", "FENNICK_STALL_SECONDS=0.5",
                        "FENNICK_LOW_SPEED_LIMIT=20000", "FENNICK_LOW_SPEED_SECONDS=0.5"}),
              0)
        << site.output();
    EXPECT_EQ(site.installerRuns().size(), 1u);
    EXPECT_EQ(site.traceLines().back(), "ExitInstance\t\t0");

    const std::string base = site.server().url("/files/");
    std::vector<testsupport::LoggedRequest> cut;
    for (const auto& r : site.server().requests())
        if (r.target == base + "cut.bin")
            cut.push_back(r);
    ASSERT_EQ(cut.size(), 2u);
    EXPECT_EQ(cut[1].header("Range"), "bytes=1048576-") << "resumed where the cut was";
    EXPECT_EQ(cut[1].header("If-Range"), "\"bytes-3145728\"");
    EXPECT_EQ(*cut[1].bodyBytesSent, (3u << 20) - (1u << 20));
    for (const auto& file : files) {
        EXPECT_EQ(site.server().requestsFor(base + file), 2u) << file;
        EXPECT_NE(site.output().find("Fennick: " + base + file + ": "), std::string::npos)
            << file << site.output();
    }
    EXPECT_NE(site.output().find("HTTP Status 503; retry 1 of 3"), std::string::npos) << site.output();
    EXPECT_NE(site.output().find("bytes a second over 500 ms); retry 1 of 3"), std::string::npos)
        << site.output();
}
