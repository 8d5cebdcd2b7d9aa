// Conditions that read the Linux system: installed packages in private dpkg and rpm databases,
// and real files (present, missing, a dangling link, a folder, KEY=VALUE text, a 1 GiB file read
// only to its bound); compare="version" on a registry value.
#include "ChildProcess.h"
#include "PackageDatabases.h"
#include "ScopedEnv.h"
#include "ScopedRegistry.h"
#include "ScopedTrace.h"

#include "catalogue/CPrerequisite.h"
#include "catalogue/ConditionReading.h"
#include "platform/base/WideString.h"
#include "platform/kernel/ProgramModule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using testsupport::PrivatePackageDatabases;
using testsupport::ScopedPackageDatabases;
using testsupport::ScopedTrace;
using testsupport::TempFolder;

namespace {

// Values for m_nCheck. Some cases pass 0 as well, for a condition that gives no check.
constexpr int kAny = 1, kValue = 2, kNone = 3;
// Values for m_nOperator. The value read from the machine is the left operand: installed 1.2.10-1
// with kGte and 1.2.9 holds.
constexpr int kGt = 1, kGte = 2, kE = 3, kLt = 5;
// The start of each trace line a comparison writes. The value read comes first and the condition's
// value second; in these tests kGte adds a third line with the result, while kE and kGt do not.
const std::string kM = "CPrerequisite::CheckConditions\t";

// A condition in plain strings, filled by position in the tests, so the order of the members
// matters. The name is a package, a registry value or a key inside a file, depending on the type.
// With the last two left out, the condition asks for equality as text.
struct ConditionCase {
    int type;
    int check;
    std::string path, name, value;
    int op = kE;
    int compare = CCondition::COMPARE_TEXT;
};

std::unique_ptr<CCondition> conditionOf(const ConditionCase& s) {
    auto c = std::make_unique<CCondition>();
    c->m_nType = s.type;
    c->m_nCheck = s.check;
    c->m_strPath = platform::toWide(s.path);
    c->m_strName = platform::toWide(s.name);
    c->m_strValue = platform::toWide(s.value);
    c->m_nOperator = s.op;
    c->m_nCompare = s.compare;
    return c;
}

// Wraps the condition in a prerequisite of its own, so the answer and the trace come from
// CheckConditions itself. The vector has to be created before the push. A new prerequisite for
// each call keeps one condition from affecting the next.
BOOL holds(const ConditionCase& s) {
    CPrerequisite p;
    p.m_pConditions = std::make_unique<std::vector<std::unique_ptr<CCondition>>>();
    p.m_pConditions->push_back(conditionOf(s));
    return p.CheckConditions();
}

// Leaves the path empty, as a package is found by its name. The comparison stays at COMPARE_TEXT,
// yet the cases expect version order: 1.2.10-1 counts as newer than 1.2.9, though as text it would
// sort before it.
ConditionCase package(int check, std::string name, std::string value = "", int op = kE) {
    return {CCondition::TYPE_PACKAGE, check, "", std::move(name), std::move(value), op};
}

// ---- packages ----

using Family = PrivatePackageDatabases::Family;

// False for a family whose reader this build lacks: its tests are skipped.
bool readsFamily(Family family) {
    // The two macros say which readers were built in. Family::Neither gives true, since a test
    // without any database needs no reader.
    return family == Family::Dpkg ? FENNICK_READS_DPKG : family == Family::Rpm ? FENNICK_READS_RPM : true;
}

struct PackageCase {
    const char* name;
    ConditionCase condition;
    BOOL holds;
    // The exact lines expected; empty where the answer comes without comparing versions.
    std::vector<std::string> trace;
};

void PrintTo(const PackageCase& c, std::ostream* os) {
    *os << c.name;
}

// Each database holds fennick-probe 1.2.10-1 and fennick-other 2:0.9-1 (with an epoch).
class PackageConditionTest : public testing::TestWithParam<std::tuple<Family, PackageCase>> {};

TEST_P(PackageConditionTest, HoldsAsTheInstalledVersionSays) {
    const auto& [family, c] = GetParam();
    // The skip comes before the databases are set up, so a build without the reader does no work
    // for the family.
    if (!readsFamily(family))
        GTEST_SKIP() << "this build reads no database of that family";
    ScopedPackageDatabases databases(family);
    if (family == Family::Dpkg) {
        // dpkg takes the full version as one text, while rpm below takes version, release and
        // epoch apart. Both must read back as 1.2.10-1 and 2:0.9-1, because the two families share
        // one table of expected trace lines.
        databases.addDpkg("fennick-probe", "1.2.10-1");
        databases.addDpkg("fennick-other", "2:0.9-1");
    } else {
        databases.installRpm("fennick-probe", "1.2.10", "1");
        databases.installRpm("fennick-other", "0.9", "1", "2");
    }
    // Tracing starts once the packages are in place, so only the condition's own lines are
    // compared.
    ScopedTrace trace;
    EXPECT_EQ(holds(c.condition), c.holds);
    EXPECT_EQ(trace.lines(), c.trace);
}

INSTANTIATE_TEST_SUITE_P(
    Families, PackageConditionTest,
    testing::Combine(
        testing::Values(Family::Dpkg, Family::Rpm),
        testing::Values(
            PackageCase{"InstalledCheckNone", package(kNone, "fennick-probe"), TRUE, {}},
            PackageCase{"InstalledNoCheckGiven", package(0, "fennick-probe"), TRUE, {}},
            PackageCase{"InstalledCheckAny", package(kAny, "fennick-probe"), TRUE, {}},
            PackageCase{"NotInstalledCheckNone", package(kNone, "fennick-absent"), FALSE, {}},
            PackageCase{"NotInstalledCheckValue", package(kValue, "fennick-absent", "1", kGte), FALSE, {}},
            PackageCase{"NoNameIsNeverInstalled", package(kAny, ""), FALSE, {}},
            PackageCase{"NewerThanTheOldVersion",
                        package(kValue, "fennick-probe", "1.2.9", kGte),
                        TRUE,
                        {kM + "1.2.10-1\t", kM + "1.2.9\t", kM + "GTE\tTRUE"}},
            PackageCase{"OlderThanTheNewVersion",
                        package(kValue, "fennick-probe", "1.2.11", kGte),
                        FALSE,
                        {kM + "1.2.10-1\t", kM + "1.2.11\t", kM + "GTE\tFALSE"}},
            PackageCase{"TheEpochCountsFirst",
                        package(kValue, "fennick-other", "1.0", kGt),
                        TRUE,
                        {kM + "2:0.9-1\t", kM + "1.0\t"}},
            PackageCase{"EqualToItsFullVersion",
                        package(kValue, "fennick-probe", "1.2.10-1", kE),
                        TRUE,
                        {kM + "1.2.10-1\t", kM + "1.2.10-1\t"}},
            PackageCase{"ATildeVersionIsOlder",
                        package(kValue, "fennick-probe", "1.2.10~rc1", kGt),
                        TRUE,
                        {kM + "1.2.10-1\t", kM + "1.2.10~rc1\t"}})),
    [](const auto& info) {
        // The family goes in front because test names must be unique within the instantiation, as
        // in DpkgInstalledCheckAny and RpmInstalledCheckAny.
        return std::string(std::get<0>(info.param) == Family::Dpkg ? "Dpkg" : "Rpm") +
               std::get<1>(info.param).name;
    });

TEST(PackageConditionDpkg, OnlyAnInstalledStatusCounts) {
    if (!readsFamily(Family::Dpkg))
        GTEST_SKIP() << "this build reads no dpkg status";
    ScopedPackageDatabases databases(Family::Dpkg);
    // Only the first entry spells out std::pair: the list's element type is deduced from it, and
    // the other braces convert to that type. The last word of the status decides, so held counts
    // as installed although its first word is hold, and unpacked does not although its first word
    // is install.
    for (const auto& [name, status] : {std::pair{"removed", "deinstall ok config-files"},
                                       {"unpacked", "install ok unpacked"},
                                       {"broken", "install reinstreq half-installed"},
                                       {"held", "hold ok installed"}})
        databases.addDpkg(name, "1.0", status);
    // One package name in two architectures with different versions, so the checks below can tell
    // which of the two entries was read.
    databases.addDpkg("multi", "1.0", "install ok installed", "i386");
    databases.addDpkg("multi", "1.1", "install ok installed", "amd64");
    // The architecture after the colon must match as well: multi is installed, but not for arm64.
    for (const char* name : {"removed", "unpacked", "broken", "multi:arm64"})
        EXPECT_FALSE(holds(package(kNone, name))) << name;
    for (const char* name : {"held", "multi", "multi:amd64"})
        EXPECT_TRUE(holds(package(kNone, name))) << name;
    // Equality is the default operator, so these two lines hold only if each architecture gives
    // its own version, 1.1 for amd64 and 1.0 for i386.
    EXPECT_TRUE(holds(package(kValue, "multi:amd64", "1.1")));
    EXPECT_TRUE(holds(package(kValue, "multi:i386", "1.0")));
}

TEST(PackageConditionRpm, TheHighestOfSeveralInstalledVersionsCounts) {
    if (!readsFamily(Family::Rpm))
        GTEST_SKIP() << "this build reads no rpm database";
    ScopedPackageDatabases databases(Family::Rpm);
    // rpm can keep several versions of one package installed. The second has the higher release, 5
    // against 2, but the version is compared first and 10 is more than 9, so 6.1.10-2 is the
    // highest. Text order would pick 6.1.9.
    databases.installRpm("fennick-kernel", "6.1.10", "2");
    databases.installRpm("fennick-kernel", "6.1.9", "5");
    // Reading and judging are called separately here, because holds would give only the final
    // answer and hide which version was chosen.
    const auto pCondition = conditionOf(package(kValue, "fennick-kernel", "6.1.10"));
    const CONDITION_READING reading = ReadConditionOnMachine(*pCondition);
    EXPECT_EQ(reading.strText, u"6.1.10-2");
    // The reading carries the rules that fit its source, and JudgeCondition receives them together
    // with the text.
    EXPECT_EQ(reading.rules, VERSION_RULES::Rpm);
    EXPECT_FALSE(JudgeCondition(*pCondition, reading)) << "rpm's rules: 6.1.10-2 is after 6.1.10";
}

// Runs in every build without a skip, since the expected message itself changes with the readers
// that were built in.
TEST(PackageConditionNeither, DoesNotHoldAndSaysWhyOnOneLine) {
    ScopedPackageDatabases databases(Family::Neither);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(holds(package(kNone, "fennick-probe")));
    const std::string said = testing::internal::GetCapturedStderr();
    // Each half of the message has two forms: with a reader, the database that is not there;
    // without one, the library the build lacks.
    const std::string dpkg =
        FENNICK_READS_DPKG ? "the dpkg status file " + databases.dpkgStatus().string() + " does not exist"
                           : "this build of Fennick reads no dpkg status (built without libapt-pkg)";
    const std::string rpm = FENNICK_READS_RPM
                                ? "the rpm database " + databases.rpmDatabase().string() + " does not exist"
                                : "this build of Fennick reads no rpm database (built without librpm)";
    // The whole captured text is compared, so a second line or other output on stderr fails the
    // test too. The dpkg reason comes before the rpm one.
    EXPECT_EQ(said, "Fennick: the package condition on \"fennick-probe\" cannot be tested, so it does not "
                    "hold: no package database: " +
                        dpkg + "; " + rpm + "\n");
    EXPECT_FALSE(fs::exists(databases.rpmDatabase())) << "looking leaves no database behind";
}

// Whether this process has a file whose path contains part mapped.
bool mapped(const std::string& part) {
    // Linux lists each mapping of the process here, with the path of its file. A part of the name
    // is enough, which also finds a library whose file name goes on with a version. If the file
    // cannot be opened, the loop does not run and the answer is false.
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find(part) != std::string::npos)
            return true;
    return false;
}

