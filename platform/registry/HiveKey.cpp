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

HiveKey::HiveKey(const HiveKey& other)
    : m_name(other.m_name), m_folded(other.m_folded), m_values(other.m_values), m_slots(other.m_slots) {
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

std::size_t HiveKey::placeOf(std::u16string_view name, std::size_t hash) const {
    if (m_slots.empty())
        return m_values.size();
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const std::uint32_t entry = m_slots[slot];
        if (entry == 0)
            return m_values.size();
        if (RegNameEqual()(m_values[entry - 1].name, name))
            return entry - 1;
    }
}

void HiveKey::indexLast(std::size_t hash) {
    if (2 * m_values.size() > m_slots.size()) {
        indexValues();
        return;
    }
    const std::size_t mask = m_slots.size() - 1;
    std::size_t slot = hash & mask;
    while (m_slots[slot] != 0)
        slot = (slot + 1) & mask;
    m_slots[slot] = static_cast<std::uint32_t>(m_values.size());
}

const HiveValue* HiveKey::value(std::u16string_view name) const {
    const std::size_t place = placeOf(name, RegNameHash()(name));
    return place == m_values.size() ? nullptr : &m_values[place];
}

bool HiveKey::setValue(std::u16string name, DWORD type, std::vector<BYTE> data) {
    const std::size_t hash = RegNameHash()(name);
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
    m_values.reserve(count);
    if (2 * count > m_slots.size())
        indexValues(count);
}

bool HiveKey::removeValue(std::u16string_view name) {
    const std::size_t place = placeOf(name, RegNameHash()(name));
    if (place == m_values.size())
        return false;
    m_values.erase(m_values.begin() + static_cast<std::ptrdiff_t>(place));
    indexValues();
    return true;
}

void HiveKey::indexValues(std::size_t room) {
    std::size_t size = 8;
    while (size < 2 * std::max(room, m_values.size()) + 2)
        size *= 2;
    m_slots.assign(size, 0);
    const std::size_t mask = size - 1;
    for (std::size_t i = 0; i < m_values.size(); ++i) {
        std::size_t slot = RegNameHash()(m_values[i].name) & mask;
        while (m_slots[slot] != 0)
            slot = (slot + 1) & mask;
        m_slots[slot] = static_cast<std::uint32_t>(i + 1);
    }
}

bool HiveKey::clear() {
    const bool hadAny = !m_values.empty() || !m_children.empty();
    m_values.clear();
    m_slots.clear();
    m_children.clear();
    return hadAny;
}

} // namespace platform
