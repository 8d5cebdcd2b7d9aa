#pragma once
// One key of a hive in memory: its name as first written, its values in the order of creation
// and its sub-keys in the order of their names. Names compare without case. The values of a key
// read from a text may stay in the text until they are needed: a lookup of one value reads only
// that value's lines, and the first call that needs them all reads them all.

#include "platform/base/WinTypes.h"
#include "platform/registry/HiveText.h"
#include "platform/registry/HiveTextPieces.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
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

    // The value of that name (its name as stored), or nullopt.
    std::optional<HiveValue> value(std::u16string_view name) const;
    const std::vector<HiveValue>& values() const;
    // Whether the key has a value, read or not.
    bool hasValues() const;

    // Appends the lines of the key's values as appendRegTextValue writes them, when its values
    // are unread lines that are written so already (plus values set after them): those are
    // shared as they are. False, with nothing appended, when the values must be written one by one.
    bool appendUnreadValueLines(HiveTextPieces& out) const;

    // Values still in a text, checked as a hive's lines: read as if they were set one after the
    // other after the values the key has, when they are needed. Only while the key is being read.
    void addValueLines(const std::shared_ptr<const std::string>& text, RegTextValueLines lines);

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
    // Value lines of a text that are yet to be read, with the text they lie in.
    struct UnreadValues {
        std::shared_ptr<const std::string> text;
        std::vector<RegTextValueLines> runs;
        std::size_t values = 0; // in all runs
    };

    // Whether looking values up in the lines has cost as much as reading them would: then they
    // are read, so that many lookups in a large key cost what one reading does.
    bool scannedEnough() const;

    // Makes the unread values, once; const readers of a shared key may call it together.
    void readUnread() const;
    // The same before a change: the key is the caller's alone.
    void readAll();
    // The value of that name from the values made and the unread lines; under m_reading.
    std::optional<HiveValue> unreadValue(std::u16string_view name) const;

    // Builds m_slots anew for the values, with room for that many.
    void indexValues(std::size_t room = 0) const;
    // Where a sub-key of that name is or would go, and whether it is there.
    std::vector<std::unique_ptr<HiveKey>>::const_iterator childPlace(std::u16string_view name,
                                                                     bool& found) const;

    // Sets a value among those made so far (see setValue); const for readUnread, which fills the
    // values of a key that is shared already.
    bool enterValue(std::u16string name, DWORD type, std::vector<BYTE> data) const;

    // The place in m_values of the value of that name, or m_values.size() when there is none.
    std::size_t placeOf(std::u16string_view name, std::uint32_t hash) const;
    // Enters the last value of m_values, whose name has that hash, growing the slots when they fill up.
    void indexLast(std::uint32_t hash) const;

    std::u16string m_name;
    std::u16string m_folded;
    // Values that were not read yet, shared with copies; unread tells whether they still count.
    std::shared_ptr<UnreadValues> m_unread;
    mutable std::atomic<bool> m_hasUnread{false};
    mutable std::mutex m_reading;
    // Written once more by readUnread, under m_reading, before m_hasUnread turns false.
    mutable std::vector<HiveValue> m_values;
    // Values set after the unread lines while they stay unread, none of them named there; they
    // join m_values after the unread values when those are read.
    mutable std::vector<HiveValue> m_added;
    mutable std::size_t m_scanned = 0;                  // value lines looked through for single values
    mutable std::optional<std::u16string> m_notInLines; // the last name the lines do not hold
    // An open-addressed table of the values' places (plus one; zero is a free slot) in the low
    // half of each slot and the hash of their names in the high half, at most half full: one
    // lookup per name, no allocation per value, and growing it hashes no name again.
    mutable std::vector<std::uint64_t> m_slots;
    std::vector<std::unique_ptr<HiveKey>> m_children; // by folded name
};

// A name with A to Z as a to z: the form under which names are compared.
std::u16string foldedRegName(std::u16string_view name);

} // namespace platform
