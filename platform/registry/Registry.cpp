/*
 * Implements the Win32 registry calls on hives, which are trees of keys. A handle stands for a
 * hive, a path below its root, the rights asked for and perhaps a transaction; it holds no pointer
 * to the key, which is found by its path when a call needs it. Opening and creating build that
 * target in startOpening() and end in returnHandle(). Calls on an open key check its rights and
 * then pass a function to readKey() or changeKey(), which pick the transaction or the hive itself.
 * Errors are returned as codes and not left in the last error.
 */
#include "platform/registry/Registry.h"

#include "platform/base/LiveObjects.h"

#include "platform/base/CaseCompare.h"
#include "platform/kernel/LastError.h"
#include "platform/registry/HiveDocument.h"
#include "platform/registry/HiveFile.h"
#include "platform/registry/HiveText.h"
#include "platform/registry/HiveTransaction.h"
#include "platform/registry/Transaction.h"

#include <cstring>
#include <map>
#include <memory>
#include <mutex>

namespace {

using platform::HiveId;
using platform::HiveKey;

constexpr LONG kSuccess = static_cast<LONG>(ERROR_SUCCESS);
// One of these bits is enough to make openKey() ask mayChangeHive(). KEY_ALL_ACCESS contains them,
// so such an open fails on a hive the user may not change.
constexpr REGSAM kWriteRights = KEY_SET_VALUE | KEY_CREATE_SUB_KEY | DELETE;

// Gives an error constant the type of kSuccess, so that a lambda with several returns deduces one
// result type.
LONG code(DWORD error) {
    return static_cast<LONG>(error);
}

// What a key handle names: a hive and the path of names below its root, already in its view,
// and the transaction it was opened in, if any.
struct KeyTarget {
    HiveId hive = HiveId::Machine;
    std::vector<std::u16string> path;
    std::shared_ptr<platform::HiveTransaction> transaction;
};

struct OpenKey {
    KeyTarget target;
    REGSAM access = 0;
};

// A call may still read an open key while another thread closes it, so the table shares it.
class OpenKeys {
public:
    // The handle is the address of the shared object, so two keys open at the same time cannot
    // have the same one. After a close the value may come back for another key.
    HKEY add(OpenKey key) {
        auto shared = std::make_shared<const OpenKey>(std::move(key));
        const HKEY handle = reinterpret_cast<HKEY>(const_cast<OpenKey*>(shared.get()));
        m_keys.add(handle, std::move(shared));
        return handle;
    }
    // What an open handle names, or null for a handle that names nothing.
    std::shared_ptr<const OpenKey> find(HKEY handle) const { return m_keys.find(handle); }
    bool remove(HKEY handle) { return m_keys.remove(handle) != nullptr; }

private:
    platform::LiveObjects<const OpenKey, std::shared_ptr<const OpenKey>> m_keys;
};

// Made at the first call, so that a registry call from another static object's constructor finds
// it ready.
OpenKeys& openKeys() {
    static OpenKeys keys;
    return keys;
}

std::function<void(HKEY, std::u16string_view, REGSAM)>& openObserver() {
    static std::function<void(HKEY, std::u16string_view, REGSAM)> observer;
    return observer;
}

// The predefined roots, with every right; a handle from an earlier open, with its own; null
// for a handle that names nothing.
std::shared_ptr<const OpenKey> resolveHandle(HKEY key) {
    static const auto machine =
        std::make_shared<const OpenKey>(OpenKey{{HiveId::Machine, {}, nullptr}, KEY_ALL_ACCESS});
    static const auto user =
        std::make_shared<const OpenKey>(OpenKey{{HiveId::User, {}, nullptr}, KEY_ALL_ACCESS});
    // Not a hive of its own but a path in the machine's hive, so applyView() treats it like
    // anything else below SOFTWARE.
    static const auto classes = std::make_shared<const OpenKey>(
        OpenKey{{HiveId::Machine, {u"SOFTWARE", u"Classes"}, nullptr}, KEY_ALL_ACCESS});
    if (key == HKEY_LOCAL_MACHINE)
        return machine;
    if (key == HKEY_CURRENT_USER)
        return user;
    if (key == HKEY_CLASSES_ROOT)
        return classes;
    return openKeys().find(key);
}

// The 32-bit view of the machine's SOFTWARE: SOFTWARE\X is SOFTWARE\Wow6432Node\X.
void applyView(KeyTarget& target, REGSAM sam) {
    // The 32-bit view is the default: it applies when neither flag is given, and KEY_WOW64_64KEY
    // alone turns it off. The user's hive has no such split.
    if (target.hive != HiveId::Machine || (sam & KEY_WOW64_64KEY))
        return;
    auto& path = target.path;
    if (path.empty() || _wcsicmp(path[0], u"SOFTWARE") != 0)
        return;
    // An open handle keeps its path as already redirected, so a subkey opened from it arrives here
    // with the name in place; without this test it would be inserted twice.
    if (path.size() >= 2 && _wcsicmp(path[1], u"Wow6432Node") == 0)
        return;
    // SOFTWARE\Vendor\App becomes SOFTWARE\Wow6432Node\Vendor\App, and SOFTWARE alone becomes
    // SOFTWARE\Wow6432Node.
    path.insert(path.begin() + 1, u"Wow6432Node");
}

LONG targetOf(HKEY key, LPCWSTR subKey, REGSAM sam, KeyTarget& target) {
    // The two flags ask for opposite views, so neither can win.
    if ((sam & KEY_WOW64_32KEY) && (sam & KEY_WOW64_64KEY))
        return code(ERROR_INVALID_PARAMETER);
    const auto base = resolveHandle(key);
    if (!base)
        return code(ERROR_INVALID_HANDLE);
    // A copy of the whole target, so that a subkey inherits the hive and the transaction of the
    // key it is opened from.
    target = base->target;
    for (auto& name : platform::splitRegPath(subKey ? subKey : u""))
        target.path.push_back(std::move(name));
    // Applied after the names are joined, since SOFTWARE may come from the handle or from subKey:
    // HKEY_LOCAL_MACHINE with SOFTWARE\Vendor has an empty path until the loop has run.
    applyView(target, sam);
    return kSuccess;
}

// A null name and an empty one are the same: for a value, both mean the key's default value.
std::u16string_view valueNameOf(LPCWSTR name) {
    return name ? std::u16string_view(name) : std::u16string_view();
}

LONG readKey(const KeyTarget& target, platform::FunctionRef<LONG(const HiveKey&)> use) {
    if (target.transaction)
        return target.transaction->read(target.hive, target.path, use);
    return platform::readHive(target.hive, [&](const HiveKey& root) {
        // The key may have been removed since the handle was opened; the handle stays valid, but
        // its calls then get ERROR_KEY_DELETED.
        const HiveKey* key = root.descendant(target.path);
        return key ? use(*key) : code(ERROR_KEY_DELETED);
    });
}

// Changes the hive of target, at once or, for a key of a transaction, within it.
LONG changeHiveOf(const KeyTarget& target, platform::HiveChangeFunction change) {
    if (target.transaction)
        return target.transaction->change(target.hive, std::move(change));
    return platform::changeHive(target.hive, change);
}

// Changes the key target names; change owns what it uses, since a transaction keeps it.
LONG changeKey(const KeyTarget& target, std::function<LONG(HiveKey&, bool&)> change) {
    return changeHiveOf(target,
                        [path = target.path, change = std::move(change)](HiveKey& root, bool& changed) {
                            // A missing key is not made again here, so setting a value through a
                            // handle does not bring back a deleted key.
                            HiveKey* key = root.descendant(path);
                            return key ? change(*key, changed) : code(ERROR_KEY_DELETED);
                        });
}

// The handle's target when it was opened with the rights asked for.
// The handle's key when it was opened with the rights asked for.
LONG targetWithRights(HKEY key, REGSAM needed, std::shared_ptr<const OpenKey>& open) {
    open = resolveHandle(key);
    if (!open)
        return code(ERROR_INVALID_HANDLE);
    // Every bit in needed must have been asked for at the open. KEY_READ contains KEY_QUERY_VALUE,
    // for example, and so is enough to read values.
    if ((open->access & needed) != needed)
        return code(ERROR_ACCESS_DENIED);
    return kSuccess;
}

// sam is stored with its view flags, not just its rights; RegDeleteTreeW() uses them to find a
// subkey in the view the key was opened in.
LONG returnHandle(KeyTarget target, REGSAM sam, PHKEY result) {
    *result = openKeys().add(OpenKey{std::move(target), sam});
    return kSuccess;
}

LONG keyExists(const KeyTarget& target) {
    const LONG rc = readKey(target, [](const HiveKey&) { return kSuccess; });
    // For a key that is only being opened, absence means it was not found, not that it was deleted
    // under a handle. Other errors pass unchanged.
    return rc == code(ERROR_KEY_DELETED) ? code(ERROR_FILE_NOT_FOUND) : rc;
}

// Copies bytes to a caller's buffer by the platform's rule for sizes.
LONG copyData(const std::vector<BYTE>& bytes, BYTE* data, LPDWORD cbData) {
    // Without a size there may be no buffer either; the call then only tells that the value
    // exists, and its type.
    if (cbData == nullptr)
        return data ? code(ERROR_INVALID_PARAMETER) : kSuccess;
    const DWORD size = static_cast<DWORD>(bytes.size());
    // For a value of 10 bytes, a buffer of 4 gets ERROR_MORE_DATA with *cbData set to 10 and
    // nothing copied. With no buffer at all the same size is returned as a success, which is how
    // callers ask for it.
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
    // The name Run needs room for 4 units and returns a length of 3, without the terminator.
    // Unlike copyData(), a buffer that is too small leaves *cch as it was, so the caller does not
    // learn the size needed.
    if (*cch < name.size() + 1)
        return code(ERROR_MORE_DATA);
    std::memcpy(buffer, name.data(), name.size() * sizeof(WCHAR));
    buffer[name.size()] = 0;
    *cch = static_cast<DWORD>(name.size());
    return kSuccess;
}

// A name with a zero or a line break in it, or one that changes on its way through UTF-8 and back,
// cannot be kept in the hive's text. The whole path is checked, including the names that came from
// the handle.
bool writableNames(const KeyTarget& target) {
    for (const auto& name : target.path)
        if (!platform::isWritableRegName(name))
            return false;
    return true;
}

// What opening or creating a key begins with: the result cleared, the observer told, the target
// found, in the transaction given (a key of a transaction passes its own on).
LONG startOpening(HKEY key, LPCWSTR subKey, REGSAM sam, PHKEY result, HANDLE transaction, KeyTarget& target) {
    if (result == nullptr)
        return code(ERROR_INVALID_PARAMETER);
    *result = nullptr;
    // Told before the target is resolved, so it hears of opens that fail too, with the names and
    // rights just as the caller gave them.
    if (openObserver())
        openObserver()(key, valueNameOf(subKey), sam);
    if (const LONG rc = targetOf(key, subKey, sam, target); rc != kSuccess)
        return rc;
    // A transaction given here replaces the one inherited from the parent key.
    if (transaction != nullptr) {
        target.transaction = platform::transactionOf(transaction);
        if (!target.transaction)
            return code(ERROR_INVALID_HANDLE);
    }
    return kSuccess;
}

LONG openKey(HKEY key, LPCWSTR subKey, REGSAM samDesired, PHKEY result, HANDLE transaction) {
    KeyTarget target;
    if (const LONG rc = startOpening(key, subKey, samDesired, result, transaction, target); rc != kSuccess)
        return rc;
    // Asked before the key is looked up: on a hive the user may not change, an open for writing
    // gets ERROR_ACCESS_DENIED even when the key does not exist.
    if ((samDesired & kWriteRights) && !platform::mayChangeHive(target.hive))
        return code(ERROR_ACCESS_DENIED);
    if (const LONG rc = keyExists(target); rc != kSuccess)
        return rc;
    return returnHandle(std::move(target), samDesired, result);
}

LONG createKey(HKEY key, LPCWSTR subKey, REGSAM samDesired, PHKEY result, LPDWORD disposition,
               HANDLE transaction) {
    KeyTarget target;
    if (const LONG rc = startOpening(key, subKey, samDesired, result, transaction, target); rc != kSuccess)
        return rc;
    if (!writableNames(target))
        return code(ERROR_BADKEY);
    // A key that exists opens with the rights asked for; making one needs the right to change the hive.
    if (!(samDesired & kWriteRights) && keyExists(target) == kSuccess) {
        if (disposition)
            *disposition = REG_OPENED_EXISTING_KEY;
        return returnHandle(std::move(target), samDesired, result);
    }
    // Shared, since a transaction runs the change again at its commit.
    auto created = std::make_shared<bool>(false);
    const LONG rc = changeHiveOf(target, [path = target.path, created](HiveKey& root, bool& changed) {
        HiveKey* parent = &root;
        // Makes each missing name on the way down. For A\B\C with only A present, B and C are
        // made, and one new key is enough to set *created.
        for (const auto& name : path) {
            bool made = false;
            parent = &parent->addChild(name, &made);
            *created = *created || made;
        }
        // Stays as it was when the whole path already existed, so a create that merely opens a key
        // counts as no change, and a transaction does not keep it.
        changed = changed || *created;
        return kSuccess;
    });
    if (rc != kSuccess)
        return rc;
    if (disposition)
        *disposition = *created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    return returnHandle(std::move(target), samDesired, result);
}

} // namespace

