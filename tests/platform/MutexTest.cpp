// Named mutexes as the single-run guard: held while a handle is open, by this process or another,
// released by a close or by the holder's death, kept in the user's runtime folder when it is private
// to the user, else in a private folder beside the temporary folder; never made on what stands in its way.
#include "ScopedEnv.h"

#include "platform/kernel/Descriptor.h"
#include "platform/kernel/KernelObject.h"
#include "platform/kernel/LastError.h"
#include "platform/kernel/Mutex.h"

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using testsupport::ScopedEnv;
using testsupport::TempFolder;

namespace {

constexpr const char16_t* kName = u"Local\\Fennick.Test";

// Opens the mutex; the last error it left.
DWORD openMutex(platform::UniqueHandle& handle) {
    SetLastError(12345);
    handle.reset(CreateMutexW(nullptr, FALSE, kName));
    return GetLastError();
}

} // namespace

TEST(Mutex, OneHandleHoldsTheNameUntilItIsClosed) {
    TempFolder runtime;
    ScopedEnv xdg("XDG_RUNTIME_DIR", runtime.path().string());
    platform::UniqueHandle first, second, third;
    EXPECT_EQ(openMutex(first), ERROR_SUCCESS);
    ASSERT_TRUE(first.valid());
    EXPECT_TRUE(fs::exists(runtime.path() / "Fennick.Test.lock")) << "without its namespace";
    EXPECT_EQ(openMutex(second), ERROR_ALREADY_EXISTS);
    EXPECT_TRUE(second.valid());
    second.reset();
    EXPECT_EQ(openMutex(second), ERROR_ALREADY_EXISTS) << "a handle that did not hold it lets go of nothing";
    first.reset();
    EXPECT_EQ(openMutex(third), ERROR_SUCCESS) << "closed, the name is free again";
}

TEST(Mutex, AHolderThatIsKilledLetsGo) {
    TempFolder runtime;
    ScopedEnv xdg("XDG_RUNTIME_DIR", runtime.path().string());
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        platform::UniqueHandle held(CreateMutexW(nullptr, FALSE, kName));
        const char byte = GetLastError() == ERROR_SUCCESS ? '1' : '0';
        (void)!::write(ready[1], &byte, 1);
        ::pause();
        ::_exit(0);
    }
    ::close(ready[1]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    EXPECT_EQ(byte, '1');

    platform::UniqueHandle mine;
    EXPECT_EQ(openMutex(mine), ERROR_ALREADY_EXISTS) << "another process holds it";
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_EQ(openMutex(mine), ERROR_SUCCESS) << "the lock file is left, the lock is not";
}

namespace {

// A holder of a lock file that is not this process's mutex: the stand-in for another user's run
// that made the lock first in a folder open to it.
class ForeignHolder {
public:
    explicit ForeignHolder(const fs::path& file)
        : m_fd(::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666)),
          m_held(m_fd.valid() && ::flock(m_fd.get(), LOCK_EX | LOCK_NB) == 0) {}
    bool held() const { return m_held; }

private:
    platform::Descriptor m_fd;
    bool m_held;
};

enum class Runtime { Unset, Relative, Missing, OpenToOthers, Link, OtherOwner };

struct FallbackCase {
    const char* name;
    Runtime runtime;

    friend void PrintTo(const FallbackCase& c, std::ostream* os) { *os << c.name; }
};

class MutexFallback : public testing::TestWithParam<FallbackCase> {};

} // namespace

// Without a runtime folder of the user's own, the lock lies in a private folder beside the
// temporary folder: out of reach of what is downloaded into the temporary folder, and of a lock
// that anybody else made first in a runtime folder open to them.
TEST_P(MutexFallback, TheLockLiesInAPrivateFolderBesideTheTemporaryFolder) {
    TempFolder base;
    ScopedEnv tmp("TMPDIR", base.path().string());
    const fs::path runtime = base.path() / "runtime";
    std::unique_ptr<ForeignHolder> foreign;
    std::optional<std::string> xdg = runtime.string();
    switch (GetParam().runtime) {
    case Runtime::Unset:
        xdg.reset();
        break;
    case Runtime::Relative:
        xdg = "relative";
        break;
    case Runtime::Missing:
        break;
    case Runtime::OpenToOthers:
        fs::create_directory(runtime);
        fs::permissions(runtime, fs::perms::all);
        foreign = std::make_unique<ForeignHolder>(runtime / "Fennick.Test.lock");
        ASSERT_TRUE(foreign->held());
        break;
    case Runtime::Link:
        fs::create_directory(base.path() / "real");
        fs::permissions(base.path() / "real", fs::perms::owner_all, fs::perm_options::replace);
        fs::create_directory_symlink(base.path() / "real", runtime);
        foreign = std::make_unique<ForeignHolder>(runtime / "Fennick.Test.lock");
        ASSERT_TRUE(foreign->held());
        break;
    case Runtime::OtherOwner:
        xdg = "/";
        break;
    }
    ScopedEnv runtimeEnv("XDG_RUNTIME_DIR", xdg);

    platform::UniqueHandle first, second;
    EXPECT_EQ(openMutex(first), ERROR_SUCCESS) << "a lock held in a refused runtime folder holds nothing";
    const fs::path folder = base.path() / ("fennick-" + std::to_string(::geteuid()) + "-run");
    EXPECT_TRUE(fs::is_regular_file(folder / "Fennick.Test.lock"));
    struct stat st {};
    ASSERT_EQ(::lstat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);

    // A download takes the place of whatever has its name in the temporary folder.
    const fs::path temporary = base.path() / ("fennick-" + std::to_string(::geteuid()));
    fs::create_directories(temporary);
    fs::remove(temporary / "Fennick.Test.lock");
    testsupport::writeFileBytes(temporary / "Fennick.Test.lock", "downloaded\n");
    EXPECT_EQ(openMutex(second), ERROR_ALREADY_EXISTS) << "a file in the temporary folder is not the lock";
}

