// Text rules of the platform base: UTF-16 conversions, the safe formatter, number reading and
// the comparison without case.
#include "CaseText.h"
#include "platform/base/CaseCompare.h"
#include "platform/base/NumberText.h"
#include "platform/base/TextFormat.h"
#include "platform/base/TimeSpan.h"
#include "platform/base/WideString.h"

#include <cmath>
#include <gtest/gtest.h>

using platform::formatString;
using platform::formatWithValue;

TEST(WideString, RoundTripsEveryPlane) {
    const std::string utf8 = "a\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80"; // a, a-umlaut, euro, emoji
    const std::u16string wide = platform::toWide(utf8);
    // The emoji is U+1F600, above the 16-bit range. Less 0x10000 that is 0xF600, whose upper ten
    // bits give 0xD83D and lower ten 0xDE00. Ten UTF-8 bytes thus become five units.
    EXPECT_EQ(wide, (std::u16string{u'a', 0x00E4, 0x20AC, 0xD83D, 0xDE00}));
    EXPECT_EQ(platform::toUtf8(wide), utf8);
}

TEST(WideString, BrokenInputBecomesReplacementCharacters) {
    // 0xC3 announces a second byte that never comes, and the cut sequence counts as one error.
    EXPECT_EQ(platform::toWide("a\xC3"), (std::u16string{u'a', 0xFFFD}));
    // Each of the two bytes is replaced by itself. Decoding them to "/" would let one character
    // have two spellings.
    EXPECT_EQ(platform::toWide("\xC0\xAF"), (std::u16string{0xFFFD, 0xFFFD})); // overlong "/"
    // A high surrogate without its partner becomes U+FFFD, which is EF BF BD in UTF-8. The "x"
    // after it must survive.
    EXPECT_EQ(platform::toUtf8(std::u16string{0xD800, u'x'}), "\xEF\xBF\xBDx");
}

TEST(TextFormat, FormatsProgramOwnedConversions) {
    EXPECT_EQ(formatString(u"%02d.%02d.%04d %02d:%02d:%02d", 5, 3, 2021, 14, 7, 9), u"05.03.2021 14:07:09");
    // The width of 2 includes the sign, so no zero is added.
    EXPECT_EQ(formatString(u"%02d", -1), u"-1");
    // The largest 32-bit unsigned value, which would come out as -1 if it were read as signed.
    EXPECT_EQ(formatString(u"%u", 4294967295u), u"4294967295");
    EXPECT_EQ(formatString(u"%.2f %s", 1536.0 / 1024.0, u"KiB"), u"1.50 KiB");
    EXPECT_EQ(formatString(u"%s\r\n\r\n%s", u"main", u"content"), u"main\r\n\r\ncontent");
    EXPECT_EQ(formatString(u"%d%%", 50), u"50%");
    EXPECT_EQ(formatString(u"0x%08X", 0x2EFDu), u"0x00002EFD");
}

TEST(TextFormat, NeverReadsPastItsValues) {
    // Conversions without a value, or with a value of another kind, are copied as written.
    EXPECT_EQ(formatString(u"%s and %s", u"one"), u"one and %s");
    // %n is copied and uses up no value, so the 1 is still there for %d.
    EXPECT_EQ(formatString(u"%n%d", 1), u"%n1");
    EXPECT_EQ(formatString(u"%d", u"text"), u"%d");
    EXPECT_EQ(formatString(u"trailing %"), u"trailing %");
}

TEST(TextFormat, ValueTakesOnlyTheFirstPlaceholder) {
    EXPECT_EQ(formatWithValue(u"Downloading %s...", u"Runtime"), u"Downloading Runtime...");
    // One value fills one placeholder, and the second %s stays as text.
    EXPECT_EQ(formatWithValue(u"%s%s", u"V"), u"V%s");
    // Conversions other than %s are passed over, even when they come first.
    EXPECT_EQ(formatWithValue(u"%n %d %x %s", u"V"), u"%n %d %x V");
    EXPECT_EQ(formatWithValue(u"no placeholder", u"V"), u"no placeholder");
    // A value that itself looks like a format stays as it is.
    EXPECT_EQ(formatWithValue(u"[%s]", u"%s%n"), u"[%s%n]");
}

struct IntCase {
    std::u16string text;
    int expected;
};

// Shows the case by what it means in test lists.
void PrintTo(const IntCase& c, std::ostream* os) {
    testsupport::printCaseText(os, c.text);
}

class ReadInteger : public testing::TestWithParam<IntCase> {};

TEST_P(ReadInteger, FollowsThePlatformRule) {
    EXPECT_EQ(_wtoi(GetParam().text), GetParam().expected);
}

