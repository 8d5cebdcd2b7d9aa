// The real Fennick against a site whose server breaks its answers once: every file still arrives,
// a cut one is resumed, and each retry is told on stderr.
#include "ConnectionTestHosts.h"
#include "FennickSite.h"

#include <gtest/gtest.h>

using e2e::FennickSite;
using testsupport::FixtureOptions;

// Every route below plays its fault once (times=1) and then answers properly, so a run that
// recovers costs each file exactly two requests, which the loop at the end counts.
TEST(FennickDownloads, SurviveACutAResetAServerErrorAStallAndATrickleOnce) {
    const std::string big = "/bytes/" + std::to_string(3 << 20);
    FixtureOptions options;
    options.routes = {{"/files/cut.bin", big + "?cut=1048576&times=1&validator=etag"},
                      {"/files/reset.bin", "/bytes/200000?reset=50000&times=1"},
                      {"/files/busy.bin", "/bytes/1000?status=503&times=1"},
                      {"/files/stalled.bin", "/bytes/100000?stall=5000&times=1"},
                      {"/files/trickle.bin", "/trickle/100000?every=10&times=1"}};
    const std::vector<std::string> files{"cut.bin", "reset.bin", "busy.bin", "stalled.bin", "trickle.bin"};
    // Each file gets empty attributes, so the description pins no digest for it; in the cut file's
    // case the entity tag alone ties the two parts together.
    std::vector<std::pair<std::string, std::string>> extra;
    for (const auto& file : files)
        extra.emplace_back(file, "");
    FennickSite site({{"Fonts", "fonts", 0, false, extra}}, options);
    // The limits are cut to half a second so that the stalled and the trickling answer are given
    // up quickly, and the short pause keeps five retries from slowing the test.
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
    // The next lines index cut[1], so the test has to stop here if the file was not asked for
    // twice.
    ASSERT_EQ(cut.size(), 2u);
    EXPECT_EQ(cut[1].header("Range"), "bytes=1048576-") << "resumed where the cut was";
    // The quotes belong to the entity tag and 3145728 is 3 << 20. By If-Range a server sends the
    // rest only while the tag still matches, so parts of two different files are not joined.
    EXPECT_EQ(cut[1].header("If-Range"), "\"bytes-3145728\"");
    EXPECT_EQ(*cut[1].bodyBytesSent, (3u << 20) - (1u << 20));
    for (const auto& file : files) {
        EXPECT_EQ(site.server().requestsFor(base + file), 2u) << file;
        EXPECT_NE(site.output().find("Fennick: " + base + file + ": "), std::string::npos)
            << file << site.output();
    }
    EXPECT_NE(site.output().find("HTTP Status 503; retry 1 of 3"), std::string::npos) << site.output();
    // Only the end of the message is matched, because the measured speed before it differs from
    // run to run.
    EXPECT_NE(site.output().find("bytes a second over 500 ms); retry 1 of 3"), std::string::npos)
        << site.output();
}

// What each request of a whole run tells the caches on the way (the fixture server is the proxy):
// the pinned file may come from one, the connection test's file, the description, the signed
// installer and its signature are revalidated; FENNICK_RELOAD=1 asks for a fresh answer every time.
TEST(FennickDownloads, EachKindOfRequestTellsTheCachesWhatTheyMayAnswer) {
    const std::string data = testsupport::fixtureBytes(0, 1000);
    for (const bool reload : {false, true}) {
        SCOPED_TRACE(reload ? "FENNICK_RELOAD=1" : "the cache rules");
        // A new site for each pass starts with an empty request log, so the count of one request
        // per address holds in both.
        FennickSite site(
            {{"Fonts", "fonts", 0, false, {{"data.bin", "sha256=\"" + e2e::digestOf(data) + "\""}}}});
        site.put("data.bin", data);
        // A bare name without "=" leaves the variable out of the run, whatever the tester's own
        // environment holds.
        ASSERT_EQ(site.run({"--quiet", site.catalogue().string()},
                           {reload ? "FENNICK_RELOAD=1" : "FENNICK_RELOAD"}),
                  0)
            << site.output();
        const std::string base = site.server().url("/files/");
        // Targets are compared as whole URLs, since a client that asks through a proxy sends the
        // absolute address.
        const std::vector<std::pair<std::string, std::string>> expected{
            {testsupport::connectionTestUrls()[0], "max-age=0"},
            {base + "fonts.xml", "max-age=0"},
            {base + "fonts-setup.sh", "max-age=0"},
            {base + "fonts-setup.sh.p7s", "max-age=0"},
            {base + "data.bin", ""}};
        for (const auto& [address, cacheControl] : expected) {
            std::size_t asked = 0;
            for (const auto& request : site.server().requests()) {
                if (request.target != address)
                    continue;
                ++asked;
                EXPECT_EQ(request.header("Cache-Control"), reload ? "no-cache" : cacheControl) << address;
                EXPECT_EQ(request.header("Pragma"), reload ? "no-cache" : "") << address;
            }
            // Without this count an address that was not requested would pass, as the checks
            // inside the loop would not run.
            EXPECT_EQ(asked, 1u) << address;
        }
    }
}
