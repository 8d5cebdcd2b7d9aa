// The README's samples as an author copies them: its catalogue and its description, served by a
// local site with a signed installer, run through the real Fennick.
#include "FennickSite.h"
#include "PackageDatabases.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using e2e::FennickSite;

namespace {

// The xml sample after the heading in the README, the first one or the one index counts to.
std::string readmeSample(const std::string& heading, int index = 0) {
    std::ifstream in(std::string(FENNICK_SOURCE_DIR) + "/README.md");
    std::stringstream text;
    text << in.rdbuf();
    const std::string readme = text.str();
    const std::size_t section = readme.find("\n" + heading + "\n");
    std::size_t begin = readme.find("```xml\n", section);
    for (int i = 0; i < index && begin != std::string::npos; ++i)
        begin = readme.find("```xml\n", readme.find("```", begin + 7) + 3);
    const std::size_t end = begin == std::string::npos ? begin : readme.find("```", begin + 7);
    if (section == std::string::npos || begin == std::string::npos || end == std::string::npos ||
        readme.rfind("\n## ", begin) != section)
        throw std::runtime_error("no xml sample under " + heading);
    return readme.substr(begin + 7, end - begin - 7);
}

struct SampleCase {
    const char* locale;
    bool germanFile; // runtime-de.txt is for German users only
};

// Shows the case by what it means in test lists.
void PrintTo(const SampleCase& c, std::ostream* os) {
    *os << c.locale;
}

class ReadmeSample : public testing::TestWithParam<SampleCase> {};

} // namespace

TEST_P(ReadmeSample, InstallsBothComponentsAsShown) {
    testsupport::ScopedEnv lang("LC_ALL", GetParam().locale);
    FennickSite site({});
    // The catalogue as shown, with the local site in place of the vendor's address.
    testsupport::writeFileBytes(site.catalogue(),
                                testsupport::replacedAll(readmeSample("## The catalogue"),
                                                         "https://downloads.example.com/prerequisites/",
                                                         site.server().url("/files/")));
    const std::string description = readmeSample("## The component description");
    site.put("runtime.xml", description);
    site.put("fonts.xml", testsupport::replacedAll(testsupport::replacedAll(description, "runtime", "fonts"),
                                                   "Runtime", "Fonts"));
    for (const std::string component : {"runtime", "fonts"}) {
        site.putInstaller(component + "-setup.sh", component);
        site.put(component + "-de.txt", "Deutsch\n");
        site.put(component + "64.bin", "64-bit part\n");
    }

    EXPECT_EQ(site.run({site.catalogue().string()}), 0);
    const std::string temp = site.tempFolder().string();
    EXPECT_EQ(site.installerRuns(),
              (std::vector<std::string>{"runtime /quiet " + temp, "fonts /quiet " + temp}));
    std::size_t germanFiles = 0, bits64Files = 0;
    for (const auto& request : site.server().requests()) {
        germanFiles += request.target.ends_with("-de.txt") ? 1 : 0;
        bits64Files += request.target.ends_with("64.bin") ? 1 : 0;
    }
    EXPECT_EQ(germanFiles, GetParam().germanFile ? 2u : 0u) << "one for each component";
    EXPECT_EQ(bits64Files, 2u) << "this is a 64-bit system";
    EXPECT_TRUE(site.leftoverFiles().empty());
    EXPECT_EQ(site.traceLines().back(), "ExitInstance\t\t0");
}

INSTANTIATE_TEST_SUITE_P(Languages, ReadmeSample,
                         testing::Values(SampleCase{"de_DE.UTF-8", true}, SampleCase{"en_US.UTF-8", false}),
                         [](const auto& info) { return std::string(info.param.locale).substr(0, 2); });

namespace {

struct LinuxConditionCase {
    const char* name;
    int sample;              // which xml sample of "Conditions on Linux"
    std::string machinePath; // the path the sample names, replaced by a private file
    std::string presentText; // the file's text, or the package's version, that makes it present
    std::string missingText; // and one that does not
};

void PrintTo(const LinuxConditionCase& c, std::ostream* os) {
    *os << c.name;
}

class ReadmeConditionOnLinux : public testing::TestWithParam<LinuxConditionCase> {};

} // namespace

TEST_P(ReadmeConditionOnLinux, DecidesAsTheReadmeSays) {
    const auto& c = GetParam();
    const std::string condition = readmeSample("## Conditions on Linux", c.sample);
    for (const bool present : {true, false}) {
        SCOPED_TRACE(present ? "present" : "missing");
        const std::string& text = present ? c.presentText : c.missingText;
        testsupport::PrivatePackageDatabases databases(testsupport::PrivatePackageDatabases::Family::Dpkg);
        FennickSite site({{"Probe", "probe", 0}});
        std::string attributes = condition;
        if (c.machinePath.empty()) {
            databases.addDpkg("openjdk-17-jre-headless", text);
        } else {
            testsupport::writeFileBytes(site.root() / "machine-file", text);
            attributes =
                testsupport::replacedAll(attributes, c.machinePath, (site.root() / "machine-file").string());
        }
        const std::string description = testsupport::readFileBytes(site.root() / "site" / "probe.xml");
        const std::size_t begin = description.find("<condition");
        const std::size_t end = description.find("/>", begin) + 2;
        site.put("probe.xml", description.substr(0, begin) + attributes + description.substr(end));

        EXPECT_EQ(site.run({site.catalogue().string()}, databases.environment()), 0) << site.output();
        EXPECT_EQ(site.installerRuns().size(), present ? 0u : 1u) << text;
        EXPECT_TRUE(site.diagnostics().empty()) << site.output();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Samples, ReadmeConditionOnLinux,
    testing::Values(LinuxConditionCase{"PackageAtLeast", 0, "", "17.0.10+7-1~deb12u1", "17.0.7+7-1"},
                    LinuxConditionCase{"OsReleaseVersionId", 1, "/etc/os-release",
                                       "NAME=\"Probe\"\nVERSION_ID=\"22.10\"\n", "VERSION_ID=\"9.10\"\n"},
                    LinuxConditionCase{"FileOfAnEarlierInstaller", 2, "/opt/zentrova/runtime/VERSION",
                                       "2.10\n", "2.3.9\n"}),
    [](const auto& info) { return std::string(info.param.name); });
