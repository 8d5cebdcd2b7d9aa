// The download engine against a fixture server that injects faults: which failures are tried
// again and how, a cut body resumed, stalls and trickles, and the bounds of size and disk space.
#include "DownloadOutcome.h"
#include "FixtureServer.h"
#include "ScopedEnv.h"

#include "app/FennickApp.h"
#include "net/TestConnection.h"
#include "platform/crypt/FileDigest.h"
#include "platform/kernel/InternetErrors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <stop_token>
#include <thread>

namespace fs = std::filesystem;
using namespace testsupport;

namespace {

// Drives the download engine against a fixture server whose faults are written into the URL, and
// judges it from three sides: the Outcome it returns, the requests the server logged and the lines
// it wrote to stderr. Most tests walk a table of cases, where a cut, a stall or a wrong digest is
// paired with the number of requests it should cost. The fixture sets short pauses and limits
// through the environment before any download starts. Cases that could disturb a later connection,
// or that count requests from zero, get a server of their own.
constexpr std::uint64_t kMiB = 1 << 20;

// The "Fennick:" lines on stderr that announce a retry of url.
std::vector<std::string> retryLines(const std::string& stderrText, const std::string& url) {
    // Takes every line that starts with the address, so a notice about a refused part or a digest
    // of the same url is included too; a test that meets such notices has to filter further.
    std::vector<std::string> lines;
    std::istringstream in(stderrText);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("Fennick: " + url + ": ", 0) == 0)
            lines.push_back(line);
    return lines;
}

// English texts, quick pauses and stall limits, no proxy from the environment.
class RetryTest : public testing::Test {
protected:
    // LC_ALL is already set here, because the members are constructed before SetUp runs.
    void SetUp() override { theApp.LoadTexts(u""); }
    void TearDown() override { theApp.m_pTexts.reset(); }

    fs::path file(const char* name) const { return m_dir.path() / name; }

    // Downloads path of server into the file "f", with what it wrote to stderr.
    Outcome fetch(const FixtureServer& server, const std::string& path, std::string& stderrText,
                  const DownloadOptions& options = {}, Progress* progress = nullptr) {
        // The capture has to be closed before anything is checked. download() turns the engine's
        // three exception types into values, so these cannot skip the closing call.
        testing::internal::CaptureStderr();
        Outcome o = download(server.url(path), direct(), file("f"), 0, progress, options);
        stderrText = testing::internal::GetCapturedStderr();
        return o;
    }
    Outcome fetch(const std::string& path, std::string& stderrText, const DownloadOptions& options = {},
                  Progress* progress = nullptr) {
        return fetch(m_server, path, stderrText, options, progress);
    }

    TempFolder m_dir;
    ScopedEnv m_noProxy{"http_proxy", std::nullopt};
    ScopedEnv m_lang{"LC_ALL", "en_US.UTF-8"};
    // With pauses that double, this base gives about 10, 20 and 40 ms, so even a case with all
    // three retries stays quick.
    ScopedEnv m_pause{"FENNICK_RETRY_PAUSE_SECONDS", "0.01"};
    ScopedEnv m_stall{"FENNICK_STALL_SECONDS", "0.4"};
    // Works together with the time below: a body slower than 20000 bytes a second over 400 ms
    // counts as timed out, although bytes still arrive.
    ScopedEnv m_lowSpeed{"FENNICK_LOW_SPEED_LIMIT", "20000"};
    ScopedEnv m_lowSpeedTime{"FENNICK_LOW_SPEED_SECONDS", "0.4"};
    FixtureServer m_server;
};

struct RetryCase {
    const char* name;
    std::string path;
    Outcome::Kind kind;
    std::size_t requests;     // requests the server saw
    std::u16string operation; // of the failure
    DWORD error;              // of a system failure
    std::string failureShown; // a piece of each retry line
};

