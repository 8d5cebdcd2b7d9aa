// The download engine against the fixture server and a real tinyproxy: results, failures, the
// requests the server sees and the bytes that reach the file.
#include "DownloadOutcome.h"
#include "FixtureServer.h"
#include "ProxyRecord.h"
#include "ScopedEnv.h"
#include "TinyProxy.h"

#include "app/FennickApp.h"
#include "net/CProxyExpectedException.h"
#include "net/CSystemException.h"
#include "net/CTextException.h"
#include "net/DownloadToFile.h"
#include "net/ProxySettings.h"
#include "platform/base/WideString.h"
#include "platform/inet/Internet.h"
#include "platform/kernel/InternetErrors.h"
#include "platform/kernel/LastError.h"

#include <gtest/gtest.h>
#include <memory>

namespace fs = std::filesystem;
using namespace testsupport;

namespace {

class DownloadTest : public testing::Test {
protected:
    fs::path file(const char* name) const { return m_dir.path() / name; }

    TempFolder m_dir;
    ScopedEnv m_noProxy{"http_proxy", std::nullopt};
    ScopedEnv m_lang{"LC_ALL", "en_US.UTF-8"};
    FixtureServer m_server;
};

} // namespace

TEST_F(DownloadTest, WritesTheBodyInBlocksWithRisingTotals) {
    Progress progress;
    const auto o = download(m_server.url("/bytes/10000"), direct(), file("a.bin"), 0, &progress);
    ASSERT_EQ(o.kind, Outcome::Result) << platform::toUtf8(o.message);
    EXPECT_TRUE(o.result);
    EXPECT_EQ(readFileBytes(file("a.bin")), fixtureBytes(0, 10000));
    ASSERT_FALSE(progress.calls.empty());
    ULONGLONG last = 0;
    for (const auto& [done, total] : progress.calls) {
        EXPECT_GT(done, last);
        EXPECT_LE(done - last, 4096u);
        EXPECT_EQ(total, 10000u);
        last = done;
    }
    EXPECT_EQ(last, 10000u);

    // One request on the wire, which said who asks and that a cache must revalidate its copy.
    const auto requests = m_server.waitForRequests(1);
    ASSERT_EQ(requests.size(), 1u);
    for (const auto& r : requests) {
        EXPECT_EQ(r.method, "GET");
        EXPECT_EQ(r.header("User-Agent"), "Tarvena Fennick");
        EXPECT_EQ(r.header("Cache-Control"), "max-age=0");
        EXPECT_FALSE(r.hasHeader("Pragma"));
    }
}

TEST_F(DownloadTest, EmptyBodySizeCheckAndCountingOnly) {
    Progress none;
    auto o = download(m_server.url("/bytes/0"), direct(), file("empty.bin"), 0, &none);
    EXPECT_TRUE(o.result);
    EXPECT_TRUE(fs::exists(file("empty.bin")));
    EXPECT_EQ(fs::file_size(file("empty.bin")), 0u);
    EXPECT_TRUE(none.calls.empty()) << "no block, no callback";

    EXPECT_TRUE(download(m_server.url("/bytes/5"), direct(), file("five"), 5).result);
    o = download(m_server.url("/bytes/6"), direct(), file("six"), 5);
    EXPECT_EQ(o.kind, Outcome::Result);
    EXPECT_FALSE(o.result) << "a size mismatch is a result, not a failure";
    EXPECT_EQ(fs::file_size(file("six")), 6u) << "the file is written all the same";

    Progress counted;
    o = download(m_server.url("/bytes/9000"), direct(), "", 9000, &counted);
    EXPECT_TRUE(o.result);
    EXPECT_EQ(counted.calls.back().first, 9000u);
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(m_dir.path()))
        ++files;
    EXPECT_EQ(files, 3u) << "the counting download wrote no file";
}

