// Reading the catalogue into the main dialog's component list and base address: which file is
// read, which elements count, the trace lines of a successful read, and whether it asks for
// downloads ahead.
#include "ScopedEnv.h"
#include "ScopedTrace.h"

#include "app/FennickApp.h"
#include "install/DownloadAhead.h"
#include "install/MainDlg.h"
#include "platform/base/WideString.h"

#include <gtest/gtest.h>
#include <optional>

using namespace testsupport;

namespace {

// The main dialog's catalogue reader, run without the window.
class CatalogueReader : public CMainDlg {
public:
    // The reader starts with an empty list of its own, because the test dereferences m_pComponents
    // after ParseConfig. A catalogue without component elements therefore still leaves a list to
    // walk.
    CatalogueReader() { m_pComponents = std::make_unique<std::list<COMPONENT>>(); }
    using CMainDlg::ParseConfig;
};

// How the test builds the command line from the named file's path: as it is, with a quotation mark
// added at both ends, or no text at all.
enum class CommandLine { Path, QuotedPath, Empty };

// One catalogue reading and its expected result. A null file pointer means that file is not
// written, so a case controls which of the two files ParseConfig can find.
struct CatalogueCase {
    const char* name;
    CommandLine commandLine;
    const char* named;    // the file the command line names; null: none there
    const char* fallback; // Prerequisites.xml in the working folder; null: none there
    std::u16string baseUri;
    // Pairs of name attribute and element text, in document order. Duplicates are kept and count
    // as separate entries.
    std::vector<std::pair<std::u16string, std::u16string>> components;

    // GoogleTest finds this friend by argument-dependent lookup and prints the case's name where
    // it would otherwise dump the object's bytes.
    friend void PrintTo(const CatalogueCase& c, std::ostream* os) { *os << c.name; }
};

class ParseConfigTest : public testing::TestWithParam<CatalogueCase> {};

// The two catalogues differ in both base address and component, so either value read back tells
// which file was opened.
const char* const kNamed = R"(<prerequisites><components baseUri="http://named/dl">
  <component name="From Named">named.xml</component></components></prerequisites>)";
const char* const kFallback = R"(<prerequisites><components baseUri="http://fallback/dl">
  <component name="From Fallback">fallback.xml</component></components></prerequisites>)";

} // namespace

TEST_P(ParseConfigTest, ReadsTheBaseAddressAndEveryComponent) {
    const CatalogueCase& c = GetParam();
    ScopedTrace trace;
    TempFolder folder;
    // The fallback has no path on the command line, so the working folder must be the temporary
    // one before ParseConfig runs. Being declared after folder, this object is destroyed before
    // it.
    ScopedCurrentFolder cwd(folder.path());
    // The name contains blanks and differs from the default name. The case with the bare path
    // passes only if the command line is taken whole and not split at a blank.
    const auto named = folder.path() / "Catalogue of another name.xml";
    if (c.named)
        writeFileBytes(named, c.named);
    if (c.fallback)
        writeFileBytes(folder.path() / "Prerequisites.xml", c.fallback);
    const std::u16string path = platform::toWide(named.string());
    // theApp is global and outlives a test, so each case sets the command line, the empty one
    // included, and inherits nothing from the case before.
    theApp.m_lpCmdLine = c.commandLine == CommandLine::Path         ? path
                         : c.commandLine == CommandLine::QuotedPath ? u"\"" + path + u"\""
                                                                    : u"";

    CatalogueReader reader;
    // Success is expected in the cases without components or attributes too: an empty list is a
    // valid result, not a failed read.
    EXPECT_TRUE(reader.ParseConfig());

    EXPECT_EQ(reader.m_strBaseUri, c.baseUri);
    // Copying into pairs lets one comparison check number, order, names and files together.
    std::vector<std::pair<std::u16string, std::u16string>> read;
    for (const COMPONENT& component : *reader.m_pComponents)
        read.emplace_back(component.strName, component.strFile);
    EXPECT_EQ(read, c.components);
    // The same four lines are expected whichever file was read and however many components it
    // held.
    EXPECT_EQ(trace.lines(), (std::vector<std::string>{
                                 "CMainDlg::ParseConfig\t(Step 1)\t", "CMainDlg::ParseConfig\t(Step 2a)\t",
                                 "CMainDlg::ParseConfig\t(Step 2b)\t", "CMainDlg::ParseConfig\t(End)\t"}));
}

