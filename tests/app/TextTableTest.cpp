// The text table: the section choice, the built-in tables, the escapes and bad catalogues.
#include "ScopedEnv.h"

#include "app/BuiltInTexts.h"
#include "app/FennickApp.h"
#include "platform/base/TextFormat.h"
#include "platform/base/WideString.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

using testsupport::ScopedEnv;
using testsupport::TempFolder;
using testsupport::writeFileBytes;

namespace {

// Runs each case in its own folder, which is the current directory (for "Prerequisites.xml").
class TextTableTest : public testing::Test {
protected:
    void SetUp() override {
        m_oldDir = std::filesystem::current_path();
        std::filesystem::current_path(m_dir.path());
    }
    void TearDown() override { std::filesystem::current_path(m_oldDir); }

    std::u16string write(const std::string& name, const std::string& bytes) {
        writeFileBytes(m_dir.path() / name, bytes);
        return platform::toWide((m_dir.path() / name).string());
    }

    // Loads the texts of a catalogue for a user locale into a fresh application object.
    void load(const std::string& catalogue, const char* locale) {
        ScopedEnv lang("LC_ALL", locale);
        m_app.LoadTexts(catalogue.empty() ? u"" : write("catalogue.xml", catalogue));
    }

    CFennickApp m_app;
    TempFolder m_dir;
    std::filesystem::path m_oldDir;
};

std::string sections(const std::string& body) {
    return "<?xml version=\"1.0\"?><catalogue>" + body + "</catalogue>";
}

std::string section(const std::string& win, const std::string& cancel) {
    return "<language win=\"" + win + "\"><text id=\"C_CANCEL\">" + cancel + "</text></language>";
}

struct ChoiceCase {
    const char* name;
    std::string catalogue; // empty: no file at all
    const char* locale;
    std::u16string cancel; // the text of C_CANCEL that results
};

// Shows the case by its name in test lists.
void PrintTo(const ChoiceCase& c, std::ostream* os) {
    *os << c.name;
}

class SectionChoice : public TextTableTest, public testing::WithParamInterface<ChoiceCase> {};

TEST_P(SectionChoice, PicksTheTextsForTheUser) {
    load(GetParam().catalogue, GetParam().locale);
    EXPECT_EQ(m_app.GetText(u"C_CANCEL"), GetParam().cancel);
}

const std::string kGermanAndEnglish = sections(section("7", "de-xml") + section("9", "en-xml"));

INSTANTIATE_TEST_SUITE_P(
    Cases, SectionChoice,
    testing::Values(
        ChoiceCase{"NoFileGerman", "", "de_DE.UTF-8", u"Abbrechen"},
        ChoiceCase{"NoFileEnglish", "", "en_US.UTF-8", u"Cancel"},
        ChoiceCase{"NoFileAustria", "", "de_AT.UTF-8", u"Abbrechen"},
        ChoiceCase{"NoFileIcelandicHasLowBitsSet", "", "is_IS.UTF-8", u"Abbrechen"},
        ChoiceCase{"NoFileFrench", "", "fr_FR.UTF-8", u"Cancel"},
        ChoiceCase{"SwissGermanTakesSeven", kGermanAndEnglish, "de_CH.UTF-8", u"de-xml"},
        ChoiceCase{"BritishTakesNine", kGermanAndEnglish, "en_GB.UTF-8", u"en-xml"},
        ChoiceCase{"FrenchFallsBackToNine", kGermanAndEnglish, "fr_FR.UTF-8", u"en-xml"},
        ChoiceCase{"WinZeroMatchesEveryone", sections(section("0", "any") + section("7", "de")),
                   "de_DE.UTF-8", u"any"},
        ChoiceCase{"HexPrefixReadsAsZero", sections(section("0x09", "hex") + section("7", "de")),
                   "de_DE.UTF-8", u"hex"},
        ChoiceCase{"LeadingBlanksAndSign", sections(section("  +7", "de")), "de_AT.UTF-8", u"de"},
        ChoiceCase{"NoFittingSectionNoFallback", sections(section("7", "de")), "fr_FR.UTF-8", u"Cancel"},
        ChoiceCase{"LaterFallbackReplacesEarlier", sections(section("9", "first") + section("25", "second")),
                   "fr_FR.UTF-8", u"second"},
        ChoiceCase{"EmptySectionGivesBuiltIn", sections("<language win=\"7\"><!-- none --></language>"),
                   "de_DE.UTF-8", u"Abbrechen"},
        ChoiceCase{"SectionWithoutWinMatchesEveryone",
                   sections("<language><t id=\"C_CANCEL\">x</t></language>"), "en_US.UTF-8", u"x"}),
    [](const testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.name); });

