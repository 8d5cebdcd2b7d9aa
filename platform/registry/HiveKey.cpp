#include "platform/registry/HiveKey.h"

#include <algorithm>

namespace platform {

std::u16string foldedRegName(std::u16string_view name) {
    std::u16string folded(name);
    for (auto& c : folded)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c + (u'a' - u'A'));
    return folded;
}

namespace {

char16_t folded(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + (u'a' - u'A')) : c;
}

// Below zero, zero or above zero as the folded a sorts before, with or after b (already folded).
int compareFolded(std::u16string_view a, std::u16string_view foldedB) {
    const std::size_t n = std::min(a.size(), foldedB.size());
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t c = folded(a[i]);
        if (c != foldedB[i])
            return c < foldedB[i] ? -1 : 1;
    }
    return a.size() < foldedB.size() ? -1 : a.size() > foldedB.size() ? 1 : 0;
}

} // namespace

std::size_t RegNameHash::operator()(std::u16string_view name) const {
    std::size_t hash = 14695981039346656037ull; // FNV-1a over the folded characters
    for (char16_t c : name) {
        hash = (hash ^ folded(c)) * 1099511628211ull;
    }
    return hash;
}

bool RegNameEqual::operator()(std::u16string_view a, std::u16string_view b) const {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (folded(a[i]) != folded(b[i]))
            return false;
    return true;
}

HiveKey::HiveKey(std::u16string name) : m_name(std::move(name)), m_folded(foldedRegName(m_name)) {}

HiveKey::HiveKey(const HiveKey& other) : m_name(other.m_name), m_folded(other.m_folded) {
    {
        // Unread values are shared, not read: a copy costs what the key's changes cost.
        std::lock_guard guard(other.m_reading);
        m_values = other.m_values;
        m_slots = other.m_slots;
        if (other.m_hasUnread.load(std::memory_order_relaxed)) {
            m_unread = other.m_unread;
            m_added = other.m_added;
            m_scanned = other.m_scanned;
            m_notInLines = other.m_notInLines;
            m_hasUnread.store(true, std::memory_order_relaxed);
        }
    }
    m_children.reserve(other.m_children.size());
    for (const auto& key : other.m_children)
        m_children.push_back(std::make_unique<HiveKey>(*key));
}

std::vector<std::unique_ptr<HiveKey>>::const_iterator HiveKey::childPlace(std::u16string_view name,
                                                                          bool& found) const {
    const auto it = std::lower_bound(m_children.begin(), m_children.end(), name, [](const auto& key, auto n) {
        return compareFolded(n, key->m_folded) > 0;
    });
    found = it != m_children.end() && compareFolded(name, (*it)->m_folded) == 0;
    return it;
}

HiveKey* HiveKey::child(std::u16string_view name) {
    bool found = false;
    const auto it = childPlace(name, found);
    return found ? it->get() : nullptr;
}

const HiveKey* HiveKey::child(std::u16string_view name) const {
    return const_cast<HiveKey*>(this)->child(name);
}

HiveKey& HiveKey::addChild(std::u16string_view name, bool* created) {
    bool found = false;
    const auto it = childPlace(name, found);
    if (created)
        *created = !found;
    if (found)
        return **it;
    // Keys usually come in the order of their names, so the new one mostly goes at the end.
    return **m_children.insert(it, std::make_unique<HiveKey>(std::u16string(name)));
}

bool HiveKey::removeChild(std::u16string_view name) {
    bool found = false;
    const auto it = childPlace(name, found);
    if (!found)
        return false;
    m_children.erase(it);
    return true;
}

HiveKey* HiveKey::descendant(const std::vector<std::u16string>& path) {
    HiveKey* key = this;
    for (const auto& name : path) {
        key = key->child(name);
        if (key == nullptr)
            return nullptr;
    }
    return key;
}

const HiveKey* HiveKey::descendant(const std::vector<std::u16string>& path) const {
    return const_cast<HiveKey*>(this)->descendant(path);
}

namespace {

std::uint32_t nameHash(std::u16string_view name) {
    return static_cast<std::uint32_t>(RegNameHash()(name));
}

constexpr std::uint64_t kNoHash = ~std::uint64_t(0);

std::uint64_t slotOf(std::uint32_t hash, std::size_t place) {
    return (std::uint64_t(hash) << 32) | std::uint64_t(place + 1);
}

} // namespace

