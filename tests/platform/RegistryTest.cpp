// The registry calls over hive files: values of every type, names without case, the 32-bit view,
// sizes, damaged hives, missing rights, removal and enumeration.
#include "ScopedRegistry.h"

#include "platform/base/WideString.h"
#include "platform/kernel/LastError.h"
#include "platform/registry/Registry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

using testsupport::readFileBytes;
using testsupport::ScopedRegistry;

namespace {

// Gives the bytes of a string as the registry stores them, low byte first, so "T" becomes 54 00.
// The terminator adds two zero bytes; leaving it out makes the unterminated strings that callers
// may also store.
std::vector<BYTE> utf16(std::u16string_view text, bool terminator = true) {
    std::vector<BYTE> out;
    for (char16_t c : text) {
        out.push_back(static_cast<BYTE>(c & 0xFF));
        out.push_back(static_cast<BYTE>(c >> 8));
    }
    if (terminator)
        out.insert(out.end(), {0, 0});
    return out;
}

// The test framework builds a new fixture for each test, so no test sees keys or files that
// another one left.
class RegistryTest : public testing::Test {
protected:
    // The size is that of the vector, in bytes, and nothing is added: a string is stored with a
    // terminator only if the caller's data has one.
    LONG set(HKEY key, const char16_t* name, DWORD type, const std::vector<BYTE>& data) {
        return RegSetValueExW(key, name, 0, type, data.data(), static_cast<DWORD>(data.size()));
    }

    // Type and bytes of a value, or the error.
    LONG query(HKEY key, const char16_t* name, DWORD& type, std::vector<BYTE>& data) {
        // Asks twice: without a buffer to learn the size, then with a buffer of just that size. If
        // the first call fails, its error is returned and data is left as it was.
        DWORD size = 0;
        LONG rc = RegQueryValueExW(key, name, nullptr, &type, nullptr, &size);
        if (rc != ERROR_SUCCESS)
            return rc;
        // Filled with a byte other than zero, so that places the second call leaves unwritten show
        // up as a difference instead of passing for zeros.
        data.assign(size, 0xCC);
        rc = RegQueryValueExW(key, name, nullptr, &type, data.data(), &size);
        data.resize(size);
        return rc;
    }

    // For tests that only ask whether a path opens: the key is not handed out, just the result
    // code.
    LONG openPath(HKEY root, const char16_t* path, REGSAM sam = KEY_READ) {
        platform::UniqueHKey key;
        return RegOpenKeyExW(root, path, 0, sam, key.put());
    }

    ScopedRegistry m_registry;
};

} // namespace