TEST(PackageReaders, AreLoadedByTheFirstLookThatNeedsThem) {
    if (!readsFamily(Family::Dpkg))
        GTEST_SKIP() << "this build reads no dpkg status";
    ScopedPackageDatabases databases(Family::Dpkg);
    databases.addDpkg("fennick-probe", "1.0");
    // This needs a process in which no earlier test has looked at dpkg packages, because a library
    // loaded then may still be mapped.
    EXPECT_FALSE(mapped("libapt-pkg.so")) << "nothing has looked yet";
    EXPECT_TRUE(holds(package(kNone, "fennick-probe")));
    // The program's own module and the library it needs are checked apart: both must be absent
    // from the start-up and arrive with the first look.
    EXPECT_TRUE(mapped("/fennick-dpkg.so"));
    EXPECT_TRUE(mapped("libapt-pkg.so"));
    EXPECT_FALSE(mapped("librpm.so")) << "dpkg answered: rpm's reader is not needed";
}

TEST(PackageReaders, AReaderThatCannotBeLoadedIsNamed) {
    ScopedPackageDatabases databases(Family::Dpkg);
    databases.addDpkg("fennick-probe", "1.0");
    // An existing but empty folder, so looking for either module there fails.
    TempFolder noModules;
    // The module folder is a setting of the whole process. It is put back right after the output
    // is captured, before the checks, so that later tests find the modules again.
    platform::testing::setProgramModuleFolder(noModules.path().string());
    testing::internal::CaptureStderr();
    EXPECT_FALSE(holds(package(kNone, "fennick-probe")));
    const std::string said = testing::internal::GetCapturedStderr();
    platform::testing::setProgramModuleFolder(FENNICK_BUILD_MODULE_FOLDER);
    if (readsFamily(Family::Dpkg)) {
        // Only the beginning of the reason is compared, up to the colon, because the loader's own
        // words follow it.
        EXPECT_NE(said.find("no package database: the module " +
                            (noModules.path() / "fennick-dpkg.so").string() + " could not be loaded: "),
                  std::string::npos)
            << said;
    }
    // A failed dpkg module does not end the search: rpm's module is tried next, and its reason is
    // added after a semicolon on the same line.
    if (readsFamily(Family::Rpm)) {
        EXPECT_NE(said.find("; the module " + (noModules.path() / "fennick-rpm.so").string() +
                            " could not be loaded: "),
                  std::string::npos)
            << said;
    }
    // Counting line ends shows that both reasons share one line, whichever readers the build has.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

// ---- files ----

class FileConditionTest : public testing::Test {
protected:
    // Gives a full path inside the temporary folder, which file conditions need, since a relative
    // path does not hold.
    fs::path at(const std::string& name) const { return m_folder.path() / name; }
    void write(const std::string& name, const std::string& bytes) const {
        testsupport::writeFileBytes(at(name), bytes);
    }
    // The key goes into the condition's name. Left empty, it makes a value check use the first
    // line of the file.
    ConditionCase file(int check, const std::string& name, std::string key = "", std::string value = "",
                       int op = kE, int compare = CCondition::COMPARE_TEXT) const {
        return {
            CCondition::TYPE_FILE, check, at(name).string(), std::move(key), std::move(value), op, compare};
    }

    TempFolder m_folder;
    // Being a member, it records from before the test's body starts, so lines() returns the lines
    // of all conditions tested so far, in order.
    ScopedTrace m_trace;
};

TEST_F(FileConditionTest, ExistsWhenAFileOrAFolderIsThere) {
    write("present.txt", "first line\nsecond line\n");
    fs::create_directory(at("folder"));
    // The target is never created. Links are followed, so this one counts as missing, while the
    // link to present.txt counts as the file it leads to.
    fs::create_symlink(at("nowhere"), at("dangling"));
    fs::create_symlink(at("present.txt"), at("link"));
    EXPECT_TRUE(holds(file(kNone, "present.txt")));
    EXPECT_TRUE(holds(file(kAny, "present.txt")));
    EXPECT_TRUE(holds(file(0, "link")));
    EXPECT_TRUE(holds(file(kAny, "folder")));
    EXPECT_FALSE(holds(file(kNone, "missing.txt")));
    EXPECT_FALSE(holds(file(kAny, "dangling"))) << "a link that leads nowhere is nothing";
    EXPECT_FALSE(holds(file(kNone, "folder/inside")));
    EXPECT_TRUE(m_trace.lines().empty()) << "nothing compared";

    ConditionCase relative = file(kNone, "present.txt");
    relative.path = "present.txt";
    EXPECT_FALSE(holds(relative)) << "only absolute paths";
}

TEST_F(FileConditionTest, ATildePathIsInTheHomeFolder) {
    fs::create_directories(at(".local/share/vendor"));
    write(".local/share/vendor/installed", "2.0\n");
    // The tilde is resolved through HOME, so pointing that at the temporary folder keeps the test
    // away from the real home folder.
    testsupport::ScopedEnv home("HOME", m_folder.path().string());
    // The condition is written out in full because file() would put the temporary folder in front
    // of the tilde.
    EXPECT_TRUE(holds({CCondition::TYPE_FILE, kValue, "~/.local/share/vendor/installed", "", "2.0"}));
    EXPECT_FALSE(holds({CCondition::TYPE_FILE, kNone, "~/.local/share/vendor/missing", "", ""}));
}

TEST_F(FileConditionTest, WithoutANameTheFirstLineIsTheValue) {
    // Both characters of the line end are dropped: the value is 4.2.1, without the carriage
    // return.
    write("version", "4.2.1\r\nsecond\n");
    write("empty", "");
    // The byte order mark must not become part of the value. The literal is split because a
    // hexadecimal escape takes in all hexadecimal digits after it, so a 7 right behind BF would
    // belong to the escape.
    write("bom", "\xEF\xBB\xBF"
                 "7.0\n");
    fs::create_directory(at("folder"));
    EXPECT_TRUE(holds(file(kValue, "version", "", "4.2.1")));
    EXPECT_TRUE(holds(file(kValue, "empty", "", "")));
    EXPECT_TRUE(holds(file(kValue, "bom", "", "7.0")));
    EXPECT_TRUE(holds(file(kValue, "folder", "", ""))) << "a folder has no line: the empty text";
    // Two lines for each of the four conditions, the value read and the value wanted. The empty
    // file and the folder are compared as well, each as empty text against empty text.
    EXPECT_EQ(m_trace.lines(), (std::vector<std::string>{kM + "4.2.1\t", kM + "4.2.1\t", kM + "\t", kM + "\t",
                                                         kM + "7.0\t", kM + "7.0\t", kM + "\t", kM + "\t"}));
}

struct KeyCase {
    const char* name;
    std::string key;
    int check;
    std::string value;
    int op;
    int compare;
    BOOL holds;
    std::vector<std::string> trace;
};

void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << c.name;
}

