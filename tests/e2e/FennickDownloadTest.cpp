// The real Fennick against a site whose server breaks its answers once: every file still arrives,
// a cut one is resumed, and each retry is told on stderr.
#include "FennickSite.h"

#include <gtest/gtest.h>

using e2e::Component;
using e2e::FennickSite;
using testsupport::FixtureOptions;

TEST(FennickDownloads, SurviveACutAResetAndAServerErrorOnce) {
    const std::string big = "/bytes/" + std::to_string(3 << 20);
    FixtureOptions options;
    options.routes = {{"/files/cut.bin", big + "?cut=1048576&times=1&validator=etag"},
                      {"/files/reset.bin", "/bytes/200000?reset=50000&times=1"},
                      {"/files/busy.bin", "/bytes/1000?status=503&times=1"}};
    FennickSite site({{"Fonts", "fonts", 0, false, {{"cut.bin", ""}, {"reset.bin", ""}, {"busy.bin", ""}}}},
                     options);
    ASSERT_EQ(site.run({site.catalogue().string()}, {"FENNICK_RETRY_PAUSE_SECONDS=0.01"}), 0)
        << site.output();
    EXPECT_EQ(site.installerRuns().size(), 1u);
    EXPECT_EQ(site.traceLines().back(), "ExitInstance\t\t0");

    const std::string base = site.server().url("/files/");
    std::vector<testsupport::LoggedRequest> cut;
    std::size_t reset = 0, busy = 0;
    for (const auto& r : site.server().requests()) {
        if (r.target == base + "cut.bin")
            cut.push_back(r);
        reset += r.target == base + "reset.bin" ? 1 : 0;
        busy += r.target == base + "busy.bin" ? 1 : 0;
    }
    ASSERT_EQ(cut.size(), 2u);
    EXPECT_EQ(cut[1].header("Range"), "bytes=1048576-") << "resumed where the cut was";
    EXPECT_EQ(cut[1].header("If-Range"), "\"bytes-3145728\"");
    EXPECT_EQ(*cut[1].bodyBytesSent, (3u << 20) - (1u << 20));
    EXPECT_EQ(reset, 2u);
    EXPECT_EQ(busy, 2u);
    for (const std::string file : {"cut.bin", "reset.bin", "busy.bin"})
        EXPECT_NE(site.output().find("Fennick: " + base + file + ": "), std::string::npos)
            << file << site.output();
    EXPECT_NE(site.output().find("HTTP Status 503; retry 1 of 3"), std::string::npos) << site.output();
}