std::size_t HiveKey::placeOf(std::u16string_view name, std::uint32_t hash) const {
    if (m_slots.empty())
        return m_values.size();
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const std::uint64_t entry = m_slots[slot];
        if (entry == 0)
            return m_values.size();
        const std::size_t place = static_cast<std::uint32_t>(entry) - 1;
        if ((entry >> 32) == hash && RegNameEqual()(m_values[place].name, name))
            return place;
    }
}

void HiveKey::indexLast(std::uint32_t hash) const {
    if (2 * m_values.size() > m_slots.size()) {
        indexValues();
        return;
    }
    const std::size_t mask = m_slots.size() - 1;
    std::size_t slot = hash & mask;
    while (m_slots[slot] != 0)
        slot = (slot + 1) & mask;
    m_slots[slot] = slotOf(hash, m_values.size() - 1);
}

namespace {

// Hands each value read from value lines to take.
template <class Take> class ValueTaker : public RegTextSink {
public:
    explicit ValueTaker(Take take) : m_take(std::move(take)) {}
    std::optional<RegTextError> key(const RegTextKey&) override { return std::nullopt; }
    std::optional<RegTextError> value(RegTextValue&& value) override {
        m_take(std::move(value));
        return std::nullopt;
    }

private:
    Take m_take;
};

} // namespace

void HiveKey::addValueLines(const std::shared_ptr<const std::string>& text, RegTextValueLines lines) {
    if (m_unread && m_unread->text != text)
        readAll();
    if (!m_unread || m_unread.use_count() > 1)
        m_unread = std::make_shared<UnreadValues>(m_unread ? *m_unread : UnreadValues{text, {}, 0});
    m_unread->values += lines.values;
    m_unread->runs.push_back(std::move(lines));
    m_hasUnread.store(true, std::memory_order_release);
}

bool HiveKey::scannedEnough() const {
    // A lookup costs about a twentieth of what making the values costs, line for line.
    return m_scanned >= 16 * m_unread->values;
}

// As setting them one after the other would: the first one's place and name, the last one's data.
std::optional<HiveValue> HiveKey::unreadValue(std::u16string_view name) const {
    for (const HiveValue& added : m_added)
        if (RegNameEqual()(added.name, name))
            return added;
    std::optional<HiveValue> found;
    const std::size_t place = placeOf(name, nameHash(name));
    if (place != m_values.size())
        found = m_values[place];
    // The lines do not change: a name they were found not to hold (as a lookup before setting a
    // value finds) is not looked for again.
    if (m_notInLines && RegNameEqual()(*m_notInLines, name))
        return found;
    bool inLines = false;
    ValueTaker take([&found, &inLines](RegTextValue&& value) {
        if (!found)
            found = HiveValue{std::move(value.name), value.type, {}};
        found->type = value.type;
        found->data = std::move(value.data);
        inLines = true;
    });
    for (const RegTextValueLines& run : m_unread->runs) {
        readRegTextValueLines(*m_unread->text, run, take, name);
        // Lines with their names noted are looked up by the names' hashes, for a small part of
        // what looking through the lines costs.
        m_scanned += run.named() ? run.values / 16 + 1 : run.values;
    }
    if (!inLines)
        m_notInLines = std::u16string(name);
    return found;
}

void HiveKey::readUnread() const {
    if (!m_hasUnread.load(std::memory_order_acquire))
        return;
    std::lock_guard guard(m_reading);
    if (!m_hasUnread.load(std::memory_order_relaxed))
        return;
    ValueTaker take([this](RegTextValue&& value) {
        enterValue(std::move(value.name), value.type, std::move(value.data));
    });
    // Room for every value, so that the values and their slots grow once.
    const std::size_t all = m_values.size() + m_unread->values + m_added.size();
    m_values.reserve(all);
    if (2 * all > m_slots.size())
        indexValues(all);
    for (const RegTextValueLines& run : m_unread->runs)
        readRegTextValueLines(*m_unread->text, run, take);
    for (HiveValue& added : m_added)
        enterValue(std::move(added.name), added.type, std::move(added.data));
    m_added.clear();
    m_hasUnread.store(false, std::memory_order_release);
}

void HiveKey::readAll() {
    readUnread();
    m_unread.reset();
}

bool HiveKey::hasValues() const {
    return m_hasUnread.load(std::memory_order_acquire) || !m_values.empty();
}