// Leading white space and one sign are accepted, then digits up to the first other character.
// "0x09" stops at the x and gives 0, and "- 5" has no digit right after its sign. Values out of
// range stop at INT_MAX or INT_MIN instead of wrapping.
INSTANTIATE_TEST_SUITE_P(Cases, ReadInteger,
                         testing::Values(IntCase{u"9", 9}, IntCase{u"  \t+7", 7}, IntCase{u"-12abc", -12},
                                         IntCase{u"0x09", 0}, IntCase{u"", 0}, IntCase{u"abc", 0},
                                         IntCase{u"1031", 1031}, IntCase{u"- 5", 0},
                                         IntCase{u"99999999999", INT_MAX}, IntCase{u"-99999999999", INT_MIN},
                                         IntCase{u"\n3 4", 3}));

struct FloatCase {
    std::u16string text;
    double expected;
};

// Shows the case by what it means in test lists.
void PrintTo(const FloatCase& c, std::ostream* os) {
    testsupport::printCaseText(os, c.text);
}

class ReadFloat : public testing::TestWithParam<FloatCase> {};

TEST_P(ReadFloat, FollowsThePlatformRule) {
    EXPECT_DOUBLE_EQ(_wtof(GetParam().text), GetParam().expected);
}

// A comma ends the number, so "6,1" is 6. An exponent without digits is dropped, so "1e" is 1, and
// a second full stop ends "6.2.1" at 6.2.
INSTANTIATE_TEST_SUITE_P(Cases, ReadFloat,
                         testing::Values(FloatCase{u"6.1", 6.1}, FloatCase{u" 10.0", 10.0},
                                         FloatCase{u"6,1", 6.0}, FloatCase{u"-2.5x", -2.5},
                                         FloatCase{u".5", 0.5}, FloatCase{u"1e2", 100.0},
                                         FloatCase{u"1e", 1.0}, FloatCase{u"", 0.0}, FloatCase{u"x6.2", 0.0},
                                         FloatCase{u"6.2.1", 6.2}, FloatCase{u".", 0.0}));

TEST(ReadFloat, DecimalPointIsAFullStopInEveryLocale) {
    // Where the locale is missing, setlocale changes nothing and the test passes without having
    // tried the comma.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8"); // where installed, this would make strtod take ","
    EXPECT_DOUBLE_EQ(_wtof(u"6.2"), 6.2);
    // The locale belongs to the whole process, so it is set back for the tests that follow.
    std::setlocale(LC_NUMERIC, "C");
}

struct CompareCase {
    std::u16string a, b;
    int sign;
};

// Shows the case by what it means in test lists.
void PrintTo(const CompareCase& c, std::ostream* os) {
    testsupport::printCaseText(os, c.a);
    *os << " vs ";
    testsupport::printCaseText(os, c.b);
}

class CompareNoCase : public testing::TestWithParam<CompareCase> {};

TEST_P(CompareNoCase, FoldsOnlyAsciiLetters) {
    const int c = _wcsicmp(GetParam().a, GetParam().b);
    // Reduces the result to -1, 0 or 1, since only its sign is promised and not its size.
    EXPECT_EQ((c > 0) - (c < 0), GetParam().sign);
}

// Digits compare as characters: "10" sorts before "9" because "1" is less than "9". This order
// therefore does not suit version numbers, as the "1.2.10" row shows.
INSTANTIATE_TEST_SUITE_P(
    Cases, CompareNoCase,
    testing::Values(CompareCase{u"ABC", u"abc", 0}, CompareCase{u"10", u"9", -1},
                    CompareCase{u"1.2.10", u"1.2.9", -1}, CompareCase{u"", u"", 0},
                    CompareCase{u"ab", u"abc", -1}, CompareCase{u"b", u"A", 1},
                    // "Z" counts as "z" (0x7A), so "_" (0x5F) sorts first; non-ASCII letters keep their case.
                    CompareCase{u"_", u"Z", -1}, CompareCase{u"\u00C4", u"\u00E4", -1}));

TEST(TimeSpan, FormatsHoursMinutesSecondsWithinTheDay) {
    // Whole days are left out of %H, so 25 hours give 01. 2147483647 seconds are 24855 days and
    // 11647 seconds, which is 03:14:07.
    const struct {
        long long seconds;
        const char16_t* expected;
    } cases[] = {{0, u"00:00:00"},         {62, u"00:01:02"},    {3599, u"00:59:59"},
                 {25 * 3600, u"01:00:00"}, {86399, u"23:59:59"}, {2147483647, u"03:14:07"}};
    for (const auto& c : cases)
        EXPECT_EQ(CTimeSpan(c.seconds).Format(u"%H:%M:%S"), c.expected) << c.seconds;
    // 90061 is 86400 + 3661, so one day and 01 hours. %% becomes a single percent sign and the
    // unknown %Q is copied.
    EXPECT_EQ(CTimeSpan(90061).Format(u"%D days, 100%% %H%Q"), u"1 days, 100% 01%Q");
}
