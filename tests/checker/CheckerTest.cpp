// fennick-check, the real program: one fault at a time in a catalogue, a description or a site,
// each found at its line; clean sites (the demo site among them) pass, locally and online.
#include "ComponentSite.h"
#include "PackageDatabases.h"
#include "RunProgram.h"
#include "ScopedEnv.h"
#include "TestAuthority.h"

#include "app/BuiltInTexts.h"
#include "platform/base/WideString.h"

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using testsupport::ComponentSite;
using testsupport::ProgramRun;
using testsupport::TempFolder;

namespace {

// The exact bytes matter: the digest below is the SHA-256 of this text, so a change of even the
// newline at its end calls for a new digest, or the clean site would report a mismatch.
const std::string kInstaller = "#!/bin/sh\nexit 0\n";
// writeSite puts it in place of @DIGEST@, and the digest mismatch case expects it in the message
// as the wanted value. It is in lower case, the form in which the checker prints the digest it
// finds.
const std::string kInstallerDigest = "306c6ca7407560340797866e077e053627ad409277d1b9da58106fce4cf717cb";

// The lines of these two texts are the lines the cases expect.
const std::string kCatalogue = R"(<?xml version="1.0"?>
<prerequisites>
  <components baseUri="@BASE@">
    <component name="Tool">tool.xml</component>
  </components>
</prerequisites>
)";

const std::string kDescription = R"(<?xml version="1.0"?>
<prerequisite>
  <condition type="registry" check="value" path="HKEY_LOCAL_MACHINE\SOFTWARE\Vendor\Tool" name="Version" value="1.0" operator="gte"/>
  <file isMainFile="true" sha256="@DIGEST@">setup.sh</file>
  <file>setup.sh.p7s</file>
  <run mainFile="true" cmdLine="/quiet"/>
</prerequisite>
)";

// Changes the first occurrence only. A text that is not there fails the test without ending it and
// leaves the input as it was, so a case whose pattern no longer fits the two texts above shows up
// instead of quietly testing a clean site.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    // An empty pattern means no change, which is how a fault case leaves one of the two documents
    // alone. Without this line find would match at position 0 and put the new text before the XML
    // declaration.
    if (from.empty())
        return text;
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// The text with the first placeholder, if it has one, filled in.
std::string filled(std::string text, const std::string& placeholder, const std::string& value) {
    // Unlike replaced, a missing placeholder is no failure here: the case without a base address
    // has taken @BASE@ out, and those with a malformed digest have taken @DIGEST@ out, before
    // writeSite gets the text.
    const std::size_t at = text.find(placeholder);
    return at == std::string::npos ? text : text.replace(at, placeholder.size(), value);
}

// A language section with every text Fennick uses, first of all one it never uses.
std::string fullSectionWithUnusedKey() {
    std::string section = "  <language win=\"9\">\n    <text id=\"L_UNUSED_TEXT\">never shown</text>\n"
                          "    <text id=\"TITLE\">Tool Setup</text>\n";
    // Taking the keys from the program's own table keeps the section complete when a text is added
    // there. A list written out here would fall behind, and the case would then report a lacking
    // text as an error besides its one warning.
    for (const auto& text : BuiltInTexts())
        section += "    <text id=\"" + platform::toUtf8(text.key) + "\">" + platform::toUtf8(text.english) +
                   "</text>\n";
    // The closing tag comes back at the end because the replacement has used up the one in the
    // catalogue.
    return section + "  </language>\n</prerequisites>";
}

// Looks for the text anywhere in the output, so an expected text may start or stop in the middle
// of a line. Where the end of the line matters, the caller adds "\n". The result carries the whole
// output, so a failed expectation shows what the program did say.
testing::AssertionResult reports(const ProgramRun& run, const std::string& text) {
    if (run.output.find(text) != std::string::npos)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "no \"" << text << "\" in:\n" << run.output;
}

// Holds a home folder and a component site for one test. GoogleTest builds a new fixture for each
// test, but runs within one test share it: files put on the site and values written to the machine
// folder stay there for the next run.
class CheckerTest : public testing::Test {
protected:
    // TMPDIR in check names this folder, so it has to exist before the first run. Having it inside
    // the home folder also lets a test look at what a run leaves behind.
    CheckerTest() { fs::create_directories(m_home.path() / "tmp"); }

    // One folder for three users: the site gets it at construction, the checker and the registry
    // tool get it as FENNICK_MACHINE_DIR. A registry value added by the tool is seen by the
    // checker only because the paths agree.
    fs::path machine() const { return m_home.path() / "machine"; }
    // The folder that --site takes. It is derived from the place of one file on the site, so the
    // local and the online runs look at the same files.
    fs::path siteFolder() const { return m_site.file("tool.xml").parent_path(); }

