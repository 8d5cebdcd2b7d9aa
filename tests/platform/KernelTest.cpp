// Kernel stand-ins: the private temporary folder, path joining, files and their error codes,
// the language identifier, the version and the 64-bit test.
#include "CaseText.h"
#include "ScopedEnv.h"

#include "platform/base/WideString.h"
#include "platform/kernel/Files.h"
#include "platform/kernel/FormatMessage.h"
#include "platform/kernel/Language.h"
#include "platform/kernel/LastError.h"
#include "platform/kernel/MachineFolder.h"
#include "platform/kernel/Path.h"
#include "platform/kernel/SearchPath.h"
#include "platform/kernel/SystemInfo.h"
#include "platform/kernel/TempPath.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace fs = std::filesystem;
using testsupport::readFileBytes;
using testsupport::ScopedEnv;
using testsupport::TempFolder;
using testsupport::writeFileBytes;

namespace {

// Cuts the buffer to the length the call returns, so the terminator is not part of the string. A
// result of 0 becomes an empty string, which the tests below read as failure, and the last error
// stays as the call left it. The folder has to fit in MAX_PATH, because a larger return value is a
// size needed and not a length.
std::u16string tempPath() {
    WCHAR buffer[MAX_PATH] = {0};
    const DWORD n = GetTempPathW(MAX_PATH, buffer);
    return n == 0 ? std::u16string() : std::u16string(buffer, n);
}

// The expected path is built here independently of the code under test. The name carries the
// effective user id, so user 1000 gets "fennick-1000" below the base folder, and two users sharing
// one TMPDIR do not meet.
fs::path privateFolder(const TempFolder& base) {
    return base.path() / ("fennick-" + std::to_string(::geteuid()));
}

} // namespace

