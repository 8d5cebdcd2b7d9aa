// The real Fennick program against a site on loopback: exit codes, the trace file, what the
// installers received, the files left behind and the requests the server saw.
#include "FennickSite.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <sys/stat.h>

using e2e::Component;
using e2e::FennickSite;

namespace {

// The targets the server was asked for, in order.
std::vector<std::string> targets(const FennickSite& site) {
    std::vector<std::string> out;
    for (const auto& r : site.server().requests())
        out.push_back(r.target);
    return out;
}

std::size_t count(const std::vector<std::string>& list, const std::string& needle) {
    return static_cast<std::size_t>(std::count_if(
        list.begin(), list.end(), [&](const std::string& s) { return s.find(needle) != s.npos; }));
}

} // namespace

TEST(FennickRun, PresentInstalledAndFailingComponents) {
    FennickSite site({{"Runtime", "runtime", 0, true},
                      {"Fonts", "fonts", 0},
                      {"Tools", "tools", 1603},
                      {"Never", "never", 0}});
    EXPECT_EQ(site.run({site.catalogue().string()}), 1) << "the failed component ends the run with 1";

    // The whole trace file, line by line (time stamps aside).
    const std::string base = site.server().url("/files/");
    std::vector<std::string> expected = {
        "CMainDlg::ParseConfig\t(Step 1)\t",  "CMainDlg::ParseConfig\t(Step 2a)\t",
        "CMainDlg::ParseConfig\t(Step 2b)\t", "CMainDlg::ParseConfig\t(End)\t",
        "CMainDlg::InitListView\t\t",         "CMainDlg::OnInitDialog\t\tTRUE"};
    auto step = [&](const char* tag) {
        expected.push_back(std::string("CMainDlg::ProcessComponent\t") + tag + "\t");
    };
    auto download = [&](const std::string& file) {
        expected.push_back("CMainDlg::DownloadFile\t" + base + " " + file + "\t");
        expected.push_back("CMainDlg::CombineUri\t" + base + ", " + file + "\t" + base + file);
    };
    step("(Start)"), step("(Step 1)"), download("runtime.xml"), step("(Step 2)"), step("(Step 5)"),
        step("(Step 6)"), step("(End)");
    for (const std::string key : {"fonts", "tools"}) {
        step("(Start)"), step("(Step 1)"), download(key + ".xml"), step("(Step 2)"), step("(Step 3)");
        download(key + "-setup.sh"), download(key + "-setup.sh.p7s");
        step("(Step 4)"), step("(Step 5)"), step("(Step 6)"), step("(End)");
    }
    expected.push_back("CMainDlg::Begin\t\t");
    expected.push_back("ExitInstance\t\t1");
    EXPECT_EQ(site.traceLines(), expected);

    // The failed installer is named on stderr, with the status its process ended with (1603 in 8 bits),
    // and the last line says where the trace of the failed run is.
    EXPECT_EQ(site.diagnostics(),
              (std::vector<std::string>{"Fennick: the installer of Tools, " +
                                            (site.tempFolder() / "tools-setup.sh").string() +
                                            ", ended with status 67",
                                        "Fennick: the run ended with exit status 1; its trace is " +
                                            (site.tempFolder() / "Fennick.log").string()}));

    // Only the two needed installers ran, in the temporary folder, with their parameters.
    const auto runs = site.installerRuns();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0], "fonts /quiet /name:Fonts " + site.tempFolder().string());
    EXPECT_EQ(runs[1], "tools /quiet /name:Tools " + site.tempFolder().string());
    EXPECT_TRUE(site.leftoverFiles().empty());

    const auto asked = targets(site);
    EXPECT_EQ(count(asked, "/files/runtime.xml"), 1u) << "each download sends one request";
    EXPECT_EQ(count(asked, "runtime-setup.sh"), 0u) << "a present component's files are not fetched";
    EXPECT_EQ(count(asked, "fonts-setup.sh.p7s"), 1u);
    EXPECT_EQ(count(asked, "never"), 0u) << "nothing after the failed component";
    EXPECT_EQ(count(asked, "Ping.txt"), 1u) << "the first test host answered";
    for (const auto& r : site.server().requests())
        EXPECT_EQ(r.header("User-Agent"), "Tarvena Fennick");
}

