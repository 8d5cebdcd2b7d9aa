// Hives kept in memory and changed in transactions: a change of the file by anyone is seen at
// the next call, a transaction's changes reach the hive together at the commit or never, and a
// change another process makes meanwhile is kept.
#include "ScopedRegistry.h"

#include "platform/kernel/KernelObject.h"
#include "platform/kernel/LastError.h"
#include "platform/registry/Registry.h"
#include "platform/registry/Transaction.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using testsupport::readFileBytes;
using testsupport::ScopedRegistry;

namespace {

const std::string kHeader = "Windows Registry Editor Version 5.00\r\n\r\n";

// The text of a value of the key HKCU\Software\T, or "-" when there is none.
std::string textOf(const char16_t* name, HKEY base = HKEY_CURRENT_USER,
                   const char16_t* sub = u"Software\\T") {
    platform::UniqueHKey key;
    if (RegOpenKeyExW(base, sub, 0, KEY_READ, key.put()) != ERROR_SUCCESS)
        return "-";
    char16_t buffer[64] = {};
    DWORD size = sizeof buffer - 2;
    if (RegQueryValueExW(key.get(), name, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size) !=
        ERROR_SUCCESS)
        return "-";
    std::string text;
    for (std::size_t i = 0; i < size / 2 && buffer[i] != 0; ++i)
        text.push_back(static_cast<char>(buffer[i]));
    return text;
}

LONG setText(HKEY key, const char16_t* name, std::u16string_view text) {
    return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.data()),
                          static_cast<DWORD>(text.size() * 2));
}