LSTATUS RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD options, REGSAM samDesired, PHKEY result) {
    return openKey(key, subKey, samDesired, result, nullptr);
}

LSTATUS RegOpenKeyTransactedW(HKEY key, LPCWSTR subKey, DWORD options, REGSAM samDesired, PHKEY result,
                              HANDLE transaction, void* extendedParameter) {
    // Null must be stopped here, because openKey() takes it to mean no transaction and would open
    // the key directly. INVALID_HANDLE_VALUE is what a failed CreateTransaction() returns.
    if (transaction == nullptr || transaction == INVALID_HANDLE_VALUE)
        return code(ERROR_INVALID_HANDLE);
    return openKey(key, subKey, samDesired, result, transaction);
}

LSTATUS RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD reserved, LPWSTR keyClass, DWORD options,
                        REGSAM samDesired, void* security, PHKEY result, LPDWORD disposition) {
    return createKey(key, subKey, samDesired, result, disposition, nullptr);
}

LSTATUS RegCreateKeyTransactedW(HKEY key, LPCWSTR subKey, DWORD reserved, LPWSTR keyClass, DWORD options,
                                REGSAM samDesired, void* security, PHKEY result, LPDWORD disposition,
                                HANDLE transaction, void* extendedParameter) {
    // As for opening: with a null handle passed on, the key would be made in the hive at once,
    // beyond the reach of a rollback.
    if (transaction == nullptr || transaction == INVALID_HANDLE_VALUE)
        return code(ERROR_INVALID_HANDLE);
    return createKey(key, subKey, samDesired, result, disposition, transaction);
}

