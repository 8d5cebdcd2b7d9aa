#include "platform/registry/Registry.h"

#include "platform/base/CaseCompare.h"
#include "platform/kernel/LastError.h"
#include "platform/registry/HiveDocument.h"
#include "platform/registry/HiveFile.h"
#include "platform/registry/HiveText.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <set>

namespace {

using platform::HiveId;
using platform::HiveKey;

constexpr LONG kSuccess = static_cast<LONG>(ERROR_SUCCESS);
constexpr REGSAM kWriteRights = KEY_SET_VALUE | KEY_CREATE_SUB_KEY | DELETE;

LONG code(DWORD error) {
    return static_cast<LONG>(error);
}

// What a key handle names: a hive and the path of names below its root, already in its view.
struct KeyTarget {
    HiveId hive = HiveId::Machine;
    std::vector<std::u16string> path;
};

struct OpenKey {
    KeyTarget target;
    REGSAM access = 0;
};

class OpenKeys {
public:
    HKEY add(std::unique_ptr<OpenKey> key) {
        std::lock_guard guard(m_lock);
        OpenKey* raw = key.release();
        m_keys.insert(raw);
        return reinterpret_cast<HKEY>(raw);
    }
    // A copy of what an open handle names, or false for a handle that names nothing.
    bool find(HKEY handle, OpenKey& out) {
        std::lock_guard guard(m_lock);
        const auto it = m_keys.find(reinterpret_cast<OpenKey*>(handle));
        if (it == m_keys.end())
            return false;
        out = **it;
        return true;
    }
    bool remove(HKEY handle) {
        std::lock_guard guard(m_lock);
        const auto it = m_keys.find(reinterpret_cast<OpenKey*>(handle));
        if (it == m_keys.end())
            return false;
        delete *it;
        m_keys.erase(it);
        return true;
    }

private:
    std::mutex m_lock;
    std::set<OpenKey*> m_keys;
};

OpenKeys& openKeys() {
    static OpenKeys keys;
    return keys;
}

std::function<void(HKEY, std::u16string_view, REGSAM)>& openObserver() {
    static std::function<void(HKEY, std::u16string_view, REGSAM)> observer;
    return observer;
}

// The predefined roots, with every right; a handle from an earlier open, with its own.
bool resolveHandle(HKEY key, OpenKey& out) {
    if (key == HKEY_LOCAL_MACHINE)
        out = {{HiveId::Machine, {}}, KEY_ALL_ACCESS};
    else if (key == HKEY_CURRENT_USER)
        out = {{HiveId::User, {}}, KEY_ALL_ACCESS};
    else if (key == HKEY_CLASSES_ROOT)
        out = {{HiveId::Machine, {u"SOFTWARE", u"Classes"}}, KEY_ALL_ACCESS};
    else
        return openKeys().find(key, out);
    return true;
}

// The 32-bit view of the machine's SOFTWARE: SOFTWARE\X is SOFTWARE\Wow6432Node\X.
void applyView(KeyTarget& target, REGSAM sam) {
    if (target.hive != HiveId::Machine || (sam & KEY_WOW64_64KEY))
        return;
    auto& path = target.path;
    if (path.empty() || _wcsicmp(path[0], u"SOFTWARE") != 0)
        return;
    if (path.size() >= 2 && _wcsicmp(path[1], u"Wow6432Node") == 0)
        return;
    path.insert(path.begin() + 1, u"Wow6432Node");
}

LONG targetOf(HKEY key, LPCWSTR subKey, REGSAM sam, KeyTarget& target) {
    if ((sam & KEY_WOW64_32KEY) && (sam & KEY_WOW64_64KEY))
        return code(ERROR_INVALID_PARAMETER);
    OpenKey base;
    if (!resolveHandle(key, base))
        return code(ERROR_INVALID_HANDLE);
    target = base.target;
    for (auto& name : platform::splitRegPath(subKey ? subKey : u""))
        target.path.push_back(std::move(name));
    applyView(target, sam);
    return kSuccess;
}

std::u16string_view valueNameOf(LPCWSTR name) {
    return name ? std::u16string_view(name) : std::u16string_view();
}

LONG readKey(const KeyTarget& target, const std::function<LONG(const HiveKey&)>& use) {
    return platform::readHive(target.hive, [&](const HiveKey& root) {
        const HiveKey* key = root.descendant(target.path);
        return key ? use(*key) : code(ERROR_KEY_DELETED);
    });
}

LONG changeKey(const KeyTarget& target, const std::function<LONG(HiveKey&)>& change) {
    return platform::changeHive(target.hive, [&](HiveKey& root) {
        HiveKey* key = root.descendant(target.path);
        return key ? change(*key) : code(ERROR_KEY_DELETED);
    });
}

// The handle's target when it was opened with the rights asked for.
LONG targetWithRights(HKEY key, REGSAM needed, KeyTarget& target) {
    OpenKey open;
    if (!resolveHandle(key, open))
        return code(ERROR_INVALID_HANDLE);
    if ((open.access & needed) != needed)
        return code(ERROR_ACCESS_DENIED);
    target = open.target;
    return kSuccess;
}

LONG returnHandle(KeyTarget target, REGSAM sam, PHKEY result) {
    *result = openKeys().add(std::make_unique<OpenKey>(OpenKey{std::move(target), sam}));
    return kSuccess;
}

LONG keyExists(const KeyTarget& target) {
    const LONG rc = readKey(target, [](const HiveKey&) { return kSuccess; });
    return rc == code(ERROR_KEY_DELETED) ? code(ERROR_FILE_NOT_FOUND) : rc;
}

// Copies bytes to a caller's buffer by the platform's rule for sizes.
LONG copyData(const std::vector<BYTE>& bytes, BYTE* data, LPDWORD cbData) {
    if (cbData == nullptr)
        return data ? code(ERROR_INVALID_PARAMETER) : kSuccess;
    const DWORD size = static_cast<DWORD>(bytes.size());
    if (data != nullptr && *cbData < size) {
        *cbData = size;
        return code(ERROR_MORE_DATA);
    }
    if (data != nullptr && size > 0)
        std::memcpy(data, bytes.data(), size);
    *cbData = size;
    return kSuccess;
}

// Copies a name with its terminator; *cch holds the buffer's size and receives the length.
LONG copyName(const std::u16string& name, LPWSTR buffer, LPDWORD cch) {
    if (buffer == nullptr || cch == nullptr)
        return code(ERROR_INVALID_PARAMETER);
    if (*cch < name.size() + 1)
        return code(ERROR_MORE_DATA);
    std::memcpy(buffer, name.data(), name.size() * sizeof(WCHAR));
    buffer[name.size()] = 0;
    *cch = static_cast<DWORD>(name.size());
    return kSuccess;
}

bool writableNames(const KeyTarget& target) {
    for (const auto& name : target.path)
        if (!platform::isWritableRegName(name))
            return false;
    return true;
}

// What opening or creating a key begins with: the result cleared, the observer told, the target found.
LONG startOpening(HKEY key, LPCWSTR subKey, REGSAM sam, PHKEY result, KeyTarget& target) {
    if (result == nullptr)
        return code(ERROR_INVALID_PARAMETER);
    *result = nullptr;
    if (openObserver())
        openObserver()(key, valueNameOf(subKey), sam);
    return targetOf(key, subKey, sam, target);
}

} // namespace