TEST_F(TextTableTest, MissingKeysOfAnXmlSectionShowTheirNames) {
    load(sections("<language win=\"9\"><text id=\"TITLE\">Setup</text></language>"), "en_US.UTF-8");
    EXPECT_EQ(m_app.GetText(u"TITLE"), u"Setup");
    EXPECT_EQ(m_app.GetText(u"C_CANCEL"), u"C_CANCEL");
}

TEST_F(TextTableTest, EscapesBecomeControlCharacters) {
    load(sections(R"(<language win="9">
        <text id="A">one\ntwo</text><text id="B">a\r\nb\rc\td</text><text id="C">\\n</text>
        <text id="D">first</text><text id="D">second</text><text>no id</text></language>)"),
         "en_US.UTF-8");
    EXPECT_EQ(m_app.GetText(u"A"), u"one\ntwo");
    EXPECT_EQ(m_app.GetText(u"B"), u"a\r\nb\rc\td");
    EXPECT_EQ(m_app.GetText(u"C"), u"\\\n") << "there is no escape for the backslash itself";
    EXPECT_EQ(m_app.GetText(u"D"), u"second") << "a repeated key keeps the last text";
    EXPECT_EQ(m_app.GetText(u"a"), u"a") << "keys compare with case";
}

TEST_F(TextTableTest, CatalogueTextIsDataWhenFormatted) {
    load(sections(R"(<language win="9"><text id="L_DOWNLOADING_0">%n %d %s%s</text></language>)"),
         "en_US.UTF-8");
    EXPECT_EQ(platform::formatWithValue(m_app.GetText(u"L_DOWNLOADING_0"), u"X"), u"%n %d X%s");
}

TEST_F(TextTableTest, FallsBackToPrerequisitesXmlInTheCurrentFolder) {
    write("Prerequisites.xml", sections(section("9", "from-default")));
    ScopedEnv lang("LC_ALL", "en_US.UTF-8");
    m_app.LoadTexts(u"/proxy");
    EXPECT_EQ(m_app.GetText(u"C_CANCEL"), u"from-default");
}

TEST_F(TextTableTest, ALoadedFileWithoutSectionsDoesNotConsultTheDefault) {
    write("Prerequisites.xml", sections(section("9", "from-default")));
    load(sections("<components baseUri=\"http://127.0.0.1/\"/>"), "en_US.UTF-8");
    EXPECT_EQ(m_app.GetText(u"C_CANCEL"), u"Cancel");
}

TEST_F(TextTableTest, BadCataloguesGiveTheBuiltInTexts) {
    std::string big = "<c>";
    while (big.size() < 10 * 1024 * 1024)
        big += "<component name=\"x\">y.xml</component>";
    big += "<language win=\"9\"><text id=\"C_CANCEL\">big</text></language></c>";
    const struct {
        const char* name;
        std::string bytes;
        std::u16string cancel;
    } cases[] = {
        {"empty", "", u"Cancel"},
        {"truncated", "<c><language win=\"9\"><text id=\"C_CANCEL\">x</te", u"Cancel"},
        {"binary",
         std::string("\x7F"
                     "ELF\x02\x01\x01\x00\x00\xFF\xFE",
                     11),
         u"Cancel"},
        {"ten megabytes", big, u"big"},
    };
    for (const auto& c : cases) {
        CFennickApp app;
        ScopedEnv lang("LC_ALL", "en_US.UTF-8");
        app.LoadTexts(write("bad.xml", c.bytes));
        EXPECT_EQ(app.GetText(u"C_CANCEL"), c.cancel) << c.name;
        EXPECT_EQ(app.GetText(u"TITLE"), c.cancel == u"big" ? u"TITLE" : u"Tarvena Fennick") << c.name;
    }
}