INSTANTIATE_TEST_SUITE_P(Runtimes, MutexFallback,
                         testing::Values(FallbackCase{"Unset", Runtime::Unset},
                                         FallbackCase{"Relative", Runtime::Relative},
                                         FallbackCase{"Missing", Runtime::Missing},
                                         FallbackCase{"OpenToOthers", Runtime::OpenToOthers},
                                         FallbackCase{"Link", Runtime::Link},
                                         FallbackCase{"OtherOwner", Runtime::OtherOwner}),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

enum class Plant {
    DanglingLink,
    LinkToAFile,
    Folder,
    Fifo,
    FolderIsALink,
    FolderOpenToOthers,
    FolderIsAFile
};

struct PlantCase {
    const char* name;
    Plant plant;
    const char* problem; // as mutexProblem words it

    friend void PrintTo(const PlantCase& c, std::ostream* os) { *os << c.name; }
};

class MutexRefusal : public testing::TestWithParam<PlantCase> {};

} // namespace

// Whatever stands at the lock's place, or its folder's, the handle is refused with the reason:
// a lock not made is never taken for a lock held.
TEST_P(MutexRefusal, SomethingElseAtTheLocksPlaceIsRefusedWithItsReason) {
    const PlantCase& c = GetParam();
    TempFolder base;
    ScopedEnv tmp("TMPDIR", base.path().string());
    const fs::path runtime = base.path() / "runtime";
    fs::create_directory(runtime);
    fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
    const fs::path ownFolder = base.path() / ("fennick-" + std::to_string(::geteuid()) + "-run");
    const fs::path target = base.path() / "target";
    testsupport::writeFileBytes(target, "untouched\n");
    std::optional<std::string> xdg = runtime.string();
    fs::path lock = runtime / "Fennick.Test.lock";
    switch (c.plant) {
    case Plant::DanglingLink:
        fs::create_symlink(base.path() / "nowhere", lock);
        break;
    case Plant::LinkToAFile:
        fs::create_symlink(target, lock);
        break;
    case Plant::Folder:
        fs::create_directory(lock);
        break;
    case Plant::Fifo:
        ASSERT_EQ(::mkfifo(lock.c_str(), 0600), 0);
        break;
    case Plant::FolderIsALink:
        fs::create_directory_symlink(runtime, ownFolder);
        break;
    case Plant::FolderOpenToOthers:
        fs::create_directory(ownFolder);
        fs::permissions(ownFolder, fs::perms::all);
        break;
    case Plant::FolderIsAFile:
        testsupport::writeFileBytes(ownFolder, "");
        break;
    }
    if (c.plant >= Plant::FolderIsALink) {
        xdg.reset();
        lock = ownFolder / "Fennick.Test.lock";
    }
    ScopedEnv runtimeEnv("XDG_RUNTIME_DIR", xdg);

    platform::UniqueHandle handle;
    const DWORD error = openMutex(handle);
    EXPECT_FALSE(handle.valid());
    EXPECT_NE(error, ERROR_SUCCESS);
    EXPECT_NE(error, ERROR_ALREADY_EXISTS);
    std::string path;
    EXPECT_EQ(platform::mutexProblem(kName, path), c.problem);
    EXPECT_EQ(path, lock.string());
    EXPECT_EQ(testsupport::readFileBytes(target), "untouched\n") << "nothing written through a link";
    if (c.plant == Plant::FolderIsALink) {
        EXPECT_TRUE(fs::is_empty(runtime)) << "no lock made through the link";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Plants, MutexRefusal,
    testing::Values(PlantCase{"DanglingLink", Plant::DanglingLink, "it is a symbolic link"},
                    PlantCase{"LinkToAFile", Plant::LinkToAFile, "it is a symbolic link"},
                    PlantCase{"Folder", Plant::Folder, "it is a folder"},
                    PlantCase{"Fifo", Plant::Fifo, "it is not a plain file"},
                    PlantCase{"FolderIsALink", Plant::FolderIsALink, "its folder is a symbolic link"},
                    PlantCase{"FolderOpenToOthers", Plant::FolderOpenToOthers,
                              "its folder is open to group or others"},
                    PlantCase{"FolderIsAFile", Plant::FolderIsAFile, "its folder is not a folder"}),
    [](const auto& info) { return std::string(info.param.name); });
