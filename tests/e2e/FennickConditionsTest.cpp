// The real Fennick with conditions that read the system: private dpkg and rpm databases holding a
// package at an old or a new version decide whether the component is installed; without either
// database one stderr line says why.
#include "FennickSite.h"
#include "PackageDatabases.h"

#include <gtest/gtest.h>

using e2e::FennickSite;
using testsupport::PrivatePackageDatabases;
using Family = PrivatePackageDatabases::Family;

namespace {

// useCondition looks for exactly this text in probe.xml, so spacing, attribute order and the key
// ending in the component's own file name, probe, all have to match what FennickSite writes there.
const std::string kRegistryCondition =
    R"(type="registry" check="any" path="HKEY_LOCAL_MACHINE\SOFTWARE\Fennick E2E\probe")";

// A site with one component, Probe, whose description has the condition's attributes in place of
// the registry condition.
void useCondition(FennickSite& site, const std::string& attributes) {
    // The site must already hold its description, so this comes after FennickSite is built and
    // before the first run.
    const std::string description = testsupport::readFileBytes(site.root() / "site" / "probe.xml");
    site.put("probe.xml", testsupport::replacedAll(description, kRegistryCondition, attributes));
}

// One row of the table below. In the row without a database the version and the trace stay empty,
// since nothing can be compared.
struct PackageRun {
    const char* name;
    Family family;
    // Without the release: the test adds release 1, so "1.2.9" shows up in the trace as "1.2.9-1".
    std::string installedVersion; // of fennick-probe, in the database that exists
    // True where the condition does not hold, because only a missing component is installed.
    bool installerRuns;
    // Compared as a whole and in order; an empty list means that no such line may appear.
    std::vector<std::string> trace; // the condition's lines
};

void PrintTo(const PackageRun& c, std::ostream* os) {
    *os << c.name;
}

class FennickPackageCondition : public testing::TestWithParam<PackageRun> {};

// Serves twice: it picks the condition's lines out of the trace and begins each expected line, tab
// included.
const std::string kM = "CPrerequisite::CheckConditions\t";

} // namespace

// Puts the package into a private database, swaps the condition into the description, runs the
// program once and then compares installer runs, trace and diagnostics.
TEST_P(FennickPackageCondition, InstallsOrSkipsAsTheDatabaseSays) {
    const auto& c = GetParam();
    if ((c.family == Family::Dpkg && !FENNICK_READS_DPKG) || (c.family == Family::Rpm && !FENNICK_READS_RPM))
        GTEST_SKIP() << "this build reads no database of that family";
    PrivatePackageDatabases databases(c.family);
    // dpkg gets version and release as one string, rpm as two arguments; both end up as "1.2.9-1"
    // in the trace.
    if (c.family == Family::Dpkg)
        databases.addDpkg("fennick-probe", c.installedVersion + "-1");
    else if (c.family == Family::Rpm)
        databases.installRpm("fennick-probe", c.installedVersion, "1");
    FennickSite site({{"Probe", "probe", 0}});
    // 1.2.10 tells a version comparison from a text comparison: as text "1.2.9" sorts after
    // "1.2.10", and the old package would wrongly count as new enough.
    useCondition(site, R"(type="package" name="fennick-probe" check="value" operator="gte" value="1.2.10")");

    // Exit status 0 is expected in every row, whether the component is installed or skipped.
    EXPECT_EQ(site.run({site.catalogue().string()}, databases.environment()), 0) << site.output();
    EXPECT_EQ(site.installerRuns().size(), c.installerRuns ? 1u : 0u);
    std::vector<std::string> conditionLines;
    for (const auto& line : site.traceLines())
        if (line.starts_with(kM))
            conditionLines.push_back(line);
    EXPECT_EQ(conditionLines, c.trace);
    // With a database the condition can be tested, so nothing may be reported; the explanation
    // below belongs to Family::Neither alone.
    if (c.family != Family::Neither) {
        EXPECT_TRUE(site.diagnostics().empty()) << site.output();
        return;
    }
    EXPECT_EQ(
        site.diagnostics(),
        std::vector<std::string>{"Fennick: the package condition on \"fennick-probe\" cannot be tested, so "
                                 "it does not hold: no package database: the dpkg status file " +
                                 databases.dpkgStatus().string() + " does not exist; the rpm database " +
                                 databases.rpmDatabase().string() + " does not exist"});
}

INSTANTIATE_TEST_SUITE_P(
    Databases, FennickPackageCondition,
    testing::Values(PackageRun{"DpkgOldVersionIsInstalled",
                               Family::Dpkg,
                               "1.2.9",
                               true,
                               {kM + "1.2.9-1\t", kM + "1.2.10\t", kM + "GTE\tFALSE"}},
                    PackageRun{"DpkgNewVersionIsPresent",
                               Family::Dpkg,
                               "1.2.10",
                               false,
                               {kM + "1.2.10-1\t", kM + "1.2.10\t", kM + "GTE\tTRUE"}},
                    PackageRun{"RpmOldVersionIsInstalled",
                               Family::Rpm,
                               "1.2.9",
                               true,
                               {kM + "1.2.9-1\t", kM + "1.2.10\t", kM + "GTE\tFALSE"}},
                    PackageRun{"RpmNewVersionIsPresent",
                               Family::Rpm,
                               "1.2.10",
                               false,
                               {kM + "1.2.10-1\t", kM + "1.2.10\t", kM + "GTE\tTRUE"}},
                    PackageRun{"NeitherDatabaseIsInstalledAndSaysWhy", Family::Neither, "", true, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Two runs on one site, with the version file rewritten between them: 2.9 lets the installer run,
// 2.10 makes the component count as present.
TEST(FennickFileCondition, AFileAnEarlierInstallerLeftMakesTheComponentPresent) {
    // No package database is needed here; the object supplies the private home folder and the
    // environment that goes with it.
    PrivatePackageDatabases databases(Family::Neither);
    FennickSite site({{"Probe", "probe", 0}});
    // The "~" has to lead to databases.home(), where the file is written below. Read as a decimal
    // number, 2.9 would exceed 2.10, hence compare="version".
    useCondition(site, R"(type="file" path="~/.local/share/probe/release" name="VERSION" value="2.10" )"
                       R"(check="value" operator="gte" compare="version")");
    const auto release = databases.home() / ".local/share/probe/release";
    std::filesystem::create_directories(release.parent_path());

    // The comment line and the quotes belong to the test: the condition has to find VERSION past
    // the first and compare 2.9 without the second.
    testsupport::writeFileBytes(release, "# left by the probe installer\nVERSION=\"2.9\"\n");
    EXPECT_EQ(site.run({site.catalogue().string()}, databases.environment()), 0) << site.output();
    EXPECT_EQ(site.installerRuns().size(), 1u) << "2.9 comes before 2.10";

    testsupport::writeFileBytes(release, "# left by the probe installer\nVERSION=\"2.10\"\n");
    EXPECT_EQ(site.run({site.catalogue().string()}, databases.environment()), 0) << site.output();
    // The count covers both runs, so staying at 1 means the second run started no installer.
    EXPECT_EQ(site.installerRuns().size(), 1u) << "present now: no second run";
    EXPECT_TRUE(site.diagnostics().empty()) << site.output();
}