    // Runs the real program with the home folder as its working folder, which is why the tests can
    // name the catalogue simply as Prerequisites.xml. It returns the exit code and the output and
    // judges neither.
    ProgramRun check(const std::vector<std::string>& arguments,
                     const std::vector<std::string>& extraEnvironment = {}) const {
        // The locale is fixed because the program words its findings by the user's language: en_US
        // is the 0x0409 that the machine test expects. The proxy variables are emptied so that a
        // proxy set on the developer's machine does not come between an online run and the local
        // test server.
        std::vector<std::string> environment{"FENNICK_MACHINE_DIR=" + machine().string(),
                                             "XDG_CONFIG_HOME=" + (m_home.path() / "config").string(),
                                             "TMPDIR=" + (m_home.path() / "tmp").string(),
                                             "LC_ALL=en_US.UTF-8",
                                             "http_proxy=",
                                             "https_proxy=",
                                             "HTTP_PROXY=",
                                             "HTTPS_PROXY=",
                                             "no_proxy=",
                                             "all_proxy="};
        environment.insert(environment.end(), extraEnvironment.begin(), extraEnvironment.end());
        return testsupport::runProgram(FENNICK_CHECK_BIN, arguments, m_home.path(), environment);
    }

    // The catalogue in the working folder, naming the site; the description and the signed
    // installer on the site.
    void writeSite(const std::string& catalogue, const std::string& description) const {
        // The slash is added here since baseUri() has none at its end: the tests expect the
        // description at baseUri() + "/tool.xml".
        testsupport::writeFileBytes(m_home.path() / "Prerequisites.xml",
                                    filled(catalogue, "@BASE@", m_site.baseUri() + "/"));
        // A description whose digest attribute was changed by a case has no placeholder left and
        // goes to the site as it is.
        m_site.put("tool.xml", filled(description, "@DIGEST@", kInstallerDigest));
        // Written anew on every call, which undoes what an earlier case did to the installer.
        // Signing has to follow, because the signature must belong to the bytes now on the site.
        m_site.put("setup.sh", kInstaller);
        m_site.signer().sign(m_site.file("setup.sh"));
    }

    // Must stay declared before m_site: members are initialised in the order of their declaration,
    // and m_site's initialiser calls machine(), which reads m_home.
    TempFolder m_home;
    ComponentSite m_site{machine()};
};

// One row of the table: what to change, and what the checker must then say. A row usually alters
// one document through a From and To pair, or the files on the site through spoilSite, or both
// where a new file entry also needs its file.
struct FaultCase {
    const char* name;
    // Both strings empty leave the catalogue as it is. The change is made before the placeholders
    // are filled, so From may contain @BASE@.
    std::string catalogueFrom, catalogueTo;     // one change of the catalogue
    // The same rules hold here, with @DIGEST@ as the placeholder that From may contain.
    std::string descriptionFrom, descriptionTo; // or of the description
    // Runs after writeSite, so it finds the installer in place and signed and can overwrite
    // either. A null value means the site stays as writeSite left it.
    std::function<void(const ComponentSite&)> spoilSite;
    // Matched as part of the output, so it may break off where the rest does not matter. A "\n" at
    // its end proves that nothing follows: the warning about the note attribute must not go on
    // with a "did you mean".
    std::string expected; // a line of the report, from the file name on
    // 1 as soon as there is an error; warnings alone leave it at 0.
    int exitCode;
    // The counts catch what the expected line cannot: a second, unwanted finding caused by the
    // same fault. Two of the misspelt names do count two warnings, of which the row spells out the
    // one about the name itself.
    std::string summary;
};

