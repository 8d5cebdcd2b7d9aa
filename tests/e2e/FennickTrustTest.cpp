// The real Fennick and the code it starts: only the very file whose signature was checked runs,
// whatever another process of the same user does meanwhile, and only when that signature rests on
// a strong digest.
#include "FennickSite.h"
#include "NameRacer.h"
#include "RecordingProgram.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
using e2e::Component;
using e2e::FennickSite;

TEST(FennickTrust, InstallerScriptsRunThemselvesWhileAnotherProcessRePointsNamesInTheTemporaryBase) {
    // Each component's installer is a signed "#!" script. Meanwhile a process of the same user
    // re-points every name in the folders that the start of a script could make, and a canary that
    // shows it is at work.
    std::vector<Component> components;
    for (const char* key : {"one", "two", "three", "four", "five"})
        components.push_back({key, key, 0});
    FennickSite site(components);
    testsupport::writeScript(site.root() / "intruder.sh", "#!/bin/sh\necho intruder >> \"" +
                                                              (site.root() / "installers.log").string() +
                                                              "\"\n");
    testsupport::writeFileBytes(site.root() / "canary", "");
    testsupport::NameRacer racer(
        site.root() / "intruder.sh",
        {(site.root() / "tmp" / "fennick-start-*" / "*").string(), (site.root() / "canary").string()});

    EXPECT_EQ(site.run({"--quiet", site.catalogue().string()}), 0) << site.output();
    EXPECT_GT(racer.stop(), 0);

    std::vector<std::string> expected;
    for (const Component& c : components)
        expected.push_back(c.key + " /quiet /name:" + c.name + " " + site.tempFolder().string());
    EXPECT_EQ(site.installerRuns(), expected);
}

class FennickWeakDigest : public testing::TestWithParam<std::pair<const char*, const char*>> {};

TEST_P(FennickWeakDigest, RefusesTheInstallerAndNamesTheDigest) {
    const auto& [digest, name] = GetParam();
    FennickSite site({{"Tools", "tools", 0}});
    site.authority()
        .issueSigner(testsupport::SignerKind::RsaCodeSigning)
        .signWithCommand(site.root() / "site" / "tools-setup.sh", digest);

    EXPECT_EQ(site.run({"--quiet", site.catalogue().string()}), 1) << site.output();

    EXPECT_TRUE(site.installerRuns().empty());
    const std::string reason =
        "The signature uses a digest algorithm that is too weak for signed code, such as SHA-1 or MD5.";
    const auto lines = site.diagnostics();
    const auto said = [&](const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    EXPECT_TRUE(said("Fennick: the signature of " + (site.tempFolder() / "tools-setup.sh").string() +
                     " rests on the digest algorithm " + name + " and was refused: " + reason))
        << site.output();
    EXPECT_TRUE(
        said("Fennick: Installation Error: An error occured while installing the component. " + reason))
        << site.output();
    const auto trace = site.traceLines();
    EXPECT_NE(
        std::find(trace.begin(), trace.end(),
                  "ShowMessage\tInstallation Error\tAn error occured while installing the component.  " +
                      reason + "  "),
        trace.end());
    EXPECT_TRUE(site.leftoverFiles().empty());
}

INSTANTIATE_TEST_SUITE_P(Digests, FennickWeakDigest,
                         testing::Values(std::pair{"sha1", "SHA-1"}, std::pair{"md5", "MD5"}),
                         [](const auto& info) { return std::string(info.param.first); });

TEST(FennickTrust, ARunEntryFoundOnPathKeepsItsModeAndBytes) {
    // The description names a run entry that it does not download; the first file of that name
    // on PATH is signed but has no run bit. It is not the run's to change: it keeps mode 0644 and
    // its bytes, and it does not start.
    FennickSite site({{"Tool", "tool", 0}});
    site.put("tool.xml", "<prerequisite><condition type=\"registry\" check=\"any\" "
                         "path=\"HKEY_LOCAL_MACHINE\\SOFTWARE\\Fennick E2E\\tool\"/>"
                         "<run>pathtool.sh</run></prerequisite>");
    const fs::path folder = site.root() / "bin";
    fs::create_directories(folder);
    const fs::path tool = folder / "pathtool.sh";
    testsupport::writeFileBytes(tool, "#!/bin/sh\necho pathtool >> \"" +
                                          (site.root() / "installers.log").string() + "\"\n");
    const fs::perms mode =
        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read;
    fs::permissions(tool, mode, fs::perm_options::replace);
    site.authority().issueSigner().sign(tool);
    const std::string bytes = testsupport::readFileBytes(tool);

    EXPECT_EQ(site.run({"--quiet", site.catalogue().string()},
                       {"PATH=" + folder.string() + ":" + std::getenv("PATH")}),
              1)
        << site.output();

    EXPECT_EQ(fs::status(tool).permissions(), mode);
    EXPECT_EQ(testsupport::readFileBytes(tool), bytes);
    EXPECT_TRUE(site.installerRuns().empty());
    const auto lines = site.diagnostics();
    EXPECT_NE(
        std::find(lines.begin(), lines.end(),
                  "Fennick: the installer " + tool.string() + " could not be started: Access is denied."),
        lines.end())
        << site.output();
}