LSTATUS RegCreateKeyW(HKEY key, LPCWSTR subKey, PHKEY result) {
    // KEY_ALL_ACCESS includes the write rights, so even a key that exists goes through the change
    // in createKey() and needs the right to change the hive.
    return RegCreateKeyExW(key, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, result,
                           nullptr);
}

LSTATUS RegQueryValueExW(HKEY key, LPCWSTR valueName, LPDWORD reserved, LPDWORD type, BYTE* data,
                         LPDWORD cbData) {
    std::shared_ptr<const OpenKey> open;
    if (const LONG rc = targetWithRights(key, KEY_QUERY_VALUE, open); rc != kSuccess)
        return rc;
    // Capturing by reference works for reads, since the function runs before readKey() returns.
    // The functions given to changeKey() must capture copies.
    return readKey(open->target, [&](const HiveKey& k) {
        const auto value = k.value(valueNameOf(valueName));
        if (!value)
            return code(ERROR_FILE_NOT_FOUND);
        const LONG rc = copyData(value->data, data, cbData);
        // The type is also set when the buffer was too small, so one call can give both the type
        // and the size to allocate.
        if (type && (rc == kSuccess || rc == code(ERROR_MORE_DATA)))
            *type = value->type;
        return rc;
    });
}

LSTATUS RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD reserved, DWORD type, const BYTE* data,
                       DWORD cbData) {
    // Null data with a size of 0 is allowed and stores an empty value.
    if (data == nullptr && cbData > 0)
        return code(ERROR_INVALID_PARAMETER);
    const std::u16string_view name = valueNameOf(valueName);
    if (!platform::isWritableRegName(name))
        return code(ERROR_INVALID_PARAMETER);
    std::shared_ptr<const OpenKey> open;
    if (const LONG rc = targetWithRights(key, KEY_SET_VALUE, open); rc != kSuccess)
        return rc;
    // The name and the bytes are copied out of the caller's buffers, which may be gone when a
    // transaction runs this again at its commit.
    return changeKey(open->target,
                     [name = std::u16string(name), type,
                      bytes = std::vector<BYTE>(data, data + cbData)](HiveKey& k, bool& changed) {
                         // setValue() has to stand on the left: with changed first, || would skip
                         // the call whenever an earlier change in the same commit had already set
                         // it.
                         changed = k.setValue(name, type, bytes) || changed;
                         return kSuccess;
                     });
}

