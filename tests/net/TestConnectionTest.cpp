// The connection test against three scripted test hosts, reached through the fixture server as
// the proxy: attempt order, the result, the error text, the proxy-required flag and the messages.
#include "ConnectionTestHosts.h"
#include "FixtureServer.h"
#include "ProxyRecord.h"
#include "ScopedEnv.h"
#include "ScopedRegistry.h"
#include "ScriptedMessages.h"

#include "app/FennickApp.h"
#include "net/CSystemException.h"
#include "net/ProxySettings.h"
#include "net/TestConnection.h"
#include "platform/base/WideString.h"
#include "platform/kernel/InternetErrors.h"
#include "platform/kernel/LastError.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

using Answers = std::array<std::string, 3>;

// English texts, messages as task dialogs, and no proxy from the environment unless a test sets one.
class ConnectionTest : public testing::Test {
protected:
    // The fixture's members are built before this runs, so the language variable is already in
    // place when the texts load.
    void SetUp() override {
        theApp.LoadTexts(u"");
        theApp.m_pfnTaskDialog = &TaskDialog;
    }
    // theApp is global and outlives each test, so the texts and the dialog hook are taken back
    // here. Otherwise a later test would start with this one's.
    void TearDown() override {
        theApp.m_pTexts.reset();
        theApp.m_pfnTaskDialog = nullptr;
    }

    ScopedEnv m_lang{"LC_ALL", "en_US.UTF-8"};
    ScopedEnv m_httpProxy{"http_proxy", std::nullopt};
    // An inherited no_proxy list could exempt a test host from the proxy, and its request would
    // then miss the fixture server.
    ScopedEnv m_noProxy{"no_proxy", std::nullopt};
    ScopedRegistry m_registry;
};

// Only the content varies between failures. The caller must first make sure that a message was
// shown, since it passes an element of the list.
void expectFailureMessage(const platform::testing::ShownMessage& shown, const std::u16string& content) {
    EXPECT_EQ(shown.form, platform::testing::ShownMessage::Form::TaskDialog);
    EXPECT_EQ(shown.title, u"Tarvena Fennick");
    EXPECT_EQ(shown.mainInstruction, u"Connection Test Failed");
    EXPECT_EQ(shown.content, content);
    EXPECT_EQ(shown.commonButtons, TDCBF_CLOSE_BUTTON);
    EXPECT_EQ(shown.icon, TD_ERROR_ICON);
}

struct TestUrlCase {
    const char* name;
    std::string answer; // what the test host answers with
    BOOL result;
    BOOL proxyRequired;
    std::u16string errorText; // "earlier" when the call leaves it alone
};

// googletest finds this by argument-dependent lookup. Without it, a failing row would be printed
// as raw bytes.
void PrintTo(const TestUrlCase& c, std::ostream* os) {
    *os << c.name;
}

// WithParamInterface rather than TestWithParam, because ConnectionTest already derives from
// testing::Test and a second such base would be ambiguous.
class TestUrlTable : public ConnectionTest, public testing::WithParamInterface<TestUrlCase> {};

TEST_P(TestUrlTable, TurnsTheDownloadIntoResultTextAndFlag) {
    const TestUrlCase& c = GetParam();
    FixtureServer server(testHostsAnswering({c.answer, c.answer, c.answer}));
    // The URL names a real test host, but http_proxy leads the request to the fixture server,
    // which answers in that host's place.
    ScopedEnv proxy("http_proxy", "http://" + server.address());
    const ProxySettings direct;
    const std::u16string url = platform::toWide(connectionTestUrls()[0]);

    // A marker rather than an empty string, so that text left alone can be told from text that was
    // cleared.
    std::u16string text = u"earlier";
    BOOL flag = !c.proxyRequired; // cleared or set whatever it held
    // The 5 is the size the download must have: "/bytes/5" gives TRUE, "/bytes/6" gives FALSE.
    EXPECT_EQ(TestUrl(url, &direct, 5, &text, &flag), c.result);
    EXPECT_EQ(flag, c.proxyRequired);
    EXPECT_EQ(text, c.errorText);

    // The marker is put back, so that the call without a flag is judged on its own and not on the
    // text of the first call.
    text = u"earlier";
    EXPECT_EQ(TestUrl(url, &direct, 5, &text, nullptr), c.result) << "the flag is optional";
    EXPECT_EQ(text, c.errorText);
}