// FileConditionTest already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class KeyValueFile : public FileConditionTest, public testing::WithParamInterface<KeyCase> {};

// Each line tests one rule of the format: both kinds of quotes, a carriage return at the end,
// blanks before the key, a comment after a value, a key that is commented out, escapes, an empty
// value, a line without an equals sign, a key given twice, and a hash inside a word.
const std::string kOsRelease = "# Written by hand, as /etc/os-release is\n"
                               "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n"
                               "NAME='Debian GNU/Linux'\n"
                               "VERSION_ID=\"22.04\"\r\n"
                               "  ID=debian   # an unquoted value ends before its comment\n"
                               "#VERSION_CODENAME=jammy\n"
                               "QUOTED=\"say \\\"hi\\\" for \\$5\" and the rest\n"
                               "EMPTY=\n"
                               "not a line of the form\n"
                               "\n"
                               "BUILD=1\n"
                               "BUILD=2\n"
                               "URL=https://example.com/a=b#c\n";

TEST_P(KeyValueFile, ReadsTheValueOfItsKey) {
    const auto& c = GetParam();
    write("os-release", kOsRelease);
    EXPECT_EQ(holds(file(c.check, "os-release", c.key, c.value, c.op, c.compare)), c.holds);
    EXPECT_EQ(m_trace.lines(), c.trace);
}