ino_t inodeOf(const std::filesystem::path& file) {
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Runs work in a child process and returns its exit code.
template <class Work> int inChild(Work work) {
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(work());
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

platform::UniqueHandle newTransaction() {
    return platform::UniqueHandle(CreateTransaction(nullptr, nullptr, 0, 0, 0, 0, nullptr));
}

// Opens HKCU\Software\T with every right in the transaction.
LONG openInTransaction(HANDLE transaction, platform::UniqueHKey& key) {
    return RegOpenKeyTransactedW(HKEY_CURRENT_USER, u"Software\\T", 0, KEY_ALL_ACCESS, key.put(), transaction,
                                 nullptr);
}

class RegistryTransactionTest : public testing::Test {
protected:
    void SetUp() override {
        m_registry.putUserHive(kHeader + "[HKEY_CURRENT_USER\\Software\\T]\r\n\"A\"=\"old\"\r\n\r\n");
    }
    ScopedRegistry m_registry;
};

} // namespace

TEST_F(RegistryTransactionTest, EveryChangeOfTheFileIsSeenAtTheNextCall) {
    EXPECT_EQ(textOf(u"A"), "old");
    // Changed in place to the same size, within the same moment: the bytes tell.
    m_registry.putUserHive(kHeader + "[HKEY_CURRENT_USER\\Software\\T]\r\n\"A\"=\"new\"\r\n\r\n");
    EXPECT_EQ(textOf(u"A"), "new");
    // Replaced by another process.
    EXPECT_EQ(inChild([] {
                  platform::UniqueHKey key;
                  RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\T", 0, KEY_WRITE, key.put());
                  return setText(key.get(), u"A", u"child") == ERROR_SUCCESS ? 0 : 1;
              }),
              0);
    EXPECT_EQ(textOf(u"A"), "child");
    // Removed, then damaged: an empty hive, then the damage.
    std::filesystem::remove(m_registry.userHive());
    EXPECT_EQ(textOf(u"A"), "-");
    m_registry.putUserHive(kHeader + "[HKEY_CURRENT_USER\\Software\\T]\r\n\"A\"=\"x\r\n");
    platform::UniqueHKey key;
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software", 0, KEY_READ, key.put()), ERROR_REGISTRY_CORRUPT);
}

// A large key's lines go to the file as they stood, without being read, and the hive written so
// is still told from one changed in place afterwards.
TEST_F(RegistryTransactionTest, ALargeKeyIsWrittenFromItsLinesAndAChangeInPlaceIsSeen) {
    std::string lines;
    for (int i = 0; i < 1000; ++i)
        lines += "\"V" + std::to_string(i) + "\"=\"value " + std::to_string(i) + "\"\r\n";
    m_registry.putUserHive(kHeader + "[HKEY_CURRENT_USER\\Software\\T]\r\n" + lines + "\r\n");
    {
        platform::UniqueHKey key;
        ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\T", 0, KEY_WRITE, key.put()), ERROR_SUCCESS);
        ASSERT_EQ(setText(key.get(), u"Added", u"x"), ERROR_SUCCESS);
    }
    const std::string written = kHeader +
                                "[HKEY_CURRENT_USER\\Software]\r\n\r\n[HKEY_CURRENT_USER\\Software\\T]\r\n" +
                                lines + "\"Added\"=hex(1):78,00\r\n\r\n"; // set without its terminator
    EXPECT_TRUE(readFileBytes(m_registry.userHive()) == written);         // too long to show
    EXPECT_EQ(textOf(u"V500"), "value 500");
    EXPECT_EQ(textOf(u"Added"), "x");

    std::string changed = written;
    changed.replace(changed.find("value 500"), 9, "VALUE 500");
    m_registry.putUserHive(changed);
    EXPECT_EQ(textOf(u"V500"), "VALUE 500");
}

TEST_F(RegistryTransactionTest, ChangesReachTheHiveTogetherAtTheCommit) {
    const ino_t before = inodeOf(m_registry.userHive());
    auto transaction = newTransaction();
    ASSERT_TRUE(transaction.valid());
    platform::UniqueHKey key, sub;
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyTransactedW(HKEY_CURRENT_USER, u"Software\\T", 0, nullptr, 0, KEY_ALL_ACCESS,
                                      nullptr, key.put(), &disposition, transaction.get(), nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    ASSERT_EQ(setText(key.get(), u"A", u"one"), ERROR_SUCCESS);
    ASSERT_EQ(setText(key.get(), u"B", u"two"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValueW(key.get(), u"Missing"), ERROR_FILE_NOT_FOUND) << "results come at once";
    // A key opened below a transacted key belongs to the transaction too.
    ASSERT_EQ(
        RegCreateKeyExW(key.get(), u"Sub", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, sub.put(), &disposition),
        ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    ASSERT_EQ(setText(sub.get(), u"C", u"three"), ERROR_SUCCESS);

    // The transaction sees its own changes; nobody else does, and the file is untouched.
    char16_t buffer[8] = {};
    DWORD size = sizeof buffer;
    EXPECT_EQ(RegQueryValueExW(key.get(), u"B", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(std::u16string(buffer, size / 2), u"two");
    EXPECT_EQ(textOf(u"A"), "old");
    EXPECT_EQ(textOf(u"B"), "-");
    EXPECT_EQ(inodeOf(m_registry.userHive()), before);

    ASSERT_TRUE(CommitTransaction(transaction.get()));
    EXPECT_NE(inodeOf(m_registry.userHive()), before) << "one replacement of the file";
    EXPECT_EQ(
        readFileBytes(m_registry.userHive()),
        kHeader +
            "[HKEY_CURRENT_USER\\Software]\r\n\r\n"
            "[HKEY_CURRENT_USER\\Software\\T]\r\n\"A\"=hex(1):6f,00,6e,00,65,00\r\n"
            "\"B\"=hex(1):74,00,77,00,6f,00\r\n\r\n"
            "[HKEY_CURRENT_USER\\Software\\T\\Sub]\r\n\"C\"=hex(1):74,00,68,00,72,00,65,00,65,00\r\n\r\n");
    EXPECT_EQ(setText(key.get(), u"A", u"late"), static_cast<LONG>(ERROR_TRANSACTION_NOT_ACTIVE));
    EXPECT_FALSE(CommitTransaction(transaction.get()));
    EXPECT_EQ(GetLastError(), ERROR_TRANSACTION_NOT_ACTIVE);
}

TEST_F(RegistryTransactionTest, ARolledBackOrClosedTransactionChangesNothing) {
    const std::string hive = readFileBytes(m_registry.userHive());
    for (const bool explicitly : {true, false}) {
        SCOPED_TRACE(explicitly ? "rolled back" : "closed");
        auto transaction = newTransaction();
        platform::UniqueHKey key;
        ASSERT_EQ(openInTransaction(transaction.get(), key), ERROR_SUCCESS);
        ASSERT_EQ(setText(key.get(), u"A", u"gone"), ERROR_SUCCESS);
        ASSERT_EQ(RegDeleteTreeW(key.get(), nullptr), ERROR_SUCCESS);
        if (explicitly) {
            EXPECT_TRUE(RollbackTransaction(transaction.get()));
            EXPECT_EQ(setText(key.get(), u"A", u"x"), static_cast<LONG>(ERROR_TRANSACTION_NOT_ACTIVE));
        }
        transaction.reset();
        EXPECT_EQ(readFileBytes(m_registry.userHive()), hive);
        EXPECT_EQ(textOf(u"A"), "old");
    }
    platform::UniqueHKey key;
    EXPECT_EQ(RegOpenKeyTransactedW(HKEY_CURRENT_USER, u"Software", 0, KEY_READ, key.put(), nullptr, nullptr),
              ERROR_INVALID_HANDLE);
}

TEST_F(RegistryTransactionTest, AChangeAnotherProcessMadeMeanwhileIsKept) {
    auto transaction = newTransaction();
    platform::UniqueHKey key;
    ASSERT_EQ(openInTransaction(transaction.get(), key), ERROR_SUCCESS);
    ASSERT_EQ(setText(key.get(), u"Mine", u"1"), ERROR_SUCCESS);
    ASSERT_EQ(inChild([] {
                  platform::UniqueHKey other;
                  RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\T", 0, KEY_WRITE, other.put());
                  return setText(other.get(), u"Theirs", u"2") == ERROR_SUCCESS ? 0 : 1;
              }),
              0);
    ASSERT_TRUE(CommitTransaction(transaction.get()));
    EXPECT_EQ(textOf(u"Mine"), "1");
    EXPECT_EQ(textOf(u"Theirs"), "2");
    EXPECT_EQ(textOf(u"A"), "old");
}

TEST_F(RegistryTransactionTest, ACommitThatCannotBeWrittenLeavesEveryHiveAsItWas) {
    m_registry.putMachineHive(kHeader);
    const std::string user = readFileBytes(m_registry.userHive());
    const std::string machine = readFileBytes(m_registry.machineHive());
    // The file system refuses the larger file (as a full disk does): the machine hive's new file
    // is written first, so the failure at the user hive must leave both hives as they were.
    const int code = inChild([] {
        auto transaction = newTransaction();
        platform::UniqueHKey user, machine;
        if (openInTransaction(transaction.get(), user) != ERROR_SUCCESS ||
            RegCreateKeyTransactedW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Big", 0, nullptr, 0, KEY_ALL_ACCESS,
                                    nullptr, machine.put(), nullptr, transaction.get(),
                                    nullptr) != ERROR_SUCCESS)
            return 2;
        const std::vector<BYTE> big(64 * 1024, 0xAB);
        if (setText(machine.get(), u"A", u"new") != ERROR_SUCCESS ||
            RegSetValueExW(user.get(), u"Big", 0, REG_BINARY, big.data(), static_cast<DWORD>(big.size())) !=
                ERROR_SUCCESS)
            return 3;
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{16 * 1024, 16 * 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        return CommitTransaction(transaction.get()) ? 0 : GetLastError() == ERROR_DISK_FULL ? 1 : 4;
    });
    EXPECT_EQ(code, 1) << "the commit fails with the disk's error";
    EXPECT_EQ(readFileBytes(m_registry.userHive()), user);
    EXPECT_EQ(readFileBytes(m_registry.machineHive()), machine);
    EXPECT_FALSE(std::filesystem::exists(m_registry.userHive().string() + ".new"));
    EXPECT_FALSE(std::filesystem::exists(m_registry.machineHive().string() + ".new"));

    // Without the right to change a hive the change fails at once and the commit writes nothing.
    m_registry.denyMachineWrites();
    auto transaction = newTransaction();
    platform::UniqueHKey userKey, machineKey;
    ASSERT_EQ(openInTransaction(transaction.get(), userKey), ERROR_SUCCESS);
    ASSERT_EQ(setText(userKey.get(), u"A", u"new"), ERROR_SUCCESS);
    EXPECT_EQ(RegCreateKeyTransactedW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\X", 0, nullptr, 0, KEY_ALL_ACCESS,
                                      nullptr, machineKey.put(), nullptr, transaction.get(), nullptr),
              ERROR_ACCESS_DENIED);
    transaction.reset();
    EXPECT_EQ(readFileBytes(m_registry.userHive()), user);
}
