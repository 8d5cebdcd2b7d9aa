// The install conditions against a registry of the test's own: roots, sub-keys, check modes,
// value texts by type, the textual comparison, the trace lines and the short-circuit.
#include "ScopedRegistry.h"
#include "ScopedTrace.h"

#include "catalogue/CPrerequisite.h"
#include "platform/base/WideString.h"
#include "platform/registry/Registry.h"

#include <gtest/gtest.h>

using testsupport::ScopedRegistry;
using testsupport::ScopedTrace;

namespace {

// One observed attempt to open a key. The defaulted equality compares root, sub-key and mask,
// which lets a test match a whole vector of openings, order included.
struct Opened {
    HKEY root;
    std::u16string subKey;
    REGSAM sam;
    bool operator==(const Opened&) const = default;
};

// Conditions are built in memory, without any XML, and judged against hives loaded from fixture
// texts. Two records are kept alongside the verdict: the keys that were opened, and the trace
// lines that were written.
class ConditionTest : public testing::Test {
protected:
    void SetUp() override {
        m_registry.putMachineHive(testsupport::fixtureText("registry/conditions.reg"));
        m_registry.putUserHive(testsupport::fixtureText("registry/user.reg"));
        // The observer captures this fixture and is held globally, so TearDown must remove it
        // before the object dies. The sub-key arrives as a view and is copied, since the record
        // outlives the call.
        platform::testing::setRegistryOpenObserver([this](HKEY key, std::u16string_view subKey, REGSAM sam) {
            m_opened.push_back({key, std::u16string(subKey), sam});
        });
    }
    void TearDown() override { platform::testing::setRegistryOpenObserver({}); }

    // Builds one condition from plain numbers, the same ones the description reader stores. The
    // default operator 3 is equality, named kE further down; the default view is the normal one,
    // so only a test about the 32-bit view passes wow.
    static std::unique_ptr<CCondition> condition(int type, int check, std::u16string path,
                                                 std::u16string name = u"", std::u16string value = u"",
                                                 int op = 3, BOOL wow = FALSE) {
        auto c = std::make_unique<CCondition>();
        c->m_nType = type;
        c->m_nCheck = check;
        c->m_strPath = std::move(path);
        c->m_strName = std::move(name);
        c->m_strValue = std::move(value);
        c->m_nOperator = op;
        c->m_bWow6432 = wow;
        return c;
    }

    // Takes the list by value because its elements are unique_ptrs: callers hand it over with
    // std::move and cannot use it afterwards. A new CPrerequisite for each call means no state
    // carries over from one check to the next.
    BOOL check(std::vector<std::unique_ptr<CCondition>> conditions) {
        CPrerequisite p;
        p.m_pConditions = std::make_unique<std::vector<std::unique_ptr<CCondition>>>(std::move(conditions));
        return p.CheckConditions();
    }