LSTATUS RegDeleteValueW(HKEY key, LPCWSTR valueName) {
    std::shared_ptr<const OpenKey> open;
    if (const LONG rc = targetWithRights(key, KEY_SET_VALUE, open); rc != kSuccess)
        return rc;
    return changeKey(open->target,
                     [name = std::u16string(valueNameOf(valueName))](HiveKey& k, bool& changed) {
                         // changed is left alone here, so a transaction does not keep a removal
                         // that found nothing.
                         if (!k.removeValue(name))
                             return code(ERROR_FILE_NOT_FOUND);
                         changed = true;
                         return kSuccess;
                     });
}

LSTATUS RegDeleteTreeW(HKEY key, LPCWSTR subKey) {
    const auto open = resolveHandle(key);
    if (!open)
        return code(ERROR_INVALID_HANDLE);
    if (!(open->access & KEY_SET_VALUE))
        return code(ERROR_ACCESS_DENIED);
    KeyTarget target;
    // Passing the handle's own access keeps its view: a key opened with KEY_WOW64_64KEY has its
    // subkeys deleted there and not below Wow6432Node.
    if (const LONG rc = targetOf(key, subKey, open->access, target); rc != kSuccess)
        return rc;
    // A null subKey, or a path that did not grow, means the key itself: it loses its contents but
    // stays, and the handle remains usable.
    if (subKey == nullptr || target.path.size() == open->target.path.size()) {
        return changeKey(target, [](HiveKey& k, bool& changed) {
            // clear() comes first for the same reason as setValue() in RegSetValueExW(): it must
            // run even when changed is already true.
            changed = k.clear() || changed;
            return kSuccess;
        });
    }
    // targetOf() only adds names, so a path of another length has at least one and back() is
    // valid. The key is removed through its parent, hence the split.
    const std::u16string last = target.path.back();
    target.path.pop_back();
    // Goes past changeKey() so that a missing parent gives ERROR_FILE_NOT_FOUND, like a missing
    // subkey, and not ERROR_KEY_DELETED.
    return changeHiveOf(target, [path = target.path, last](HiveKey& root, bool& changed) {
        HiveKey* parent = root.descendant(path);
        if (parent == nullptr || !parent->removeChild(last))
            return code(ERROR_FILE_NOT_FOUND);
        changed = true;
        return kSuccess;
    });
}

