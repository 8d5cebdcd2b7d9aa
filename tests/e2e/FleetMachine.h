#pragma once
// One more machine for a site's runs, as a fleet has many: a machine folder (trusting the site's
// authority), a user configuration, a temporary and a runtime folder of its own, and a proxy that
// every request goes through (the fleet's cache).

#include "FennickSite.h"
#include "RunProgram.h"

#include <filesystem>
#include <string>
#include <vector>

namespace e2e {

class FleetMachine {
public:
    FleetMachine(const FennickSite& site, std::string proxyUrl);

    // Runs `Fennick --quiet` with the site's catalogue on this machine; what it did. Safe to call
    // for several machines at once.
    testsupport::ProgramRun runQuiet(const std::vector<std::string>& extraEnvironment = {}) const;
    // The temporary folder of its runs, where the trace file lies.
    std::filesystem::path tempFolder() const;

private:
    const FennickSite& m_site;
    std::string m_proxyUrl;
    testsupport::TempFolder m_root;
};

} // namespace e2e