    ScopedRegistry m_registry;
    ScopedTrace m_trace;
    std::vector<Opened> m_opened;
};

// Zero is not listed in either set: it is what an absent or unknown word leaves behind. The cases
// use it to show that type 0 is skipped as satisfied and that check 0 behaves like kNone.
constexpr int kRegistry = 1, kFilesystem = 2;
constexpr int kAny = 1, kValue = 2, kNone = 3;
constexpr int kGt = 1, kGte = 2, kE = 3, kLte = 4, kLt = 5;
const std::u16string kProduct = u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor\\Product";

// The name becomes the suffix of the test's name, so it must be unique and made of letters and
// digits. The trace holds the complete list of lines expected, and an empty list asserts that
// nothing is written.
struct ConditionCase {
    const char* name;
    int type, check;
    std::u16string path, valueName, expected;
    int op;
    BOOL satisfied;
    std::vector<std::string> trace;
};

// Shows the case by its name in test lists.
void PrintTo(const ConditionCase& c, std::ostream* os) {
    *os << c.name;
}

// Joins the registry fixture with the parameter, so the hives, the observer and the trace are set
// up anew for each case.
class OneCondition : public ConditionTest, public testing::WithParamInterface<ConditionCase> {};

TEST_P(OneCondition, IsJudgedAsTheRulesSay) {
    const auto& c = GetParam();
    std::vector<std::unique_ptr<CCondition>> list;
    // The view flag is not part of a case and stays FALSE; the test of the masks covers it.
    list.push_back(condition(c.type, c.check, c.path, c.valueName, c.expected, c.op));
    EXPECT_EQ(check(std::move(list)), c.satisfied);
    // Compared even when the verdict is right, because the trace shows which two texts were really
    // compared, for instance an empty one for a type that is not read.
    EXPECT_EQ(m_trace.lines(), c.trace);
}

// Common start of every expected line: the method, then a tab. The detail, a second tab and the
// result follow, so "10\t" is a detail with an empty result and "GTE\tFALSE" fills both.
const std::string kM = "CPrerequisite::CheckConditions\t";

INSTANTIATE_TEST_SUITE_P(
    Cases, OneCondition,
    testing::Values(
        ConditionCase{"KeyThereCheckNone", kRegistry, kNone, kProduct, u"", u"", kE, TRUE, {}},
        ConditionCase{"KeyMissingCheckNone", kRegistry, kNone, kProduct + u"X", u"", u"", kE, FALSE, {}},
        ConditionCase{"NoCheckGivenIsNone", kRegistry, 0, kProduct, u"Missing", u"", kE, TRUE, {}},
        ConditionCase{"AnyWithoutNameOpensTheKey", kRegistry, kAny, kProduct, u"", u"", kE, TRUE, {}},
        ConditionCase{"AnyMissingValue", kRegistry, kAny, kProduct, u"Missing", u"", kE, FALSE, {}},
        ConditionCase{"NoneMissingValue", kRegistry, kNone, kProduct, u"Missing", u"", kE, TRUE, {}},
        ConditionCase{"ValueMissingValue", kRegistry, kValue, kProduct, u"Missing", u"", kE, FALSE, {}},
        ConditionCase{"ValueWithoutNameComparesEmpty",
                      kRegistry,
                      kValue,
                      kProduct,
                      u"",
                      u"",
                      kE,
                      TRUE,
                      {kM + "\t", kM + "\t"}},
        ConditionCase{"Dword10Gte9ComparesAsText",
                      kRegistry,
                      kValue,
                      kProduct,
                      u"Build",
                      u"9",
                      kGte,
                      FALSE,
                      {kM + "10\t", kM + "9\t", kM + "GTE\tFALSE"}},
        ConditionCase{"Dword10Gte10",
                      kRegistry,
                      kValue,
                      kProduct,
                      u"Build",
                      u"10",
                      kGte,
                      TRUE,
                      {kM + "10\t", kM + "10\t", kM + "GTE\tTRUE"}},
        ConditionCase{"Version1210Gte129",
                      kRegistry,
                      kValue,
                      kProduct,
                      u"Version",
                      u"1.2.9",
                      kGte,
                      FALSE,
                      {kM + "1.2.10\t", kM + "1.2.9\t", kM + "GTE\tFALSE"}},
        ConditionCase{"Version1210Lt129",
                      kRegistry,
                      kValue,
                      kProduct,
                      u"Version",
                      u"1.2.9",
                      kLt,
                      TRUE,
                      {kM + "1.2.10\t", kM + "1.2.9\t"}},
        ConditionCase{"AbcEqualsabc",
                      kRegistry,
                      kValue,
                      kProduct,
                      u"Name",
                      u"abc",
                      kE,
                      TRUE,
                      {kM + "ABC\t", kM + "abc\t"}},
        ConditionCase{
            "AbcGtAb", kRegistry, kValue, kProduct, u"Name", u"ab", kGt, TRUE, {kM + "ABC\t", kM + "ab\t"}},
        ConditionCase{"AbcGtAbcd",
                      kRegistry,
                      kValue,
                      kProduct,
                      u"Name",
                      u"abcd",
                      kGt,
                      FALSE,
                      {kM + "ABC\t", kM + "abcd\t"}},
        ConditionCase{"AbcLteAbd",
                      kRegistry,
                      kValue,
                      kProduct,
                      u"Name",
                      u"ABD",
                      kLte,
                      TRUE,
                      {kM + "ABC\t", kM + "ABD\t"}},
        ConditionCase{"UnderscoreSortsBeforeSmallLetters",
                      kRegistry,
                      kValue,
                      kProduct,
                      u"Name",
                      u"AB_",
                      kGt,
                      TRUE,
                      {kM + "ABC\t", kM + "AB_\t"}},
        ConditionCase{"EmptyStringEqualsEmpty",
                      kRegistry,
                      kValue,
                      kProduct,
                      u"Empty",
                      u"",
                      kE,
                      TRUE,
                      {kM + "\t", kM + "\t"}},
        ConditionCase{"ExpandStringIsFoundEmpty", kRegistry, kAny, kProduct, u"Expand", u"", kE, TRUE, {}},
        ConditionCase{"ExpandStringComparesEmpty",
                      kRegistry,
                      kValue,
                      kProduct,
                      u"Expand",
                      u"%TEMP%",
                      kE,
                      FALSE,
                      {kM + "\t", kM + "%TEMP%\t"}},
        ConditionCase{
            "QwordComparesEmpty", kRegistry, kValue, kProduct, u"Big", u"", kE, TRUE, {kM + "\t", kM + "\t"}},
        ConditionCase{"BinaryComparesEmpty",
                      kRegistry,
                      kValue,
                      kProduct,
                      u"Blob",
                      u"10",
                      kLt,
                      TRUE,
                      {kM + "\t", kM + "10\t"}},
        ConditionCase{"SmallLettersRoot",
                      kRegistry,
                      kAny,
                      u"hkey_local_machine\\software\\vendor\\product",
                      u"version",
                      u"",
                      kE,
                      TRUE,
                      {}},
        ConditionCase{"RootItself", kRegistry, kNone, u"HKEY_LOCAL_MACHINE\\", u"", u"", kE, TRUE, {}},
        ConditionCase{"AbbreviatedRootIsUnknown",
                      kRegistry,
                      kNone,
                      u"HKLM\\SOFTWARE\\Vendor\\Product",
                      u"",
                      u"",
                      kE,
                      FALSE,
                      {}},
        ConditionCase{
            "NoBackslashOpensTheWholePath", kRegistry, kNone, u"HKEY_LOCAL_MACHINE", u"", u"", kE, FALSE, {}},
        ConditionCase{"UserRoot",
                      kRegistry,
                      kValue,
                      u"HKEY_CURRENT_USER\\Software\\Vendor",
                      u"Theme",
                      u"DARK",
                      kE,
                      TRUE,
                      {kM + "dark\t", kM + "DARK\t"}},
        ConditionCase{
            "ClassesRoot", kRegistry, kAny, u"HKEY_CLASSES_ROOT\\Vendor.Document", u"", u"", kE, TRUE, {}},
        ConditionCase{"FilesystemIsNotTested", kFilesystem, kValue, u"C:\\nowhere", u"x", u"y", kE, TRUE, {}},
        ConditionCase{"NoTypeIsNotTested", 0, kAny, kProduct + u"X", u"", u"", kE, TRUE, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Two conditions that open a key are mixed with two that must not. The masks differ by the bit
// 0x200, which is added only when the condition asks for the 32-bit view.
TEST_F(ConditionTest, OpensTheSubKeyAsWrittenWithTheMaskOfTheView) {
    std::vector<std::unique_ptr<CCondition>> list;
    // The root is recognised in small letters, and the rest is passed on unaltered: "software"
    // stays small in the record although the hive finds it without regard to case.
    list.push_back(condition(kRegistry, kNone, u"hkey_local_machine\\software\\Vendor\\Product"));
    list.push_back(condition(kRegistry, kNone, kProduct, u"", u"", kE, TRUE));
    list.push_back(condition(kFilesystem, kNone, kProduct));
    // An unknown root makes its condition fail, which gives the FALSE below. It has to come last,
    // because a failure ends the check and conditions after it would leave no trace of being
    // evaluated.
    list.push_back(condition(kRegistry, kNone, u"HKLM\\SOFTWARE"));
    EXPECT_FALSE(check(std::move(list)));
    EXPECT_EQ(m_opened, (std::vector<Opened>{{HKEY_LOCAL_MACHINE, u"software\\Vendor\\Product", 0x20019},
                                             {HKEY_LOCAL_MACHINE, u"SOFTWARE\\Vendor\\Product", 0x20219}}))
        << "the file-system condition and the unknown root open nothing";
}

TEST_F(ConditionTest, TheFirstUnsatisfiedConditionEndsTheCheck) {
    std::vector<std::unique_ptr<CCondition>> list;
    // Fails as text, since '1' sorts before '9', although the key and the value both exist. The
    // operands and the verdict are therefore traced before the check stops.
    list.push_back(condition(kRegistry, kValue, kProduct, u"Version", u"9", kGte));
    list.push_back(
        condition(kRegistry, kValue, u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor\\Second", u"Version", u"2.0"));
    // The verdict alone would be FALSE however many conditions were evaluated; the count of
    // openings and the three trace lines prove that the second one was not touched.
    EXPECT_FALSE(check(std::move(list)));
    EXPECT_EQ(m_opened.size(), 1u) << "the second key is never opened";
    EXPECT_EQ(m_trace.lines(), (std::vector<std::string>{kM + "1.2.10\t", kM + "9\t", kM + "GTE\tFALSE"}));
}

TEST_F(ConditionTest, AllSatisfiedOrNoneAtAll) {
    // An empty list is satisfied, since no condition can fail. The object after it is the other
    // empty state, one whose list was never assigned, and must give the same answer instead of
    // being dereferenced.
    EXPECT_TRUE(check({}));
    CPrerequisite fresh;
    EXPECT_TRUE(fresh.CheckConditions()) << "a description that never got its lists";

    std::vector<std::unique_ptr<CCondition>> list;
    list.push_back(condition(kRegistry, kValue, kProduct, u"Version", u"1.2.10"));
    list.push_back(condition(kRegistry, kAny, u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor\\Second", u"Version"));
    list.push_back(condition(kFilesystem, kAny, u"anything"));
    EXPECT_TRUE(check(std::move(list)));
    // Three conditions but two openings: the file-system one counts as satisfied without looking
    // at anything.
    EXPECT_EQ(m_opened.size(), 2u);
}

// The boundary lies at 1024 bytes of data, which is 512 UTF-16 characters. One value sits exactly
// on it and the other is a single terminator beyond it.
TEST_F(ConditionTest, AValueLongerThanTheBufferIsNotFound) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Vendor\\Long", &key), ERROR_SUCCESS);
    const std::u16string text(512, u'x'); // 1024 bytes and the terminator
    // The size is given in bytes and includes the terminator: 513 characters of two bytes make
    // 1026, two more than fit. Even a check that asks only for existence then reports the value as
    // missing.
    RegSetValueExW(key, u"Text", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()), 1026);
    // The same 512 characters stored without their terminator fill the buffer exactly. A reader
    // that relied on finding a zero at the end would run past the data or lose the last character.
    RegSetValueExW(key, u"Fits", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   1024); // no terminator
    // The handle used for writing is closed first; the check opens the key for itself by its full
    // path.
    RegCloseKey(key);
    std::vector<std::unique_ptr<CCondition>> tooLong;
    tooLong.push_back(condition(kRegistry, kAny, u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor\\Long", u"Text"));
    EXPECT_FALSE(check(std::move(tooLong)));
    std::vector<std::unique_ptr<CCondition>> fits;
    // Expects 512 capital letters where small ones are stored. Equality ignores case but not
    // length, so success proves that the whole value was read, no character short and none added.
    fits.push_back(condition(kRegistry, kValue, u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor\\Long", u"Fits",
                             std::u16string(512, u'X')));
    EXPECT_TRUE(check(std::move(fits))) << "a full buffer without terminator reads its 512 characters";
}

} // namespace