// A 407 is reported through the flag alone and a 404 through the text alone. A wrong size uses
// neither, so the caller learns of it only from the FALSE result.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, TestUrlTable,
    testing::Values(TestUrlCase{"FiveBytes", "/bytes/5", TRUE, FALSE, u"earlier"},
                    TestUrlCase{"SixBytesFailWithoutText", "/bytes/6", FALSE, FALSE, u"earlier"},
                    TestUrlCase{"ProxyDemandSetsTheFlagOnly", "/status/407", FALSE, TRUE, u"earlier"},
                    TestUrlCase{"StatusGivesItsText", "/status/404", FALSE, FALSE,
                                u"HttpQueryInfo\r\n  HTTP Status 404"}),
    [](const auto& info) { return std::string(info.param.name); });

struct HostileCase {
    const char* name;
    std::string answer;
    std::optional<std::u16string> operation; // of the time-out; none: a wrong size, without a text
};

TEST_F(ConnectionTest, AHostileTestHostFailsAtItsTimeLimitOrAfterAFewKibibytes) {
    // The variable is in seconds while the message on stderr is in milliseconds, so "1" here is
    // expected as "1000 ms" below.
    ScopedEnv limit("FENNICK_CONNECTION_TEST_SECONDS", "1");
    constexpr std::uint64_t kLong = 50'000'000;
    // The operation tells which phase the limit cut off. Slow headers are still inside
    // InternetOpenUrl, while the trickle gets past them and runs out of time in InternetReadFile.
    const HostileCase cases[] = {
        {"headers a line at a time", "/bytes/5?drip=200&lines=50", u"InternetOpenUrl"},
        {"a trickle", "/trickle/5?every=2000", u"InternetReadFile"},
        {"far too long", "/bytes/" + std::to_string(kLong), std::nullopt},
    };
    // Each round has its own server, so its log holds that round's requests only. The variable is
    // declared after the server and therefore restored before the server goes away.
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.name);
        FixtureServer server(testHostsAnswering({c.answer, c.answer, c.answer}));
        ScopedEnv proxy("http_proxy", "http://" + server.address());
        const ProxySettings direct;
        const std::string url = connectionTestUrls()[0];
        std::u16string text = u"earlier";
        // googletest allows one stderr capture at a time, so nothing may leave the round between
        // this and GetCapturedStderr.
        testing::internal::CaptureStderr();
        EXPECT_FALSE(TestUrl(platform::toWide(url), &direct, 5, &text, nullptr));
        const std::string stderrText = testing::internal::GetCapturedStderr();
        const std::string timeLine =
            "Fennick: " + url + ": no complete answer within 1000 ms; the test host counts as failed\n";
        if (c.operation) {
            // The exception takes its text from the last error, so the code is set directly before
            // it is built. Deriving the text this way keeps the test independent of the system's
            // wording.
            SetLastError(ERROR_INTERNET_TIMEOUT);
            EXPECT_EQ(text, CSystemException(c.operation->c_str()).GetMessageText());
            EXPECT_EQ(stderrText, timeLine);
        } else {
            EXPECT_EQ(text, u"earlier") << "a wrong size has no text";
            EXPECT_EQ(stderrText, "");
            // The ASSERT ends the whole test when no request was logged, so log[0] is not read
            // from an empty list.
            const auto log = server.waitForRequests(1);
            ASSERT_EQ(log.size(), 1u);
            EXPECT_LT(*log[0].bodyBytesSent, kLong) << "read no further than a few KiB";
        }
    }
}