TEST_F(TextTableTest, BuiltInTablesHoldEveryKeyInBothLanguages) {
    ASSERT_EQ(BuiltInTexts().size(), 48u);
    load("", "de_DE.UTF-8");
    EXPECT_EQ(m_app.m_pTexts->size(), 49u) << "48 keys and TITLE";
    EXPECT_EQ(m_app.GetText(u"TITLE"), u"Tarvena Fennick");
    EXPECT_EQ(m_app.GetText(u"L_PROXY_SERVER_ADDRESS"), u"Proxy-Server-Addresse");
    EXPECT_EQ(m_app.GetText(u"E_SAVE_PROXY_SETTINGS_FAILED"),
              u"Die Proxy-Einstellungen konnten nicht gespeichert werden.");
    EXPECT_EQ(m_app.GetText(u"L_REMOVING_TEMP_FILES"), u"Tempor\u00E4re Dateien werden entfernt...");
    EXPECT_EQ(m_app.GetText(u"E_INSTALLATION_RUNNING_DESC"),
              u"Eine andere Installation l\u00E4uft bereits. Bitte warten Sie, bis sie beendet ist, und "
              u"starten Sie "
              u"Fennick dann erneut.");
    EXPECT_EQ(m_app.GetText(u"E_PROXY_ADDRESS_TOO_LONG"),
              u"Die Proxy-Server-Adresse ist l\u00E4nger als 259 Zeichen.");
    EXPECT_EQ(m_app.GetText(u"E_FILE_NOT_FOUND_TERMINATING"),
              u"Die Datei \"%s\" wurde nicht gefunden.\r\nDie Installation wird abgebrochen.");

    CFennickApp english;
    ScopedEnv lang("LC_ALL", "en_US.UTF-8");
    english.LoadTexts(u"");
    EXPECT_EQ(english.m_pTexts->size(), 49u);
    EXPECT_EQ(english.GetText(u"E_INSTALL_COMPONENT_ERROR"),
              u"An error occured while installing the component.");
    EXPECT_EQ(english.GetText(u"W_REBOOT_REQUIRED_TERMINATING"),
              u"The component requires a reboot of the system.\r\nThe installation will be terminated.");
    EXPECT_EQ(english.GetText(u"L_DOWNLOAD_SPEED"), u"Download speed: %s/s");
    for (const auto& text : BuiltInTexts()) {
        EXPECT_FALSE(text.german.empty()) << platform::toUtf8(text.key);
        EXPECT_EQ(english.GetText(std::u16string(text.key)), text.english);
    }
}

TEST(FennickAppTest, ExitInstanceDestroysTheTableAndTracesTheExitCode) {
    TempFolder base;
    ScopedEnv tmp("TMPDIR", base.path().string());
    CFennickApp app;
    EXPECT_EQ(app.m_nExitCode, 0);
    EXPECT_EQ(app.m_pfnTaskDialog, nullptr);
    EXPECT_EQ(app.m_pTexts, nullptr);
    app.LoadTexts(u"");
    app.m_nExitCode = 1;
    EXPECT_EQ(app.ExitInstance(), 1);
    EXPECT_EQ(app.m_pTexts, nullptr);
    EXPECT_EQ(app.GetText(u"C_OK"), u"C_OK");
    const std::string log =
        testsupport::readFileBytes(base.path() / ("fennick-" + std::to_string(::geteuid())) / "Fennick.log");
    ASSERT_GE(log.size(), 20u);
    EXPECT_EQ(log.substr(19), "\tExitInstance\t\t1\r\n");
}

} // namespace

namespace {

// The demo catalogue is the example authors copy: each of its sections must give every key.
TEST(DemoCatalogue, EachLanguageSectionGivesEveryKey) {
    for (const char* locale : {"de_DE.UTF-8", "en_US.UTF-8"}) {
        ScopedEnv lang("LC_ALL", locale);
        CFennickApp app;
        app.LoadTexts(
            platform::toWide(std::string(FENNICK_SOURCE_DIR) + "/scripts/demo-site/Prerequisites.xml.in"));
        for (const auto& text : BuiltInTexts())
            EXPECT_NE(app.GetText(std::u16string(text.key)), text.key)
                << locale << " " << platform::toUtf8(text.key);
        EXPECT_NE(app.GetText(u"TITLE"), u"TITLE");
        EXPECT_EQ(app.m_pTexts->size(), BuiltInTexts().size() + 1) << locale;
    }
}

} // namespace