// Builds the table anew on each call. To add a row, count the line in the text after the change,
// not in the constants above.
std::vector<FaultCase> faultCases() {
    const std::string cat = "Prerequisites.xml:";
    // Starts with the slash because the folder or address before it differs from run to run.
    const std::string desc = "/tool.xml:";
    return {
        {"catalogue not well-formed", "  </components>", "  </component>", "", "", nullptr,
         cat + "5:15: error: not a well-formed XML document: Opening and ending tag mismatch: components "
               "line 3 and "
               "component (Fennick cannot read it and reads Prerequisites.xml of its working folder instead)",
         1, "1 error, 0 warnings"},
        {"no base address", "<components baseUri=\"@BASE@\">", "<components>", "", "", nullptr,
         cat + "3: error: the first <components> element has no base address (baseUri)", 1,
         "1 error, 0 warnings"},
        {"component without description file", ">tool.xml</component>", "></component>", "", "", nullptr,
         cat + "4: error: component \"Tool\" has no description file name", 1, "1 error, 0 warnings"},
        // Names Fennick does not read are warnings, with the known name they are nearest to.
        {"misspelt attribute", "name=\"Tool\"", "nmae=\"Tool\"", "", "", nullptr,
         cat +
             "4: warning: attribute \"nmae\" of <component> is not read by Fennick (it reads name); did you "
             "mean \"name\"?",
         0, "0 errors, 2 warnings"},
        {"attribute for the author's own notes", "name=\"Tool\"", "name=\"Tool\" note=\"since 2.0\"", "", "",
         nullptr,
         cat + "4: warning: attribute \"note\" of <component> is not read by Fennick (it reads name)\n", 0,
         "0 errors, 1 warning"},
        {"misspelt element in the catalogue", "<component name=\"Tool\">tool.xml</component>",
         "<componnet name=\"Tool\">tool.xml</componnet>", "", "", nullptr,
         cat + "4: warning: element <componnet> is not read by Fennick; did you mean <component>?", 0,
         "0 errors, 2 warnings"},
        {"misspelt element in a description", "", "", "<file>setup.sh.p7s</file>",
         "<fiel>setup.sh.p7s</fiel>", nullptr,
         desc + "5: warning: element <fiel> is not read by Fennick; did you mean <file>?", 1,
         "1 error, 1 warning"},
        {"misspelt condition", "", "", "<condition type", "<condtion type", nullptr,
         desc + "3: warning: element <condtion> is not read by Fennick; did you mean <condition>?", 0,
         "0 errors, 1 warning"},
        {"misspelt condition attribute", "", "", "operator=\"gte\"", "operater=\"gte\"", nullptr,
         desc + "3: warning: attribute \"operater\" of <condition> is not read by Fennick (it reads type, "
                "check, "
                "wow6432, path, name, value, operator, compare); did you mean \"operator\"?",
         0, "0 errors, 1 warning"},
        {"element of the author's own", "", "", "  <run", "  <notes>built nightly</notes>\n  <run", nullptr,
         desc + "6: warning: element <notes> is not read by Fennick\n", 0, "0 errors, 1 warning"},
        {"language section lacking texts", "</prerequisites>",
         "  <language win=\"9\">\n    <text id=\"TITLE\">Tool Setup</text>\n  </language>\n</prerequisites>",
         "", "", nullptr, cat + "6: error: language section win=\"9\" lacks ", 1, "1 error, 0 warnings"},
        {"text Fennick never uses", "</prerequisites>", fullSectionWithUnusedKey(), "", "", nullptr,
         cat + "7: warning: text \"L_UNUSED_TEXT\" is never used by Fennick", 0, "0 errors, 1 warning"},
        {"description not well-formed", "", "", "<file>setup.sh.p7s</file>", "<file>setup.sh.p7s</fil>",
         nullptr,
         desc + "5:27: error: not a well-formed XML document: Opening and ending tag mismatch: file line 5 "
                "and fil",
         1, "1 error, 0 warnings"},
        {"unknown condition type", "", "", "type=\"registry\"", "type=\"regestry\"", nullptr,
         desc +
             "3: error: unknown type \"regestry\" (registry, filesystem, package, file): Fennick ignores the "
             "condition; did you mean \"registry\"?",
         1, "1 error, 0 warnings"},
        {"package condition without name", "", "",
         R"(type="registry" check="value" path="HKEY_LOCAL_MACHINE\SOFTWARE\Vendor\Tool" name="Version")",
         R"(type="package" check="value")", nullptr,
         desc + "3: error: package condition without name: it never holds", 1, "1 error, 0 warnings"},
        {"relative file path", "", "",
         R"(type="registry" check="value" path="HKEY_LOCAL_MACHINE\SOFTWARE\Vendor\Tool")",
         R"(type="file" check="value" path="etc/os-release")", nullptr,
         desc + "3: error: file path \"etc/os-release\" is neither absolute nor under ~/: the condition "
                "never holds",
         1, "1 error, 0 warnings"},
        {"unknown compare", "", "", "operator=\"gte\"", "operator=\"gte\" compare=\"versions\"", nullptr,
         desc + "3: error: unknown compare \"versions\" (version): Fennick compares as text", 1,
         "1 error, 0 warnings"},
        {"compare on a check that compares nothing", "", "", "check=\"value\"",
         "check=\"any\" compare=\"version\"", nullptr,
         desc + "3: warning: compare=\"version\" on a check that compares nothing", 0, "0 errors, 1 warning"},
        {"filesystem condition", "", "", "type=\"registry\"", "type=\"filesystem\"", nullptr,
         desc +
             "3: warning: filesystem conditions are not tested: this one always holds (type=\"file\" tests a "
             "path)",
         0, "0 errors, 1 warning"},
        {"unknown check", "", "", "check=\"value\"", "check=\"exists\"", nullptr,
         desc + "3: error: unknown check \"exists\" (any, value, none): Fennick treats it as none", 1,
         "1 error, 0 warnings"},
        {"unknown operator", "", "", "operator=\"gte\"", "operator=\"ge\"", nullptr,
         desc + "3: error: unknown operator \"ge\" (gt, gte, e, lte, lt): Fennick compares with e", 1,
         "1 error, 0 warnings"},
        {"unknown registry root", "", "", "HKEY_LOCAL_MACHINE\\SOFTWARE", "HKLM\\SOFTWARE", nullptr,
         desc + "3: error: registry path \"HKLM\\SOFTWARE\\Vendor\\Tool\" starts with no root Fennick knows",
         1, "1 error, 0 warnings"},
        // A start tag over several lines: each fault at the line of its attribute.
        {"unknown registry root on a line of its own", "", "", "check=\"value\" path=\"HKEY_LOCAL_MACHINE",
         "check=\"value\"\n      path=\"HKLM", nullptr,
         desc + "4: error: registry path \"HKLM\\SOFTWARE\\Vendor\\Tool\" starts with no root Fennick knows",
         1, "1 error, 0 warnings"},
        {"malformed digest on a line of its own", "", "", "<file isMainFile=\"true\" sha256=\"@DIGEST@\"",
         "<file isMainFile=\"true\"\n        sha256=\"306c6ca7\"", nullptr,
         desc + "5: error: sha256 \"306c6ca7\" is not 64 hexadecimal digits", 1, "1 error, 0 warnings"},
        {"unknown selection attribute", "", "", "<file>setup.sh.p7s</file>",
         "<file winLang=\"7\">setup.sh.p7s</file>", nullptr,
         desc + "5: warning: attribute \"winLang\" of <file> is not read by Fennick", 0,
         "0 errors, 1 warning"},
        {"file name with a folder part", "", "", "  <run", "  <file>x64\\data.bin</file>\n  <run",
         [](const ComponentSite& site) { site.put("x64/data.bin", "data"); },
         desc + "6: warning: file name \"x64\\data.bin\" has a folder part: Fennick refuses it unless the "
                "folder "
                "\"x64\" already exists in its temporary folder",
         0, "0 errors, 1 warning"},
        {"file name leaving the temporary folder", "", "", "  <run",
         "  <file>x64\\..\\..\\evil.txt</file>\n  <run", nullptr,
         desc +
             "6: error: file name \"x64\\..\\..\\evil.txt\" leaves the temporary folder: Fennick refuses it",
         1, "1 error, 0 warnings"},
        {"file name no path can hold", "", "", "  <run",
         "  <file>" + std::string(300, 'n') + "</file>\n  <run", nullptr,
         desc + "6: error: file with a name of 300 characters, longer than the 259 a path may have: Fennick "
                "refuses the description",
         1, "1 error, 0 warnings"},
        {"file named like the trace file", "", "", "  <run", "  <file>/fennick.LOG</file>\n  <run",
         [](const ComponentSite& site) { site.put("fennick.LOG", "log"); },
         desc +
             "6: error: file name \"/fennick.LOG\" is the name of Fennick's trace file: Fennick refuses it",
         1, "1 error, 0 warnings"},
        {"trace file named through a dot folder", "", "", "  <run", "  <file>./FENNICK.LOG</file>\n  <run",
         [](const ComponentSite& site) { site.put("FENNICK.LOG", "log"); },
         desc +
             "6: error: file name \"./FENNICK.LOG\" is the name of Fennick's trace file: Fennick refuses it",
         1, "1 error, 0 warnings"},
        {"run entry not in the file list", "", "", "<run mainFile=\"true\" cmdLine=\"/quiet\"/>",
         "<run cmdLine=\"/quiet\">other.sh</run>", nullptr,
         desc + "6: error: the run entry \"other.sh\" is not in the file list", 1, "1 error, 0 warnings"},
        {"malformed digest", "", "", "sha256=\"@DIGEST@\"", "sha256=\"306c6ca7\"", nullptr,
         desc + "4: error: sha256 \"306c6ca7\" is not 64 hexadecimal digits", 1, "1 error, 0 warnings"},
        {"file missing on the site", "", "", "  <run", "  <file>readme.txt</file>\n  <run", nullptr,
         desc + "6: error: file \"readme.txt\" is not on the site", 1, "1 error, 0 warnings"},
        {"digest mismatch", "", "", "", "",
         [](const ComponentSite& site) {
             // The script now ends with 1 instead of 0, so its digest differs from the one in the
             // description. It is signed again because the old signature no longer fits the new
             // bytes and would add a second error to the one expected.
             site.put("setup.sh", "#!/bin/sh\nexit 1\n");
             site.signer().sign(site.file("setup.sh"));
         },
         desc + "4: error: file \"setup.sh\" has the digest " +
             "275239824e00e61b0a220e61a41791c7e9b4bd726f8b0c27077a338f8131c9dc, not the sha256 " +
             kInstallerDigest,
         1, "1 error, 0 warnings"},
        {"untrusted publisher", "", "", "", "",
         [](const ComponentSite& site) {
             // The installer's bytes stay the same, so the digest still fits; what changes is the
             // signer, issued by an authority other than the site's own. The expected text stops
             // after the colon and leaves the reason open.
             testsupport::TestAuthority("Other CA")
                 .issueSigner(testsupport::SignerKind::CodeSigning, "Mallory Publisher")
                 .sign(site.file("setup.sh"));
         },
         desc +
             "6: error: the run entry \"setup.sh\" fails the signature check (signed by Mallory Publisher): ",
         1, "1 error, 0 warnings"},
    };
}

} // namespace

