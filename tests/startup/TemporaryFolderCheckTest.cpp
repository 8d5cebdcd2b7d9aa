// The check of the temporary folder at start-up: a safe folder passes without a word; an unsafe
// one gives the message in the user's language, naming the folder.
#include "ScopedEnv.h"
#include "ScriptedMessages.h"

#include "platform/base/WideString.h"
#include "platform/ui/CommCtrl.h"
#include "startup/TemporaryFolderCheck.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace fs = std::filesystem;
using testsupport::ScopedEnv;

namespace {

struct LanguageCase {
    const char* locale;
    std::u16string mainInstruction;
    std::u16string contentStart; // up to the folder's name
};

// Shows the case by what it means in test lists.
void PrintTo(const LanguageCase& c, std::ostream* os) {
    *os << c.locale;
}

class TemporaryFolderCheckTest : public testing::TestWithParam<LanguageCase> {
protected:
    TemporaryFolderCheckTest() { theApp.m_pfnTaskDialog = &TaskDialog; }
    ~TemporaryFolderCheckTest() override {
        theApp.m_pfnTaskDialog = nullptr;
        theApp.m_pTexts.reset();
    }
};

TEST_P(TemporaryFolderCheckTest, AnUnsafeFolderIsNamedInTheUsersLanguage) {
    const LanguageCase& c = GetParam();
    testsupport::TempFolder base;
    ScopedEnv tmp("TMPDIR", base.path().string());
    ScopedEnv lang("LC_ALL", c.locale);
    theApp.LoadTexts(u"");
    testsupport::ScriptedMessages messages;

    EXPECT_TRUE(CheckTemporaryFolder(theApp)) << "a folder made afresh is safe";
    EXPECT_TRUE(messages.shown().empty());

    const fs::path folder = base.path() / ("fennick-" + std::to_string(::geteuid()));
    fs::permissions(folder, fs::perms::owner_all | fs::perms::others_write);
    messages.answer(IDCLOSE);
    EXPECT_FALSE(CheckTemporaryFolder(theApp));
    ASSERT_EQ(messages.shown().size(), 1u);
    const auto& shown = messages.shown()[0];
    EXPECT_EQ(shown.title, u"Tarvena Fennick");
    EXPECT_EQ(shown.mainInstruction, c.mainInstruction);
    const std::u16string named = c.contentStart + u"\"" + platform::toWide(folder.string()) + u"/\"";
    EXPECT_EQ(shown.content.substr(0, named.size()), named);
    EXPECT_EQ(shown.commonButtons, TDCBF_CLOSE_BUTTON);
    EXPECT_EQ(shown.icon, TD_ERROR_ICON);
}

INSTANTIATE_TEST_SUITE_P(Languages, TemporaryFolderCheckTest,
                         testing::Values(LanguageCase{"de_DE.UTF-8", u"Tempor\u00E4rer Ordner nicht sicher",
                                                      u"Der tempor\u00E4re Ordner "},
                                         LanguageCase{"en_US.UTF-8", u"Temporary Folder Not Safe",
                                                      u"The temporary folder "}),
                         [](const auto& info) { return std::string(info.param.locale).substr(0, 2); });

} // namespace
