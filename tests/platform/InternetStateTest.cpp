// The internet library without the network: the connection state from the interface list, the
// message texts of its error codes, the checks of its arguments.
#include "ScopedEnv.h"

#include "platform/inet/Internet.h"
#include "platform/kernel/FormatMessage.h"
#include "platform/kernel/LastError.h"

#include <gtest/gtest.h>

using platform::testing::NetworkInterface;
using testsupport::ScopedEnv;

namespace {

// Of the four flags after the name, the third is set for lo alone and the fourth for ppp0 alone.
const NetworkInterface kLoopback{"lo", true, true, true, false};
const NetworkInterface kEthernet{"eth0", true, true, false, false};
// Differs from eth0 only in the second flag, and that has to be enough for it not to count as a
// connection.
const NetworkInterface kCableOut{"eth1", true, false, false, false};
const NetworkInterface kDown{"wlan0", false, false, false, false};
const NetworkInterface kDialUp{"ppp0", true, true, false, true};

// The interface list of one test.
class ScopedInterfaces {
public:
    // The source keeps its own copy of the list and returns it on each call. Without a list it
    // acts as a failed query: it sets the last error and returns nothing.
    explicit ScopedInterfaces(std::optional<std::vector<NetworkInterface>> list) {
        platform::testing::setInterfaceSource([list] {
            if (!list)
                SetLastError(ERROR_ACCESS_DENIED);
            return list;
        });
    }
    // Sets the source to null and does not bring back an earlier one, so two of these must not be
    // alive at the same time.
    ~ScopedInterfaces() { platform::testing::setInterfaceSource(nullptr); }
};

} // namespace

struct StateCase {
    const char* name;
    std::vector<NetworkInterface> interfaces;
    const char* proxy; // http_proxy, or null
    // The exact flags expected; a bit too many fails the case as well.
    DWORD flags;
};

// Shows the case by its name in test lists.
void PrintTo(const StateCase& c, std::ostream* os) {
    *os << c.name;
}

class ConnectedState : public testing::TestWithParam<StateCase> {};

TEST_P(ConnectedState, ComesFromTheInterfacesAndTheEnvironment) {
    const StateCase& c = GetParam();
    ScopedInterfaces interfaces(c.interfaces);
    ScopedEnv http("http_proxy", c.proxy ? std::optional<std::string>(c.proxy) : std::nullopt);
    // The other proxy variables are removed for the test, otherwise a proxy set on the machine
    // running it would add its flag to the result.
    ScopedEnv https("https_proxy", std::nullopt), all("all_proxy", std::nullopt),
        upper("HTTPS_PROXY", std::nullopt), upperAll("ALL_PROXY", std::nullopt);
    // Starts with bits set that no case expects, so the call has to overwrite the variable and not
    // merely add its flags to it.
    DWORD flags = 0xFFFF;
    // Success is expected for the offline cases too: being offline is told by the flags, not by
    // the return value.
    ASSERT_TRUE(InternetGetConnectedState(&flags, 0));
    EXPECT_EQ(flags, c.flags);
}