// Runs the whole table on one site. writeSite renews the catalogue, the description, the installer
// and its signature for each row, but extra files such as x64/data.bin stay. A new row must
// therefore not put a file that a later row expects to be missing, as readme.txt is.
TEST_F(CheckerTest, EachFaultIsFoundAtItsLine) {
    for (const auto& c : faultCases()) {
        // Names the row in every failure message of this round, since the expectations below are
        // the same lines of code for all rows.
        SCOPED_TRACE(c.name);
        // The faults go into the texts while the placeholders are still there; writeSite fills in
        // what is left of them.
        writeSite(replaced(kCatalogue, c.catalogueFrom, c.catalogueTo),
                  replaced(kDescription, c.descriptionFrom, c.descriptionTo));
        // An empty std::function must not be called: it would throw std::bad_function_call.
        if (c.spoilSite)
            c.spoilSite(m_site);
        const ProgramRun run = check({"Prerequisites.xml", "--site", siteFolder().string()});
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
        EXPECT_TRUE(reports(run, c.expected));
        // The newline pins the whole summary, so that no further words can follow the counts.
        EXPECT_TRUE(reports(run, "fennick-check: Prerequisites.xml: " + c.summary + "\n"));
    }
}

// The counterpart of the fault table: it shows that the unchanged texts give no finding, so
// whatever a row reports comes from its own change. The note about the publisher stands at the run
// entry's line, 6, and adds to neither count.
TEST_F(CheckerTest, CleanSitePassesAndNamesThePublisher) {
    writeSite(kCatalogue, kDescription);
    const ProgramRun run = check({"Prerequisites.xml", "--site", siteFolder().string()});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(reports(run,
                        "/tool.xml:6: note: the run entry \"setup.sh\" is signed by Fennick Test Publisher, "
                        "a trusted publisher"));
    EXPECT_TRUE(reports(run, "fennick-check: Prerequisites.xml: 0 errors, 0 warnings\n"));
}