struct ConnectionCase {
    const char* name;
    Answers answers; // what test hosts 1, 2 and 3 answer with
    BOOL showSuccess;
    BOOL result;
    std::size_t attempts; // hosts asked, from the first on
    BOOL proxyRequired;
    // An empty string and no value differ here: u"" expects a failure message with empty content,
    // {} expects no failure message.
    std::optional<std::u16string> failureContent; // the failure message's content; none: no failure message
};

void PrintTo(const ConnectionCase& c, std::ostream* os) {
    *os << c.name;
}

class ConnectionTable : public ConnectionTest, public testing::WithParamInterface<ConnectionCase> {};

TEST_P(ConnectionTable, TriesTheHostsInOrderAndTellsTheUserOnce) {
    const ConnectionCase& c = GetParam();
    FixtureServer server(testHostsAnswering(c.answers));
    ScopedEnv proxy("http_proxy", "http://" + server.address());
    ScriptedMessages messages;
    // showSuccess governs the success message only. "DemandEverywhere" passes FALSE and still
    // expects its failure message.
    const bool successShown = c.result && c.showSuccess;
    if (successShown || c.failureContent)
        messages.answer(IDCLOSE);

    const ProxySettings direct;
    BOOL flag = !c.proxyRequired;
    EXPECT_EQ(theApp.TestConnection(c.showSuccess, &direct, &flag), c.result);
    EXPECT_EQ(flag, c.proxyRequired);

    const auto& urls = connectionTestUrls();
    // Compares the exact list in order. With attempts 2, the first two URLs must have been asked,
    // and a request to the third would fail the test.
    EXPECT_EQ(askedTestUrls(server), std::vector<std::string>(urls.begin(), urls.begin() + c.attempts));

    // The conditional binds more loosely than ||, so this reads (successShown || failureContent) ?
    // 1 : 0. Being an ASSERT, it also guards shown()[0] below.
    ASSERT_EQ(messages.shown().size(), successShown || c.failureContent ? 1u : 0u);
    if (c.failureContent)
        expectFailureMessage(messages.shown()[0], *c.failureContent);
    if (successShown) {
        const auto& shown = messages.shown()[0];
        EXPECT_EQ(shown.title, u"Tarvena Fennick");
        EXPECT_EQ(shown.mainInstruction, u"Connection Test Successful");
        EXPECT_EQ(shown.content, u"The connection has been successfully established.");
        EXPECT_EQ(shown.commonButtons, TDCBF_CLOSE_BUTTON);
        EXPECT_EQ(shown.icon, TD_INFORMATION_ICON);
    }
}

// Two distinct texts, so that a row with several failures shows which attempt's text survived.
const std::u16string k404 = u"HttpQueryInfo\r\n  HTTP Status 404";
const std::u16string k500 = u"HttpQueryInfo\r\n  HTTP Status 500";