TEST_F(RetryTest, TransientFailuresAreTriedThreeTimesMoreAndOthersNever) {
    // With times=N the fault strikes the first N answers, so 503 twice costs 3 requests. Without
    // it the fault stays, and the engine gives up after 1 try and 3 retries, 4 requests. The 404
    // is final at once, so its piece of a retry line is empty and never looked for.
    const RetryCase cases[] = {
        {"5xx twice, then the body", "/bytes/3000?status=503&times=2", Outcome::Result, 3, u"", 0,
         "HttpQueryInfo: HTTP Status 503"},
        {"5xx for ever", "/bytes/3000?status=502", Outcome::Text, 4, u"HttpQueryInfo", 0,
         "HttpQueryInfo: HTTP Status 502"},
        {"4xx", "/status/404", Outcome::Text, 1, u"HttpQueryInfo", 0, ""},
        {"reset before the answer", "/bytes/3000?drop=reset&times=1", Outcome::Result, 2, u"", 0,
         "InternetOpenUrl: The connection with the server was reset."},
        {"closed before the answer", "/bytes/3000?drop=close&times=2", Outcome::Result, 3, u"", 0,
         "InternetOpenUrl: "},
        {"reset in the body every time", "/bytes/300000?reset=100000", Outcome::System, 4,
         u"InternetReadFile", ERROR_INTERNET_CONNECTION_RESET, "The connection with the server was reset."},
        {"silence after the headers", "/bytes/3000?stall=0&times=1", Outcome::Result, 2, u"", 0,
         "InternetQueryDataAvailable: The operation timed out."},
        {"silence in the body", "/bytes/300000?stall=200000&times=1", Outcome::Result, 2, u"", 0,
         "InternetReadFile: The operation timed out."},
        {"no answer at all", "/stall", Outcome::System, 4, u"InternetOpenUrl", ERROR_INTERNET_TIMEOUT,
         "InternetOpenUrl: The operation timed out."},
        {"a trickle", "/trickle/300000?every=20&times=1", Outcome::Result, 2, u"", 0,
         "InternetReadFile: The operation timed out. (less than 20000 bytes a second over 400 ms)"},
        {"headers a line at a time", "/bytes/3000?drip=100&lines=60&times=1", Outcome::Result, 2, u"", 0,
         "InternetOpenUrl: The operation timed out."},
        {"headers a line at a time, every time", "/bytes/3000?drip=100&lines=60", Outcome::System, 4,
         u"InternetOpenUrl", ERROR_INTERNET_TIMEOUT, "InternetOpenUrl: The operation timed out."},
    };
    for (const RetryCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A server of its own, so that no kept connection of another case is reused (and a drop on
        // it quietly sent again on a fresh one).
        const FixtureServer server;
        std::string stderrText;
        const Outcome o = fetch(server, c.path, stderrText);
        ASSERT_EQ(o.kind, c.kind) << platform::toUtf8(o.message);
        EXPECT_EQ(server.waitForRequests(c.requests).size(), c.requests);
        const auto lines = retryLines(stderrText, server.url(c.path));
        // The first request is no retry, hence one line fewer than requests.
        ASSERT_EQ(lines.size(), c.requests - 1) << stderrText;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_NE(lines[i].find(c.failureShown), std::string::npos) << lines[i];
            EXPECT_NE(lines[i].find("retry " + std::to_string(i + 1) + " of 3"), std::string::npos)
                << lines[i];
        }
        if (c.kind == Outcome::Result) {
            // The size is the first number in the path: from "/bytes/3000?status=503&times=2"
            // stoull reads 3000 and stops at the question mark.
            const auto size = std::stoull(c.path.substr(c.path.find_first_of("0123456789")));
            EXPECT_EQ(readFileBytes(file("f")), fixtureBytes(0, size));
        } else {
            EXPECT_EQ(o.operation, c.operation);
            if (c.kind == Outcome::System) {
                // Asked of system failures only, since download() reports a text failure with
                // error 0.
                EXPECT_EQ(o.error, c.error);
            }
        }
    }
}