// Online findings carry the full address of the description instead of a path in a folder. The
// test also reads the server's own record of requests, which shows that the files were really
// asked for over HTTP.
TEST_F(CheckerTest, OnlineFetchesThroughTheEngineAndNamesAddresses) {
    writeSite(kCatalogue, replaced(kDescription, "  <run", "  <file>readme.txt</file>\n  <run"));
    ProgramRun run = check({"Prerequisites.xml", "--online"});
    EXPECT_EQ(run.exitCode, 1) << run.output;
    const std::string address = m_site.baseUri() + "/tool.xml";
    EXPECT_TRUE(reports(run, address + ":6: error: file \"readme.txt\" is not on the site (" +
                                 m_site.baseUri() + "/readme.txt): HttpQueryInfo"));
    EXPECT_TRUE(reports(run, "404"));
    EXPECT_TRUE(
        reports(run, address + ":7: note: the run entry \"setup.sh\" is signed by Fennick Test Publisher"));
    std::vector<std::string> paths;
    // The targets are compared as a set: each path below must have been asked for at least once,
    // while order and repeats are left open. The missing file is among them, as its absence can
    // only be learnt by asking.
    for (const auto& request : m_site.server().requests())
        paths.push_back(request.target);
    for (const char* path :
         {"/files/tool.xml", "/files/setup.sh", "/files/setup.sh.p7s", "/files/readme.txt"})
        EXPECT_NE(std::find(paths.begin(), paths.end(), path), paths.end()) << path;

    // A description the site does not have.
    writeSite(replaced(kCatalogue, ">tool.xml<", ">missing.xml<"), kDescription);
    run = check({"Prerequisites.xml", "--online"});
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_TRUE(reports(run, "Prerequisites.xml:4: error: the description of component \"Tool\" (" +
                                 m_site.baseUri() + "/missing.xml) cannot be had: HttpQueryInfo"));
}

