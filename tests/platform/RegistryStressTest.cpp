// The hive under load: two processes writing at once lose nothing, and a writer killed at any
// moment leaves a hive that reads, with either its old or its new content.
#include "ScopedRegistry.h"

#include "platform/base/TextFormat.h"
#include "platform/registry/HiveDocument.h"
#include "platform/registry/Registry.h"

#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using testsupport::readFileBytes;
using testsupport::ScopedRegistry;

namespace {

// Runs work in a child process and returns its id; the child's exit code is work's result.
template <class Work> pid_t inChild(Work work) {
    // The child works on a copy of this process's memory. It leaves through _exit, so it neither
    // returns into the test nor runs the destructors of objects copied from the parent, such as
    // the ScopedRegistry, whose files the parent still needs.
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(work());
    return pid;
}

// Waits for the child to end and reaps it. A normal end gives its exit code, a signal gives 128
// plus the signal's number, so SIGKILL (9) gives 137. A failed wait gives -1, which matches
// neither.
int exitCodeOf(pid_t pid) {
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

constexpr std::size_t kPayloadSize = 64 * 1024;

// One write holds a whole version: its number in the first four bytes, then a filling that
// depends on it, so that a torn file cannot pass for a version.
std::vector<BYTE> payloadOf(DWORD version) {
    // Version 258 gives bytes filled with 7 (258 % 251), with 2, 1, 0, 0 in front. Neighbouring
    // versions always differ in their filling, so a mix of two of them is noticed.
    std::vector<BYTE> data(kPayloadSize, static_cast<BYTE>(version % 251));
    for (int i = 0; i < 4; ++i)
        data[static_cast<std::size_t>(i)] = static_cast<BYTE>(version >> (8 * i));
    return data;
}

// Passes the number's four bytes as they lie in memory, so the size must stay 4.
LONG setDword(HKEY key, const std::u16string& name, DWORD value) {
    return RegSetValueExW(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4);
}

// Writes to the root key itself, where versionInFile looks for the value. The whole payload goes
// in one call, which is what makes old or new the only acceptable outcomes.
LONG writeVersion(DWORD version) {
    const auto data = payloadOf(version);
    return RegSetValueExW(HKEY_LOCAL_MACHINE, u"Payload", 0, REG_BINARY, data.data(),
                          static_cast<DWORD>(data.size()));
}

// The version the hive file holds; fails the test when the file does not read or is torn.
DWORD versionInFile(const ScopedRegistry& registry) {
    // A fresh tree is filled from the file's bytes, so what the registry calls remember in this
    // process plays no part.
    platform::HiveKey root(u"HKEY_LOCAL_MACHINE");
    const auto error = platform::readHiveText(readFileBytes(registry.machineHive()), root);
    EXPECT_FALSE(error) << (error ? error->reason : "");
    const auto value = root.value(u"Payload");
    // The size is checked before the first four bytes are read, since a shorter value would not
    // have them.
    if (!value || value->data.size() != kPayloadSize) {
        ADD_FAILURE() << "no whole payload";
        // The stress loop accepts only its current version or the next, both at least 1, so 0 also
        // stops it there.
        return 0;
    }
    const DWORD version =
        value->data[0] | (value->data[1] << 8) | (value->data[2] << 16) | (DWORD(value->data[3]) << 24);
    // Rebuilds the full payload from the number just read; a number from one write with a filling
    // from another fails here.
    EXPECT_EQ(value->data, payloadOf(version)) << "torn content";
    return version;
}

} // namespace

// Both writers set differently named values under one key, so a value can go missing only if one
// process writes back a hive that lacks the other's change.
TEST(RegistryStress, TwoProcessesSettingFiveHundredValuesEachLoseNone) {
    ScopedRegistry registry;
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyW(HKEY_CURRENT_USER, u"Software\\Stress", &key), ERROR_SUCCESS);
    // The parent makes the key and closes it before the children start, so they only open it and
    // creation is not part of the race.
    RegCloseKey(key);

    std::vector<pid_t> writers;
    for (int writer = 0; writer < 2; ++writer) {
        writers.push_back(inChild([writer] {
            HKEY k = nullptr;
            if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Stress", 0, KEY_WRITE, &k) != ERROR_SUCCESS)
                return 2;
            int failures = 0;
            for (DWORD i = 0; i < 500; ++i) {
                if (setDword(k, platform::formatString(u"writer%d-%u", writer, i),
                             i * 2 + static_cast<DWORD>(writer)) != ERROR_SUCCESS)
                    ++failures;
            }
            RegCloseKey(k);
            return failures == 0 ? 0 : 1;
        }));
    }
    for (pid_t pid : writers)
        EXPECT_EQ(exitCodeOf(pid), 0);

    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Stress", 0, KEY_READ, &key), ERROR_SUCCESS);
    int found = 0;
    for (int writer = 0; writer < 2; ++writer)
        for (DWORD i = 0; i < 500; ++i) {
            const std::u16string name = platform::formatString(u"writer%d-%u", writer, i);
            DWORD value = 0, size = 4, type = 0;
            if (RegQueryValueExW(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) ==
                    ERROR_SUCCESS &&
                value == i * 2 + static_cast<DWORD>(writer))
                ++found;
        }
    RegCloseKey(key);
    EXPECT_EQ(found, 1000);
}