TEST_F(RegistryTest, EveryValueTypeIsStoredInTheTextFormatAndReadBackExactly) {
    platform::UniqueHKey key;
    // One call makes the whole path; the keys in between appear in the file below as well.
    ASSERT_EQ(RegCreateKeyW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Vendor\\Product", key.put()), ERROR_SUCCESS);
    struct Value {
        const char16_t* name;
        DWORD type;
        std::vector<BYTE> data;
    };
    // The cases cover both ways of writing a string. "Version" ends in a terminator and is written
    // in quotes; "Unterminated" lacks it and must be written as bytes, or reading it back would
    // not give the same data. "Multi" is one entry "a" with its terminator, then the terminator of
    // the list.
    const Value values[] = {
        {u"", REG_SZ, utf16(u"default")},
        {u"Version", REG_SZ, utf16(u"1.2.10")},
        {u"Unterminated", REG_SZ, utf16(u"True", false)},
        {u"Expand", REG_EXPAND_SZ, utf16(u"%TEMP%")},
        {u"Multi", REG_MULTI_SZ, {'a', 0, 0, 0, 0, 0}},
        {u"Count", REG_DWORD, {10, 0, 0, 0}},
        {u"Big", REG_QWORD, {1, 2, 3, 4, 5, 6, 7, 8}},
        {u"Blob", REG_BINARY, {0xde, 0xad}},
        {u"Nothing", REG_NONE, {}},
    };
    for (const auto& v : values)
        ASSERT_EQ(set(key.get(), v.name, v.type, v.data), ERROR_SUCCESS);

    // Compares the whole file, so line ends, the order of keys and values, and the Classes keys
    // that no one asked for are all fixed by this text. The bytes 10, 0, 0, 0 of "Count" show the
    // byte order: they become 0000000a.
    EXPECT_EQ(readFileBytes(m_registry.machineHive()),
              "Windows Registry Editor Version 5.00\r\n\r\n"
              "[HKEY_LOCAL_MACHINE\\SOFTWARE]\r\n\r\n"
              "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes]\r\n\r\n"
              "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node]\r\n\r\n"
              "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node\\Classes]\r\n\r\n"
              "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node\\Vendor]\r\n\r\n"
              "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node\\Vendor\\Product]\r\n"
              "@=\"default\"\r\n"
              "\"Version\"=\"1.2.10\"\r\n"
              "\"Unterminated\"=hex(1):54,00,72,00,75,00,65,00\r\n"
              "\"Expand\"=hex(2):25,00,54,00,45,00,4d,00,50,00,25,00,00,00\r\n"
              "\"Multi\"=hex(7):61,00,00,00,00,00\r\n"
              "\"Count\"=dword:0000000a\r\n"
              "\"Big\"=hex(b):01,02,03,04,05,06,07,08\r\n"
              "\"Blob\"=hex:de,ad\r\n"
              "\"Nothing\"=hex(0):\r\n\r\n");

    // A second handle, opened for reading only, so that the check does not lean on the one that
    // wrote.
    platform::UniqueHKey again;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Vendor\\Product", 0, KEY_READ, again.put()),
              ERROR_SUCCESS);
    for (const auto& v : values) {
        // Starts with a type that none of the cases uses, so a call that leaves it unset is
        // noticed.
        DWORD type = 99;
        std::vector<BYTE> data;
        ASSERT_EQ(query(again.get(), v.name, type, data), ERROR_SUCCESS) << platform::toUtf8(v.name);
        EXPECT_EQ(type, v.type) << platform::toUtf8(v.name);
        EXPECT_EQ(data, v.data) << platform::toUtf8(v.name);
    }
    DWORD type = 0;
    std::vector<BYTE> data;
    // The value was stored under the empty name, so this also shows that null and empty mean the
    // same value.
    EXPECT_EQ(query(again.get(), nullptr, type, data), ERROR_SUCCESS) << "a null name is the default value";
    EXPECT_EQ(data, utf16(u"default"));
}

