// The lines on standard error: each one line, at most kLongestLine bytes, cut between characters.
#include "app/ProgressLines.h"

#include "platform/base/WideString.h"

#include <gtest/gtest.h>

namespace {

std::string written(const std::u16string& text) {
    testing::internal::CaptureStderr();
    writeProgressLine(text);
    return testing::internal::GetCapturedStderr();
}

TEST(ProgressLines, ALineIsCutAtTheBoundBetweenCharactersWithAMark) {
    const struct {
        const char* name;
        std::u16string text;
    } cases[] = {
        {"one byte each", std::u16string(10000, u'n')},
        {"two bytes each", std::u16string(10000, u'\u00E4')},
        {"three bytes each", std::u16string(10000, u'\u20AC')},
        // Four bytes each, two UTF-16 units: never half of one.
        {"four bytes each",
         [] {
             std::u16string text;
             for (int i = 0; i < 5000; ++i)
                 text += u"\U0001F600";
             return text;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string whole = "Fennick: " + platform::toUtf8(c.text);
        const std::string line = written(c.text);
        ASSERT_TRUE(line.ends_with(" [...]\n")) << line.substr(0, 100);
        const std::string kept = line.substr(0, line.size() - std::string(" [...]\n").size());
        EXPECT_LE(line.size() - 1, kLongestLine);
        EXPECT_GT(line.size() - 1, kLongestLine - 4) << "as much as fits";
        ASSERT_TRUE(whole.starts_with(kept));
        EXPECT_NE(static_cast<unsigned char>(whole[kept.size()]) & 0xC0, 0x80) << "cut inside a character";
    }

    // A line that fits is left whole, also one exactly at the bound.
    const std::u16string fits(kLongestLine - std::string("Fennick: ").size(), u'n');
    EXPECT_EQ(written(fits), "Fennick: " + platform::toUtf8(fits) + "\n");
    EXPECT_EQ(written(u"short"), "Fennick: short\n");
}

} // namespace