bool HiveKey::appendUnreadValueLines(HiveTextPieces& out) const {
    if (!m_hasUnread.load(std::memory_order_acquire))
        return false;
    std::lock_guard guard(m_reading);
    if (!m_hasUnread.load(std::memory_order_relaxed) || !m_values.empty())
        return false;
    for (const RegTextValueLines& run : m_unread->runs)
        if (!run.asWritten)
            return false;
    // A name written twice would be one value, written once.
    if (regTextNamesRepeat(*m_unread->text, m_unread->runs))
        return false;
    for (const RegTextValueLines& run : m_unread->runs)
        out.share(m_unread->text, run.begin, run.end);
    for (const HiveValue& added : m_added)
        appendRegTextValue(out.own(), added.name, false, added.type, added.data);
    return true;
}

const std::vector<HiveValue>& HiveKey::values() const {
    readUnread();
    return m_values;
}

std::optional<HiveValue> HiveKey::value(std::u16string_view name) const {
    if (m_hasUnread.load(std::memory_order_acquire)) {
        std::unique_lock guard(m_reading);
        if (m_hasUnread.load(std::memory_order_relaxed) && !scannedEnough())
            return unreadValue(name);
        guard.unlock();
        readUnread();
    }
    const std::size_t place = placeOf(name, nameHash(name));
    if (place == m_values.size())
        return std::nullopt;
    return m_values[place];
}

bool HiveKey::setValue(std::u16string name, DWORD type, std::vector<BYTE> data) {
    // A new value after unread lines waits beside them, so that adding one value to a large key
    // reads none of the others: the lines are looked through for its name instead.
    if (m_hasUnread.load(std::memory_order_relaxed) && m_values.empty() && !scannedEnough()) {
        for (HiveValue& added : m_added) {
            if (!RegNameEqual()(added.name, name))
                continue;
            if (added.type == type && added.data == data)
                return false;
            added.type = type;
            added.data = std::move(data);
            return true;
        }
        if (!unreadValue(name)) {
            m_added.push_back({std::move(name), type, std::move(data)});
            return true;
        }
    }
    readAll();
    return enterValue(std::move(name), type, std::move(data));
}

bool HiveKey::enterValue(std::u16string name, DWORD type, std::vector<BYTE> data) const {
    const std::uint32_t hash = nameHash(name);
    const std::size_t place = placeOf(name, hash);
    if (place == m_values.size()) {
        m_values.push_back({std::move(name), type, std::move(data)});
        indexLast(hash);
        return true;
    }
    HiveValue& value = m_values[place];
    if (value.type == type && value.data == data)
        return false;
    value.type = type;
    value.data = std::move(data);
    return true;
}

void HiveKey::reserveValues(std::size_t count) {
    readAll();
    m_values.reserve(count);
    if (2 * count > m_slots.size())
        indexValues(count);
}

bool HiveKey::removeValue(std::u16string_view name) {
    readAll();
    const std::size_t place = placeOf(name, nameHash(name));
    if (place == m_values.size())
        return false;
    m_values.erase(m_values.begin() + static_cast<std::ptrdiff_t>(place));
    // The slots count the old places: every name is entered again with its hash made anew.
    m_slots.clear();
    indexValues();
    return true;
}

void HiveKey::indexValues(std::size_t room) const {
    std::size_t size = 8;
    while (size < 2 * std::max(room, m_values.size()) + 2)
        size *= 2;
    // The slots hold the hashes of the names they enter; only names without a slot (the last one
    // added, or all after a removal cleared the slots) are hashed.
    std::vector<std::uint64_t> hashes(m_values.size(), kNoHash);
    for (const std::uint64_t entry : m_slots)
        if (entry != 0)
            hashes[static_cast<std::uint32_t>(entry) - 1] = entry >> 32;
    for (std::size_t i = 0; i < m_values.size(); ++i)
        if (hashes[i] == kNoHash)
            hashes[i] = nameHash(m_values[i].name);
    m_slots.assign(size, 0);
    const std::size_t mask = size - 1;
    for (std::size_t i = 0; i < m_values.size(); ++i) {
        const auto hash = static_cast<std::uint32_t>(hashes[i]);
        std::size_t slot = hash & mask;
        while (m_slots[slot] != 0)
            slot = (slot + 1) & mask;
        m_slots[slot] = slotOf(hash, i);
    }
}

bool HiveKey::clear() {
    // Unread lines hold a value each at least, since a hive's lines remove nothing.
    const bool hadAny =
        !m_values.empty() || !m_children.empty() || m_hasUnread.load(std::memory_order_relaxed);
    m_unread.reset();
    m_added.clear();
    m_hasUnread.store(false, std::memory_order_relaxed);
    m_values.clear();
    m_slots.clear();
    m_children.clear();
    return hadAny;
}

} // namespace platform