// Tests the bound from both sides, at exactly 16777216 bytes and at one byte more, for a local and
// for an online site, and then with a download that has no end.
TEST_F(CheckerTest, ADescriptionOverFennicksBoundCannotBeHad) {
    const std::string tooLarge = "The file is larger than the allowed 16777216 bytes.";
    // The description padded to a given size with comments of 64 bytes each (a text of megabytes
    // in one piece would be refused by the parser for its own reasons); it stays well-formed.
    const auto padded = [](std::size_t size) {
        // The digest is filled in here because the padded text goes straight to the site and not
        // through writeSite.
        std::string text = filled(kDescription, "@DIGEST@", kInstallerDigest);
        // 4 + 56 + 3 characters and the newline make the 64 bytes.
        const std::string comment = "<!--" + std::string(56, 'x') + "-->\n";
        std::string padding;
        // Stops before a comment that would go over the size, so the subtraction below cannot wrap
        // around. Fewer than 64 bytes are then left to fill.
        while (text.size() + padding.size() + comment.size() <= size)
            padding += comment;
        // The comments go in just before the end tag, behind the run entry, so the elements keep
        // their line numbers.
        text.insert(text.find("</prerequisite>"), padding);
        // Newlines after the root element are allowed in XML, so they bring the text to the exact
        // byte without harming it.
        return text + std::string(size - text.size(), '\n');
    };
    // 16 << 20 is 16 * 1048576 = 16777216, the number in the message. The first size must pass and
    // the second must fail, which would catch a comparison that is off by one.
    for (const std::size_t size : {std::size_t{16} << 20, (std::size_t{16} << 20) + 1}) {
        const bool over = size > (std::size_t{16} << 20);
        // Sets up the catalogue and the signed installer; the description it writes is replaced on
        // the next line.
        writeSite(kCatalogue, kDescription);
        m_site.put("tool.xml", padded(size));
        for (const auto& where : {std::vector<std::string>{"--site", siteFolder().string()}, {"--online"}}) {
            std::vector<std::string> arguments{"Prerequisites.xml"};
            arguments.insert(arguments.end(), where.begin(), where.end());
            const ProgramRun run = check(arguments);
            SCOPED_TRACE(where[0] + " " + std::to_string(size));
            EXPECT_EQ(run.exitCode, over ? 1 : 0) << run.output;
            // Comparing with over tests both directions in one line: the message must be there for
            // the larger text and must be absent for the one that just fits.
            EXPECT_EQ(reports(run, "Prerequisites.xml:4: error: the description of component \"Tool\" ("),
                      over);
            EXPECT_EQ(reports(run, tooLarge), over);
        }
    }

    // A site that never ends its description: the download stops at the bound and keeps nothing.
    ComponentSite endless(machine(), {{"/files/tool.xml", "/endless"}});
    testsupport::writeFileBytes(m_home.path() / "Prerequisites.xml",
                                filled(kCatalogue, "@BASE@", endless.baseUri() + "/"));
    const ProgramRun run = check({"Prerequisites.xml", "--online"});
    EXPECT_EQ(run.exitCode, 1) << run.output;
    // InternetReadFile as the failing step shows that the body was already being read. A file the
    // server does not have fails earlier, at HttpQueryInfo.
    EXPECT_TRUE(reports(run, "(" + endless.baseUri() + "/tool.xml) cannot be had: InternetReadFile"));
    EXPECT_TRUE(reports(run, tooLarge));
    // The folder is named after the user's id, within the TMPDIR that check passes. fs::is_empty
    // throws if it does not exist, so this shows that the folder was made and that neither this
    // run nor the earlier ones left a file in it.
    EXPECT_TRUE(fs::is_empty(m_home.path() / "tmp" / ("fennick-" + std::to_string(::getuid()))));
}

