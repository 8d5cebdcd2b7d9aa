// What each download asks of the caches on its way, against the fixture server as origin and as a
// proxy: a pinned file may come from a cache, anything else is revalidated, a wrong copy of a pinned
// file is fetched once more past the caches, and FENNICK_RELOAD=1 passes them by on every request.
#include "DownloadOutcome.h"
#include "FixtureServer.h"
#include "ProxyRecord.h"
#include "ScopedEnv.h"

#include "app/FennickApp.h"
#include "net/TestConnection.h"
#include "platform/crypt/FileDigest.h"

#include <gtest/gtest.h>
#include <optional>

namespace fs = std::filesystem;
using namespace testsupport;

namespace {

constexpr std::size_t kSize = 100000;
const std::string kReloadLine = ": a cache served another file; fetched again from the server\n";

std::u16string digestOf(const std::string& bytes) {
    platform::Sha256 digest;
    digest.update(bytes.data(), bytes.size());
    return platform::toWide(digest.hex());
}

// The digest of the body the fixture server sends for /bytes/<kSize>.
std::u16string rightDigest() {
    return digestOf(fixtureBytes(0, kSize));
}

class CacheRulesTest : public testing::Test {
protected:
    void SetUp() override { theApp.LoadTexts(u""); }
    void TearDown() override { theApp.m_pTexts.reset(); }

    // Downloads path of server into "f"; what it wrote to stderr.
    Outcome fetch(const FixtureServer& server, const std::string& path, const ProxySettings& settings,
                  std::string& stderrText, const DownloadOptions& options) {
        testing::internal::CaptureStderr();
        Outcome o = download(server.url(path), settings, file(), 0, nullptr, options);
        stderrText = testing::internal::GetCapturedStderr();
        return o;
    }
    fs::path file() const { return m_dir.path() / "f"; }

    TempFolder m_dir;
    ScopedEnv m_noProxy{"http_proxy", std::nullopt};
    ScopedEnv m_lang{"LC_ALL", "en_US.UTF-8"};
    ScopedEnv m_pause{"FENNICK_RETRY_PAUSE_SECONDS", "0.01"};
};

struct HeaderCase {
    const char* name;
    bool pinned;
    std::optional<std::string> reload; // FENNICK_RELOAD
    bool viaProxy;
    std::string cacheControl; // what every request carries; empty: no such header
    bool pragma;              // every request carries "Pragma: no-cache"
};

TEST_F(CacheRulesTest, EachRequestTellsTheCachesWhatTheyMayAnswerAndTheResumeSaysTheSame) {
    const HeaderCase cases[] = {
        {"pinned file", true, std::nullopt, false, "", false},
        {"pinned file through a proxy", true, std::nullopt, true, "", false},
        {"other file", false, std::nullopt, false, "max-age=0", false},
        {"other file through a proxy", false, std::nullopt, true, "max-age=0", false},
        {"pinned file, FENNICK_RELOAD=0", true, "0", false, "", false},
        {"pinned file, FENNICK_RELOAD=1", true, "1", false, "no-cache", true},
        {"other file, FENNICK_RELOAD=1, through a proxy", false, "1", true, "no-cache", true},
    };
    for (const HeaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedEnv reload("FENNICK_RELOAD", c.reload);
        // A body cut once, so that a second request asks for the rest of it.
        const FixtureServer server(
            {.routes = {{"/cut.bin", "/bytes/100000?cut=40000&times=1&validator=etag"}}});
        std::string stderrText;
        const Outcome o = fetch(server, "/cut.bin", c.viaProxy ? viaProxy(server.address()) : direct(),
                                stderrText, {.sha256 = c.pinned ? rightDigest() : u""});
        ASSERT_EQ(o.kind, Outcome::Result) << platform::toUtf8(o.message);
        const auto log = server.waitForRequests(2);
        ASSERT_EQ(log.size(), 2u);
        EXPECT_EQ(log[1].header("Range"), "bytes=40000-");
        for (const LoggedRequest& request : log) {
            EXPECT_EQ(request.header("Cache-Control"), c.cacheControl);
            EXPECT_EQ(request.hasHeader("Cache-Control"), !c.cacheControl.empty());
            EXPECT_EQ(request.header("Pragma"), c.pragma ? "no-cache" : "");
            EXPECT_EQ(request.hasHeader("Pragma"), c.pragma);
        }
    }
}

TEST_F(CacheRulesTest, TheConnectionTestsFileIsRevalidated) {
    for (const auto& [reload, cacheControl] : {std::pair{"0", "max-age=0"}, std::pair{"1", "no-cache"}}) {
        ScopedEnv reloadAll("FENNICK_RELOAD", reload);
        const FixtureServer server;
        std::u16string text;
        BOOL proxyRequired = FALSE;
        EXPECT_TRUE(TestUrl(platform::toWide(server.url("/bytes/5")), nullptr, 5, &text, &proxyRequired));
        const auto log = server.waitForRequests(1);
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].header("Cache-Control"), cacheControl) << reload;
    }
}