TEST(TempPath, CreatesAPrivateFolderEndingInASlash) {
    TempFolder base;
    // TMPDIR ends in a slash here and has none in the other tests. Both forms must give a path
    // with a single slash between the base and the private folder.
    ScopedEnv tmp("TMPDIR", base.path().string() + "/");
    const std::u16string path = tempPath();
    EXPECT_EQ(platform::toUtf8(path), privateFolder(base).string() + "/");
    struct stat st {};
    // lstat looks at the name itself, so a symbolic link would show up as a link and not with the
    // mode of its target.
    ASSERT_EQ(::lstat(privateFolder(base).c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions, which must be exactly read,
    // write and search for the owner.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(tempPath(), path) << "a second call finds the same folder";
}

TEST(TempPath, FollowsAChangeOfTmpdir) {
    TempFolder first, second;
    ScopedEnv tmp("TMPDIR", first.path().string());
    EXPECT_EQ(platform::toUtf8(tempPath()), privateFolder(first).string() + "/");
    {
        // The override lasts for this block only, and the check after it expects the first folder
        // again. The folder is thus followed in both directions, which a path remembered from the
        // first call would fail.
        ScopedEnv other("TMPDIR", second.path().string());
        EXPECT_EQ(platform::toUtf8(tempPath()), privateFolder(second).string() + "/");
        EXPECT_TRUE(fs::is_directory(privateFolder(second)));
    }
    EXPECT_EQ(platform::toUtf8(tempPath()), privateFolder(first).string() + "/");
    ScopedEnv unset("TMPDIR", std::nullopt);
    EXPECT_NE(platform::toUtf8(tempPath()), privateFolder(first).string() + "/") << "unset is a change too";
}

TEST(TempPath, ReportsTheSizeNeededWhenTheBufferIsTooSmall) {
    TempFolder base;
    ScopedEnv tmp("TMPDIR", base.path().string());
    // The 'x' is a marker: it must still be there after the call, which shows that a buffer too
    // small is left untouched and not filled with a cut path.
    WCHAR small[4] = {u'x', 0, 0, 0};
    const DWORD needed = GetTempPathW(4, small);
    // The count includes the terminator, unlike the length returned on success. For a base of
    // "/tmp/t" and user 1000 the folder has 19 characters, so 21 are needed.
    EXPECT_EQ(needed, privateFolder(base).string().size() + 2); // "/" and the terminator
    EXPECT_EQ(small[0], u'x');
}

TEST(TempPath, RefusesAFolderThatIsNotPrivate) {
    TempFolder base;
    ScopedEnv tmp("TMPDIR", base.path().string());
    const fs::path dir = privateFolder(base);

    // The folder exists before the call, so the call has to judge one it did not make. The mode is
    // set by chmod because the umask has a say in the mode that create_directory gives.
    fs::create_directory(dir);
    ::chmod(dir.c_str(), 0755);
    // Cleared first, so that the code checked below can only come from this call.
    SetLastError(0);
    EXPECT_EQ(tempPath(), u"") << "open to others";
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);

    fs::remove(dir);
    // The link's target is a real folder with mode 0700, so the link itself is the only reason
    // left to refuse it.
    fs::create_directory(base.path() / "elsewhere");
    ::chmod((base.path() / "elsewhere").c_str(), 0700);
    fs::create_directory_symlink(base.path() / "elsewhere", dir);
    EXPECT_EQ(tempPath(), u"") << "a link, even to a private folder";

    // Removing the name takes away the link and not the folder behind it. The call that follows
    // must succeed, so an earlier refusal is not remembered.
    fs::remove(dir);
    EXPECT_NE(tempPath(), u"") << "a fresh folder is made again";
}

TEST(TempPath, SaysWhatIsWrongWithTheFolder) {
    TempFolder base;
    ScopedEnv tmp("TMPDIR", base.path().string());
    const fs::path dir = privateFolder(base);
    std::string folder;
    // An empty text means no problem. This call also creates the folder, which the chmod below
    // depends on.
    EXPECT_EQ(platform::temporaryFolderProblem(folder), "") << "made afresh";
    EXPECT_EQ(folder, dir.string() + "/");
    ::chmod(dir.c_str(), 0720);
    // Mode 0720 adds only write permission for the group, so one stray bit outside the owner's is
    // enough for a refusal.
    EXPECT_EQ(platform::temporaryFolderProblem(folder), "is open to group or others");
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    fs::remove(dir);
    // An ordinary file now holds the name, so the name exists but cannot serve as a folder.
    writeFileBytes(dir, "");
    EXPECT_EQ(platform::temporaryFolderProblem(folder), "is not a folder");
    fs::remove(dir);
    // The link leads to a real folder, so a check that followed it would find nothing wrong with
    // the type. The text must name the link itself.
    fs::create_directory_symlink(base.path(), dir);
    EXPECT_EQ(platform::temporaryFolderProblem(folder), "is a symbolic link");
    // The path is filled in on failure too, so a caller can name the folder along with the
    // problem.
    EXPECT_EQ(folder, dir.string() + "/");
}

struct CombineCase {
    std::u16string dir, file, expected;
};

// Shows the case by what it means in test lists.
void PrintTo(const CombineCase& c, std::ostream* os) {
    testsupport::printCaseText(os, c.dir);
    *os << " + ";
    testsupport::printCaseText(os, c.file);
}

// The cases run under the suite name Cases/PathCombine, so the plain TEST of the same name further
// down forms a suite of its own and needs no parameter.
class PathCombine : public testing::TestWithParam<CombineCase> {};

TEST_P(PathCombine, JoinsByThePlatformRule) {
    WCHAR dest[MAX_PATH] = {0};
    const auto& c = GetParam();
    // Success is reported by returning the destination buffer itself. The assertion stops the case
    // before a buffer from a failed join is compared.
    ASSERT_EQ(PathCombineW(dest, c.dir.c_str(), c.file.c_str()), dest);
    EXPECT_EQ(std::u16string(dest), c.expected);
}

// An absolute second part replaces the folder, so "/tmp/f/" with "/etc/passwd" gives
// "/etc/passwd". Parts "." and ".." are resolved, so "a/../b" ends as "/tmp/f/b". A slash is added
// only where the folder lacks one, a backslash is kept as an ordinary character, and either side
// may be empty.
INSTANTIATE_TEST_SUITE_P(Cases, PathCombine,
                         testing::Values(CombineCase{u"/tmp/f/", u"Fennick.log", u"/tmp/f/Fennick.log"},
                                         CombineCase{u"/tmp/f", u"a.xml", u"/tmp/f/a.xml"},
                                         CombineCase{u"/tmp/f/", u"sub\\setup.sh", u"/tmp/f/sub\\setup.sh"},
                                         CombineCase{u"/tmp/f/", u"/etc/passwd", u"/etc/passwd"},
                                         CombineCase{u"/tmp/f/", u"./x", u"/tmp/f/x"},
                                         CombineCase{u"/tmp/f/", u"a/../b", u"/tmp/f/b"},
                                         CombineCase{u"", u"x", u"x"}, CombineCase{u"/tmp/", u"", u"/tmp/"}));

TEST(PathCombine, FailsWhenTheResultDoesNotFit) {
    // The buffer starts with a character in it, so the check for 0 shows that a failed join
    // empties the result and does not merely leave it alone.
    WCHAR dest[MAX_PATH] = {u'x'};
    const std::u16string longName(MAX_PATH, u'a');
    EXPECT_EQ(PathCombineW(dest, u"/tmp/", longName.c_str()), nullptr);
    EXPECT_EQ(dest[0], 0);
    // This is the longest name that fits: one place goes to the terminator and five to "/tmp/".
    // With a MAX_PATH of 260 that is 254 letters, 259 characters in the result and the terminator
    // in the last place.
    const std::u16string fits(MAX_PATH - 1 - 5, u'a');
    EXPECT_NE(PathCombineW(dest, u"/tmp/", fits.c_str()), nullptr);
}

TEST(Files, ErrorCodesAreThePlatformsOwn) {
    TempFolder base;
    const std::u16string missing = platform::toWide((base.path() / "missing.txt").string());
    // Here the parent folder is missing as well, which has to give a different code from a missing
    // file in a folder that exists.
    const std::u16string noFolder = platform::toWide((base.path() / "nope" / "x.txt").string());

    EXPECT_EQ(CreateFileW(missing.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(CreateFileW(noFolder.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    EXPECT_FALSE(DeleteFileW(missing.c_str()));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    fs::create_directory(base.path() / "folder");
    // Deleting a folder through the file call is refused as access denied, and the folder must
    // still be there afterwards.
    EXPECT_FALSE(DeleteFileW(platform::toWide((base.path() / "folder").string()).c_str()));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_TRUE(fs::is_directory(base.path() / "folder"));
    EXPECT_FALSE(CloseHandle(INVALID_HANDLE_VALUE));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);

    if (::geteuid() != 0) { // root passes every permission check
        ::chmod(base.path().c_str(), 0500);
        // With mode 0500 the folder can be searched but takes no new names, so creating the file
        // fails on permission. The same path gave "file not found" above, where it was only to be
        // opened.
        EXPECT_EQ(CreateFileW(missing.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr),
                  INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
        ::chmod(base.path().c_str(), 0700);
    }
}

TEST(Files, AnOpenFileTellsItsTypeAndItsFileSystemsFreeSpace) {
    TempFolder base;
    const fs::path path = base.path() / "f.bin";
    platform::UniqueHandle file(CreateFileW(platform::toWide(path.string()).c_str(), GENERIC_WRITE, 0,
                                            nullptr, CREATE_ALWAYS, 0, nullptr));
    ASSERT_TRUE(file.valid());
    const auto free = platform::freeBytesOf(file.get());
    ASSERT_TRUE(free.has_value());
    const auto space = fs::space(base.path()).available;
    // Both numbers are unsigned, so the smaller is taken from the larger to keep the difference
    // from wrapping round. The 64 MiB of slack allow for other programs writing to the same file
    // system between the two measurements.
    EXPECT_LT(*free > space ? *free - space : space - *free, 64ull << 20) << "the folder's own free space";
    // The type is the file's as it was opened, whatever the path names later.
    fs::remove(path);
    // A folder now stands under the old name while the handle is still open. A type looked up by
    // path would describe that folder, so only the open file itself can give the expected answer.
    fs::create_directory(path);
    EXPECT_EQ(GetFileType(file.get()), FILE_TYPE_DISK);
    platform::UniqueHandle device(
        CreateFileW(u"/dev/null", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(device.valid());
    EXPECT_EQ(GetFileType(device.get()), FILE_TYPE_CHAR);
}

TEST(Files, WriteReadAppendAndDelete) {
    TempFolder base;
    const std::u16string name = platform::toWide((base.path() / "f.bin").string());
    for (int round = 0; round < 2; ++round) {
        // The first round creates the file and the second opens it again, as the handle closes at
        // the end of each round. Appending both times gives "abab"; a truncating open would leave
        // "ab".
        platform::UniqueHandle h(CreateFileW(name.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr,
                                             OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(h.valid());
        DWORD written = 0;
        ASSERT_TRUE(WriteFile(h.get(), "ab", 2, &written, nullptr));
        EXPECT_EQ(written, 2u);
    }
    platform::UniqueHandle r(CreateFileW(name.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    char buf[8] = {};
    DWORD read = 0;
    // Eight bytes are asked for and four are there. Reaching the end of the file is a success with
    // a smaller count, so callers must go by the count and not by the size of their buffer.
    ASSERT_TRUE(ReadFile(r.get(), buf, sizeof buf, &read, nullptr));
    EXPECT_EQ(std::string(buf, read), "abab");
    // The reading handle is closed before the delete, so the test does not depend on how deleting
    // an open file behaves.
    r.reset();
    EXPECT_TRUE(DeleteFileW(name.c_str()));
    EXPECT_FALSE(fs::exists(base.path() / "f.bin"));
}

TEST(Files, MoveReplacesANameInOneStepOnlyWhenAskedTo) {
    TempFolder base;
    auto wide = [&](const char* name) { return platform::toWide((base.path() / name).string()); };
    writeFileBytes(base.path() / "new", "new");
    writeFileBytes(base.path() / "old", "old");
    writeFileBytes(base.path() / "target", "target");
    fs::create_symlink(base.path() / "target", base.path() / "link");

    // Writing through does not by itself permit replacing. Without the replace flag the move fails
    // and the file already under the name keeps its content.
    EXPECT_FALSE(MoveFileExW(wide("new").c_str(), wide("old").c_str(), MOVEFILE_WRITE_THROUGH));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(readFileBytes(base.path() / "old"), "old");

    EXPECT_TRUE(MoveFileExW(wide("new").c_str(), wide("old").c_str(),
                            MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
    EXPECT_EQ(readFileBytes(base.path() / "old"), "new");
    EXPECT_FALSE(fs::exists(base.path() / "new"));

    // A link in the way is replaced itself; what it points to stays.
    EXPECT_TRUE(MoveFileExW(wide("old").c_str(), wide("link").c_str(), MOVEFILE_REPLACE_EXISTING));
    // symlink_status does not follow links, so a regular file here proves that the link itself was
    // replaced.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(base.path() / "link")));
    EXPECT_EQ(readFileBytes(base.path() / "target"), "target");

    EXPECT_FALSE(MoveFileExW(wide("gone").c_str(), wide("other").c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    // The source exists this time and the folder of the destination does not, which gives the path
    // code. The missing source above gives the file code.
    EXPECT_FALSE(MoveFileExW(wide("link").c_str(), wide("no-folder/x").c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

TEST(FormatMessage, HasTextsInTheUsersLanguage) {
    WCHAR buffer[1024] = {0};
    ScopedEnv lang("LC_ALL", "de_AT.UTF-8");
    // A language of 0 means the user's own, here German by way of LC_ALL. The next call passes
    // 0x0409 and gets English under the same locale, so an explicit language wins.
    ASSERT_GT(FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                             ERROR_ACCESS_DENIED, 0, buffer, 1024, nullptr),
              0u);
    EXPECT_EQ(std::u16string(buffer), u"Zugriff verweigert\r\n");
    ASSERT_GT(FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_FILE_NOT_FOUND, 0x0409, buffer, 1024,
                             nullptr),
              0u);
    EXPECT_EQ(std::u16string(buffer), u"The system cannot find the file specified.\r\n");
    // A code without a text returns 0 characters and leaves its own error, so callers have to be
    // ready to do without a message.
    EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 0xDEAD, 0, buffer, 1024, nullptr), 0u);
    EXPECT_EQ(GetLastError(), ERROR_MR_MID_NOT_FOUND);
}

struct LocaleCase {
    const char* locale;
    LANGID id;
};

// Shows the case by what it means in test lists.
void PrintTo(const LocaleCase& c, std::ostream* os) {
    *os << c.locale;
}

class UserLanguage : public testing::TestWithParam<LocaleCase> {};

TEST_P(UserLanguage, ComesFromTheLocale) {
    ScopedEnv all("LC_ALL", GetParam().locale);
    EXPECT_EQ(GetUserDefaultLangID(), GetParam().id) << GetParam().locale;
}

// An identifier holds the language in its low ten bits and the region above them: 0x0C07 is region
// 3 of language 7. A region without an entry falls back to the language's first one, so de_BE
// gives 0x0407, and an unknown language gives 0x0409. Suffixes such as ".UTF-8" and "@euro" do not
// change the result.
INSTANTIATE_TEST_SUITE_P(
    Cases, UserLanguage,
    testing::Values(LocaleCase{"de_DE.UTF-8", 0x0407}, LocaleCase{"de_CH.UTF-8", 0x0807},
                    LocaleCase{"de_AT", 0x0C07}, LocaleCase{"de_LU", 0x1007}, LocaleCase{"de_LI", 0x1407},
                    LocaleCase{"de_BE.UTF-8", 0x0407}, LocaleCase{"en_US.UTF-8", 0x0409},
                    LocaleCase{"en_GB.UTF-8@euro", 0x0809}, LocaleCase{"en_AU", 0x0C09},
                    LocaleCase{"en_CA", 0x1009}, LocaleCase{"en_NZ", 0x1409}, LocaleCase{"en_IE", 0x1809},
                    LocaleCase{"en_ZA", 0x1C09}, LocaleCase{"en_IN", 0x4009}, LocaleCase{"en_SG", 0x4809},
                    LocaleCase{"en_NG", 0x0409}, LocaleCase{"fr_FR.UTF-8", 0x040C},
                    LocaleCase{"fi_FI", 0x040B}, LocaleCase{"is_IS", 0x040F}, LocaleCase{"C", 0x0409},
                    LocaleCase{"POSIX", 0x0409}, LocaleCase{"C.UTF-8", 0x0409}, LocaleCase{"xx_YY", 0x0409}));

TEST(UserLanguage, TakesLcAllThenLcMessagesThenLang) {
    // LC_ALL has to be absent, since it would otherwise decide the result before the other two
    // variables are looked at.
    ScopedEnv all("LC_ALL", std::nullopt);
    ScopedEnv messages("LC_MESSAGES", "de_AT.UTF-8");
    ScopedEnv lang("LANG", "en_GB.UTF-8");
    EXPECT_EQ(GetUserDefaultLangID(), 0x0C07);
    // This is a second override of the same variable. Locals are destroyed in reverse order, so it
    // ends before the one that set de_AT.
    ScopedEnv noMessages("LC_MESSAGES", std::nullopt);
    EXPECT_EQ(GetUserDefaultLangID(), 0x0809);
}

TEST(SystemInfo, ReportsVersion62AndThe64BitHost) {
    OSVERSIONINFOW info{};
    // The caller states the size of the structure before the call, as the Windows interface
    // requires.
    info.dwOSVersionInfoSize = sizeof info;
    ASSERT_TRUE(GetVersionExW(&info));
    EXPECT_EQ(info.dwMajorVersion, 6u);
    EXPECT_EQ(info.dwMinorVersion, 2u);

    // The mixed case is deliberate input: the module has to be found whatever the case of its
    // name.
    HMODULE kernel = LoadLibraryW(u"kernel32.DLL");
    ASSERT_NE(kernel, nullptr);
    // GetProcAddress returns an untyped function pointer, so the cast must match the function's
    // real parameters and result. The pointer is still called after FreeLibrary below and
    // therefore has to outlast the module handle.
    auto isWow64 = reinterpret_cast<BOOL (*)(HANDLE, BOOL*)>(GetProcAddress(kernel, "IsWow64Process"));
    ASSERT_NE(isWow64, nullptr);
    EXPECT_EQ(GetProcAddress(kernel, "NoSuchFunction"), nullptr);
    FreeLibrary(kernel);

    BOOL wow64 = FALSE;
    // The override is shared by the whole process. It is set to each answer in turn and then to
    // nullopt, which hands the question back to real detection and keeps a forced answer from
    // reaching later tests.
    platform::testing::setHostIs64Bit(true);
    ASSERT_TRUE(isWow64(GetCurrentProcess(), &wow64));
    EXPECT_TRUE(wow64);
    platform::testing::setHostIs64Bit(false);
    ASSERT_TRUE(isWow64(GetCurrentProcess(), &wow64));
    EXPECT_FALSE(wow64);
    platform::testing::setHostIs64Bit(std::nullopt);
    ASSERT_TRUE(isWow64(GetCurrentProcess(), &wow64));
    // Without an override the answer must agree with the build: pointers of 8 bytes mean that the
    // host is 64-bit.
    EXPECT_EQ(wow64 == TRUE, sizeof(void*) == 8);
    EXPECT_EQ(LoadLibraryW(u"NoSuch.dll"), nullptr);
}

TEST(MachineFolder, IsNamedByTheEnvironmentElseTheSystemFolder) {
    {
        // The settings follow one another within one process, so the variable has to be read at
        // each call. A folder kept from this first one would fail the checks below.
        ScopedEnv named("FENNICK_MACHINE_DIR", "/srv/fennick-machine");
        EXPECT_EQ(platform::machineFolder(), "/srv/fennick-machine");
    }
    {
        ScopedEnv empty("FENNICK_MACHINE_DIR", "");
        EXPECT_EQ(platform::machineFolder(), "/var/lib/fennick");
    }
    ScopedEnv unset("FENNICK_MACHINE_DIR", std::nullopt);
    EXPECT_EQ(platform::machineFolder(), "/var/lib/fennick");
}

std::u16string wide(const fs::path& path) {
    return platform::toWide(path.string());
}

// Returns the raw handle, INVALID_HANDLE_VALUE on failure. The caller owns it and usually passes
// it on to writeAndClose.
HANDLE createAlways(const fs::path& path) {
    return CreateFileW(wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0,
                       nullptr);
}

// Opens the file that is there or makes a new one. It never takes the name afresh as createAlways
// does, so it has to refuse a name that leads to someone else's file.
HANDLE openToAppend(const fs::path& path) {
    return CreateFileW(wide(path).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, 0,
                       nullptr);
}

// Takes over the handle and closes it. The checks do not abort, so the close is tried even when
// the write has failed. The close is checked too, because an error in a gathered write may show
// only then.
void writeAndClose(HANDLE file, const std::string& bytes) {
    EXPECT_TRUE(WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), nullptr, nullptr));
    EXPECT_TRUE(CloseHandle(file));
}

// A planted link or second name never leads a write elsewhere: CREATE_ALWAYS takes the name
// afresh, a write in place refuses the file, and only files this process made count as its own.
TEST(Files, WritesNeverGoThroughALinkAndCreatedFilesAreKnown) {
    TempFolder base;
    const fs::path victim = base.path() / "victim.txt";
    writeFileBytes(victim, "the user's own\n");

    fs::create_symlink(victim, base.path() / "good.xml");
    HANDLE fresh = createAlways(base.path() / "good.xml");
    ASSERT_NE(fresh, INVALID_HANDLE_VALUE);
    writeAndClose(fresh, "<downloaded/>");
    EXPECT_FALSE(fs::is_symlink(base.path() / "good.xml"));
    EXPECT_EQ(readFileBytes(base.path() / "good.xml"), "<downloaded/>");
    EXPECT_TRUE(platform::createdByThisProcess(wide(base.path() / "good.xml")));

    // A hard link is the same file under a second name. Truncating it in place would empty the
    // victim as well, so the name must get a new file.
    fs::create_hard_link(victim, base.path() / "second.bin");
    writeAndClose(createAlways(base.path() / "second.bin"), "new");
    EXPECT_EQ(readFileBytes(base.path() / "second.bin"), "new");

    fs::create_symlink(victim, base.path() / "trace.log");
    EXPECT_EQ(openToAppend(base.path() / "trace.log"), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_BAD_PATHNAME);
    // Nothing exists behind this link, so an open that followed it would create the target. The
    // check below looks for that target and not only for the failed open.
    fs::create_symlink(base.path() / "nothing-yet", base.path() / "dangling.log");
    EXPECT_EQ(openToAppend(base.path() / "dangling.log"), INVALID_HANDLE_VALUE)
        << "no file made through a link";
    EXPECT_FALSE(fs::exists(base.path() / "nothing-yet"));
    fs::create_hard_link(victim, base.path() / "linked.log");
    // A second name is refused with another code than a symbolic link: access denied here, a bad
    // path name above.
    EXPECT_EQ(openToAppend(base.path() / "linked.log"), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(CreateFileW(wide(base.path() / "trace.log").c_str(), GENERIC_READ | GENERIC_EXECUTE,
                          FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE)
        << "nor is a file held for execution through a link";
    // One look at the end covers the symbolic links and the hard links alike, since each way of
    // writing through them would have changed this text.
    EXPECT_EQ(readFileBytes(victim), "the user's own\n");

    HANDLE appended = openToAppend(base.path() / "own.log");
    ASSERT_NE(appended, INVALID_HANDLE_VALUE);
    writeAndClose(appended, "line\r\n");
    EXPECT_FALSE(platform::createdByThisProcess(wide(base.path() / "own.log")))
        << "appended, not made afresh";
    EXPECT_FALSE(platform::createdByThisProcess(wide(victim))) << "made by someone else";
    // The name is one this process created, but the rename puts another file there. Knowing the
    // name alone would give the wrong answer.
    writeFileBytes(base.path() / "other.xml", "replaced");
    fs::rename(base.path() / "other.xml", base.path() / "good.xml");
    EXPECT_FALSE(platform::createdByThisProcess(wide(base.path() / "good.xml"))) << "no longer the file made";
}

// Downloads ahead land in a folder of their own and move into place at their turn: still files
// this process made, under the new name only.
TEST(Files, FoldersAreMadePrivateAndMovedFilesStayTheProcesssOwn) {
    TempFolder base;
    const fs::path folder = base.path() / "ahead";
    ASSERT_TRUE(CreateDirectoryW(wide(folder).c_str(), nullptr));
    // Compared for equality, so a single permission for group or others fails the check.
    EXPECT_EQ(fs::status(folder).permissions(), fs::perms::owner_all);
    EXPECT_FALSE(CreateDirectoryW(wide(folder).c_str(), nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);

    writeAndClose(createAlways(folder / "setup.sh"), "fetched ahead");
    // A file of the same name is already in place, so the move has to replace it and also carry
    // over the record of who made it.
    writeFileBytes(base.path() / "setup.sh", "an older file of the name");
    ASSERT_TRUE(MoveFileExW(wide(folder / "setup.sh").c_str(), wide(base.path() / "setup.sh").c_str(),
                            MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(readFileBytes(base.path() / "setup.sh"), "fetched ahead");
    EXPECT_TRUE(platform::createdByThisProcess(wide(base.path() / "setup.sh")));
    EXPECT_FALSE(platform::createdByThisProcess(wide(folder / "setup.sh")));

    writeAndClose(createAlways(folder / "kept.txt"), "new");
    writeFileBytes(base.path() / "kept.txt", "there first");
    // No flags are given, so the file that was there first wins and the source stays in its
    // folder, where the steps below still need it.
    EXPECT_FALSE(MoveFileExW(wide(folder / "kept.txt").c_str(), wide(base.path() / "kept.txt").c_str(), 0));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_FALSE(
        MoveFileExW(wide(folder / "kept.txt").c_str(), wide(base.path()).c_str(), MOVEFILE_REPLACE_EXISTING))
        << "a folder is never replaced";
    EXPECT_FALSE(MoveFileExW(wide(folder / "missing").c_str(), wide(base.path() / "x").c_str(), 0));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

    // The folder still holds kept.txt, because both attempts to move it failed. Once that is
    // deleted the folder is empty and can go.
    EXPECT_FALSE(RemoveDirectoryW(wide(folder).c_str())) << "not empty";
    ASSERT_TRUE(DeleteFileW(wide(folder / "kept.txt").c_str()));
    EXPECT_TRUE(RemoveDirectoryW(wide(folder).c_str()));
    EXPECT_FALSE(fs::exists(folder));
}

TEST(Files, GatheredWritesReachTheFileAndLoseNoError) {
    TempFolder base;
    const fs::path path = base.path() / "big.bin";
    const std::u16string name = platform::toWide(path.string());
    std::string expected;
    {
        platform::UniqueHandle h(CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                             CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(h.valid());
        // The 300 blocks make 1,228,800 bytes. The letter changes with each block, so a block
        // lost, doubled or out of order shows in the comparison.
        for (int i = 0; i < 300; ++i) {
            const std::string block(4096, static_cast<char>('a' + i % 26));
            expected += block;
            ASSERT_TRUE(WriteFile(h.get(), block.data(), 4096, nullptr, nullptr));
        }
        ASSERT_TRUE(FlushFileBuffers(h.get()));
        // The size is taken while the handle is still open, so the flush alone must have brought
        // the data to the file.
        EXPECT_EQ(fs::file_size(path), expected.size()) << "the flush writes what was gathered";
        // Written after the flush, so these four bytes may still be waiting when the handle goes
        // out of scope, and the close has to deliver them.
        ASSERT_TRUE(WriteFile(h.get(), "tail", 4, nullptr, nullptr));
        expected += "tail";
    }
    EXPECT_EQ(testsupport::readFileBytes(path), expected) << "closing writes the rest";

    // A device that takes nothing: the error shows at the latest on the flush and on the close.
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    HANDLE full = CreateFileW(u"/dev/full", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(full, INVALID_HANDLE_VALUE);
    // The result is left unchecked because the write may either be gathered and succeed or fail at
    // once. The flush must report the error in both cases.
    WriteFile(full, "x", 1, nullptr, nullptr);
    EXPECT_FALSE(FlushFileBuffers(full));
    EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
    // The flush has already reported its error, so a new write gives the close one of its own to
    // report.
    WriteFile(full, "y", 1, nullptr, nullptr);
    EXPECT_FALSE(CloseHandle(full));
    EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
    HANDLE big = CreateFileW(u"/dev/full", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    const std::string large(512 * 1024, 'z');
    EXPECT_FALSE(WriteFile(big, large.data(), static_cast<DWORD>(large.size()), nullptr, nullptr))
        << "a write too large to gather fails at once";
    CloseHandle(big);
}

TEST(Files, AnAppendingHandleHandsEachWriteOverAtOnce) {
    TempFolder base;
    const fs::path path = base.path() / "trace.log";
    const std::u16string name = platform::toWide(path.string());
    // Sharing for writing is allowed here because a second handle opens the same file for
    // appending further down while this one stays open.
    platform::UniqueHandle ours(CreateFileW(name.c_str(), FILE_APPEND_DATA,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                            FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(ours.valid());
    ASSERT_TRUE(WriteFile(ours.get(), "one\n", 4, nullptr, nullptr));
    EXPECT_EQ(testsupport::readFileBytes(path), "one\n") << "readable before the handle closes";
    {
        // Another writer between two of ours: nothing of either is overwritten.
        platform::UniqueHandle theirs(CreateFileW(name.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr,
                                                  OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(WriteFile(theirs.get(), "two\n", 4, nullptr, nullptr));
    }
    // This handle has written four bytes, but the file is eight long by now. The text must start
    // at byte 8, the present end; writing at the handle's own old position would destroy "two".
    ASSERT_TRUE(WriteFile(ours.get(), "three\n", 6, nullptr, nullptr));
    EXPECT_EQ(testsupport::readFileBytes(path), "one\ntwo\nthree\n");
}

namespace {

// Dirty and in-flight pages of a file's first bytes, from the kernel's page cache (cachestat,
// Linux 6.5 and later, the same number on every architecture); nothing when the kernel cannot tell.
std::optional<unsigned long long> unwrittenPages(int fd, unsigned long long length) {
    constexpr long kCachestat = 451;
    struct {
        // The kernel reads and fills these structures by position, so the order and the 64-bit
        // width of the fields must stay as they are.
        unsigned long long off, len;
    } range{0, length};
    struct {
        unsigned long long cache, dirty, writeback, evicted, recentlyEvicted;
    } stat{};
    // Pages on their way to the disk are not there yet, so they count together with the dirty
    // ones. A failing call, as on an older kernel, gives no number, which is different from 0
    // pages left.
    if (::syscall(kCachestat, fd, &range, &stat, 0) == 0)
        return stat.dirty + stat.writeback;
    return std::nullopt;
}

} // namespace

TEST(Files, AFileWrittenFrontToBackIsWrittenBackWhileItIsWritten) {
    TempFolder base;
    const fs::path path = base.path() / "body.bin";
    const std::u16string name = platform::toWide(path.string());
    constexpr std::size_t kMiB = 1024 * 1024;
    std::string expected;
    platform::UniqueHandle h(CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    ASSERT_TRUE(h.valid());
    // Blocks as the download engine writes them, 65 MiB and a few bytes.
    for (std::size_t i = 0; expected.size() < 65 * kMiB + 5; ++i) {
        // The sizes run 4096, 4095, 4094 and start over, so the writes drift away from page
        // boundaries and the ranges cannot count on whole pages.
        const std::string block(4096 - (i % 3), static_cast<char>('a' + i % 26));
        expected += block;
        ASSERT_TRUE(WriteFile(h.get(), block.data(), static_cast<DWORD>(block.size()), nullptr, nullptr));
    }
    const int fd = platform::fileDescriptor(h.get());
    // Measured before the flush, which would write everything and prove nothing. Only the first 32
    // of the 65 MiB are looked at, as the newest ranges may still be under way.
    const auto left = unwrittenPages(fd, 32 * kMiB);
    // Where the kernel cannot tell, only this check falls away; the comparison of the content
    // still runs.
    if (left) {
        EXPECT_EQ(*left, 0u) << "the ranges before the last few are on disk before any flush";
    }
    ASSERT_TRUE(FlushFileBuffers(h.get()));
    h.reset();
    EXPECT_EQ(testsupport::readFileBytes(path), expected);
}

TEST(SearchPath, FindsABareNameOnPathAndANameWithAFolderAsItStands) {
    TempFolder base;
    fs::create_directory(base.path() / "bin");
    testsupport::writeFileBytes(base.path() / "bin" / "tool", "#!/bin/sh\n");
    // The search has to get past a folder that does not exist and an empty entry before it reaches
    // the one that holds the tool.
    ScopedEnv path("PATH", "/nonexistent::" + (base.path() / "bin").string());
    WCHAR buffer[MAX_PATH] = {0};
    LPWSTR part = nullptr;
    const DWORD n = SearchPathW(nullptr, u"tool", nullptr, MAX_PATH, buffer, &part);
    EXPECT_EQ(platform::toUtf8(std::u16string(buffer, n)), (base.path() / "bin" / "tool").string());
    // The part pointer leads to the file name within the full path in the buffer, so it is valid
    // only as long as the buffer is left alone.
    EXPECT_EQ(std::u16string(part), u"tool");
    const std::u16string withFolder = platform::toWide((base.path() / "bin" / "tool").string());
    // The name already has a folder and is taken as it stands. The pointer to the file name is
    // optional and may be null.
    EXPECT_GT(SearchPathW(nullptr, withFolder.c_str(), nullptr, MAX_PATH, buffer, nullptr), 0u);
    EXPECT_EQ(SearchPathW(nullptr, u"missing-tool", nullptr, MAX_PATH, buffer, nullptr), 0u);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(SearchPathW(nullptr, u"bin", nullptr, MAX_PATH, buffer, nullptr), 0u) << "a folder is no file";
}
