// Reading a component description: the file selection by the machine's facts, the main file
// and run entry rules, the condition attributes, and descriptions that are not XML.
#include "ScopedEnv.h"

#include "catalogue/LoadPrerequisite.h"
#include "platform/base/WideString.h"
#include "platform/kernel/SystemInfo.h"
#include "platform/xml/Com.h"

#include <gtest/gtest.h>

using testsupport::ScopedEnv;
using testsupport::TempFolder;
using testsupport::writeFileBytes;

namespace {

// The reader works through COM, so each test initialises it and balances that in TearDown.
// Descriptions are held in locals of the test body and are thus destroyed before COM is closed.
class DescriptionTest : public testing::Test {
protected:
    void SetUp() override { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
    void TearDown() override {
        // Drops the override of the host's word size; it is global and would otherwise decide
        // which files later tests see.
        platform::testing::setHostIs64Bit(std::nullopt);
        CoUninitialize();
    }

    // Wraps the body in a root element, writes it to one fixed path and reads it back. A second
    // call overwrites the file, but descriptions already loaded keep their contents, so a test can
    // compare several loads.
    std::unique_ptr<CPrerequisite> load(const std::string& body) {
        const auto path = m_folder.path() / "description.xml";
        writeFileBytes(path, "<?xml version=\"1.0\"?><prerequisite>" + body + "</prerequisite>");
        return LoadPrerequisite(platform::toWide(path.string()));
    }

    // Lists the kept files in the order of the description. The list pointer must be set, as it is
    // after every load here, even when nothing was kept.
    static std::vector<std::u16string> fileNames(const CPrerequisite& p) {
        std::vector<std::u16string> names;
        for (const auto& f : *p.m_pFiles)
            names.push_back(f->m_strFile);
        return names;
    }

    TempFolder m_folder;
};

// One file element and the machine it meets. The attributes are pasted into the element as raw
// XML, so their quotation marks are part of the text, and an empty string means an element without
// any rule.
struct SelectionCase {
    const char* name;
    const char* attributes; // of the file element
    const char* locale;
    bool is64;
    bool kept;
};

// Shows the case by its name in test lists.
void PrintTo(const SelectionCase& c, std::ostream* os) {
    *os << c.name;
}

class FileSelection : public DescriptionTest, public testing::WithParamInterface<SelectionCase> {};

// Beyond the language, a file is kept if the version it asks for is at most 6.2: 6.1 and 6.2 pass,
// 6.3 and 10.0 do not, and "ten" or -7 sets no limit. x86 wants a 32-bit host and x64 a 64-bit
// one, in exactly this spelling; X64 or amd64 restricts nothing.
TEST_P(FileSelection, KeepsOnlyFilesThatSuitTheMachine) {
    const auto& c = GetParam();
    // Has to be set before the load, because the file is kept or dropped while the description is
    // being read.
    ScopedEnv locale("LC_ALL", c.locale);
    platform::testing::setHostIs64Bit(c.is64);
    const auto p = load(std::string("<file ") + c.attributes + ">setup.exe</file>");
    EXPECT_EQ(p->m_pFiles->size(), c.kept ? 1u : 0u);
}

// German is 7 and de_DE is 0x0407, which contains all three bits; en_US, 0x0409, has only the
// lowest, so the file is dropped. Finnish, 0x040B, passes for English 9 because binary 1011
// contains 1001. 1031 is 0x0407: Austria's 0x0C07 has the bit 0x0400 too, Switzerland's 0x0807
// lacks it. 65543 is 0x10007 and shrinks to 7 in 16 bits; " +7x" also reads as 7.
INSTANTIATE_TEST_SUITE_P(
    Cases, FileSelection,
    testing::Values(
        // Language: every bit of the attribute must be set in the user's language (6.2 system, 64-bit host).
        SelectionCase{"German7OnGermany", "winLanguage=\"7\"", "de_DE.UTF-8", true, true},
        SelectionCase{"German7OnAustria", "winLanguage=\"7\"", "de_AT.UTF-8", true, true},
        SelectionCase{"German7OnUS", "winLanguage=\"7\"", "en_US.UTF-8", true, false},
        SelectionCase{"English9OnUS", "winLanguage=\"9\"", "en_US.UTF-8", true, true},
        SelectionCase{"English9OnBritain", "winLanguage=\"9\"", "en_GB.UTF-8", true, true},
        SelectionCase{"English9OnFinnish040B", "winLanguage=\"9\"", "fi_FI.UTF-8", true, true},
        SelectionCase{"German1031OnAustria", "winLanguage=\"1031\"", "de_AT.UTF-8", true, true},
        SelectionCase{"German1031OnSwitzerland", "winLanguage=\"1031\"", "de_CH.UTF-8", true, false},
        SelectionCase{"LanguageZero", "winLanguage=\"0\"", "fr_FR.UTF-8", true, true},
        SelectionCase{"LanguageAbsent", "", "fr_FR.UTF-8", true, true},
        SelectionCase{"LanguageWithBlanksAndSign", "winLanguage=\" +7x\"", "de_DE.UTF-8", true, true},
        SelectionCase{"LanguageKeptIn16Bits", "winLanguage=\"65543\"", "de_DE.UTF-8", true, true},
        // Version: the system reports 6.2.
        SelectionCase{"Version61", "winVersion=\"6.1\"", "C", true, true},
        SelectionCase{"Version62", "winVersion=\"6.2\"", "C", true, true},
        SelectionCase{"Version100", "winVersion=\"10.0\"", "C", true, false},
        SelectionCase{"Version63", "winVersion=\"6.3\"", "C", true, false},
        SelectionCase{"VersionNotANumber", "winVersion=\"ten\"", "C", true, true},
        SelectionCase{"VersionNegative", "winVersion=\"-7\"", "C", true, true},
        // Architecture.
        SelectionCase{"X86On64Bit", "environment=\"x86\"", "C", true, false},
        SelectionCase{"X86On32Bit", "environment=\"x86\"", "C", false, true},
        SelectionCase{"X64On64Bit", "environment=\"x64\"", "C", true, true},
        SelectionCase{"X64On32Bit", "environment=\"x64\"", "C", false, false},
        SelectionCase{"CapitalX64On32Bit", "environment=\"X64\"", "C", false, true},
        SelectionCase{"Amd64On32Bit", "environment=\"amd64\"", "C", false, true},
        // All rules at once.
        SelectionCase{"AllSuit", "winLanguage=\"7\" winVersion=\"6.1\" environment=\"x64\"", "de_DE", true,
                      true},
        SelectionCase{"OnlyVersionFails", "winLanguage=\"7\" winVersion=\"10.0\" environment=\"x64\"",
                      "de_DE", true, false}),
    [](const auto& info) { return std::string(info.param.name); });

namespace counting {
// Lives outside the fixture because the replacement is a plain function without an object; the
// test must therefore set it back to zero itself.
int calls = 0;
// Stands in for the system function and has to match its signature, as it is called through a
// pointer cast from FARPROC. It reports a 64-bit host every time, so only the number of calls can
// vary.
BOOL IsWow64Process(HANDLE, BOOL* wow64) {
    ++calls;
    *wow64 = TRUE;
    return TRUE;
}
} // namespace counting

TEST_F(DescriptionTest, MachineFactsAreAskedAfreshForEachFileThatNeedsThem) {
    counting::calls = 0;
    // The reader finds the function by module and export name, so registering another address
    // under the same name is enough to redirect it.
    platform::registerModuleExport(u"Kernel32.dll", "IsWow64Process",
                                   reinterpret_cast<FARPROC>(&counting::IsWow64Process));
    const auto p = load("<file environment=\"x64\">a</file><file>b</file><file environment=\"x86\">c</file>"
                        "<file environment=\"x64\">d</file>");
    // Files a, c and d carry an architecture, b does not: three calls. An answer remembered from
    // the first file would give one, and asking without need would give four.
    EXPECT_EQ(counting::calls, 3) << "once for each file with an architecture";
    EXPECT_EQ(fileNames(*p), (std::vector<std::u16string>{u"a", u"b", u"d"}));

    // Without the function the system counts as 32-bit.
    platform::registerModuleExport(u"Kernel32.dll", "IsWow64Process", nullptr);
    // With no such export the host is taken for 32-bit, so the selection turns round: the x64 file
    // is dropped and the x86 file stays.
    const auto without = load("<file environment=\"x64\">a</file><file environment=\"x86\">c</file>");
    EXPECT_EQ(fileNames(*without), (std::vector<std::u16string>{u"c"}));
    // TearDown does not undo the registration, so the real function is put back here. The leading
    // :: is needed to name the global one and not the counter.
    platform::registerModuleExport(u"Kernel32.dll", "IsWow64Process",
                                   reinterpret_cast<FARPROC>(&::IsWow64Process));

    ScopedEnv german("LC_ALL", "de_DE");
    EXPECT_EQ(load("<file winLanguage=\"7\">a</file>")->m_pFiles->size(), 1u);
    // Set while the German setting is still in scope; the two objects are destroyed in reverse
    // order, the English one first. The same description now yields no file, since 0x0409 does not
    // contain all bits of 7.
    ScopedEnv english("LC_ALL", "en_US");
    EXPECT_EQ(load("<file winLanguage=\"7\">a</file>")->m_pFiles->size(), 0u)
        << "the language is asked again";
}

// The fields after the body are what the loaded description should hold. The text to run and the
// main file are kept apart, because a main file can be marked without the run entry asking for it.
struct RunCase {
    const char* name;
    std::string body;
    std::u16string run, cmdLine, mainFile; // mainFile empty: none
    BOOL useMainFile;
};

// Shows the case by its name in test lists.
void PrintTo(const RunCase& c, std::ostream* os) {
    *os << c.name;
}

class RunEntry : public DescriptionTest, public testing::WithParamInterface<RunCase> {};

TEST_P(RunEntry, FollowsTheMainFileAndRunRules) {
    // Language and word size are pinned, so that the x86 file in DroppedFileIsNoMainFile is
    // dropped on any test machine.
    ScopedEnv locale("LC_ALL", "en_US");
    platform::testing::setHostIs64Bit(true);
    const auto& c = GetParam();
    const auto p = load(c.body);
    EXPECT_EQ(p->m_strRun, c.run);
    EXPECT_EQ(p->m_strCmdLine, c.cmdLine);
    EXPECT_EQ(p->m_bUseMainFile, c.useMainFile);
    // A description without a main file has a null pointer here; it is mapped to the empty name
    // that such cases expect.
    EXPECT_EQ(p->m_pMainFile ? p->m_pMainFile->m_strFile : u"", c.mainFile);
}

// Attributes count by being present: isMainFile="false" marks the file and mainFile="" asks for
// it. Among marked files the last one kept wins, and the run entry's own text beats the main file.
// With several run entries the text is taken from the last, even if empty, while a command line
// and the wish for the main file survive an entry that does not mention them. That is why
// LaterEmptyRunReplacesText ends with no text but TRUE.
INSTANTIATE_TEST_SUITE_P(
    Cases, RunEntry,
    testing::Values(
        RunCase{"NoRun", "<file>a.msi</file>", u"", u"", u"", FALSE},
        RunCase{"IsMainFileFalseStillCounts",
                "<file isMainFile=\"false\">setup.exe</file><run mainFile=\"\"/>", u"setup.exe", u"",
                u"setup.exe", TRUE},
        RunCase{"LaterMainFileWins",
                "<file isMainFile=\"1\">a.exe</file><file isMainFile=\"1\">b.exe</file><run mainFile=\"1\"/>",
                u"b.exe", u"", u"b.exe", TRUE},
        RunCase{"DroppedFileIsNoMainFile",
                "<file isMainFile=\"1\">a.exe</file><file isMainFile=\"1\" "
                "environment=\"x86\">b.exe</file><run mainFile=\"1\"/>",
                u"a.exe", u"", u"a.exe", TRUE},
        RunCase{"OwnTextBeatsMainFile",
                "<file isMainFile=\"1\">a.exe</file><run mainFile=\"1\">own.exe</run>", u"own.exe", u"",
                u"a.exe", TRUE},
        RunCase{"MainFileWithoutAsking", "<file isMainFile=\"1\">a.exe</file><run/>", u"", u"", u"a.exe",
                FALSE},
        RunCase{"SecondRunKeepsFirstCmdLine",
                "<run cmdLine=\"/quiet /norestart\">first.exe</run><run>second.exe</run>", u"second.exe",
                u"/quiet /norestart", u"", FALSE},
        RunCase{"LaterEmptyRunReplacesText", "<run mainFile=\"x\">first.exe</run><run/>", u"", u"", u"",
                TRUE},
        RunCase{"RunAnywhereInTheDocument", "<a><b><run cmdLine=\"-s\">deep.exe</run></b></a>", u"deep.exe",
                u"-s", u"", FALSE}),
    [](const auto& info) { return std::string(info.param.name); });

// The first element sets everything, the second uses words that are close but wrong, the third
// covers the remaining numbers, and the last has no attributes at all yet still counts as a
// condition.
TEST_F(DescriptionTest, ReadsConditionsByTheirAttributesWithDefaultsForUnknownWords) {
    const auto p =
        load(R"(<condition type="registry" check="value" wow6432="true" path="HKEY_LOCAL_MACHINE\SOFTWARE\X"
                                      name="Version" value="1.2" operator="gte"/>
                           <condition type="Registry" check="ANY" wow6432="TRUE" operator="ge"/>
                           <condition type="filesystem" check="none" operator="lt"/>
                           <condition/>)");
    // Stops the test here if an element was lost; the lines below index the list without a check.
    ASSERT_EQ(p->m_pConditions->size(), 4u);
    const CCondition& full = *(*p->m_pConditions)[0];
    EXPECT_EQ(full.m_nType, 1);
    EXPECT_EQ(full.m_nCheck, 2);
    EXPECT_EQ(full.m_bWow6432, TRUE);
    EXPECT_EQ(full.m_strPath, u"HKEY_LOCAL_MACHINE\\SOFTWARE\\X");
    EXPECT_EQ(full.m_strName, u"Version");
    EXPECT_EQ(full.m_strValue, u"1.2");
    EXPECT_EQ(full.m_nOperator, 2);
    // Words match only in their exact spelling: "Registry" and "ANY" give 0, "TRUE" gives FALSE,
    // and "ge" falls back to 3, equality. Type 0 matters later, as CheckConditions passes over
    // such a condition and treats it as satisfied.
    const CCondition& unknown = *(*p->m_pConditions)[1];
    EXPECT_EQ(unknown.m_nType, 0);
    EXPECT_EQ(unknown.m_nCheck, 0);
    EXPECT_EQ(unknown.m_bWow6432, FALSE);
    EXPECT_EQ(unknown.m_nOperator, 3);
    EXPECT_EQ((*p->m_pConditions)[2]->m_nType, 2);
    EXPECT_EQ((*p->m_pConditions)[2]->m_nCheck, 3);
    EXPECT_EQ((*p->m_pConditions)[2]->m_nOperator, 5);
}

TEST_F(DescriptionTest, ADescriptionThatIsNotXmlIsEmptyAndCountsAsPresent) {
    // The third text is well formed up to its missing end tag. Its file must not survive, so a
    // document that breaks off late is treated like one that never was XML.
    for (const std::string bytes : {"this is not XML", "", "<prerequisite><file>a</file>"}) {
        const auto path = m_folder.path() / "broken.xml";
        writeFileBytes(path, bytes);
        const auto p = LoadPrerequisite(platform::toWide(path.string()));
        EXPECT_TRUE(p->m_pConditions->empty());
        EXPECT_TRUE(p->m_pFiles->empty());
        EXPECT_EQ(p->m_strRun, u"");
        // With no conditions left nothing can fail, which is how a broken description comes to
        // count as present.
        EXPECT_TRUE(p->CheckConditions());
    }
    // A file that does not exist behaves the same way: the caller still gets an object with its
    // lists, not a null pointer.
    const auto missing = LoadPrerequisite(platform::toWide((m_folder.path() / "missing.xml").string()));
    EXPECT_TRUE(missing->m_pFiles->empty());
}

TEST_F(DescriptionTest, AFileDigestIsReadInLowerCaseAndAMalformedOneFailsTheDescription) {
    const std::string digest(64, 'A');
    const auto path = m_folder.path() / "description.xml";
    // Adds a condition and a run entry around the files under test. Without them, the later checks
    // that a faulty description is empty would prove nothing, as there would have been nothing to
    // drop.
    const auto loaded = [&](const std::string& files, DESCRIPTION_FAULT& fault,
                            const std::string& run = "a.sh") {
        writeFileBytes(path,
                       "<?xml version=\"1.0\"?><prerequisite>"
                       R"(<condition type="registry" check="any" path="HKEY_LOCAL_MACHINE\SOFTWARE\X"/>)" +
                           files + "<run>" + run + "</run></prerequisite>");
        // A marker that no load would write, so that a fault left alone can be told from one that
        // was cleared.
        fault = {u"unchanged", u"unchanged"};
        std::u16string loadError;
        auto p = LoadPrerequisite(platform::toWide(path.string()), &loadError, &fault);
        // Keeps the two kinds of error apart: the XML itself is fine in all these cases, and only
        // the fault may speak of the digest.
        EXPECT_EQ(loadError, u"") << "the document itself loads";
        return p;
    };

    DESCRIPTION_FAULT fault;
    auto p = loaded("<file sha256=\"" + digest + "\">a.sh</file><file>a.sh.p7s</file>", fault);
    EXPECT_EQ(fault.textKey, u"unchanged") << "a description that loads leaves the fault alone";
    ASSERT_EQ(p->m_pFiles->size(), 2u);
    EXPECT_EQ((*p->m_pFiles)[0]->m_strSha256, std::u16string(64, u'a'));
    // A file without the attribute has an empty digest and is accepted. An attribute that is
    // present but empty is a different matter and is among the malformed ones below.
    EXPECT_EQ((*p->m_pFiles)[1]->m_strSha256, u"");

    // Each value breaks one rule by the smallest step: one digit too few or too many, the right
    // length with one wrong letter, a blank that is not trimmed, and nothing at all.
    const struct {
        const char* name;
        std::string value;
    } malformed[] = {
        {"63 digits", std::string(63, 'a')},
        {"65 digits", std::string(65, 'a')},
        {"not hexadecimal", std::string(63, 'a') + "g"},
        {"blank around it", std::string(" ").append(64, 'a')},
        {"empty", ""},
    };
    for (const auto& c : malformed) {
        SCOPED_TRACE(c.name);
        // Also on a file the machine would not take: the description itself is wrong.
        p = loaded("<file>a.sh</file><file environment=\"x86\" sha256=\"" + c.value + "\">b.sh</file>",
                   fault);
        EXPECT_EQ(fault.textKey, u"E_DESCRIPTION_INVALID_DIGEST_0");
        // The detail quotes the value as written, including the leading blank, and names the
        // second file although the machine would have dropped it. So digests are checked before or
        // regardless of the selection.
        EXPECT_EQ(fault.strDetail, u"file \"b.sh\": sha256 \"" + platform::toWide(c.value) +
                                       u"\" is not 64 hexadecimal digits");
        // The condition, the valid first file and the run entry are all gone as well: one bad
        // digest empties the whole description, leaving no half of it to act on.
        EXPECT_TRUE(p->m_pConditions->empty());
        EXPECT_TRUE(p->m_pFiles->empty());
        EXPECT_EQ(p->m_strRun, u"");
    }
}

TEST_F(DescriptionTest, ANameNoPathCanHoldFailsTheDescriptionAndIsToldByItsLength) {
    const auto path = m_folder.path() / "description.xml";
    // Hides the fixture's own load, which passes no fault. The fault is cleared before each load
    // here, so an empty detail afterwards means that none was found.
    const auto load = [&](const std::string& body, DESCRIPTION_FAULT& fault) {
        writeFileBytes(path, "<?xml version=\"1.0\"?><prerequisite>" + body + "</prerequisite>");
        fault = {};
        return LoadPrerequisite(platform::toWide(path.string()), nullptr, &fault);
    };
    // MAX_PATH is 260 and includes the terminator, so 259 characters are the most a path can have.
    // The two names lie on either side of that limit.
    const std::string longest(MAX_PATH - 1, 'n');
    const std::string tooLong(MAX_PATH, 'n');
    const std::u16string tooLongText = u"a name of 260 characters, longer than the 259 a path may have";
    // Files are counted from 1 in the message, and the long name itself is not quoted. The case
    // with the bad digest shows the order: the length is complained about first.
    const struct {
        const char* name;
        std::string body;
        std::u16string detail; // empty: no fault
    } cases[] = {
        {"longest file name", "<file>" + longest + "</file><run>" + longest + "</run>", u""},
        {"file name", "<file>a.sh</file><file>" + tooLong + "</file><run>a.sh</run>",
         u"file 2: " + tooLongText},
        // The name is told, never its digest's complaint that would quote it.
        {"with a bad digest too", "<file sha256=\"x\">" + tooLong + "</file>", u"file 1: " + tooLongText},
        {"on a file the machine would not take", "<file environment=\"x86\">" + tooLong + "</file>",
         u"file 1: " + tooLongText},
        {"run entry", "<file>a.sh</file><run>" + tooLong + "</run>", u"the run entry: " + tooLongText},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DESCRIPTION_FAULT fault;
        const auto p = load(c.body, fault);
        EXPECT_EQ(fault.strDetail, c.detail);
        // Key and emptiness both follow from whether a detail is expected, so a case only has to
        // state its detail. For the longest allowed name the file must also still be there.
        EXPECT_EQ(fault.textKey, c.detail.empty() ? u"" : u"E_DESCRIPTION_NAME_TOO_LONG_0");
        EXPECT_EQ(p->m_pFiles->empty(), !c.detail.empty()) << "a faulty description keeps nothing";
    }
}

} // namespace