struct MismatchCase {
    const char* name;
    std::string path;                  // pinned to the digest of /bytes/<kSize>
    std::optional<std::string> reload; // FENNICK_RELOAD
    bool installs;
    std::size_t requests;
    bool reloadLine; // the line that tells of the cache's copy
};

TEST_F(CacheRulesTest, AWrongCopyOfAPinnedFileIsFetchedOncePastTheCachesAndASecondOneFails) {
    const MismatchCase cases[] = {
        {"wrong once, then right", "/wrong-once.bin", std::nullopt, true, 2, true},
        {"wrong both times", "/bytes/100001", std::nullopt, false, 2, true},
        {"wrong with FENNICK_RELOAD=1: the server's own copy already", "/wrong-once.bin", "1", false, 1,
         false},
    };
    for (const MismatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedEnv reload("FENNICK_RELOAD", c.reload);
        // The first answer to /wrong-once.bin is another body, as a cache may hold one.
        const FixtureServer server({.routes = {{"/wrong-once.bin", "/bytes/100000"}},
                                    .firstAnswers = {{"/wrong-once.bin", "/bytes/100001"}}});
        DownloadFacts facts;
        std::string stderrText;
        const Outcome o =
            fetch(server, c.path, direct(), stderrText, {.sha256 = rightDigest(), .facts = &facts});

        const auto log = server.waitForRequests(c.requests);
        ASSERT_EQ(log.size(), c.requests);
        EXPECT_EQ(log[0].hasHeader("Cache-Control"), c.reload.has_value())
            << "the first may come from a cache";
        EXPECT_EQ(log.back().header("Cache-Control"), "no-cache");
        EXPECT_EQ(log.back().header("Pragma"), "no-cache");
        EXPECT_EQ(facts.retries, static_cast<int>(c.requests) - 1);
        const std::string line = "Fennick: " + server.url(c.path) + kReloadLine;
        EXPECT_EQ(stderrText.find(line) != std::string::npos, c.reloadLine) << stderrText;
        EXPECT_EQ(stderrText.find(kReloadLine), stderrText.rfind(kReloadLine)) << "told once";
        if (c.installs) {
            ASSERT_EQ(o.kind, Outcome::Result) << platform::toUtf8(o.message);
            EXPECT_EQ(readFileBytes(file()), fixtureBytes(0, kSize));
            EXPECT_EQ(stderrText.find("digest is"), std::string::npos) << stderrText;
            continue;
        }
        // As before the cache rules: the download fails, and nothing is kept.
        ASSERT_EQ(o.kind, Outcome::Text);
        EXPECT_EQ(o.message, u"The file is not the one the description names: its SHA-256 digest differs. "
                             u"It is not used.");
        EXPECT_FALSE(fs::exists(file()));
        EXPECT_NE(stderrText.find("; the file is refused\n"), std::string::npos) << stderrText;
    }
}

} // namespace
