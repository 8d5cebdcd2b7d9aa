#pragma once
// A run of Fennick that stays busy on a slow download, so that it holds the single-run lock while
// a test starts others.

#include "ChildProcess.h"
#include "FennickSite.h"
#include "ScopedEnv.h"

#include <memory>
#include <string>
#include <vector>

namespace e2e {

class BusyFennick {
public:
    // Starts Fennick (offscreen, no display needed) in the site's environment, the "NAME=value"
    // entries of overrides set and bare "NAME" entries removed, on a catalogue of one component,
    // "Busy", described by the site's busy.xml. Returns once the server was asked for slowPath, or
    // after ten seconds.
    BusyFennick(const FennickSite& site, const std::string& slowPath,
                const std::vector<std::string>& overrides = {});

    // The routes that make the site answer path slowly, for about twenty seconds.
    static testsupport::FixtureOptions slowly(const std::string& path);

    // Whether a request (through the server as the proxy, so with an absolute target) asked for path.
    static bool asked(const FennickSite& site, const std::string& path);

    testsupport::ChildProcess& process() { return *m_process; }

private:
    std::vector<std::unique_ptr<testsupport::ScopedEnv>> m_env;
    std::unique_ptr<testsupport::ChildProcess> m_process;
};

} // namespace e2e