// In the quoted case both files exist, and the fallback's values show that the quoted text did not
// lead to the named one. In the long catalogue the base address comes from the first components
// element only, while component elements count anywhere: A, B, Outside, then A again. The line
// breaks and blanks around b\b.xml are trimmed from the text.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseConfigTest,
    testing::Values(
        CatalogueCase{"NamedFileRatherThanTheDefault",
                      CommandLine::Path,
                      kNamed,
                      kFallback,
                      u"http://named/dl",
                      {{u"From Named", u"named.xml"}}},
        CatalogueCase{"QuotesAreNotRemovedSoTheDefaultIsRead",
                      CommandLine::QuotedPath,
                      kNamed,
                      kFallback,
                      u"http://fallback/dl",
                      {{u"From Fallback", u"fallback.xml"}}},
        CatalogueCase{"NoCommandLineReadsTheDefault",
                      CommandLine::Empty,
                      nullptr,
                      kFallback,
                      u"http://fallback/dl",
                      {{u"From Fallback", u"fallback.xml"}}},
        CatalogueCase{
            "FirstComponentsElementAndEveryComponentElement",
            CommandLine::Path,
            R"(<root><components baseUri="http://first/dl">
                           <component name="A">a.xml</component>
                           <component name="B">
                             b\b.xml
                           </component>
                         </components>
                         <component name="Outside">outside.xml</component>
                         <components baseUri="http://second/dl"><component name="A">again.xml</component></components>
                         </root>)",
            nullptr,
            u"http://first/dl",
            {{u"A", u"a.xml"}, {u"B", u"b\\b.xml"}, {u"Outside", u"outside.xml"}, {u"A", u"again.xml"}}},
        CatalogueCase{
            "LanguagesOnlyGiveAnEmptyList",
            CommandLine::Path,
            R"(<prerequisites><language win="9"><text id="TITLE">T</text></language></prerequisites>)",
            nullptr,
            u"",
            {}},
        CatalogueCase{"MissingAttributesReadAsEmpty",
                      CommandLine::Path,
                      "<prerequisites><components><component>a.xml</component></components></prerequisites>",
                      nullptr,
                      u"",
                      {{u"", u"a.xml"}}}),
    [](const auto& info) { return std::string(info.param.name); });

namespace {

struct AheadCase {
    const char* name;
    const char* components;              // the components elements of the catalogue
    // An optional keeps an unset variable apart from one set to the empty text; the table has
    // cases for both.
    std::optional<std::string> variable; // FENNICK_DOWNLOAD_AHEAD; nullopt: unset
    bool wanted;

    friend void PrintTo(const AheadCase& c, std::ostream* os) { *os << c.name; }
};

class DownloadAheadOption : public testing::TestWithParam<AheadCase> {};

} // namespace

// Only the first components element's downloadAhead="true" asks; the variable's 1 or 0 decides first.
TEST_P(DownloadAheadOption, TheCatalogueAsksAndTheVariableDecidesFirst) {
    const AheadCase& c = GetParam();
    TempFolder folder;
    const auto catalogue = folder.path() / "Prerequisites.xml";
    writeFileBytes(catalogue, std::string("<prerequisites>") + c.components + "</prerequisites>");
    // The catalogue is named in full, so this test does not depend on the working folder.
    theApp.m_lpCmdLine = platform::toWide(catalogue.string());
    // This has to stay alive until Wanted is called below. The unset cases need it as well, or a
    // value from the surrounding environment could decide them.
    ScopedEnv variable("FENNICK_DOWNLOAD_AHEAD", c.variable);

    CatalogueReader reader;
    // A failed read ends the test here, since the flag would then say nothing about the catalogue.
    ASSERT_TRUE(reader.ParseConfig());
    // Wanted gets only the catalogue's answer as a bool and takes the variable into account
    // itself.
    EXPECT_EQ(DownloadAhead::Wanted(reader.m_bDownloadAhead == TRUE), c.wanted);
}

// The word must match exactly, so TRUE in capitals does not ask. With the variable at 0 a
// catalogue that asks is overruled, with 1 one that does not ask is; yes and the empty text change
// nothing, so the catalogue's own answer stands.
INSTANTIATE_TEST_SUITE_P(
    Cases, DownloadAheadOption,
    testing::Values(
        AheadCase{"NotAsked", R"(<components baseUri="b"/>)", std::nullopt, false},
        AheadCase{"Asked", R"(<components baseUri="b" downloadAhead="true"/>)", std::nullopt, true},
        AheadCase{"AskedOff", R"(<components downloadAhead="false"/>)", std::nullopt, false},
        AheadCase{"OnlyTheWordTrue", R"(<components downloadAhead="TRUE"/>)", std::nullopt, false},
        AheadCase{"OnlyTheFirstElement", R"(<components/><components downloadAhead="true"/>)", std::nullopt,
                  false},
        AheadCase{"ForcedOn", R"(<components/>)", "1", true},
        AheadCase{"ForcedOff", R"(<components downloadAhead="true"/>)", "0", false},
        AheadCase{"OtherValuesLeaveItToTheCatalogue", R"(<components downloadAhead="true"/>)", "yes", true},
        AheadCase{"EmptyLeavesItToTheCatalogue", R"(<components/>)", "", false}),
    [](const auto& info) { return std::string(info.param.name); });