// Runs the same site twice with --machine, before and after the registry holds the value that the
// condition asks for, and expects the verdict to turn from install to present.
TEST_F(CheckerTest, MachineSaysWhatFennickWouldDoHere) {
    // Language 7 is German, while the primary language of the user's 0x0409 is 9, so this file
    // must not be chosen. It is put on the site all the same, so that its absence there cannot be
    // why the list below lacks it.
    writeSite(kCatalogue,
              replaced(kDescription, "  <run", "  <file winLanguage=\"7\">german.txt</file>\n  <run"));
    m_site.put("german.txt", "Deutsch");
    ProgramRun run = check({"Prerequisites.xml", "--site", siteFolder().string(), "--machine"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(reports(run,
                        "Prerequisites.xml: note: for this user's language 0x0409 Fennick would show its "
                        "built-in texts"));
    // The file list has to run straight on into the run entry: german.txt between the two would
    // break the match.
    EXPECT_TRUE(
        reports(run, "note: component \"Tool\": a condition fails here, so Fennick would install it: files "
                     "setup.sh, setup.sh.p7s; run entry \"setup.sh\""));

    // Writes into the machine folder that the checker reads. The condition wants at least 1.0, and
    // 1.2 meets it. The tool takes the short root HKLM, which the checker reports as unknown when
    // a description uses it.
    const ProgramRun add = testsupport::runProgram(
        FENNICK_REG_BIN,
        {"add", "HKLM\\SOFTWARE\\Vendor\\Tool", "/v", "Version", "/t", "REG_SZ", "/d", "1.2", "/f"},
        m_home.path(), {"FENNICK_MACHINE_DIR=" + machine().string()});
    // Ends the test here, since without the value the next run would only repeat the first
    // verdict.
    ASSERT_EQ(add.exitCode, 0) << add.output;
    run = check({"Prerequisites.xml", "--site", siteFolder().string(), "--machine"});
    EXPECT_TRUE(reports(run,
                        "note: component \"Tool\": every condition holds here, so Fennick would count it as "
                        "present"));
}

// Puts three conditions into one description, on a file, on an installed package and on an absent
// one, and expects a note for each with the value found and whether it holds.
TEST_F(CheckerTest, MachineSaysWhatEachConditionReadsHere) {
    testsupport::PrivatePackageDatabases databases(testsupport::PrivatePackageDatabases::Family::Dpkg);
    // The description asks for at least 1.2, which 1.2.10-1 meets.
    databases.addDpkg("fennick-probe", "1.2.10-1");
    const fs::path release = m_home.path() / "os-release";
    testsupport::writeFileBytes(release, "NAME=\"Probe OS\"\nVERSION_ID=\"22.04\"\n");
    const std::string conditions =
        "<condition type=\"file\" path=\"" + release.string() +
        "\" name=\"VERSION_ID\" check=\"value\" operator=\"gte\" value=\"22.04\" compare=\"version\"/>\n"
        "  <condition type=\"package\" name=\"fennick-probe\" check=\"value\" operator=\"gte\" "
        "value=\"1.2\"/>\n"
        "  <condition type=\"package\" name=\"fennick-absent\"/>";
    writeSite(
        kCatalogue,
        replaced(
            kDescription,
            R"(<condition type="registry" check="value" path="HKEY_LOCAL_MACHINE\SOFTWARE\Vendor\Tool" name="Version" value="1.0" operator="gte"/>)",
            conditions));
    if (!FENNICK_READS_DPKG)
        GTEST_SKIP() << "this build reads no dpkg status";
    // The extra environment leads the checker to the private package databases, so the result does
    // not depend on what is installed on the machine running the test.
    const ProgramRun run =
        check({"Prerequisites.xml", "--site", siteFolder().string(), "--machine"}, databases.environment());
    // A condition that fails here is no fault of the site, so the exit code stays 0.
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(reports(run, "/tool.xml:3: note: condition 1, file \"" + release.string() +
                                 "\" key \"VERSION_ID\": reads \"22.04\"; it holds"));
    EXPECT_TRUE(reports(run, "/tool.xml:4: note: condition 2, package \"fennick-probe\": installed, version "
                             "\"1.2.10-1\" (dpkg status); it holds"));
    EXPECT_TRUE(reports(run,
                        "/tool.xml:5: note: condition 3, package \"fennick-absent\": not installed; it does "
                        "not hold"));
    EXPECT_TRUE(
        reports(run, "note: component \"Tool\": a condition fails here, so Fennick would install it"));
    EXPECT_EQ(run.output.find("Fennick: "), std::string::npos) << "the checker's notes say it all";

    // Compared as versions, 04 and 4 are equal and "~" sorts before the end of the text, so
    // 22.4~beta is below 22.04 and the condition fails. Compared as text it would hold, as "4"
    // comes after "0". The missing quotes also show that an unquoted value is read.
    testsupport::writeFileBytes(release, "VERSION_ID=22.4~beta\n");
    const ProgramRun older =
        check({"Prerequisites.xml", "--site", siteFolder().string(), "--machine"}, databases.environment());
    EXPECT_TRUE(reports(older, "note: condition 1, file \"" + release.string() +
                                   "\" key \"VERSION_ID\": reads \"22.4~beta\"; it does not hold"));
    // The first condition has now failed, which settles the verdict, so the later ones must not be
    // mentioned.
    EXPECT_EQ(older.output.find("condition 2"), std::string::npos) << "Fennick reads no further";
}

// Checks the demo descriptions and the demo catalogue as they are in the source tree, so an edit
// there that brings in a fault fails this test. A description, installer or data file added to the
// demo must be added to the lists below too.
TEST_F(CheckerTest, TheDemoSitePasses) {
    const fs::path demo = fs::path(FENNICK_SOURCE_DIR) / "scripts/demo-site";
    for (const char* description : {"runtime.xml", "fonts.xml", "data.xml"})
        m_site.put(description, testsupport::readFileBytes(demo / description));
    for (const char* installer : {"runtime-setup.sh", "fonts-setup.sh", "data-setup.sh"}) {
        // The demo's own installers are not needed: the small script, signed by the site's signer,
        // meets the checks on presence and signature.
        m_site.put(installer, kInstaller);
        m_site.signer().sign(m_site.file(installer));
    }
    for (const char* file : {"fonts-de.txt", "sample-data.bin", "sample-data-32.bin"})
        m_site.put(file, "demo data");
    // replaced is used here, not filled, so a template that has lost its placeholder fails the
    // test instead of passing unnoticed with a fixed address.
    testsupport::writeFileBytes(m_home.path() / "Prerequisites.xml",
                                replaced(testsupport::readFileBytes(demo / "Prerequisites.xml.in"),
                                         "@BASE_URI@", m_site.baseUri() + "/"));
    // The same site is checked from its folder and over HTTP, and both must come out without a
    // finding. With --machine the notes about this machine are printed as well, and they must not
    // change the counts.
    for (const auto& where : {std::vector<std::string>{"--site", siteFolder().string()}, {"--online"}}) {
        std::vector<std::string> arguments{"Prerequisites.xml", "--machine"};
        arguments.insert(arguments.end(), where.begin(), where.end());
        const ProgramRun run = check(arguments);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_TRUE(reports(run, "fennick-check: Prerequisites.xml: 0 errors, 0 warnings\n"));
    }
}

// Exit code 2 is kept apart from 1: the check could not be made at all, as the catalogue cannot be
// read or the command line is wrong, whereas 1 says that errors were found.
TEST_F(CheckerTest, WhatKeepsItFromRunningGivesTwo) {
    writeSite(kCatalogue, kDescription);
    // Nobody writes into the pipe: reading it would wait for ever.
    ASSERT_EQ(::mkfifo((m_home.path() / "pipe.xml").c_str(), 0600), 0);
    // The valid catalogue written above is named in the rows about options, so the option is the
    // one thing wrong there. The folder x need not exist: the clash of --site and --online has to
    // be reported before the folder is looked at.
    struct Case {
        std::vector<std::string> arguments;
        // Where the row has a reason after the colon, it tells a missing file, a folder and a pipe
        // apart, which share the exit code.
        std::string expected;
    } cases[] = {
        {{"missing.xml"},
         "fennick-check: the catalogue missing.xml cannot be read: The system cannot find the file "
         "specified."},
        {{"machine"}, "fennick-check: the catalogue machine cannot be read: it is a folder"},
        {{"pipe.xml"}, "fennick-check: the catalogue pipe.xml cannot be read: it is not a regular file"},
        {{}, "fennick-check: no catalogue named"},
        {{"Prerequisites.xml", "--site", "x", "--online"},
         "fennick-check: --site and --online exclude each other"},
        {{"Prerequisites.xml", "--site"}, "fennick-check: --site needs a folder"},
        {{"Prerequisites.xml", "--site", "no-such-folder"},
         "fennick-check: the site folder no-such-folder is not a folder"},
        {{"Prerequisites.xml", "--bogus"}, "fennick-check: unknown option --bogus"},
        {{"Prerequisites.xml", "other.xml"}, "fennick-check: one catalogue only"},
    };
    for (const auto& c : cases) {
        const ProgramRun run = check(c.arguments);
        // The expected text goes into the message because no trace names the row.
        EXPECT_EQ(run.exitCode, 2) << c.expected << "\n" << run.output;
        EXPECT_TRUE(reports(run, c.expected));
    }
    ProgramRun run = check({"--help"});
    EXPECT_EQ(run.exitCode, 0);
    // rfind with position 0 can match at the very start only, so this asks whether the output
    // begins with the usage line; what follows it is left open.
    EXPECT_EQ(run.output.rfind("Usage: fennick-check CATALOGUE [--site FOLDER | --online] [--machine]\n", 0),
              0u)
        << run.output;
    run = check({"--version"});
    EXPECT_EQ(run.exitCode, 0);
    // Compared as a whole, so nothing may be printed besides this one line. The version macro is a
    // string literal, joined to its neighbours when compiled.
    EXPECT_EQ(run.output, "fennick-check " FENNICK_PROJECT_VERSION "\n");
}
