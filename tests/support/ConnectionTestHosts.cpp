#include "ConnectionTestHosts.h"

#include <algorithm>

namespace testsupport {

const std::array<std::string, 3>& connectionTestUrls() {
    static const std::array<std::string, 3> urls{
        "http://" FENNICK_TEST_HOST1 "/Ping.txt",
        "http://" FENNICK_TEST_HOST2 "/data/download/Ping.txt",
        "http://" FENNICK_TEST_HOST3 "/data/download/Ping.txt",
    };
    return urls;
}

FixtureOptions testHostsAnswering(const std::array<std::string, 3>& answers, std::string proxyAuth) {
    FixtureOptions options;
    options.proxyAuth = std::move(proxyAuth);
    for (std::size_t i = 0; i < answers.size(); ++i)
        options.aliases.emplace_back(connectionTestUrls()[i], answers[i]);
    return options;
}

std::vector<std::string> askedTestUrls(const FixtureServer& server) {
    const auto& urls = connectionTestUrls();
    std::vector<std::string> asked;
    for (const LoggedRequest& request : server.requests()) {
        if (std::find(urls.begin(), urls.end(), request.target) == urls.end())
            continue;
        if (asked.empty() || asked.back() != request.target)
            asked.push_back(request.target);
    }
    return asked;
}

} // namespace testsupport
