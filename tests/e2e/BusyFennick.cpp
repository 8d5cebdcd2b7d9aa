/*
 * Starts Fennick on a one-component catalogue and holds the caller back until the fixture server
 * has logged the request that is meant to be slow. The child inherits the environment set by the
 * guards in m_env, which stay for the object's life, so the test's own process sees those values
 * too.
 */
#include "BusyFennick.h"

#include <chrono>
#include <thread>

namespace e2e {

BusyFennick::BusyFennick(const FennickSite& site, const std::string& slowPath,
                         const std::vector<std::string>& overrides) {
    const auto catalogue = site.root() / "busy.xml";
    testsupport::writeFileBytes(catalogue, "<catalogue><components baseUri=\"" +
                                               site.server().url("/files/") +
                                               "\"><component name=\"Busy\">busy.xml</component>"
                                               "</components></catalogue>");
    auto environment = site.environment();
    // Overrides go last, so for a name given twice the override is applied after the site's value.
    environment.insert(environment.end(), overrides.begin(), overrides.end());
    for (const auto& entry : environment) {
        // Only the first '=' splits: "A=b=c" sets A to "b=c", "A=" sets it to empty, and a bare
        // "A" gives nullopt.
        const auto eq = entry.find('=');
        m_env.push_back(std::make_unique<testsupport::ScopedEnv>(
            entry.substr(0, eq),
            eq == std::string::npos ? std::nullopt : std::optional(entry.substr(eq + 1))));
    }
    m_process = std::make_unique<testsupport::ChildProcess>(
        std::vector<std::string>{FENNICK_BIN, catalogue.string()});
    // The lock is held from before the connection test; the slow request shows the run is past it.
    for (int i = 0; i < 200 && !asked(site, slowPath); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

testsupport::FixtureOptions BusyFennick::slowly(const std::string& path) {
    testsupport::FixtureOptions options;
    // 200000 bytes in steps of 1000 make 200 steps; at 100 ms each that is 20 seconds.
    options.routes = {{path, "/bytes/200000?every=100&step=1000"}};
    return options;
}

bool BusyFennick::asked(const FennickSite& site, const std::string& path) {
    for (const auto& request : site.server().requests())
        if (request.target.ends_with(path))
            return true;
    return false;
}

} // namespace e2e