LSTATUS RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD options, REGSAM samDesired, PHKEY result) {
    KeyTarget target;
    if (const LONG rc = startOpening(key, subKey, samDesired, result, target); rc != kSuccess)
        return rc;
    if ((samDesired & kWriteRights) && !platform::mayChangeHive(target.hive))
        return code(ERROR_ACCESS_DENIED);
    if (const LONG rc = keyExists(target); rc != kSuccess)
        return rc;
    return returnHandle(std::move(target), samDesired, result);
}

LSTATUS RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD reserved, LPWSTR keyClass, DWORD options,
                        REGSAM samDesired, void* security, PHKEY result, LPDWORD disposition) {
    KeyTarget target;
    if (const LONG rc = startOpening(key, subKey, samDesired, result, target); rc != kSuccess)
        return rc;
    if (!writableNames(target))
        return code(ERROR_BADKEY);
    // A key that exists opens with the rights asked for; making one needs the right to change the hive.
    if (!(samDesired & kWriteRights) && keyExists(target) == kSuccess) {
        if (disposition)
            *disposition = REG_OPENED_EXISTING_KEY;
        return returnHandle(std::move(target), samDesired, result);
    }
    bool created = false;
    const LONG rc = platform::changeHive(target.hive, [&](HiveKey& root) {
        HiveKey* parent = &root;
        for (const auto& name : target.path) {
            HiveKey* next = parent->child(name);
            if (next == nullptr) {
                next = &parent->addChild(name);
                created = true;
            }
            parent = next;
        }
        return kSuccess;
    });
    if (rc != kSuccess)
        return rc;
    if (disposition)
        *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    return returnHandle(std::move(target), samDesired, result);
}

LSTATUS RegCreateKeyW(HKEY key, LPCWSTR subKey, PHKEY result) {
    return RegCreateKeyExW(key, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, result,
                           nullptr);
}

LSTATUS RegQueryValueExW(HKEY key, LPCWSTR valueName, LPDWORD reserved, LPDWORD type, BYTE* data,
                         LPDWORD cbData) {
    KeyTarget target;
    if (const LONG rc = targetWithRights(key, KEY_QUERY_VALUE, target); rc != kSuccess)
        return rc;
    return readKey(target, [&](const HiveKey& k) {
        const platform::HiveValue* value = k.value(valueNameOf(valueName));
        if (value == nullptr)
            return code(ERROR_FILE_NOT_FOUND);
        const LONG rc = copyData(value->data, data, cbData);
        if (type && (rc == kSuccess || rc == code(ERROR_MORE_DATA)))
            *type = value->type;
        return rc;
    });
}