TEST(RegistryStress, EightProcessesSettingTwoHundredValuesEachLoseNone) {
    ScopedRegistry registry;
    constexpr int kWriters = 8;
    constexpr DWORD kValues = 200;
    std::vector<pid_t> writers;
    for (int writer = 0; writer < kWriters; ++writer) {
        writers.push_back(inChild([writer] {
            int failures = 0;
            for (DWORD i = 0; i < kValues; ++i) {
                // Each value through a key of its own opening, as separate callers would.
                HKEY k = nullptr;
                if (RegCreateKeyW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Stress", &k) != ERROR_SUCCESS) {
                    ++failures;
                    continue;
                }
                if (setDword(k, platform::formatString(u"w%d-%u", writer, i),
                             static_cast<DWORD>(writer) * 1000 + i) != ERROR_SUCCESS)
                    ++failures;
                RegCloseKey(k);
            }
            return failures == 0 ? 0 : 1;
        }));
    }
    for (pid_t pid : writers)
        EXPECT_EQ(exitCodeOf(pid), 0);

    // Read from the file itself, not from this process's memory of it.
    platform::HiveKey root(u"HKEY_LOCAL_MACHINE");
    ASSERT_FALSE(platform::readHiveText(readFileBytes(registry.machineHive()), root));
    // The writers named SOFTWARE\Stress, but the machine hive keeps it under Wow6432Node, the
    // 32-bit view, so a direct look into the file has to name that key.
    const platform::HiveKey* key = root.descendant({u"SOFTWARE", u"Wow6432Node", u"Stress"});
    ASSERT_NE(key, nullptr) << readFileBytes(registry.machineHive()).substr(0, 400);
    std::vector<std::string> missing;
    for (int writer = 0; writer < kWriters; ++writer)
        for (DWORD i = 0; i < kValues; ++i) {
            const auto value = key->value(platform::formatString(u"w%d-%u", writer, i));
            const DWORD expected = static_cast<DWORD>(writer) * 1000 + i;
            if (!value || value->data != std::vector<BYTE>(reinterpret_cast<const BYTE*>(&expected),
                                                           reinterpret_cast<const BYTE*>(&expected) + 4))
                missing.push_back(std::to_string(writer).append("-").append(std::to_string(i)));
        }
    // The message is built only when the check fails, so front() is never called on an empty list.
    // The list holds wrong values as well as absent ones.
    EXPECT_TRUE(missing.empty()) << missing.size() << " values missing, first " << missing.front();
    // The count, 8 * 200 = 1600, also rules out surplus entries, which the search by name would
    // not notice.
    EXPECT_EQ(key->values().size(), static_cast<std::size_t>(kWriters * kValues));
}

TEST(RegistryStress, AWriterKilledAtRandomMomentsLeavesTheOldOrTheNewContent) {
    ScopedRegistry registry;
    ASSERT_EQ(writeVersion(0), ERROR_SUCCESS);
    // How long one write takes here: the kills fall within about twice that.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(writeVersion(0), ERROR_SUCCESS);
    ASSERT_EQ(writeVersion(1), ERROR_SUCCESS);
    // Two writes are timed, hence the halving. The very first write stays outside the measurement,
    // as it also has to create the hive.
    const auto writeTime =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start) / 2;

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    // The delay runs from no wait to about two write times, so that some kills come before the
    // write, some within it and some after it. The added 1 keeps a range even if the time rounds
    // to 0.
    std::uniform_int_distribution<long> delay(0, 2 * writeTime.count() + 1);

    DWORD current = 1;
    int interrupted = 0;
    for (int round = 0; round < 100; ++round) {
        const DWORD next = current + 1;
        const pid_t writer = inChild([next] { return writeVersion(next) == ERROR_SUCCESS ? 0 : 1; });
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        ::kill(writer, SIGKILL);
        // A child that finished first reports its own exit code instead. The wait also makes sure
        // that the writer is gone before the file is read.
        if (exitCodeOf(writer) == 128 + SIGKILL)
            ++interrupted;
        const DWORD found = versionInFile(registry);
        ASSERT_TRUE(found == current || found == next) << "round " << round << ": version " << found;
        // Goes on from what the file really holds: if version 6 was cut off and 5 is still there,
        // the next round tries 6 again.
        current = found;
    }
    // Without at least one interrupted writer the rounds would have tested only ordinary writes.
    EXPECT_GT(interrupted, 0) << "no kill fell within a write";
    EXPECT_EQ(writeVersion(current + 1), ERROR_SUCCESS)
        << "a killed writer leaves nothing that blocks the next";
    EXPECT_EQ(versionInFile(registry), current + 1);
}
