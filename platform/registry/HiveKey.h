#pragma once
// One key of a hive in memory: its name as first written, its values in the order of creation
// and its sub-keys in the order of their names. Names compare without case.

#include "platform/base/WinTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct HiveValue {
    std::u16string name;
    DWORD type = 0;
    std::vector<BYTE> data;
};

// Hashing and comparing names without case and without making folded copies.
struct RegNameHash {
    using is_transparent = void;
    std::size_t operator()(std::u16string_view name) const;
};
struct RegNameEqual {
    using is_transparent = void;
    bool operator()(std::u16string_view a, std::u16string_view b) const;
};

class HiveKey {
public:
    explicit HiveKey(std::u16string name);
    // A deep copy: every value and sub-key.
    HiveKey(const HiveKey& other);
    HiveKey& operator=(const HiveKey&) = delete;

    const std::u16string& name() const { return m_name; }

    // The sub-key of that name, or null.
    HiveKey* child(std::u16string_view name);
    const HiveKey* child(std::u16string_view name) const;

    // The sub-key of that name, made when there is none yet; *created tells which.
    HiveKey& addChild(std::u16string_view name, bool* created = nullptr);

    // Removes the sub-key with everything below it; false when there is none.
    bool removeChild(std::u16string_view name);

    // The sub-keys in the order of their names (case ignored), by place.
    std::size_t childCount() const { return m_children.size(); }
    const HiveKey& childAt(std::size_t index) const { return *m_children[index]; }

    // The key at the end of a path of names below this one, or null.
    HiveKey* descendant(const std::vector<std::u16string>& path);
    const HiveKey* descendant(const std::vector<std::u16string>& path) const;

    const HiveValue* value(std::u16string_view name) const;
    const std::vector<HiveValue>& values() const { return m_values; }

    // Sets a value; an existing one keeps its place and the case of its name. False when the
    // value held that type and data already.
    bool setValue(std::u16string name, DWORD type, std::vector<BYTE> data);

    // Makes room for that many values in all, so that adding them moves nothing.
    void reserveValues(std::size_t count);

    // Removes a value; false when there is none.
    bool removeValue(std::u16string_view name);

    // Removes every value and sub-key; false when there was none.
    bool clear();

private:
    // Builds m_slots anew for the values, with room for that many.
    void indexValues(std::size_t room = 0);
    // Where a sub-key of that name is or would go, and whether it is there.
    std::vector<std::unique_ptr<HiveKey>>::const_iterator childPlace(std::u16string_view name,
                                                                     bool& found) const;

    // The place in m_values of the value of that name, or m_values.size() when there is none.
    std::size_t placeOf(std::u16string_view name, std::size_t hash) const;
    // Enters the last value of m_values, whose name has that hash, growing the slots when they fill up.
    void indexLast(std::size_t hash);

    std::u16string m_name;
    std::u16string m_folded;
    std::vector<HiveValue> m_values;
    // An open-addressed table of the values' places (plus one; zero is a free slot), by the hash
    // of their names, at most half full: one lookup per name, no allocation per value.
    std::vector<std::uint32_t> m_slots;
    std::vector<std::unique_ptr<HiveKey>> m_children; // by folded name
};

// A name with A to Z as a to z: the form under which names are compared.
std::u16string foldedRegName(std::u16string_view name);

} // namespace platform