LSTATUS RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD cchName, LPDWORD reserved, LPWSTR keyClass,
                      LPDWORD cchClass, void* lastWriteTime) {
    std::shared_ptr<const OpenKey> open;
    if (const LONG rc = targetWithRights(key, KEY_ENUMERATE_SUB_KEYS, open); rc != kSuccess)
        return rc;
    return readKey(open->target, [&](const HiveKey& k) {
        // The index counts in the key as it stands at this call, so a change between two calls can
        // make an enumeration skip or repeat a key.
        if (index >= k.childCount())
            return code(ERROR_NO_MORE_ITEMS);
        return copyName(k.childAt(index).name(), name, cchName);
    });
}

LSTATUS RegEnumValueW(HKEY key, DWORD index, LPWSTR valueName, LPDWORD cchValueName, LPDWORD reserved,
                      LPDWORD type, BYTE* data, LPDWORD cbData) {
    std::shared_ptr<const OpenKey> open;
    if (const LONG rc = targetWithRights(key, KEY_QUERY_VALUE, open); rc != kSuccess)
        return rc;
    return readKey(open->target, [&](const HiveKey& k) {
        if (index >= k.values().size())
            return code(ERROR_NO_MORE_ITEMS);
        const platform::HiveValue& value = k.values()[index];
        // The name goes first: if it does not fit, type and data are left untouched. If only the
        // data does not fit, the name and the type have already been written when ERROR_MORE_DATA
        // is returned.
        if (const LONG rc = copyName(value.name, valueName, cchValueName); rc != kSuccess)
            return rc;
        if (type)
            *type = value.type;
        return copyData(value.data, data, cbData);
    });
}