TEST_F(RegistryTest, NamesCompareWithoutCaseAndKeepTheirFirstCase) {
    platform::UniqueHKey key;
    ASSERT_EQ(RegCreateKeyW(HKEY_CURRENT_USER, u"Software\\Vendor", key.put()), ERROR_SUCCESS);
    ASSERT_EQ(set(key.get(), u"Theme", REG_SZ, utf16(u"light")), ERROR_SUCCESS);

    platform::UniqueHKey same;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"SOFTWARE\\vendor", 0, KEY_WRITE | KEY_READ, same.put()),
              ERROR_SUCCESS);
    // Must change the existing value and not add a second one: the file below has a single entry,
    // still spelled "Theme", with the new data.
    ASSERT_EQ(set(same.get(), u"THEME", REG_SZ, utf16(u"dark")), ERROR_SUCCESS);

    DWORD type = 0;
    std::vector<BYTE> data;
    // Reads through the first handle what was written through the second.
    ASSERT_EQ(query(key.get(), u"theme", type, data), ERROR_SUCCESS);
    EXPECT_EQ(data, utf16(u"dark"));
    EXPECT_EQ(readFileBytes(m_registry.userHive()), "Windows Registry Editor Version 5.00\r\n\r\n"
                                                    "[HKEY_CURRENT_USER\\Software]\r\n\r\n"
                                                    "[HKEY_CURRENT_USER\\Software\\Vendor]\r\n"
                                                    "\"Theme\"=\"dark\"\r\n\r\n");
    struct stat st {};
    ASSERT_EQ(::stat(m_registry.userHive().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "the user's hive is private";
}

TEST_F(RegistryTest, SizesFollowThePlatformsRules) {
    m_registry.putMachineHive(testsupport::fixtureText("registry/conditions.reg"));
    platform::UniqueHKey key;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Vendor\\Product", 0, KEY_READ, key.put()),
              ERROR_SUCCESS);

    DWORD type = 0, size = 0;
    EXPECT_EQ(RegQueryValueExW(key.get(), u"Version", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    // Sizes count bytes, not characters: (6 + 1) * 2 = 14.
    EXPECT_EQ(size, 14u) << "six characters and the terminator";
    EXPECT_EQ(type, REG_SZ);

    BYTE small[4] = {7, 7, 7, 7};
    size = sizeof small;
    // A buffer of 4 bytes is too small for 14, and the size comes back as the size needed, so a
    // caller can enlarge its buffer and ask again.
    EXPECT_EQ(RegQueryValueExW(key.get(), u"Version", nullptr, &type, small, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 14u);

    // Set again because the call before left 14 in it, more than the buffer holds.
    size = sizeof small;
    EXPECT_EQ(RegQueryValueExW(key.get(), u"Missing", nullptr, &type, small, &size), ERROR_FILE_NOT_FOUND);
    // A buffer without a size is refused, since the call could not know how much it may write.
    EXPECT_EQ(RegQueryValueExW(key.get(), u"Version", nullptr, &type, small, nullptr),
              ERROR_INVALID_PARAMETER);
    EXPECT_EQ(openPath(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Vendor\\Missing"), ERROR_FILE_NOT_FOUND);
    // The address of a local variable stands for a handle that was never opened.
    EXPECT_EQ(RegCloseKey(reinterpret_cast<HKEY>(&size)), ERROR_INVALID_HANDLE);
}

TEST_F(RegistryTest, MachineSoftwareIsSeenInTheThirtyTwoBitView) {
    m_registry.putMachineHive(testsupport::fixtureText("registry/conditions.reg"));
    // The product exists only in the 32-bit view. The plain path, the path that spells out the
    // view's key and the explicit 32-bit flag all reach it; the 64-bit flag does not, and asking
    // for both views at once is an error.
    EXPECT_EQ(openPath(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Vendor\\Product"), ERROR_SUCCESS);
    EXPECT_EQ(openPath(HKEY_LOCAL_MACHINE, u"software\\wow6432node\\Vendor\\Product"), ERROR_SUCCESS);
    EXPECT_EQ(openPath(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Vendor\\Product", KEY_READ | KEY_WOW64_32KEY),
              ERROR_SUCCESS);
    EXPECT_EQ(openPath(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Vendor\\Product", KEY_READ | KEY_WOW64_64KEY),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(openPath(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Vendor\\Product",
                       KEY_READ | KEY_WOW64_32KEY | KEY_WOW64_64KEY),
              ERROR_INVALID_PARAMETER);
    EXPECT_EQ(openPath(HKEY_LOCAL_MACHINE, u""), ERROR_SUCCESS) << "the root itself";
    EXPECT_EQ(openPath(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Classes"), ERROR_SUCCESS) << "every machine has it";

    // The classes root is the machine's SOFTWARE\Classes, in the same view.
    platform::UniqueHKey classes;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, u"Vendor.Document", 0, KEY_READ, classes.put()),
              ERROR_SUCCESS);
    DWORD type = 0;
    std::vector<BYTE> data;
    ASSERT_EQ(query(classes.get(), u"", type, data), ERROR_SUCCESS);
    EXPECT_EQ(data, utf16(u"Vendor document (32-bit view)"));
}

TEST_F(RegistryTest, ADamagedHiveIsNeverOverwrittenAndNamesItsLine) {
    // The fault lies in the fifth line: header, empty line, key, the sound value "a", then "c",
    // whose digits are not hexadecimal. The damage message below counts lines in the same way.
    const std::string damaged =
        "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\X]\r\n"
        "\"a\"=\"b\"\r\n\"c\"=dword:xyz\r\n";
    m_registry.putMachineHive(damaged);
    platform::UniqueHKey key;
    // Opening, creating, setting and deleting must each report the damage, even for keys and
    // values that have nothing to do with the bad line. A write that went ahead with the part that
    // could be read would lose the rest.
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE", 0, KEY_READ, key.put()), ERROR_REGISTRY_CORRUPT);
    EXPECT_EQ(RegCreateKeyW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Y", key.put()), ERROR_REGISTRY_CORRUPT);
    const BYTE one[] = {1, 0, 0, 0};
    EXPECT_EQ(RegSetValueExW(HKEY_LOCAL_MACHINE, u"v", 0, REG_DWORD, one, 4), ERROR_REGISTRY_CORRUPT);
    EXPECT_EQ(RegDeleteTreeW(HKEY_LOCAL_MACHINE, u"SOFTWARE"), ERROR_REGISTRY_CORRUPT);
    EXPECT_EQ(readFileBytes(m_registry.machineHive()), damaged);
    EXPECT_EQ(platform::hiveDamage(HKEY_LOCAL_MACHINE),
              m_registry.machineHive().string() + ": line 5: a dword needs 1 to 8 hexadecimal digits");
    EXPECT_EQ(platform::hiveDamage(HKEY_CURRENT_USER), "") << "the user's hive is sound (it does not exist)";
    // Damage in one hive does not spread to the other: the user's root still opens.
    EXPECT_EQ(openPath(HKEY_CURRENT_USER, u""), ERROR_SUCCESS);
}

TEST_F(RegistryTest, WritingWithoutTheRightToTheMachineFolderFailsEvenForTheSuperuser) {
    m_registry.putMachineHive(testsupport::fixtureText("registry/conditions.reg"));
    // Kept to show at the end that the refused calls did not change a single byte.
    const std::string before = readFileBytes(m_registry.machineHive());
    m_registry.denyMachineWrites();

    platform::UniqueHKey key;
    // The right is checked when the key is opened for writing, so a caller learns of it before it
    // tries to set a value.
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Vendor\\Product", 0, KEY_WRITE, key.put()),
              ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegCreateKeyW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Vendor\\Product", key.put()), ERROR_ACCESS_DENIED)
        << "even for a key that exists";
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Vendor\\Product", 0, KEY_READ, key.put()),
              ERROR_SUCCESS);
    const BYTE one[] = {1, 0, 0, 0};
    EXPECT_EQ(RegSetValueExW(key.get(), u"v", 0, REG_DWORD, one, 4), ERROR_ACCESS_DENIED)
        << "a key opened for reading";
    // A root key is used without being opened first, so here the refusal has to come from the
    // write itself.
    EXPECT_EQ(RegSetValueExW(HKEY_LOCAL_MACHINE, u"v", 0, REG_DWORD, one, 4), ERROR_ACCESS_DENIED);
    EXPECT_EQ(readFileBytes(m_registry.machineHive()), before);

    // The user's own hive stays writable, and a hive file without write bits is read-only too.
    EXPECT_EQ(RegSetValueExW(HKEY_CURRENT_USER, u"v", 0, REG_DWORD, one, 4), ERROR_SUCCESS);
    ::chmod(m_registry.userHive().c_str(), 0400);
    // The successful write just before created the file, so there is one whose write bits can be
    // taken away.
    EXPECT_EQ(RegSetValueExW(HKEY_CURRENT_USER, u"v", 0, REG_DWORD, one, 4), ERROR_ACCESS_DENIED);
}

TEST_F(RegistryTest, RemovesValuesAndTreesAndEnumeratesInOrder) {
    m_registry.putMachineHive(testsupport::fixtureText("registry/conditions.reg"));
    platform::UniqueHKey vendor;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Vendor", 0, KEY_READ | KEY_WRITE, vendor.put()),
              ERROR_SUCCESS);
    platform::UniqueHKey made;
    // Added last but expected first in the list below, which shows that keys are listed by name
    // and not by age. Case is ignored: by character code "alpha" would come after "Product".
    ASSERT_EQ(RegCreateKeyW(vendor.get(), u"alpha", made.put()), ERROR_SUCCESS);

    std::vector<std::u16string> names;
    WCHAR name[64];
    // The loop has no limit of its own. It ends with ERROR_NO_MORE_ITEMS, and the assertion ends
    // it on another error, which would otherwise repeat forever.
    for (DWORD i = 0;; ++i) {
        // Goes in as the room in the buffer and comes back as the length of the name without its
        // terminator, so it has to be set again for each key.
        DWORD cch = 64;
        const LONG rc = RegEnumKeyExW(vendor.get(), i, name, &cch, nullptr, nullptr, nullptr, nullptr);
        if (rc == ERROR_NO_MORE_ITEMS)
            break;
        ASSERT_EQ(rc, ERROR_SUCCESS);
        names.emplace_back(name, cch);
    }
    EXPECT_EQ(names, (std::vector<std::u16string>{u"alpha", u"Product", u"Second"}));
    // Index 1 is "Product", which needs 7 characters and a terminator; 3 are not enough.
    DWORD tiny = 3;
    EXPECT_EQ(RegEnumKeyExW(vendor.get(), 1, name, &tiny, nullptr, nullptr, nullptr, nullptr),
              ERROR_MORE_DATA);

    platform::UniqueHKey product;
    ASSERT_EQ(RegOpenKeyExW(vendor.get(), u"Product", 0, KEY_READ | KEY_WRITE, product.put()), ERROR_SUCCESS);
    DWORD cch = 64, type = 0, size = 0;
    // Indexes start at 0, so this is the third value. No data buffer is passed; only its type and
    // size are asked for.
    ASSERT_EQ(RegEnumValueW(product.get(), 2, name, &cch, nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(std::u16string(name, cch), u"Build") << "values keep the order of the file";
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(size, 4u);

    // Deleting ignores case too: "build" removes "Build", and the second attempt finds nothing.
    EXPECT_EQ(RegDeleteValueW(product.get(), u"build"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValueW(product.get(), u"Build"), ERROR_FILE_NOT_FOUND);
    // The handle to Product is still open at this point, on purpose: the checks below tell a path
    // that no longer exists from a handle whose key was removed under it.
    EXPECT_EQ(RegDeleteTreeW(vendor.get(), u"Product"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteTreeW(vendor.get(), u"Product"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(openPath(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Vendor\\Product"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegQueryValueExW(product.get(), u"Version", nullptr, nullptr, nullptr, &size),
              ERROR_KEY_DELETED)
        << "a handle to a removed key";
    // Only the named tree goes; the key beside it stays.
    EXPECT_EQ(openPath(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Vendor\\Second"), ERROR_SUCCESS);
}

TEST_F(RegistryTest, NamesThatCannotStandInTheTextAreRefused) {
    platform::UniqueHKey key;
    // The hive is a text read line by line, so a line break inside a name would split its entry. A
    // bad key name and a bad value name have different error codes.
    EXPECT_EQ(RegCreateKeyW(HKEY_CURRENT_USER, u"Software\\a\nb", key.put()), ERROR_BADKEY);
    const BYTE one[] = {1, 0, 0, 0};
    EXPECT_EQ(RegSetValueExW(HKEY_CURRENT_USER, u"a\rb", 0, REG_DWORD, one, 4), ERROR_INVALID_PARAMETER);
    // Both calls are refused before anything is stored: not even the valid parent key "Software"
    // was written, so no file came into being.
    EXPECT_FALSE(std::filesystem::exists(m_registry.userHive()));
}