constexpr int kText = CCondition::COMPARE_TEXT, kVersion = CCondition::COMPARE_VERSION;

// As versions 22.04 is above 9.10, since 22 is more than 9; as text it is below, since 2 sorts
// before 9. Text equality ignores case, but keys do not: name does not find NAME. A missing key
// fails even against an empty value, whereas EMPTY is found and holds for kAny. With kNone the key
// is not looked for, so a file with that key commented out still holds.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeyValueFile,
    testing::Values(
        KeyCase{"DoubleQuotesRemoved",
                "PRETTY_NAME",
                kValue,
                "debian gnu/linux 12 (bookworm)",
                kE,
                kText,
                TRUE,
                {kM + "Debian GNU/Linux 12 (bookworm)\t", kM + "debian gnu/linux 12 (bookworm)\t"}},
        KeyCase{"SingleQuotesRemoved",
                "NAME",
                kValue,
                "Debian GNU/Linux",
                kE,
                kText,
                TRUE,
                {kM + "Debian GNU/Linux\t", kM + "Debian GNU/Linux\t"}},
        KeyCase{"VersionAtLeast",
                "VERSION_ID",
                kValue,
                "22.04",
                kGte,
                kVersion,
                TRUE,
                {kM + "22.04\t", kM + "22.04\t", kM + "GTE\tTRUE"}},
        KeyCase{"VersionAsVersion",
                "VERSION_ID",
                kValue,
                "9.10",
                kGt,
                kVersion,
                TRUE,
                {kM + "22.04\t", kM + "9.10\t"}},
        KeyCase{"VersionAsTextWithoutCompare",
                "VERSION_ID",
                kValue,
                "9.10",
                kGt,
                kText,
                FALSE,
                {kM + "22.04\t", kM + "9.10\t"}},
        KeyCase{"UnquotedBeforeItsComment",
                "ID",
                kValue,
                "debian",
                kE,
                kText,
                TRUE,
                {kM + "debian\t", kM + "debian\t"}},
        KeyCase{"CommentedOutKeyIsNotFound", "VERSION_CODENAME", kAny, "", kE, kText, FALSE, {}},
        KeyCase{"CommentedOutKeyCheckNone", "VERSION_CODENAME", kNone, "", kE, kText, TRUE, {}},
        KeyCase{"MissingKeyCheckValue", "VARIANT", kValue, "", kE, kText, FALSE, {}},
        KeyCase{"EscapesInsideDoubleQuotes",
                "QUOTED",
                kValue,
                "say \"hi\" for $5",
                kE,
                kText,
                TRUE,
                {kM + "say \"hi\" for $5\t", kM + "say \"hi\" for $5\t"}},
        KeyCase{"EmptyValueIsFound", "EMPTY", kAny, "", kE, kText, TRUE, {}},
        KeyCase{"TheLastAssignmentCounts", "BUILD", kValue, "2", kE, kText, TRUE, {kM + "2\t", kM + "2\t"}},
        KeyCase{"AHashInsideAWordStays",
                "URL",
                kValue,
                "https://example.com/a=b#c",
                kE,
                kText,
                TRUE,
                {kM + "https://example.com/a=b#c\t", kM + "https://example.com/a=b#c\t"}},
        KeyCase{"KeysKeepTheirCase", "name", kAny, "", kE, kText, FALSE, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileConditionTest, AFolderOrAnUnreadableFileHasNoKeys) {
    fs::create_directory(at("folder"));
    // kAny with a key asks for the key, which a folder cannot have; kNone on the next line asks
    // only whether the path exists.
    EXPECT_FALSE(holds(file(kAny, "folder", "ID")));
    EXPECT_TRUE(holds(file(kNone, "folder", "ID"))) << "it exists";
}

// A pipe whose writer never writes is no file's text: the condition does not wait for it.
TEST_F(FileConditionTest, APipeIsNeverWaitedFor) {
    ASSERT_EQ(::mkfifo(at("pipe").c_str(), 0600), 0);
    // A writer that holds the pipe open and writes nothing, for longer than the test may take; the
    // test's own reader lets its open go through at once.
    const int reader = ::open(at("pipe").c_str(), O_RDONLY | O_NONBLOCK);
    // Without this reader the shell's open for writing would block, and the line it prints would
    // not arrive.
    ASSERT_GE(reader, 0);
    // The shell receives the path as $0, and the quotes keep it in one piece. Descriptor 3 holds
    // the pipe open, and exec replaces the shell with sleep, so the process started here remains
    // the writer.
    testsupport::ChildProcess writer(
        {"/bin/sh", "-c", "exec 3>\"$0\"; echo open; exec sleep 30", at("pipe").string()});
    // The word arrives only after the pipe is open for writing. Before that, a read would meet the
    // end of the file at once and the test would prove nothing.
    ASSERT_EQ(writer.readLine(std::chrono::seconds(10)), "open");
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(holds(file(kValue, "pipe", "", "x")));
    EXPECT_FALSE(holds(file(kAny, "pipe", "ID")));
    EXPECT_TRUE(holds(file(kNone, "pipe"))) << "it exists";
    // The limit lies well below the writer's 30 seconds, so a read that waited for it to finish
    // would exceed the limit.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
    ::close(reader);
}

// The bytes this process has read so far, as the kernel counts them.
std::uint64_t bytesReadByThisProcess() {
    // The file consists of names ending in a colon, each followed by a number, so reading word and
    // number in turn takes one entry at a time. The rchar entry counts what read calls returned,
    // whether it came from the disk or from the cache.
    std::ifstream io("/proc/self/io");
    std::string field;
    std::uint64_t value = 0;
    while (io >> field >> value)
        if (field == "rchar:")
            return value;
    // Reached when the file cannot be opened or has no such entry.
    return 0;
}

TEST_F(FileConditionTest, AHugeFileIsReadOnlyToItsBound) {
    // 1 GiB, sparse: a key in its first bytes, one on the line the bound cuts, one far behind.
    const fs::path huge = at("huge");
    write("huge", "EARLY=yes\n");
    {
        // Writing at chosen offsets leaves holes between the pieces, so the file reaches its size
        // without a gigabyte being written.
        const int fd = ::open(huge.c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        const std::string cut = "CUT=yes\n";
        // The line starts four bytes before 1 MiB: CUT= is the last text inside the bound, and yes
        // lies behind it.
        ASSERT_EQ(::pwrite(fd, cut.data(), cut.size(), 1024 * 1024 - 4), static_cast<ssize_t>(cut.size()));
        // The line break in front puts the key at the start of a line of its own, so only its
        // distance of 512 MiB keeps it from being found.
        const std::string late = "\nLATE=yes\n";
        ASSERT_EQ(::pwrite(fd, late.data(), late.size(), 512LL * 1024 * 1024),
                  static_cast<ssize_t>(late.size()));
        // Extends the file to 1 GiB; the added part reads as zero bytes.
        ASSERT_EQ(::ftruncate(fd, 1024LL * 1024 * 1024), 0);
        ::close(fd);
    }
    // Taken after the file is built, so that the difference covers the four conditions below.
    const std::uint64_t before = bytesReadByThisProcess();
    EXPECT_TRUE(holds(file(kValue, "huge", "EARLY", "yes")));
    EXPECT_FALSE(holds(file(kAny, "huge", "CUT"))) << "a line the bound cuts is not read";
    EXPECT_FALSE(holds(file(kAny, "huge", "LATE")));
    // Without a key only the first line is needed, so this condition reads far less than the three
    // before it.
    EXPECT_TRUE(holds(file(kValue, "huge", "", "EARLY=yes")));
    const std::uint64_t read = bytesReadByThisProcess() - before;
    // The bound comes to 3,145,728 bytes for the three key searches plus 131,072 for the first
    // line and for reading the counter itself. Reading the whole file even once would exceed it by
    // far.
    EXPECT_LE(read, 3u * 1024 * 1024 + 128 * 1024) << "three reads of at most 1 MiB, one of a line";
}

// ---- compare="version" on the registry ----

TEST(RegistryVersionCondition, ComparesAsVersionsOnlyWhenAsked) {
    testsupport::ScopedRegistry registry;
    registry.putMachineHive(testsupport::fixtureText("registry/conditions.reg"));
    ScopedTrace trace;
    const std::string product = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor\\Product";
    // The hive's Version is 1.2.10. As a version it is above 1.2.9, since 10 is more than 9; as
    // text, two lines below, it is lower, since 1 sorts before 9.
    EXPECT_TRUE(holds({CCondition::TYPE_REGISTRY, kValue, product, "Version", "1.2.9", kGte, kVersion}));
    EXPECT_TRUE(holds({CCondition::TYPE_REGISTRY, kValue, product, "Build", "9", kGte, kVersion}));
    EXPECT_FALSE(holds({CCondition::TYPE_REGISTRY, kValue, product, "Version", "1.2.9", kGte, kText}));
    // Here the tilde marks the wanted version as the earlier one, so the plain 1.2.10 is greater.
    EXPECT_TRUE(holds({CCondition::TYPE_REGISTRY, kValue, product, "Version", "1.2.10~beta", kGt, kVersion}));
    // Eleven lines for four conditions: three for each of the kGte ones and two for the last,
    // whose operator adds no result line.
    EXPECT_EQ(trace.lines(),
              (std::vector<std::string>{kM + "1.2.10\t", kM + "1.2.9\t", kM + "GTE\tTRUE", kM + "10\t",
                                        kM + "9\t", kM + "GTE\tTRUE", kM + "1.2.10\t", kM + "1.2.9\t",
                                        kM + "GTE\tFALSE", kM + "1.2.10\t", kM + "1.2.10~beta\t"}));
    EXPECT_FALSE(holds({CCondition::TYPE_REGISTRY, kValue, product + "X", "Version", "1", kGte, kVersion}));
}

} // namespace