struct LanguageCase {
    const char* locale;
    const char* fileWanted;
    const char* fileNotWanted;
};

// Shows the case by its locale in test lists.
void PrintTo(const LanguageCase& c, std::ostream* os) {
    *os << c.locale;
}

class FennickLanguageRun : public testing::TestWithParam<LanguageCase> {};

TEST_P(FennickLanguageRun, InstallsTheFilesOfTheUsersLanguage) {
    testsupport::ScopedEnv lang("LC_ALL", GetParam().locale);
    FennickSite site({{"Runtime",
                       "runtime",
                       0,
                       false,
                       {{"deutsch.txt", "winLanguage=\"7\""}, {"english.txt", "winLanguage=\"9\""}}}});
    EXPECT_EQ(site.run({site.catalogue().string()}), 0);
    EXPECT_EQ(site.installerRuns().size(), 1u);
    const auto asked = targets(site);
    EXPECT_EQ(count(asked, GetParam().fileWanted), 1u) << "one request";
    EXPECT_EQ(count(asked, GetParam().fileNotWanted), 0u);
    const auto trace = site.traceLines();
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.back(), "ExitInstance\t\t0");
    EXPECT_TRUE(site.leftoverFiles().empty());
    EXPECT_TRUE(site.diagnostics().empty()) << "a run that goes well says nothing";
}

INSTANTIATE_TEST_SUITE_P(Languages, FennickLanguageRun,
                         testing::Values(LanguageCase{"de_DE.UTF-8", "deutsch.txt", "english.txt"},
                                         LanguageCase{"en_GB.UTF-8", "english.txt", "deutsch.txt"}),
                         [](const auto& info) { return std::string(info.param.locale).substr(0, 2); });

TEST(FennickRun, EmptyCatalogueEndsAtOnceWithZero) {
    FennickSite site({});
    EXPECT_EQ(site.run({site.catalogue().string()}), 0);
    const auto trace = site.traceLines();
    ASSERT_GE(trace.size(), 2u);
    EXPECT_EQ(trace[trace.size() - 2], "CMainDlg::Begin\t\t");
    EXPECT_EQ(trace.back(), "ExitInstance\t\t0");
}

TEST(FennickRun, CommandLineWithoutTheProxySwitchRunsTheDefaultCatalogue) {
    // "/PROXY" is not the switch, and an empty command line names no catalogue: both fall back to
    // "Prerequisites.xml" in the working folder, which is the site's catalogue here.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"/PROXY"}, std::vector<std::string>{}}) {
        FennickSite site({{"Runtime", "runtime", 0}});
        EXPECT_EQ(site.run(arguments), 0);
        EXPECT_EQ(site.installerRuns().size(), 1u);
        EXPECT_EQ(count(targets(site), "Ping.txt"), 1u) << "the connection test ran";
    }
}

TEST(FennickRun, ABrokenCatalogueOnTheCommandLineIsNamedAndPrerequisitesXmlReadInstead) {
    FennickSite site({{"Runtime", "runtime", 0}});
    const auto broken = site.root() / "broken.xml";
    testsupport::writeFileBytes(broken, "<catalogue>\n  <components baseUri=\"x\">\n</catalogue>\n");
    EXPECT_EQ(site.run({broken.string()}), 0);
    EXPECT_EQ(site.installerRuns().size(), 1u) << "the catalogue in the working folder was read";
    EXPECT_EQ(site.diagnostics(),
              std::vector<std::string>{
                  "Fennick: the catalogue " + broken.string() +
                  ", line 3, column 13: Opening and ending tag mismatch: components line 2 and "
                  "catalogue; reading Prerequisites.xml instead"});

    // A pipe nobody writes into is no catalogue: refused at once, not waited for.
    const auto pipe = site.root() / "pipe.xml";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_EQ(site.run({pipe.string()}), 0);
    EXPECT_EQ(site.installerRuns().size(), 2u) << "the catalogue in the working folder was read";
    EXPECT_EQ(site.diagnostics(),
              std::vector<std::string>{"Fennick: the catalogue " + pipe.string() +
                                       ": Not a regular file; reading Prerequisites.xml instead"});

    // A name that is no file is said too, as the command line named it, and the run goes on.
    EXPECT_EQ(site.run({(site.root() / "absent.xml").string()}), 0);
    EXPECT_EQ(site.installerRuns().size(), 3u);
    EXPECT_EQ(site.diagnostics(),
              std::vector<std::string>{
                  "Fennick: the catalogue " + (site.root() / "absent.xml").string() +
                  " cannot be read: No such file or directory; reading Prerequisites.xml instead"});
}