LSTATUS RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD reserved, DWORD type, const BYTE* data,
                       DWORD cbData) {
    if (data == nullptr && cbData > 0)
        return code(ERROR_INVALID_PARAMETER);
    const std::u16string_view name = valueNameOf(valueName);
    if (!platform::isWritableRegName(name))
        return code(ERROR_INVALID_PARAMETER);
    KeyTarget target;
    if (const LONG rc = targetWithRights(key, KEY_SET_VALUE, target); rc != kSuccess)
        return rc;
    std::vector<BYTE> bytes(data, data + cbData);
    return changeKey(target, [&](HiveKey& k) {
        k.setValue(name, type, std::move(bytes));
        return kSuccess;
    });
}

LSTATUS RegDeleteValueW(HKEY key, LPCWSTR valueName) {
    KeyTarget target;
    if (const LONG rc = targetWithRights(key, KEY_SET_VALUE, target); rc != kSuccess)
        return rc;
    return changeKey(target, [&](HiveKey& k) {
        return k.removeValue(valueNameOf(valueName)) ? kSuccess : code(ERROR_FILE_NOT_FOUND);
    });
}

LSTATUS RegDeleteTreeW(HKEY key, LPCWSTR subKey) {
    OpenKey open;
    if (!resolveHandle(key, open))
        return code(ERROR_INVALID_HANDLE);
    if (!(open.access & KEY_SET_VALUE))
        return code(ERROR_ACCESS_DENIED);
    KeyTarget target;
    if (const LONG rc = targetOf(key, subKey, open.access, target); rc != kSuccess)
        return rc;
    if (subKey == nullptr || target.path.size() == open.target.path.size()) {
        return changeKey(target, [](HiveKey& k) {
            k.clear();
            return kSuccess;
        });
    }
    const std::u16string last = target.path.back();
    target.path.pop_back();
    return platform::changeHive(target.hive, [&](HiveKey& root) {
        HiveKey* parent = root.descendant(target.path);
        return parent && parent->removeChild(last) ? kSuccess : code(ERROR_FILE_NOT_FOUND);
    });
}

LSTATUS RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD cchName, LPDWORD reserved, LPWSTR keyClass,
                      LPDWORD cchClass, void* lastWriteTime) {
    KeyTarget target;
    if (const LONG rc = targetWithRights(key, KEY_ENUMERATE_SUB_KEYS, target); rc != kSuccess)
        return rc;
    return readKey(target, [&](const HiveKey& k) {
        const auto children = k.children();
        if (index >= children.size())
            return code(ERROR_NO_MORE_ITEMS);
        return copyName(children[index]->name(), name, cchName);
    });
}

LSTATUS RegEnumValueW(HKEY key, DWORD index, LPWSTR valueName, LPDWORD cchValueName, LPDWORD reserved,
                      LPDWORD type, BYTE* data, LPDWORD cbData) {
    KeyTarget target;
    if (const LONG rc = targetWithRights(key, KEY_QUERY_VALUE, target); rc != kSuccess)
        return rc;
    return readKey(target, [&](const HiveKey& k) {
        if (index >= k.values().size())
            return code(ERROR_NO_MORE_ITEMS);
        const platform::HiveValue& value = k.values()[index];
        if (const LONG rc = copyName(value.name, valueName, cchValueName); rc != kSuccess)
            return rc;
        if (type)
            *type = value.type;
        return copyData(value.data, data, cbData);
    });
}

LSTATUS RegCloseKey(HKEY key) {
    if (key == HKEY_LOCAL_MACHINE || key == HKEY_CURRENT_USER || key == HKEY_CLASSES_ROOT)
        return kSuccess;
    return openKeys().remove(key) ? kSuccess : code(ERROR_INVALID_HANDLE);
}

namespace platform {

namespace {

std::optional<HiveId> hiveOfRoot(HKEY root) {
    if (root == HKEY_LOCAL_MACHINE || root == HKEY_CLASSES_ROOT)
        return HiveId::Machine;
    if (root == HKEY_CURRENT_USER)
        return HiveId::User;
    return std::nullopt;
}

} // namespace

std::string hiveFileOf(HKEY root) {
    const auto hive = hiveOfRoot(root);
    return hive ? hiveLocation(*hive).file : std::string();
}

std::string hiveDamage(HKEY root) {
    const auto hive = hiveOfRoot(root);
    return hive ? describeHiveDamage(*hive) : std::string();
}

} // namespace platform

namespace platform::testing {

void setRegistryOpenObserver(std::function<void(HKEY key, std::u16string_view subKey, REGSAM sam)> observer) {
    openObserver() = std::move(observer);
}

} // namespace platform::testing
