// Named mutexes as the single-run guard: held while a handle is open, by this process or another,
// released by a close or by the holder's death, kept in the user's runtime folder.
#include "ScopedEnv.h"

#include "platform/kernel/KernelObject.h"
#include "platform/kernel/LastError.h"
#include "platform/kernel/Mutex.h"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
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

TEST(Mutex, WithoutARuntimeFolderTheLockLiesInThePrivateTemporaryFolder) {
    TempFolder base;
    ScopedEnv tmp("TMPDIR", base.path().string());
    for (const std::optional<std::string>& xdg :
         {std::optional<std::string>(), std::optional<std::string>("relative"),
          std::optional<std::string>("/nonexistent/run")}) {
        ScopedEnv runtime("XDG_RUNTIME_DIR", xdg);
        platform::UniqueHandle first, second;
        EXPECT_EQ(openMutex(first), ERROR_SUCCESS) << xdg.value_or("unset");
        EXPECT_EQ(openMutex(second), ERROR_ALREADY_EXISTS) << xdg.value_or("unset");
        EXPECT_TRUE(
            fs::exists(base.path() / ("fennick-" + std::to_string(::geteuid())) / "Fennick.Test.lock"));
    }
}