TEST(FennickRun, ALanguageSectionWithoutSomeTextsNamesThemOnce) {
    FennickSite site({{"Runtime", "runtime", 0}});
    std::string catalogue = testsupport::readFileBytes(site.catalogue());
    const std::string section = "<language win=\"0\"><text id=\"TITLE\">Own Setup</text>"
                                "<text id=\"C_OK\">Fine</text></language>";
    catalogue.insert(catalogue.find("<catalogue>") + std::string("<catalogue>").size(), section);
    testsupport::writeFileBytes(site.catalogue(), catalogue);

    EXPECT_EQ(site.run({site.catalogue().string()}), 0);
    const auto lines = site.diagnostics();
    ASSERT_EQ(lines.size(), 1u);
    const std::string prefix =
        "Fennick: the language section of " + site.catalogue().string() + " lacks the texts ";
    ASSERT_TRUE(lines[0].starts_with(prefix + "C_CANCEL, E_CONNECTION_TEST_FAILED, ")) << lines[0];
    EXPECT_NE(lines[0].find(", W_REBOOT_REQUIRED_TERMINATING"), std::string::npos);
    EXPECT_EQ(lines[0].find("C_OK"), std::string::npos) << "the section has it";
    EXPECT_EQ(lines[0].find("TITLE,"), std::string::npos) << "the section has it";
}

TEST(FennickRun, ANameOfAMegabyteFailsItsDescriptionAndNoLineCarriesIt) {
    FennickSite site({{"Runtime", "runtime", 0}});
    const std::string name(1 << 20, 'n');
    std::string description = testsupport::readFileBytes(site.root() / "site" / "runtime.xml");
    description.insert(description.find("</prerequisite>"), "  <file>" + name + "</file>\n");
    site.put("runtime.xml", description);
    EXPECT_EQ(site.run({"--quiet", site.catalogue().string()}), 1);
    EXPECT_TRUE(site.installerRuns().empty()) << "nothing of the description is used";
    const auto lines = site.diagnostics();
    EXPECT_EQ(count(lines, "Fennick: download of " + site.server().url("/files/runtime.xml") +
                               " failed: the description does not load: file 3: a name of 1048576 "
                               "characters, longer than the 259 a path may have"),
              1u)
        << site.output().substr(0, 4096);
    EXPECT_EQ(count(lines,
                    "Fennick: Download Failed: The description \"runtime.xml\" is faulty: the name of a "
                    "file is longer than 259 characters."),
              1u);
    EXPECT_EQ(count(targets(site), "nnnn"), 0u) << "nothing was fetched by that name";
    EXPECT_LT(site.output().size(), 64u * 1024);
    EXPECT_LT(std::filesystem::file_size(site.tempFolder() / "Fennick.log"), 64u * 1024);
}

TEST(FennickRun, NoLineOnStandardErrorPassesFourKilobytes) {
    // The catalogue's own names are not refused, but a line naming one is cut, with a mark.
    FennickSite site({{"Runtime", "runtime", 0}});
    const std::string name(100000, 'n');
    std::string catalogue = testsupport::readFileBytes(site.catalogue());
    catalogue = testsupport::replacedAll(catalogue, ">runtime.xml<", ">" + name + ".xml<");
    testsupport::writeFileBytes(site.catalogue(), catalogue);
    EXPECT_EQ(site.run({"--quiet", site.catalogue().string()}), 1);
    const auto lines = site.diagnostics();
    const std::string failure = "Fennick: download of " + site.server().url("/files/") + "nnnn";
    ASSERT_EQ(count(lines, failure), 1u) << site.output().substr(0, 4096);
    for (const std::string& line : lines) {
        EXPECT_LE(line.size(), 4096u);
        if (line.starts_with(failure)) {
            EXPECT_EQ(line.size(), 4096u) << "cut at the bound";
            EXPECT_TRUE(line.ends_with("n [...]"));
        }
    }
}
