// The version comparison against the package managers' own answers: a few hundred generated pairs
// of Debian versions judged by dpkg --compare-versions, of rpm versions by rpm's own comparison.
#include "RunProgram.h"
#include "ScopedEnv.h"

#include "catalogue/CompareVersions.h"
#include "platform/base/WideString.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

using testsupport::TempFolder;

namespace {

using Pair = std::pair<std::string, std::string>;

// Reduces a comparison result to -1, 0 or 1, because CompareVersions is only judged by its sign
// here while the package managers' answers are exactly these three numbers.
int sign(int c) {
    return (c > 0) - (c < 0);
}

// Versions built from pieces in the alphabet of one package manager, so that close pairs (one
// piece changed, a piece added) come up as often as unrelated ones.
class VersionMaker {
public:
    // Separators and epochs are sets of single characters written as strings; one is drawn from
    // each when needed, so neither may be empty.
    VersionMaker(std::string separators, std::string epochs, char releaseMark)
        : m_separators(std::move(separators)), m_epochs(std::move(epochs)), m_releaseMark(releaseMark) {}

    // In one case of three the second version is drawn independently; otherwise it starts as a
    // copy of the first. Whenever the two are equal, also by chance, one of four small edits
    // follows. The edit may change nothing, so equal pairs occur too and test the answer 0.
    Pair pair() {
        const std::vector<std::string> a = pieces();
        std::vector<std::string> b = chance(3) ? pieces() : a;
        if (b == a) {
            const std::size_t i = pick(b.size());
            switch (pick(4)) {
            case 0:
                b[i] = piece(i);
                break;
            case 1:
                b.push_back(std::string(1, m_separators[pick(m_separators.size())]) + digits());
                break;
            case 2:
                // A tilde sorts before the end of the text under both sets of rules, so this
                // insertion can make the longer version the older one, as 1.0~a is older than 1.0.
                b.insert(b.begin() + static_cast<long>(i) + 1, std::string(1, '~') + letters());
                break;
            default:
                b[i] = b[i] == "0" ? "00" : b[i]; // the same number with a leading zero
                break;
            }
        }
        return {joined(a), joined(b)};
    }

private:
    // Draws from 0 to n - 1. n must be at least 1: for zero the unsigned subtraction would wrap
    // round to the largest value.
    std::size_t pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(m_random); }
    bool chance(std::size_t n) { return pick(n) == 0; }
    std::string digits() {
        // Leading zeros test that 007 equals 7. The number of twenty nines exceeds the largest
        // unsigned 64-bit value, 18446744073709551615, so a comparison that converts digit runs to
        // integers would give itself away.
        static const char* const kNumbers[] = {
            "0", "1", "2", "9", "10", "01", "007", "123", "99999999999999999999"};
        return kNumbers[pick(std::size(kNumbers))];
    }
    std::string letters() {
        static const char* const kWords[] = {"a", "b", "z", "A", "Z", "rc", "beta", "p"};
        return kWords[pick(std::size(kWords))];
    }
    // Upstream versions start with a digit; after that, digits, letters and separators alternate.
    std::string piece(std::size_t i) {
        // Piece 0 is always a bare number; callers that want a later piece pass any other index,
        // as the release suffix does with 1.
        if (i == 0)
            return digits();
        switch (pick(3)) {
        case 0:
            return std::string(1, m_separators[pick(m_separators.size())]) + digits();
        case 1:
            return letters();
        default:
            return std::string(1, m_separators[pick(m_separators.size())]) + letters();
        }
    }
    std::vector<std::string> pieces() {
        std::vector<std::string> list;
        const std::size_t n = 1 + pick(4);
        for (std::size_t i = 0; i < n; ++i)
            list.push_back(piece(i));
        if (chance(3))
            list.push_back(std::string(1, m_releaseMark) + digits() + (chance(2) ? "" : piece(1)));
        // The epoch is put in front after everything else, so in such a list the leading number
        // moves from index 0 to 1.
        if (chance(4))
            list.insert(list.begin(), std::string(1, m_epochs[pick(m_epochs.size())]) + ":");
        return list;
    }
    static std::string joined(const std::vector<std::string>& list) {
        std::string text;
        for (const auto& p : list)
            text += p;
        return text;
    }

    // The seed is fixed and each test builds its own maker, so with the same standard library a
    // run repeats the same pairs and a failure can be reproduced.
    std::mt19937 m_random{20240611};
    std::string m_separators, m_epochs;
    char m_releaseMark;
};

// Pairs that matter by themselves, ahead of the generated ones.
std::vector<Pair> withKnownPairs(std::vector<Pair> known, VersionMaker maker, std::size_t count) {
    // The count is the total: 15 known pairs and a count of 320 leave 305 to generate. A known
    // list that is already longer is kept whole.
    while (known.size() < count)
        known.push_back(maker.pair());
    return known;
}

// What the program prints, one line for each pair.
std::vector<int> answers(const testsupport::ProgramRun& run, std::size_t count) {
    // Uses EXPECT because ASSERT cannot be used in a function that returns a value; the caller
    // checks the size again before indexing.
    EXPECT_EQ(run.exitCode, 0) << run.output;
    std::vector<int> list;
    std::istringstream in(run.output);
    // Lines other than the three answers are passed over, so a warning mixed into the output does
    // no harm. A missing answer would shift all later ones against their pairs, which the size
    // check below catches.
    for (std::string line; std::getline(in, line);)
        if (line == "-1" || line == "0" || line == "1")
            list.push_back(std::stoi(line));
    EXPECT_EQ(list.size(), count) << run.output;
    return list;
}

