#pragma once
// The three addresses of the connection test as this build configured its hosts, and fixture
// server aliases that answer them, so that a test reaches the "test hosts" through the fixture
// server as a proxy and nothing leaves this machine.

#include "FixtureServer.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// The test addresses in the order the connection test tries them.
const std::array<std::string, 3>& connectionTestUrls();

// Server options that answer test address i with the fixture path answers[i] ("/bytes/5",
// "/status/404"), for proxy requests with the credentials proxyAuth ("user:password") when given.
FixtureOptions testHostsAnswering(const std::array<std::string, 3>& answers, std::string proxyAuth = "");

// The test addresses the server was asked for, in order, a repeated request of one attempt counted once.
std::vector<std::string> askedTestUrls(const FixtureServer& server);

} // namespace testsupport