// An interface that is up but not running leaves the state offline, and so does loopback. The
// proxy flag is independent of that: it is added to LAN as well as to offline. A proxy variable
// that is set but empty counts as none. In Both the two kinds of connection add up.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConnectedState,
    testing::Values(
        StateCase{"LoopbackOnly", {kLoopback}, nullptr, INTERNET_CONNECTION_OFFLINE},
        StateCase{"NoInterfaces", {}, nullptr, INTERNET_CONNECTION_OFFLINE},
        StateCase{"Ethernet", {kLoopback, kEthernet}, nullptr, INTERNET_CONNECTION_LAN},
        StateCase{"UpButNotRunning", {kLoopback, kCableOut, kDown}, nullptr, INTERNET_CONNECTION_OFFLINE},
        StateCase{"DialUp", {kLoopback, kDialUp}, nullptr, INTERNET_CONNECTION_MODEM},
        StateCase{"Both", {kDialUp, kEthernet}, nullptr, INTERNET_CONNECTION_MODEM | INTERNET_CONNECTION_LAN},
        StateCase{"ProxyOnLan",
                  {kEthernet},
                  "http://proxy:3128",
                  INTERNET_CONNECTION_LAN | INTERNET_CONNECTION_PROXY},
        StateCase{"LocalProxyOnly",
                  {kLoopback},
                  "127.0.0.1:3128",
                  INTERNET_CONNECTION_OFFLINE | INTERNET_CONNECTION_PROXY},
        StateCase{"EmptyProxyVariable", {kLoopback}, "", INTERNET_CONNECTION_OFFLINE}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ConnectedStateOfThisMachine, FailsOnlyWhenTheInterfacesCannotBeRead) {
    DWORD flags = 0;
    EXPECT_TRUE(InternetGetConnectedState(&flags, 0));
    // Which flags come back depends on the machine, but offline has a flag of its own, so the
    // result is not 0 in any state.
    EXPECT_NE(flags, 0u);
    // Set only now, so that the calls above ask the machine itself. The error its source sets has
    // to reach the caller unchanged.
    ScopedInterfaces unreadable(std::nullopt);
    EXPECT_FALSE(InternetGetConnectedState(&flags, 0));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

TEST(InternetMessages, EveryCodeHasAnEnglishAndAGermanText) {
    // The last code is an arithmetic one, not one of the internet library's.
    for (DWORD code :
         {ERROR_INTERNET_TIMEOUT, ERROR_INTERNET_INTERNAL_ERROR, ERROR_INTERNET_INVALID_URL,
          ERROR_INTERNET_UNRECOGNIZED_SCHEME, ERROR_INTERNET_NAME_NOT_RESOLVED, ERROR_INTERNET_INVALID_OPTION,
          ERROR_INTERNET_INCORRECT_HANDLE_TYPE, ERROR_INTERNET_CANNOT_CONNECT,
          ERROR_INTERNET_CONNECTION_ABORTED, ERROR_INTERNET_CONNECTION_RESET, ERROR_HTTP_HEADER_NOT_FOUND,
          ERROR_HTTP_INVALID_SERVER_RESPONSE, ERROR_HTTP_REDIRECT_FAILED,
          ERROR_INTERNET_SECURITY_CHANNEL_ERROR, ERROR_INTERNET_SECURE_FAILURE, ERROR_ARITHMETIC_OVERFLOW}) {
        const std::u16string_view english = platform::systemMessageText(code, 0x0409);
        const std::u16string_view german = platform::systemMessageText(code, 0x0407);
        // The length is tested first, because size() - 2 would wrap around for a shorter text.
        // More than two characters also means that there is more than the line end.
        EXPECT_TRUE(english.size() > 2 && english.substr(english.size() - 2) == u"\r\n") << code;
        EXPECT_TRUE(german.size() > 2 && german.substr(german.size() - 2) == u"\r\n") << code;
        // Equal texts would mean that one language stands in for the other.
        EXPECT_NE(english, german) << code;
    }
}

TEST(InternetArguments, AreRefusedWithTheirCodes) {
    EXPECT_EQ(InternetOpenW(u"agent", 2, nullptr, nullptr, 0), nullptr) << "no such access type";
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    // The list is not empty as a string, but nothing is left of it without blanks and separators.
    EXPECT_EQ(InternetOpenW(u"agent", INTERNET_OPEN_TYPE_PROXY, u" ; ", nullptr, 0), nullptr)
        << "an empty proxy list";
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    // A valid session, so that the refusals below are due to the other arguments and not to the
    // handle.
    HINTERNET session = InternetOpenW(u"agent", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(InternetOpenUrlW(session, u"http://127.0.0.1/", u"X-Extra: 1", DWORD(-1), 0, 0), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    // No headers this time, which leaves the flag as the only thing to refuse.
    EXPECT_EQ(InternetOpenUrlW(session, u"http://127.0.0.1/", nullptr, 0, 0x00000100, 0), nullptr)
        << "an unknown flag";
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    // Four bytes are the size of a DWORD, so the buffer is large enough for a number and the query
    // fails for the kind of handle: a session is no request.
    DWORD status = 0, length = 4;
    EXPECT_FALSE(
        HttpQueryInfoW(session, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &length, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
    EXPECT_TRUE(InternetCloseHandle(session));
    EXPECT_FALSE(InternetCloseHandle(nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}
