#pragma once
// The registry: keys and values in hive files, with the platform's calls, masks, types and codes.
// HKEY_LOCAL_MACHINE lives in the machine hive, HKEY_CURRENT_USER in the user hive, and
// HKEY_CLASSES_ROOT is HKEY_LOCAL_MACHINE\SOFTWARE\Classes. The default view of
// HKEY_LOCAL_MACHINE\SOFTWARE is the 32-bit one (KEY_WOW64_64KEY asks for the other): there
// SOFTWARE\X and SOFTWARE\Wow6432Node\X name one key, kept under SOFTWARE\Wow6432Node\X.
// Every call returns ERROR_SUCCESS or one of the platform's error codes.

#include "platform/base/WinTypes.h"
#include "platform/kernel/LastError.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

using HKEY = struct HKEY__*;
using PHKEY = HKEY*;
using REGSAM = DWORD;
using LSTATUS = LONG;

inline HKEY const HKEY_CLASSES_ROOT = reinterpret_cast<HKEY>(static_cast<std::intptr_t>(LONG(0x80000000u)));
inline HKEY const HKEY_CURRENT_USER = reinterpret_cast<HKEY>(static_cast<std::intptr_t>(LONG(0x80000001u)));
inline HKEY const HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(static_cast<std::intptr_t>(LONG(0x80000002u)));

constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_NOTIFY = 0x0010;
constexpr REGSAM KEY_WOW64_64KEY = 0x0100;
constexpr REGSAM KEY_WOW64_32KEY = 0x0200;
constexpr REGSAM DELETE = 0x00010000;
constexpr REGSAM READ_CONTROL = 0x00020000;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_DWORD_BIG_ENDIAN = 5;
constexpr DWORD REG_LINK = 6;
constexpr DWORD REG_MULTI_SZ = 7;
constexpr DWORD REG_QWORD = 11;

constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Opens an existing key below key (an empty or null subKey opens key itself). A mask with write
// rights fails with ERROR_ACCESS_DENIED when the user may not change the hive; a key that does
// not exist gives ERROR_FILE_NOT_FOUND; a damaged hive gives ERROR_REGISTRY_CORRUPT.
LSTATUS RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD options, REGSAM samDesired, PHKEY result);

// Opens the key, creating it and its missing parents first; needs the right to change the hive.
LSTATUS RegCreateKeyW(HKEY key, LPCWSTR subKey, PHKEY result);

// As RegCreateKeyW with a mask (view and rights); disposition tells whether the key was new.
LSTATUS RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD reserved, LPWSTR keyClass, DWORD options,
                        REGSAM samDesired, void* security, PHKEY result, LPDWORD disposition);

// RegOpenKeyExW and RegCreateKeyExW within a transaction (see Transaction.h): what is changed
// through the key, or through keys opened below it, reaches the hive when the transaction is
// committed. ERROR_INVALID_HANDLE for a handle that is no transaction.
LSTATUS RegOpenKeyTransactedW(HKEY key, LPCWSTR subKey, DWORD options, REGSAM samDesired, PHKEY result,
                              HANDLE transaction, void* extendedParameter);
LSTATUS RegCreateKeyTransactedW(HKEY key, LPCWSTR subKey, DWORD reserved, LPWSTR keyClass, DWORD options,
                                REGSAM samDesired, void* security, PHKEY result, LPDWORD disposition,
                                HANDLE transaction, void* extendedParameter);

// Reads a value (null or empty name: the key's default value). With data null, *cbData receives
// the size. A buffer smaller than the data gives ERROR_MORE_DATA and the size in *cbData.
LSTATUS RegQueryValueExW(HKEY key, LPCWSTR valueName, LPDWORD reserved, LPDWORD type, BYTE* data,
                         LPDWORD cbData);

// Writes a value with exactly the bytes given; the name keeps the case it had if it existed.
LSTATUS RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD reserved, DWORD type, const BYTE* data,
                       DWORD cbData);

// Removes a value; ERROR_FILE_NOT_FOUND when there is none of that name.
LSTATUS RegDeleteValueW(HKEY key, LPCWSTR valueName);

// Removes subKey with everything below it; with a null subKey, everything below key.
LSTATUS RegDeleteTreeW(HKEY key, LPCWSTR subKey);

// The name of the index-th sub-key (in the order of the names, case ignored). *cchName holds the
// buffer's size in characters and receives the name's length; ERROR_NO_MORE_ITEMS past the last.
LSTATUS RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD cchName, LPDWORD reserved, LPWSTR keyClass,
                      LPDWORD cchClass, void* lastWriteTime);

// The index-th value in the order of creation, with the conventions of the two calls above.
LSTATUS RegEnumValueW(HKEY key, DWORD index, LPWSTR valueName, LPDWORD cchValueName, LPDWORD reserved,
                      LPDWORD type, BYTE* data, LPDWORD cbData);

// Releases a key opened by the calls above; the predefined roots need no closing.
LSTATUS RegCloseKey(HKEY key);

namespace platform {

// Owns an open key for one scope and closes it on every way out.
class UniqueHKey {
public:
    UniqueHKey() = default;
    ~UniqueHKey() { reset(); }
    UniqueHKey(const UniqueHKey&) = delete;
    UniqueHKey& operator=(const UniqueHKey&) = delete;

    HKEY get() const { return m_key; }
    // The place for an opening call to put the key; a key held before is closed first.
    PHKEY put() {
        reset();
        return &m_key;
    }
    // Closes the key now.
    void reset() {
        if (m_key != nullptr)
            RegCloseKey(m_key);
        m_key = nullptr;
    }

private:
    HKEY m_key = nullptr;
};

// The hive file behind a root key (native path), empty for anything else.
std::string hiveFileOf(HKEY root);

// Why the hive of a root cannot be read, as "<file>: line <n>: <reason>"; empty when it can.
std::string hiveDamage(HKEY root);

// The open key's value whose name equals name without case, with its name as stored: what an
// enumeration of the values would find, in one lookup. ERROR_FILE_NOT_FOUND when there is none.
LONG findValueAsStored(HKEY key, std::u16string_view name, std::u16string& stored, DWORD& type,
                       std::vector<BYTE>& data);

} // namespace platform

namespace platform::testing {

// Called with the key, the sub-key (as given) and the mask whenever a key is opened or created;
// an empty function stops the reports.
void setRegistryOpenObserver(std::function<void(HKEY key, std::u16string_view subKey, REGSAM sam)> observer);

} // namespace platform::testing
