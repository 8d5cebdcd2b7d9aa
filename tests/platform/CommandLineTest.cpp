// Splitting parameter texts into arguments by the platform's command-line rules.
#include "platform/shell/CommandLine.h"

#include <gtest/gtest.h>

namespace {

// Feeds parameter texts to platform::splitCommandLine and compares the returned arguments with the
// expected list. Each rule is a row of the table at the end, from which the parameterised fixture
// makes a test named after the row. A new rule needs only a new row; its name must be unique and
// made of letters, digits or underscores, because it becomes part of the test's name.
struct SplitCase {
    const char* name;
    std::u16string text;
    std::vector<std::u16string> expected;
};

// GoogleTest finds this overload through the argument's type, so a failure shows the case's name
// and not the bytes of the struct.
void PrintTo(const SplitCase& c, std::ostream* os) {
    *os << c.name;
}

class SplitCommandLine : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitCommandLine, GivesTheArguments) {
    EXPECT_EQ(platform::splitCommandLine(GetParam().text), GetParam().expected);
}

// The literals are escaped once more for C++. OddBackslashesBeforeAQuote really reads "a\\\" b":
// three backslashes before a quote give one backslash and a literal quote, so the group runs on to
// the last quote and yields a\" b.
INSTANTIATE_TEST_SUITE_P(
    Rules, SplitCommandLine,
    testing::Values(SplitCase{"Empty", u"", {}}, SplitCase{"OnlyBlanks", u" \t ", {}},
                    SplitCase{"BlanksAndTabsSeparate", u"  /quiet\t/norestart  ", {u"/quiet", u"/norestart"}},
                    SplitCase{"QuotesGroup",
                              u"/dir \"C:\\Program Files\\X\" end",
                              {u"/dir", u"C:\\Program Files\\X", u"end"}},
                    SplitCase{"QuotesInsideAnArgument", u"/log:\"a b\".txt", {u"/log:a b.txt"}},
                    SplitCase{"EmptyQuotesAreAnEmptyArgument", u"a \"\" b", {u"a", u"", u"b"}},
                    SplitCase{"BackslashesAloneAreLiteral", u"C:\\a\\\\b\\", {u"C:\\a\\\\b\\"}},
                    SplitCase{"EscapedQuote", u"a\\\"b", {u"a\"b"}},
                    SplitCase{"EvenBackslashesBeforeAQuote", u"\"a\\\\\" b", {u"a\\", u"b"}},
                    SplitCase{"OddBackslashesBeforeAQuote", u"\"a\\\\\\\" b\"", {u"a\\\" b"}},
                    SplitCase{"DoubledQuoteInsideQuotes", u"\"say \"\"hi\"\"\" x", {u"say \"hi\"", u"x"}},
                    SplitCase{"UnclosedQuoteRunsToTheEnd", u"\"a b", {u"a b"}},
                    SplitCase{"ShellCharactersAreText",
                              u"; $(rm -rf x) `id` | &",
                              {u";", u"$(rm", u"-rf", u"x)", u"`id`", u"|", u"&"}}),
    [](const testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.name); });

} // namespace
