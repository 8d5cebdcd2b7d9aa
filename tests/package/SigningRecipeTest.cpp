// The README's recipe for a test publisher, run as written with openssl, and the installer it
// signs judged by the same trust check Fennick runs before it starts an installer.
#include "RunProgram.h"
#include "ScopedEnv.h"

#include "install/VerifySignature.h"

#include "platform/base/WideString.h"
#include "platform/kernel/TrustErrors.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace fs = std::filesystem;
using namespace testsupport;

namespace {

// The first sh block after the heading in the README.
std::string recipeAfter(const std::string& heading) {
    const std::string readme = readFileBytes(FENNICK_README);
    const std::size_t section = readme.find("\n" + heading + "\n");
    if (section == std::string::npos)
        return {};
    const std::string open = "```sh\n";
    const std::size_t begin = readme.find(open, section);
    const std::size_t end = readme.find("```", begin + open.size());
    if (begin == std::string::npos || end == std::string::npos)
        return {};
    return readme.substr(begin + open.size(), end - begin - open.size());
}

TEST(SigningRecipe, SignsAnInstallerThatTheTrustCheckAccepts) {
    const std::string recipe = recipeAfter("### Signing installers for a test publisher");
    ASSERT_NE(recipe.find("-addext extendedKeyUsage=codeSigning"), std::string::npos) << recipe;
    TempFolder work;
    const fs::path machine = work.path() / "machine";
    const fs::path installer = work.path() / "setup.sh";
    writeFileBytes(installer, "#!/bin/sh\necho installed\n");

    const ProgramRun run = runProgram("/bin/bash", {"-e", "-c", recipe}, work.path(),
                                      {"FENNICK_MACHINE_DIR=" + machine.string()});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_TRUE(fs::is_regular_file(work.path() / "setup.sh.p7s"));

    ScopedEnv machineFolder("FENNICK_MACHINE_DIR", machine.string());
    EXPECT_EQ(VerifySignature(platform::toWide(installer.string())), 0);

    // The same signature over changed bytes, or without the authority trusted, is refused.
    writeFileBytes(installer, "#!/bin/sh\necho changed\n");
    EXPECT_EQ(VerifySignature(platform::toWide(installer.string())), TRUST_E_BAD_DIGEST);
    writeFileBytes(installer, "#!/bin/sh\necho installed\n");
    fs::remove_all(machine / "trusted-publishers");
    EXPECT_EQ(VerifySignature(platform::toWide(installer.string())), CERT_E_UNTRUSTEDROOT);
}

} // namespace