LSTATUS RegCloseKey(HKEY key) {
    // The predefined roots are not in the table of open keys; closing one succeeds and does
    // nothing.
    if (key == HKEY_LOCAL_MACHINE || key == HKEY_CURRENT_USER || key == HKEY_CLASSES_ROOT)
        return kSuccess;
    return openKeys().remove(key) ? kSuccess : code(ERROR_INVALID_HANDLE);
}

namespace platform {

namespace {

// Knows only the predefined roots. For a handle from an open there is no hive here, and
// hiveFileOf() and hiveDamage() return an empty string.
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

// The name in stored comes from the hive, not from the caller. The three results are written only
// when the value is found; on an error they keep what they held.
LONG findValueAsStored(HKEY key, std::u16string_view name, std::u16string& stored, DWORD& type,
                       std::vector<BYTE>& data) {
    std::shared_ptr<const OpenKey> open;
    if (const LONG rc = targetWithRights(key, KEY_QUERY_VALUE, open); rc != kSuccess)
        return rc;
    return readKey(open->target, [&](const HiveKey& k) {
        auto value = k.value(name);
        if (!value)
            return code(ERROR_FILE_NOT_FOUND);
        stored = std::move(value->name);
        type = value->type;
        data = std::move(value->data);
        return kSuccess;
    });
}

} // namespace platform

namespace platform::testing {

// An empty function turns the observer off, as startOpening() tests for one. No lock guards it, so
// it must be set while no other thread is opening keys.
void setRegistryOpenObserver(std::function<void(HKEY key, std::u16string_view subKey, REGSAM sam)> observer) {
    openObserver() = std::move(observer);
}

} // namespace platform::testing
