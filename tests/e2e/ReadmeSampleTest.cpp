// The README's samples as an author copies them: its catalogue and its description, served by a
// local site with a signed installer, run through the real Fennick; and its recipe for a site of
// one's own, run as written with the real programs and scripts/serve-site.
#include "ChildProcess.h"
#include "ConnectionTestHosts.h"
#include "FennickSite.h"
#include "PackageDatabases.h"
#include "RunProgram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <sstream>

using e2e::FennickSite;

namespace {

// The sample of the language ("xml", "sh") after the heading in the README, the first one or the
// one index counts to, within the heading's own section.
std::string readmeSample(const std::string& heading, const std::string& language = "xml", int index = 0) {
    std::ifstream in(std::string(FENNICK_SOURCE_DIR) + "/README.md");
    std::stringstream text;
    text << in.rdbuf();
    const std::string readme = text.str();
    const std::string open = "```" + language + "\n";
    const std::size_t section = readme.find("\n" + heading + "\n");
    std::size_t begin = readme.find(open, section);
    for (int i = 0; i < index && begin != std::string::npos; ++i)
        begin = readme.find(open, readme.find("```", begin + open.size()) + 3);
    const std::size_t end = begin == std::string::npos ? begin : readme.find("```", begin + open.size());
    // The section ends at the next heading of its level or above.
    const std::size_t level = heading.find(' ');
    std::size_t sectionEnd = std::string::npos;
    for (std::size_t k = 1; k <= level && section != std::string::npos; ++k)
        sectionEnd = std::min(sectionEnd, readme.find("\n" + std::string(k, '#') + " ", section + 1));
    if (section == std::string::npos || begin == std::string::npos || end == std::string::npos ||
        begin > sectionEnd)
        throw std::runtime_error("no " + language + " sample under " + heading);
    return readme.substr(begin + open.size(), end - begin - open.size());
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
    const std::string condition = readmeSample("## Conditions on Linux", "xml", c.sample);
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

TEST(ReadmeSample, TryYourOwnSiteInstallsTheComponent) {
    const std::string recipe = readmeSample("### Try your own site", "sh");
    testsupport::TempFolder work;
    const std::vector<std::string> environment = {
        "FENNICK_SRC=" FENNICK_SOURCE_DIR,
        "FENNICK_BIN=" + std::filesystem::path(FENNICK_BIN).parent_path().string(),
        // serve-site answers the test hosts of the build these programs come from.
        "FENNICK_BUILD=" + std::filesystem::path(FENNICK_BIN).parent_path().parent_path().string(), "DISPLAY",
        "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LC_ALL=en_US.UTF-8", "http_proxy", "https_proxy",
        "HTTPS_PROXY", "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY"};
    // The block as a whole, stopping at the first command that fails.
    const auto runRecipe = [&] {
        return testsupport::runProgram("/bin/bash", {"-e", "-c", recipe}, work.path(), environment);
    };
    const testsupport::ProgramRun first = runRecipe();
    ASSERT_EQ(first.exitCode, 0) << first.output;
    EXPECT_NE(first.output.find("fennick-check: Prerequisites.xml: 0 errors, 0 warnings\n"),
              std::string::npos)
        << first.output;
    EXPECT_NE(first.output.find("Fennick: Installing Hello 1.0...\n"), std::string::npos) << first.output;
    EXPECT_NE(first.output.find("REG_SZ    1.0"), std::string::npos) << first.output;

    // Run again, the component is present: nothing is installed.
    const testsupport::ProgramRun again = runRecipe();
    ASSERT_EQ(again.exitCode, 0) << again.output;
    EXPECT_EQ(again.output.find("Fennick: Installing Hello 1.0..."), std::string::npos) << again.output;
}

TEST(ServeSite, ServesTheFolderAndTheTestFileThroughItsProxyUntilCtrlC) {
    testsupport::TempFolder site;
    testsupport::writeFileBytes(site.path() / "hello.xml", "<prerequisite/>\n");
    // serve-site answers the test hosts of the build it is told, here this one's.
    testsupport::ScopedEnv build("FENNICK_BUILD",
                                 std::filesystem::path(FENNICK_BIN).parent_path().parent_path().string());
    testsupport::ChildProcess serving({FENNICK_SOURCE_DIR "/scripts/serve-site", site.path().string()});
    std::string proxy;
    for (int i = 0; i < 6 && proxy.empty(); ++i) {
        const std::string line = serving.readLine(std::chrono::seconds(10));
        if (const std::size_t at = line.find("export http_proxy="); at != std::string::npos)
            proxy = line.substr(at + 18, line.find(' ', at + 18) - at - 18);
    }
    ASSERT_EQ(proxy.rfind("http://127.0.0.1:", 0), 0u) << proxy;

    // What Fennick asks the proxy for: a file under the base address, and the test file.
    const auto fetch = [&](const std::string& address) {
        return testsupport::runProgram(
            "/usr/bin/python3",
            {"-c",
             "import sys, urllib.request as u; o = u.build_opener(u.ProxyHandler({'http': sys.argv[1]})); "
             "sys.stdout.write(o.open(sys.argv[2], timeout=10).read().decode())",
             proxy, address},
            site.path(), {"no_proxy", "NO_PROXY"});
    };
    EXPECT_EQ(fetch("http://site.invalid/hello.xml").output, "<prerequisite/>\n");
    for (const std::string& address : testsupport::connectionTestUrls())
        EXPECT_EQ(fetch(address).output.size(), 5u) << address;

    ::kill(serving.pid(), SIGINT);
    EXPECT_EQ(serving.wait(std::chrono::seconds(10)), 130);
    EXPECT_NE(fetch("http://site.invalid/hello.xml").exitCode, 0) << "the server has stopped with it";
}