TEST_F(DownloadTest, NoContentLengthGivesTheAvailableCountAsTotal) {
    Progress progress;
    const auto o = download(m_server.url("/bytes/20000?mode=chunked"), direct(), file("c.bin"), 0, &progress);
    EXPECT_TRUE(o.result);
    EXPECT_EQ(readFileBytes(file("c.bin")), fixtureBytes(0, 20000));
    ASSERT_FALSE(progress.calls.empty());
    EXPECT_GT(progress.calls.front().second, 0u);
    EXPECT_LE(progress.calls.front().second, 20000u);
}

TEST_F(DownloadTest, AnExistingFileIsReplaced) {
    writeFileBytes(file("r.bin"), std::string(50000, 'x'));
    EXPECT_TRUE(download(m_server.url("/bytes/100"), direct(), file("r.bin")).result);
    EXPECT_EQ(readFileBytes(file("r.bin")), fixtureBytes(0, 100));
}

TEST_F(DownloadTest, FailuresCarryTheirOperationAndText) {
    struct Case {
        const char* name;
        std::string url;
        fs::path local;
        Outcome::Kind kind;
        std::u16string operation;
        DWORD error;            // for a system failure
        std::u16string message; // for a text failure
        bool fileLeft;
    };
    const std::string longLabel(64, 'a');
    const Case cases[] = {
        {"unrecognised scheme", "ftp://127.0.0.1/x", file("1"), Outcome::System, u"InternetOpenUrl",
         ERROR_INTERNET_UNRECOGNIZED_SCHEME, u"", false},
        {"name not resolved", "http://" + longLabel + ".invalid/x", file("2"), Outcome::System,
         u"InternetOpenUrl", ERROR_INTERNET_NAME_NOT_RESOLVED, u"", false},
        {"refused", "http://127.0.0.1:" + std::to_string(refusingLoopbackPort()) + "/x", file("3"),
         Outcome::System, u"InternetOpenUrl", ERROR_INTERNET_CANNOT_CONNECT, u"", false},
        {"404", m_server.url("/status/404"), file("4"), Outcome::Text, u"HttpQueryInfo", 0,
         u"HttpQueryInfo\r\n  HTTP Status 404", false},
        {"missing folder", m_server.url("/bytes/10"), file("nope") / "x.bin", Outcome::System, u"CreateFile",
         ERROR_PATH_NOT_FOUND, u"", false},
        {"full disk", m_server.url("/bytes/300000"), "/dev/full", Outcome::System, u"WriteFile",
         ERROR_DISK_FULL, u"", false},
        {"cut body", m_server.url("/bytes/100000?cut=5000"), file("7"), Outcome::System, u"InternetReadFile",
         ERROR_INTERNET_CONNECTION_ABORTED, u"", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto o = download(c.url, direct(), c.local);
        ASSERT_EQ(o.kind, c.kind) << platform::toUtf8(o.message);
        EXPECT_EQ(o.operation, c.operation);
        if (c.kind == Outcome::System) {
            EXPECT_EQ(o.error, c.error);
            // The operation, CR LF, two blanks, then the system's text for the code.
            EXPECT_EQ(o.message.rfind(c.operation + u"\r\n  ", 0), 0u);
            EXPECT_GT(o.message.size(), c.operation.size() + 6) << "the code has a text";
        } else {
            EXPECT_EQ(o.message, c.message);
        }
        if (c.local != "/dev/full") {
            EXPECT_EQ(fs::exists(c.local), c.fileLeft);
        }
    }
}

TEST_F(DownloadTest, OfflineMachineFailsBeforeAnyRequest) {
    platform::testing::setInterfaceSource([] {
        return std::vector<platform::testing::NetworkInterface>{{"lo", true, true, true, false}};
    });
    const auto o = download(m_server.url("/bytes/5"), direct(), file("o"));
    platform::testing::setInterfaceSource({});
    ASSERT_EQ(o.kind, Outcome::Text);
    EXPECT_EQ(o.message, u"InternetGetConnectedState\r\n  INTERNET_CONNECTION_OFFLINE");
    EXPECT_TRUE(m_server.requests().empty());
}

TEST(DownloadProxyTest, ProxyDemandWithoutProxyAndWithCredentials) {
    TempFolder dir;
    ScopedEnv noProxy("http_proxy", std::nullopt);
    FixtureServer proxy({.proxyAuth = "fennick:s3cret"});
    // The proxy serves its own address itself, so nothing leaves this machine.
    const std::string target = proxy.url("/bytes/64");

    // Through the proxy as if it were the preconfigured route: a demand nobody can answer.
    {
        ScopedEnv env("http_proxy", "http://" + proxy.address());
        const auto o = download(target, direct(), dir.path() / "a");
        EXPECT_EQ(o.kind, Outcome::ProxyExpected);
        EXPECT_FALSE(fs::exists(dir.path() / "a"));
    }

    // With the right credentials: two requests, the demand and the answered one.
    const std::size_t before = proxy.requests().size();
    auto o = download(target, viaProxy(proxy.address(), "fennick", "s3cret"), dir.path() / "b");
    ASSERT_EQ(o.kind, Outcome::Result) << platform::toUtf8(o.message);
    EXPECT_TRUE(o.result);
    EXPECT_EQ(readFileBytes(dir.path() / "b"), fixtureBytes(0, 64));
    const auto log = proxy.waitForRequests(before + 2);
    ASSERT_EQ(log.size(), before + 2);
    EXPECT_FALSE(log[before].hasHeader("Proxy-Authorization"));
    EXPECT_TRUE(log[before + 1].hasHeader("Proxy-Authorization"));
    for (std::size_t i = before; i < log.size(); ++i)
        EXPECT_EQ(log[i].header("User-Agent"), "Tarvena Fennick");

    // Wrong credentials: the second demand ends it.
    o = download(target, viaProxy(proxy.address(), "fennick", "wrong"), dir.path() / "c");
    ASSERT_EQ(o.kind, Outcome::Text);
    EXPECT_EQ(o.message, u"HttpQueryInfo\r\n  HTTP Status 407");
    EXPECT_FALSE(fs::exists(dir.path() / "c"));
}

TEST(DownloadProxyTest, RealProxyWithBasicAuthentication) {
    TempFolder dir;
    ScopedEnv noProxy("http_proxy", std::nullopt);
    FixtureServer origin;
    TinyProxy proxy("fennick", "s3cret");

    auto o = download(origin.url("/bytes/3000"), viaProxy(proxy.address(), "fennick", "s3cret"),
                      dir.path() / "ok");
    ASSERT_EQ(o.kind, Outcome::Result) << platform::toUtf8(o.message);
    EXPECT_EQ(readFileBytes(dir.path() / "ok"), fixtureBytes(0, 3000));

    // This proxy refuses wrong credentials with 401, which no proxy answer can mend.
    o = download(origin.url("/bytes/3000"), viaProxy(proxy.address(), "fennick", "nope"), dir.path() / "no");
    ASSERT_EQ(o.kind, Outcome::Text);
    EXPECT_EQ(o.message, u"HttpQueryInfo\r\n  HTTP Status 401");
}

TEST(DownloadProxyTest, OverlongProxyValuesAreRefusedNotCut) {
    TempFolder dir;
    // The refusals' texts come from the text table.
    ScopedEnv lang("LC_ALL", "en_US.UTF-8");
    theApp.LoadTexts(u"");
    FixtureServer proxy({.proxyAuth = "u:p"});
    const std::string longText(260, 'x');
    auto o = download("http://origin.test/bytes/1", viaProxy(longText), dir.path() / "a");
    ASSERT_EQ(o.kind, Outcome::Text);
    EXPECT_EQ(o.message, u"InternetOpen\r\n  The proxy address is longer than 259 characters.");

    o = download(proxy.url("/bytes/1"), viaProxy(proxy.address(), "u", longText), dir.path() / "b");
    ASSERT_EQ(o.kind, Outcome::Text);
    EXPECT_EQ(o.message, u"InternetSetOption\r\n  The proxy password is longer than 259 characters.");
    EXPECT_TRUE(download(proxy.url("/bytes/1"), viaProxy(proxy.address(), "u", std::string(259, 'p')),
                         dir.path() / "c")
                    .kind == Outcome::Text)
        << "259 characters fit (and are refused by the proxy as wrong)";
    theApp.m_pTexts.reset();
}