void expectSameOrder(VERSION_RULES rules, const std::vector<Pair>& pairs, const std::vector<int>& expected) {
    ASSERT_EQ(pairs.size(), expected.size());
    std::size_t disagreements = 0;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        const auto& [a, b] = pairs[i];
        const int ours = sign(CompareVersions(rules, platform::toWide(a), platform::toWide(b)));
        // The counter goes up only on a disagreement, thanks to the short-circuit. The first 20
        // are reported in full and the total is checked at the end, which keeps a broken rule from
        // flooding the output with hundreds of messages.
        if (ours != expected[i] && ++disagreements <= 20)
            ADD_FAILURE() << a << " vs " << b << ": " << ours << ", the package manager says " << expected[i];
    }
    EXPECT_EQ(disagreements, 0u);
}

} // namespace

TEST(CompareVersions, DebianRulesAgreeWithDpkg) {
    const std::vector<Pair> pairs = withKnownPairs({{"1.2.10", "1.2.9"},
                                                    {"10", "9"},
                                                    {"1.0~rc1", "1.0"},
                                                    {"1.0", "1.0~"},
                                                    {"1.0~~", "1.0~"},
                                                    {"1:0.1", "2.0"},
                                                    {"1.0-1", "1.0"},
                                                    {"1.0-0", "1.0"},
                                                    {"1.0+b1", "1.0"},
                                                    {"1.0a", "1.0+"},
                                                    {"1.0A", "1.0a"},
                                                    {"007", "7"},
                                                    {"2.30-5ubuntu1", "2.30-5"},
                                                    {"22.04", "22.4"},
                                                    {"0:1.0", "1.0"}},
                                                   VersionMaker(".+~", "0123", '-'), 320);
    TempFolder folder;
    std::string list;
    // A blank separates the two versions and a line break ends the pair. That needs no quoting,
    // because the maker's alphabet holds neither blanks nor backslashes.
    for (const auto& [a, b] : pairs)
        list += a + " " + b + "\n";
    testsupport::writeFileBytes(folder.path() / "pairs", list);
    // One shell reads all the pairs and asks dpkg up to twice for each: lt prints -1, otherwise eq
    // prints 0, otherwise 1. The program is given the folder as its directory, so the plain name
    // "pairs" is enough.
    const auto run = testsupport::runProgram(
        "/bin/sh",
        {"-c", "while read a b; do if dpkg --compare-versions \"$a\" lt \"$b\"; then echo -1; "
               "elif dpkg --compare-versions \"$a\" eq \"$b\"; then echo 0; else echo 1; fi; done < pairs"},
        folder.path(), {});
    expectSameOrder(VERSION_RULES::Debian, pairs, answers(run, pairs.size()));
}

TEST(CompareVersions, RpmRulesAgreeWithRpm) {
    const std::vector<Pair> pairs = withKnownPairs({{"1.2.10", "1.2.9"},
                                                    {"1.0~rc1", "1.0"},
                                                    {"1.0^post1", "1.0"},
                                                    {"1.0^", "1.0~"},
                                                    {"2:1", "3"},
                                                    {"1.0", "1.0-3"},
                                                    {"1.0-2", "1.0-10"},
                                                    {"1.0a", "1.0"},
                                                    {"1_0", "1.0"},
                                                    {"1.0", "1.0.0"}},
                                                   VersionMaker("._+~^", "0123", '-'), 320);
    TempFolder folder;
    // Builds a Lua table of pairs. The versions contain no quotation marks or backslashes, so they
    // can stand between quotes without escaping.
    std::string script = "local list = {\n";
    for (const auto& [a, b] : pairs)
        script += "  {\"" + a + "\", \"" + b + "\"},\n";
    // print inside a macro adds no line break of its own.
    script += "}\nlocal out = {}\nfor _, p in ipairs(list) do out[#out + 1] = rpm.vercmp(p[1], p[2]) end\n"
              "print(table.concat(out, \"\\n\"))\n";
    testsupport::writeFileBytes(folder.path() / "pairs.lua", script);
    // Only the path of the script passes through macro expansion, not the versions. HOME points
    // into the temporary folder, so a user's own ~/.rpmmacros plays no part.
    const auto run = testsupport::runProgram(
        "/usr/bin/rpm", {"--eval", "%{lua: dofile(\"" + (folder.path() / "pairs.lua").string() + "\")}"},
        folder.path(), {"HOME=" + folder.path().string()});
    expectSameOrder(VERSION_RULES::Rpm, pairs, answers(run, pairs.size()));
}

TEST(CompareVersions, TextStaysTextual) {
    // Without compare="version", numbers and versions keep comparing as text without case.
    EXPECT_LT(CompareVersions(VERSION_RULES::Text, u"10", u"9"), 0);
    // Decided at the fifth character, '1' against '9'. The last line of the test puts the
    // contrast: under the Debian rules the digits are compared as a number and 10 is greater than
    // 9.
    EXPECT_LT(CompareVersions(VERSION_RULES::Text, u"1.2.10", u"1.2.9"), 0);
    EXPECT_EQ(CompareVersions(VERSION_RULES::Text, u"ABC", u"abc"), 0);
    EXPECT_GT(CompareVersions(VERSION_RULES::Debian, u"10", u"9"), 0);
}