TEST_F(RetryTest, ARefusedConnectionIsTriedAgainAndTheLastFailureShown) {
    // Nothing listens on this port, so there is no request log to count and the retry lines have
    // to tell the number of tries.
    const std::string url = "http://127.0.0.1:" + std::to_string(refusingLoopbackPort()) + "/x";
    testing::internal::CaptureStderr();
    const Outcome o = download(url, direct(), file("r"));
    const std::string stderrText = testing::internal::GetCapturedStderr();
    ASSERT_EQ(o.kind, Outcome::System);
    EXPECT_EQ(o.operation, u"InternetOpenUrl");
    EXPECT_EQ(o.error, ERROR_INTERNET_CANNOT_CONNECT);
    // Three announced retries make four attempts.
    EXPECT_EQ(retryLines(stderrText, url).size(), 3u) << stderrText;
    EXPECT_FALSE(fs::exists(file("r")));
}

TEST_F(RetryTest, PausesDoubleFromTheConfiguredBase) {
    // Replaces the fixture's 0.01 until the end of this test; the pauses must be long enough to
    // measure.
    ScopedEnv pause("FENNICK_RETRY_PAUSE_SECONDS", "0.1");
    std::string stderrText;
    const auto started = std::chrono::steady_clock::now();
    const Outcome o = fetch("/status/500", stderrText);
    const auto took = std::chrono::steady_clock::now() - started;
    ASSERT_EQ(o.kind, Outcome::Text);
    EXPECT_EQ(o.message, u"HttpQueryInfo\r\n  HTTP Status 500") << "the last try's failure";
    // Only a lower bound of 700 ms is checked, since a busy machine may take longer but must not
    // take less.
    EXPECT_GE(took, std::chrono::milliseconds(100 + 200 + 400));
    const auto lines = retryLines(stderrText, m_server.url("/status/500"));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find("in 100 ms"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("in 200 ms"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("in 400 ms"), std::string::npos) << lines[2];
}

TEST_F(RetryTest, AnOutOfRangePauseIsToldAndTheDefaultPauseTaken) {
    // A readable number, yet far above the limit of 3600, so the value is dropped as a whole and
    // not cut down to the limit.
    ScopedEnv pause("FENNICK_RETRY_PAUSE_SECONDS", "1e300");
    std::string stderrText;
    const Outcome o = fetch("/bytes/1000?status=503&times=1", stderrText);
    ASSERT_EQ(o.kind, Outcome::Result) << platform::toUtf8(o.message);
    // Position 0 means that the warning comes before any retry line.
    EXPECT_EQ(stderrText.find("Fennick: FENNICK_RETRY_PAUSE_SECONDS=1e300 is not a number from 0 to 3600; "
                              "the default 1 is used\n"),
              0u)
        << stderrText;
    const auto lines = retryLines(stderrText, m_server.url("/bytes/1000?status=503&times=1"));
    // The warning itself is not counted, as it names the variable where a retry line has the url.
    ASSERT_EQ(lines.size(), 1u) << stderrText;
    // The default of 1 second shows as 1000 ms, so this test really waits that long.
    EXPECT_NE(lines[0].find("; retry 1 of 3 in 1000 ms"), std::string::npos) << lines[0];
}

// ifRange and resumed are separate because asking for the rest is no promise: with "ranges
// ignored" the request carries If-Range, yet the whole body comes back. The validator may also be
// "both", an entity tag together with a date.
struct ResumeCase {
    const char* name;
    std::string validator; // what the server sends: etag, modified, weak, none
    std::string ranges;    // "ignore": the server answers a Range with the whole body
    std::string ifRange;   // the If-Range the second request carries; empty: no Range at all
    bool resumed;          // the second answer carried only the rest
};

// A stop ends a download in its pause before the next try: no further request, the stop's failure.
TEST_F(RetryTest, AStopEndsThePauseBeforeTheNextTry) {
    // Far longer than the test should last, so the download can end early only if the stop
    // interrupts the pause.
    ScopedEnv longPause{"FENNICK_RETRY_PAUSE_SECONDS", "30"};
    std::stop_source stop;
    std::thread stopper([&] {
        // Waits for the first request for at most 500 times 10 ms, about 5 seconds; after that the
        // stop is sent anyway, so the thread cannot hang.
        for (int i = 0; i < 500 && m_server.requests().empty(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // Gives the engine time to read the 503 and enter its pause, which is the moment under
        // test.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        stop.request_stop();
    });
    std::string stderrText;
    const Outcome o = fetch("/status/503", stderrText, {.stop = stop.get_token()});
    // Must come before the checks and the end of the scope: destroying a thread that was not
    // joined ends the program.
    stopper.join();
    EXPECT_EQ(o.kind, Outcome::System);
    EXPECT_EQ(o.error, ERROR_INTERNET_OPERATION_CANCELLED);
    EXPECT_EQ(m_server.requestsFor("/status/503"), 1u);
    EXPECT_EQ(retryLines(stderrText, m_server.url("/status/503")).size(), 1u) << "the one pause announced";
}

TEST_F(RetryTest, ACutBodyResumesWhereTheServerAllowsItElseStartsAgain) {
    constexpr std::uint64_t kSize = 3 * kMiB;
    // For the cut after 1 MiB this is "bytes=1048576-": positions count from 0, so the first
    // missing byte has the number of bytes already received.
    const std::string range = "bytes=" + std::to_string(kMiB) + "-";
    // A strong entity tag or a date lets the engine ask for the rest, and the tag wins when both
    // are there. A weak tag does not promise identical bytes, so with it, as with no validator,
    // the file is requested anew.
    const ResumeCase cases[] = {
        {"entity tag", "etag", "", "\"bytes-3145728\"", true},
        {"entity tag and date", "both", "", "\"bytes-3145728\"", true},
        {"date only", "modified", "", "Tue, 01 Dec 2026 10:00:00 GMT", true},
        {"ranges ignored", "etag", "ignore", "\"bytes-3145728\"", false},
        {"weak entity tag", "weak", "", "", false},
        {"no validator", "none", "", "", false},
    };
    for (const ResumeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = "/bytes/" + std::to_string(kSize) + "?cut=" + std::to_string(kMiB) +
                                 "&times=1&validator=" + c.validator + "&ranges=" + c.ranges;
        // The server is shared by the cases, so the log is read from where the previous case left
        // it.
        const std::size_t before = m_server.requests().size();
        Progress progress;
        std::string stderrText;
        const Outcome o = fetch(path, stderrText, {}, &progress);
        ASSERT_EQ(o.kind, Outcome::Result) << platform::toUtf8(o.message);
        EXPECT_TRUE(o.result);
        EXPECT_EQ(readFileBytes(file("f")), fixtureBytes(0, kSize));
        ASSERT_FALSE(progress.calls.empty());
        // Progress ends at 3145728 of 3145728 however the body came: a resumed part counts on from
        // the first one, and a restart does not add to it.
        EXPECT_EQ(progress.calls.back(), std::make_pair(ULONGLONG(kSize), ULONGLONG(kSize)));

        const auto log = m_server.waitForRequests(before + 2);
        ASSERT_EQ(log.size(), before + 2);
        const LoggedRequest& first = log[before];
        const LoggedRequest& second = log[before + 1];
        EXPECT_FALSE(first.hasHeader("Range"));
        EXPECT_EQ(*first.bodyBytesSent, kMiB);
        EXPECT_EQ(second.header("If-Range"), c.ifRange);
        EXPECT_EQ(second.header("Range"), c.ifRange.empty() ? "" : range);
        // A resumed answer carries the missing 2 MiB, 2097152 bytes; any other second answer
        // carries the full 3 MiB.
        EXPECT_EQ(*second.bodyBytesSent, c.resumed ? kSize - kMiB : kSize);
        EXPECT_EQ(retryLines(stderrText, m_server.url(path)).size(), 1u);
    }
}

// The number of requests tells the outcome. With 2, the server answered the request for the rest
// with the whole new file; with 3, it sent a part that did not fit, which was refused and followed
// by a request for the whole file.
struct SpliceCase {
    const char* name;
    std::string faults;   // of the answers after the cut
    bool changed;         // the file on the server changed after the cut
    std::size_t requests; // requests the server saw
};

TEST_F(RetryTest, ThePartOfAnotherBodyIsNeverSplicedOnAndTheWholeFileIsFetchedAgain) {
    constexpr std::uint64_t kSize = 3 * kMiB;
    const SpliceCase cases[] = {
        {"changed file, If-Range honoured", "&changed=1", true, 2},
        {"changed file, If-Range ignored", "&changed=1&ifrange=ignore", true, 3},
        {"changed file, If-Range ignored, dates", "&changed=1&ifrange=ignore&validator=modified", true, 3},
        {"another total announced", "&total=4000000", false, 3},
        {"a part from elsewhere", "&skew=10", false, 3},
    };
    for (const SpliceCase& c : cases) {
        SCOPED_TRACE(c.name);
        const FixtureServer server;
        const std::string path = "/bytes/" + std::to_string(kSize) + "?cut=" + std::to_string(kMiB) +
                                 "&times=1&validator=etag" + c.faults;
        std::string stderrText;
        const Outcome o = fetch(server, path, stderrText);
        ASSERT_EQ(o.kind, Outcome::Result) << platform::toUtf8(o.message);
        EXPECT_TRUE(o.result);
        // The first argument selects the content: 1 is the file after its change, 0 the original.
        // A mix of both would match neither.
        EXPECT_EQ(readFileBytes(file("f")), fixtureBytes(c.changed ? 1 : 0, kSize)) << "one body, whole";

        const auto log = server.waitForRequests(c.requests);
        ASSERT_EQ(log.size(), c.requests);
        EXPECT_EQ(log[1].header("Range"), "bytes=" + std::to_string(kMiB) + "-");
        // With 2 requests the last one is the request for the rest; with 3 it is the plain one
        // after the refusal and must carry no Range.
        EXPECT_EQ(log.back().hasHeader("Range"), c.requests == 2)
            << "a refused part: the whole file, at once";
        EXPECT_EQ(*log.back().bodyBytesSent, kSize);
        const auto lines = retryLines(stderrText, server.url(path));
        // The notice about the refused part starts with the same address, so retryLines returns it
        // as well; "; retry " picks out the announced retries. Fetching the whole file after a
        // refusal does not count as one.
        EXPECT_EQ(
            std::count_if(lines.begin(), lines.end(),
                          [](const std::string& line) { return line.find("; retry ") != std::string::npos; }),
            1)
            << "the cut is the only retry: " << stderrText;
        const std::string refused = "Fennick: " + server.url(path) +
                                    ": the answer to the request for the rest from byte 1048576 is part of "
                                    "another version of the file, or another part; the whole file is "
                                    "fetched again\n";
        // The notice appears exactly when a third request was needed; byte 1048576 is the place of
        // the cut.
        EXPECT_EQ(stderrText.find(refused) != std::string::npos, c.requests == 3) << stderrText;
    }
}

TEST_F(RetryTest, ARepeatedlyCutBodyResumesEachTimeAndFailsWithTheLastCut) {
    // The body breaks at 5 MiB every time: each try after the first asks for the rest from there.
    const std::string path =
        "/bytes/" + std::to_string(6 * kMiB) + "?validator=etag&reset=" + std::to_string(5 * kMiB);
    std::string stderrText;
    const Outcome o = fetch(path, stderrText);
    ASSERT_EQ(o.kind, Outcome::System);
    // The error is the one of the fourth try, after the three retries are used up.
    EXPECT_EQ(o.error, ERROR_INTERNET_CONNECTION_RESET);
    const auto log = m_server.waitForRequests(4);
    ASSERT_EQ(log.size(), 4u);
    // The break is at a fixed place in the file, so a resumed try gains nothing and asks from byte
    // 5242880 again.
    for (std::size_t i = 1; i < log.size(); ++i)
        EXPECT_EQ(log[i].header("Range"), "bytes=" + std::to_string(5 * kMiB) + "-") << i;
    // Unlike a file that is too large or has a wrong digest, an interrupted one is left on disk
    // with the 5 MiB received.
    EXPECT_EQ(readFileBytes(file("f")), fixtureBytes(0, 5 * kMiB)) << "what came stays";
}

TEST_F(RetryTest, TheConnectionTestMakesNoRetries) {
    std::u16string text;
    BOOL proxyRequired = FALSE;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(
        TestUrl(platform::toWide(m_server.url("/bytes/5?status=503")), nullptr, 5, &text, &proxyRequired));
    const std::string stderrText = testing::internal::GetCapturedStderr();
    // The first failure is reported directly, in the same form as a download's.
    EXPECT_EQ(text, u"HttpQueryInfo\r\n  HTTP Status 503");
    EXPECT_EQ(m_server.waitForRequests(1).size(), 1u);
    EXPECT_TRUE(retryLines(stderrText, m_server.url("/bytes/5?status=503")).empty()) << stderrText;
}

// readOn matters only for cases that fail: it tells those stopped while reading from those refused
// by their announced size.
struct BoundCase {
    const char* name;
    std::string path;
    bool ok;
    bool readOn; // the body was read past its announcement
};

TEST_F(RetryTest, ADescriptionIsBoundedAndAnOversizedOneLeavesNothing) {
    const std::string limit = std::to_string(kDescriptionSizeLimit);
    // The bound is inclusive: 16777216 bytes pass and an announced 16777217 are refused. Padding
    // after the announced end is not read, so that file passes with exactly the bound.
    const BoundCase cases[] = {
        {"endless", "/endless", false, true},
        {"endless chunked", "/endless?mode=chunked", false, true},
        {"announced one byte too large", "/bytes/" + std::to_string(kDescriptionSizeLimit + 1), false, false},
        {"padded beyond its announcement", "/bytes/" + limit + "?pad=100000", true, false},
        {"exactly the bound", "/bytes/" + limit, true, false},
    };
    const DownloadOptions description{.maxBodySize = kDescriptionSizeLimit};
    for (const BoundCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A server of its own: the padding spoils the connection it came on for a next request.
        const FixtureServer server;
        std::string stderrText;
        const Outcome o = fetch(server, c.path, stderrText, description);
        EXPECT_TRUE(retryLines(stderrText, server.url(c.path)).empty())
            << "a bound is no reason to retry: " << stderrText;
        const auto log = server.waitForRequests(1);
        ASSERT_EQ(log.size(), 1u);
        if (c.ok) {
            ASSERT_EQ(o.kind, Outcome::Result) << platform::toUtf8(o.message);
            EXPECT_EQ(fs::file_size(file("f")), kDescriptionSizeLimit);
            continue;
        }
        ASSERT_EQ(o.kind, Outcome::Text);
        EXPECT_EQ(o.message, u"InternetReadFile\r\n  The file is larger than the allowed 16777216 bytes.");
        EXPECT_FALSE(fs::exists(file("f")));
        if (!c.readOn) {
            // Fewer bytes sent than the bound show that the engine hung up early and did not read
            // the body up to the limit first.
            EXPECT_LT(*log.back().bodyBytesSent, kDescriptionSizeLimit) << "refused on its announcement";
        }
    }

    // The text comes from the table, in the user's language.
    ScopedEnv german("LC_ALL", "de_DE.UTF-8");
    // SetUp loaded the English texts, so a change of LC_ALL has no effect until they are loaded
    // again.
    theApp.LoadTexts(u"");
    std::string stderrText;
    const Outcome o = fetch("/endless", stderrText, description);
    EXPECT_EQ(o.message, u"InternetReadFile\r\n  Die Datei ist größer als die erlaubten 16777216 Bytes.");

    // A catalogue whose own texts lack the key: the built-in text stands in for it.
    writeFileBytes(file("texts.xml"), "<?xml version=\"1.0\"?><prerequisites><language win=\"7\">"
                                      "<text id=\"TITLE\">Eigene Texte</text></language></prerequisites>");
    theApp.LoadTexts(platform::toWide(file("texts.xml").string()));
    // GetText returns the key itself when the catalogue has no such text. This makes sure that the
    // message below cannot come from the catalogue.
    ASSERT_EQ(theApp.GetText(u"E_DOWNLOAD_TOO_LARGE"), u"E_DOWNLOAD_TOO_LARGE");
    EXPECT_EQ(fetch("/endless", stderrText, description).message,
              u"InternetReadFile\r\n  Die Datei ist größer als die erlaubten 16777216 Bytes.");
}

// The free bytes of the file system of the test's folder.
std::uint64_t freeSpace(const fs::path& folder) {
    // Takes what an ordinary process may still write, which can be less than the free blocks of
    // the file system.
    return fs::space(folder).available;
}

TEST_F(RetryTest, AFileThatDoesNotFitFailsNamingNeededAndFreeSpaceAndLeavesNothing) {
    // Announced: larger than the file system has room for.
    const std::uint64_t huge = freeSpace(m_dir.path()) + (std::uint64_t(1) << 40);
    std::string stderrText;
    Outcome o = fetch("/bytes/" + std::to_string(huge), stderrText);
    ASSERT_EQ(o.kind, Outcome::Text) << platform::toUtf8(o.message);
    EXPECT_EQ(o.operation, u"WriteFile");
    // The engine asks for the size plus a reserve, 64 MiB when none is configured, so 67108864
    // bytes are added to the announced size.
    const std::string needed = std::to_string(huge + 64 * kMiB);
    const std::string message = platform::toUtf8(o.message);
    EXPECT_EQ(message.rfind("WriteFile\r\n  There is not enough free space in the temporary folder: " +
                                needed + " bytes are needed, ",
                            0),
              0u)
        << message;
    // The number of free bytes may change between the two readings, so only the words around it
    // are compared.
    EXPECT_NE(message.find(" bytes are free."), std::string::npos) << message;
    EXPECT_FALSE(fs::exists(file("f")));
    EXPECT_EQ(m_server.waitForRequests(1).size(), 1u) << "no retry";

    // Unannounced: the free space falls below the reserve on the way. The body is far longer than
    // the 4 MiB it takes, so that other programs freeing space meanwhile cannot let it end first.
    const std::uint64_t reserveMiB = freeSpace(m_dir.path()) / kMiB - 4;
    ScopedEnv reserve("FENNICK_DISK_RESERVE_MB", std::to_string(reserveMiB));
    o = fetch("/bytes/" + std::to_string(1024 * kMiB) + "?mode=chunked", stderrText);
    ASSERT_EQ(o.kind, Outcome::Text) << platform::toUtf8(o.message);
    // A chunked body announces no size, so the needed space named here is the reserve alone.
    EXPECT_NE(
        platform::toUtf8(o.message).find(": " + std::to_string(reserveMiB * kMiB) + " bytes are needed, "),
        std::string::npos)
        << platform::toUtf8(o.message);
    EXPECT_FALSE(fs::exists(file("f"))) << "the bytes written so far are taken back";
}

// The digest of bytes, as the description names it.
std::u16string digestOf(const std::string& bytes) {
    // Computed in one go from the complete bytes, so that it can be compared with the digest the
    // engine builds up from pieces.
    platform::Sha256 digest;
    digest.update(bytes.data(), bytes.size());
    return platform::toWide(digest.hex());
}

// resumed describes the last answer alone: for "other bytes, resumed" the second answer was a
// part, but the third brings the whole file, so it is false.
struct DigestCase {
    const char* name;
    std::string path;
    bool matching;        // the digest named is the body's
    std::size_t requests; // requests the server saw
    bool resumed;         // the last answer carried only the rest
};

TEST_F(RetryTest, TheDigestOfTheBytesAsTheyArriveDecidesAcrossACutAndARestart) {
    constexpr std::uint64_t kSize = 3 * kMiB;
    const std::string size = std::to_string(kSize);
    const std::string cut = "?cut=" + std::to_string(kMiB) + "&times=1&validator=etag";
    // A wrong digest costs one request more than the same path with the right one: 2 in place of 1
    // for the whole body, and 3 in place of 2 after a cut.
    const DigestCase cases[] = {
        {"whole body", "/bytes/" + size, true, 1, false},
        {"cut and resumed", "/bytes/" + size + cut, true, 2, true},
        {"cut and sent whole again", "/bytes/" + size + cut + "&ranges=ignore", true, 2, false},
        // Fetched once more past the caches, then refused.
        {"other bytes", "/bytes/" + size, false, 2, false},
        {"other bytes, resumed", "/bytes/" + size + cut, false, 3, false},
    };
    const std::u16string right = digestOf(fixtureBytes(0, kSize));
    // The server's bytes stay the same in all the cases; a mismatch is made by expecting the
    // digest of another text.
    const std::u16string wrong = digestOf("something else");
    for (const DigestCase& c : cases) {
        SCOPED_TRACE(c.name);
        const FixtureServer server;
        std::string stderrText;
        const Outcome o = fetch(server, c.path, stderrText, {.sha256 = c.matching ? right : wrong});

        const auto log = server.waitForRequests(c.requests);
        ASSERT_EQ(log.size(), c.requests) << "a mismatch is fetched once more, not again and again";
        EXPECT_EQ(*log.back().bodyBytesSent, c.resumed ? kSize - kMiB : kSize);
        if (c.matching) {
            // After a cut the digest must cover the first part and the rest together, and after a
            // restart only the second body, or this would fail.
            ASSERT_EQ(o.kind, Outcome::Result) << platform::toUtf8(o.message);
            EXPECT_EQ(readFileBytes(file("f")), fixtureBytes(0, kSize));
            continue;
        }
        ASSERT_EQ(o.kind, Outcome::Text) << platform::toUtf8(o.message);
        EXPECT_EQ(o.message, u"The file is not the one the description names: its SHA-256 digest differs. "
                             u"It is not used.");
        EXPECT_FALSE(fs::exists(file("f"))) << "a refused file is not kept";
        // The right digest stands first because it is that of the bytes received; the wrong one is
        // what the caller asked for.
        const std::string line = "Fennick: " + server.url(c.path) + ": the SHA-256 digest is " +
                                 platform::toUtf8(right) + ", not the expected " + platform::toUtf8(wrong) +
                                 "; the file is refused\n";
        EXPECT_NE(stderrText.find(line), std::string::npos) << stderrText;
    }

    // The text comes from the table, in the user's language.
    ScopedEnv german("LC_ALL", "de_DE.UTF-8");
    theApp.LoadTexts(u"");
    std::string stderrText;
    // Ten bytes are enough here, as any body with another digest leads to this message.
    EXPECT_EQ(fetch("/bytes/10", stderrText, {.sha256 = wrong}).message,
              u"Die Datei ist nicht die in der Beschreibung genannte: Ihre SHA-256-Prüfsumme weicht ab. Sie "
              u"wird nicht verwendet.");
}

} // namespace
