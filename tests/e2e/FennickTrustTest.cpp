// The real Fennick and the code it starts: only the very file whose signature was checked runs,
// whatever another process of the same user does meanwhile.
#include "FennickSite.h"
#include "NameRacer.h"
#include "RecordingProgram.h"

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
