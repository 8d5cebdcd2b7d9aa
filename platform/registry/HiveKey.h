#pragma once
// One key of a hive in memory: its name as first written, its values in the order of creation
// and its sub-keys in the order of their names. Names compare without case.

#include "platform/base/WinTypes.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {

struct HiveValue {
    std::u16string name;
    DWORD type = 0;
    std::vector<BYTE> data;
};

class HiveKey {
public:
    explicit HiveKey(std::u16string name) : m_name(std::move(name)) {}
    // A deep copy: every value and sub-key.
    HiveKey(const HiveKey& other);
    HiveKey& operator=(const HiveKey&) = delete;
    HiveKey(HiveKey&&) = default;

    const std::u16string& name() const { return m_name; }

    // The sub-key of that name, or null.
    HiveKey* child(std::u16string_view name);
    const HiveKey* child(std::u16string_view name) const;

    // The sub-key of that name, made when there is none yet.
    HiveKey& addChild(std::u16string_view name);

    // Removes the sub-key with everything below it; false when there is none.
    bool removeChild(std::u16string_view name);

    // The sub-keys in the order of their names (case ignored).
    std::vector<const HiveKey*> children() const;

    // The key at the end of a path of names below this one, or null.
    HiveKey* descendant(const std::vector<std::u16string>& path);
    const HiveKey* descendant(const std::vector<std::u16string>& path) const;

    const HiveValue* value(std::u16string_view name) const;
    const std::vector<HiveValue>& values() const { return m_values; }

    // Sets a value; an existing one keeps its place and the case of its name.
    void setValue(std::u16string_view name, DWORD type, std::vector<BYTE> data);

    // Removes a value; false when there is none.
    bool removeValue(std::u16string_view name);

    // Removes every value and sub-key.
    void clear();

private:
    std::u16string m_name;
    void indexValues();

    std::vector<HiveValue> m_values;
    std::unordered_map<std::u16string, std::size_t> m_valueIndex;  // folded name to place in m_values
    std::map<std::u16string, std::unique_ptr<HiveKey>> m_children; // by folded name
};

// A name with A to Z as a to z: the form under which names are compared.
std::u16string foldedRegName(std::u16string_view name);

} // namespace platform