// Text and flag carry over differently between attempts. In "LatestTextWins" the 500 replaces the
// 404's text, and the wrong size after it leaves that in place. In "FlagOfTheLastAttemptOnly" the
// 407 sets the flag and the 404 clears it again. In "LastDemandKeepsAnEarlierText" the final 407
// sets the flag while the text of the first attempt stays.
INSTANTIATE_TEST_SUITE_P(
    Rules, ConnectionTable,
    testing::Values(
        ConnectionCase{
            "FirstSucceedsSilently", {"/bytes/5", "/bytes/5", "/bytes/5"}, FALSE, TRUE, 1, FALSE, {}},
        ConnectionCase{
            "SuccessToldWhenAsked", {"/bytes/5", "/bytes/5", "/bytes/5"}, TRUE, TRUE, 1, FALSE, {}},
        ConnectionCase{"BrokenFirstThenSecond", {"/close", "/bytes/5", "/bytes/5"}, TRUE, TRUE, 2, FALSE, {}},
        ConnectionCase{
            "ThirdAfterTwoFailures", {"/status/404", "/status/500", "/bytes/5"}, FALSE, TRUE, 3, FALSE, {}},
        ConnectionCase{"SuccessClearsAnEarlierDemand",
                       {"/status/407", "/bytes/5", "/bytes/5"},
                       FALSE,
                       TRUE,
                       2,
                       FALSE,
                       {}},
        ConnectionCase{
            "SizesOnlyGiveAnEmptyContent", {"/bytes/6", "/bytes/0", "/bytes/4"}, TRUE, FALSE, 3, FALSE, u""},
        ConnectionCase{
            "DemandEverywhere", {"/status/407", "/status/407", "/status/407"}, FALSE, FALSE, 3, TRUE, u""},
        ConnectionCase{
            "LatestTextWins", {"/status/404", "/status/500", "/bytes/6"}, FALSE, FALSE, 3, FALSE, k500},
        ConnectionCase{"FlagOfTheLastAttemptOnly",
                       {"/status/407", "/status/404", "/bytes/6"},
                       FALSE,
                       FALSE,
                       3,
                       FALSE,
                       k404},
        ConnectionCase{"LastDemandKeepsAnEarlierText",
                       {"/status/404", "/bytes/6", "/status/407"},
                       TRUE,
                       FALSE,
                       3,
                       TRUE,
                       k404}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConnectionTest, WithoutARecordTheStoredSettingsAreTested) {
    // This server demands credentials, so a success proves that the stored name and password were
    // really sent.
    FixtureServer proxy(testHostsAnswering({"/bytes/5", "/bytes/5", "/bytes/5"}, "fennick:s3cret"));
    ProxySettings stored = viaProxy(proxy.address(), "fennick", "s3cret");
    ASSERT_TRUE(stored.Save());

    BOOL flag = TRUE;
    EXPECT_TRUE(theApp.TestConnection(FALSE, nullptr, &flag))
        << "the stored address and credentials are used";
    EXPECT_FALSE(flag);
    EXPECT_EQ(askedTestUrls(proxy), std::vector<std::string>{connectionTestUrls()[0]});

    // A record passed in wins over the stored one, even when it is not stored.
    ScriptedMessages messages;
    messages.answer(IDCLOSE);
    // Only the password differs from the stored record. Falling back to the stored one would
    // succeed, so the failure shows that this record was used.
    const ProxySettings edited = viaProxy(proxy.address(), "fennick", "wrong");
    EXPECT_FALSE(theApp.TestConnection(FALSE, &edited, nullptr));
    ASSERT_EQ(messages.shown().size(), 1u);
    // With a proxy and credentials in the record, a 407 arrives as text. In the tables above,
    // where the record is a default one, it leaves the text alone.
    expectFailureMessage(messages.shown()[0], u"HttpQueryInfo\r\n  HTTP Status 407");
}

TEST_F(ConnectionTest, AnUnreachableProxyFailsEveryAttemptWithTheSystemText) {
    ScriptedMessages messages;
    messages.answer(IDCLOSE);
    // Nothing accepts connections on this port, so each attempt fails while connecting and no HTTP
    // status is involved.
    const ProxySettings unreachable = viaProxy("127.0.0.1:" + std::to_string(refusingLoopbackPort()));
    BOOL flag = TRUE;
    EXPECT_FALSE(theApp.TestConnection(TRUE, &unreachable, &flag));
    EXPECT_FALSE(flag);

    // Set after the call under test, which may change the last error itself.
    SetLastError(ERROR_INTERNET_CANNOT_CONNECT);
    const std::u16string expected = CSystemException(u"InternetOpenUrl").GetMessageText();
    // Three hosts are tried, but the user gets one message.
    ASSERT_EQ(messages.shown().size(), 1u);
    expectFailureMessage(messages.shown()[0], expected);
    // If the code had no text, both sides could still match with nothing after the operation. The
    // content must therefore be longer than the 19 characters of name, line break and indent.
    EXPECT_GT(expected.size(), std::u16string(u"InternetOpenUrl\r\n  ").size()) << "the code has a text";
}

} // namespace
