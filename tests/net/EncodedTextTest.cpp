// The encoded text form byte for byte: line breaks after each 76 characters of whole groups,
// padding, and a decoder that skips what is not in the alphabet and stops at a zero byte.
#include "net/EncodedText.h"

#include "platform/base/WideString.h"

#include <gtest/gtest.h>

namespace {

// The characters U+0001 to U+00nn, one byte each in the code page.
std::u16string counting(int n) {
    std::u16string text;
    for (int i = 1; i <= n; ++i)
        text.push_back(static_cast<char16_t>(i));
    return text;
}

const std::u16string kLine = u"AQIDBAUGBwgJCgsMDQ4PEBESExQVFhcYGRobHB0eHyAhIiMkJSYnKCkqKywtLi8wMTIzNDU2Nzg5";

struct EncodeCase {
    const char* name;
    std::u16string text, encoded;
};

// Shows the case by its name in test lists.
void PrintTo(const EncodeCase& c, std::ostream* os) {
    *os << c.name;
}

class Encoding : public testing::TestWithParam<EncodeCase> {};

TEST_P(Encoding, IsExactAndDecodesBack) {
    EXPECT_EQ(encodeText(GetParam().text), GetParam().encoded);
    EXPECT_EQ(decodeText(GetParam().encoded), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Encoding,
    testing::Values(
        EncodeCase{"Empty", u"", u""}, EncodeCase{"OneByte", u"a", u"YQ=="},
        EncodeCase{"TwoBytes", u"ab", u"YWI="}, EncodeCase{"ThreeBytes", u"abc", u"YWJj"},
        EncodeCase{"CodePageBytes", u"K\u00E4se", u"S8Okc2U="},
        EncodeCase{"OneFullLineKeepsItsLineBreak", counting(57), kLine + u"\r\n"},
        EncodeCase{"PaddedGroupFollowsTheBreak", counting(58), kLine + u"\r\nOg=="},
        EncodeCase{"WholeGroupsAfterTheBreak", counting(60), kLine + u"\r\nOjs8"},
        EncodeCase{
            "TwoFullLines", counting(114),
            kLine + u"\r\nOjs8PT4/QEFCQ0RFRkdISUpLTE1OT1BRUlNUVVZXWFlaW1xdXl9gYWJjZGVmZ2hpamtsbW5vcHFy\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

struct DecodeCase {
    const char* name;
    std::u16string encoded, text;
};

// Shows the case by its name in test lists.
void PrintTo(const DecodeCase& c, std::ostream* os) {
    *os << c.name;
}

class Decoding : public testing::TestWithParam<DecodeCase> {};

TEST_P(Decoding, SkipsWhatIsNotInTheAlphabetAndNeverFails) {
    EXPECT_EQ(decodeText(GetParam().encoded), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Cases, Decoding,
                         testing::Values(DecodeCase{"BreaksAndBlanks", u"Y W\r\nJ\tj", u"abc"},
                                         DecodeCase{"NoPadding", u"YQ", u"a"},
                                         DecodeCase{"PaddingInside", u"YQ==YWJj", u"a\u0006\u0016\u0026"},
                                         DecodeCase{"LoneCharacterGivesNothing", u"YWJjY", u"abc"},
                                         DecodeCase{"StopsAtTheFirstZeroByte", u"YQBi", u"a"},
                                         DecodeCase{"ZeroFirst", u"AGE=", u""},
                                         DecodeCase{"NothingOfTheAlphabet", u"!!!\u00E4==", u""},
                                         DecodeCase{"BrokenCodePageBytes", u"/w==", u"\uFFFD"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
