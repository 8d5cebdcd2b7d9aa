#include "platform/registry/HiveKey.h"

namespace platform {

std::u16string foldedRegName(std::u16string_view name) {
    std::u16string folded(name);
    for (auto& c : folded)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c + (u'a' - u'A'));
    return folded;
}

HiveKey::HiveKey(const HiveKey& other)
    : m_name(other.m_name), m_values(other.m_values), m_valueIndex(other.m_valueIndex) {
    for (const auto& [folded, key] : other.m_children)
        m_children.emplace(folded, std::make_unique<HiveKey>(*key));
}

HiveKey* HiveKey::child(std::u16string_view name) {
    const auto it = m_children.find(foldedRegName(name));
    return it == m_children.end() ? nullptr : it->second.get();
}

const HiveKey* HiveKey::child(std::u16string_view name) const {
    return const_cast<HiveKey*>(this)->child(name);
}

HiveKey& HiveKey::addChild(std::u16string_view name) {
    auto& slot = m_children[foldedRegName(name)];
    if (!slot)
        slot = std::make_unique<HiveKey>(std::u16string(name));
    return *slot;
}

bool HiveKey::removeChild(std::u16string_view name) {
    return m_children.erase(foldedRegName(name)) > 0;
}

std::vector<const HiveKey*> HiveKey::children() const {
    std::vector<const HiveKey*> list;
    list.reserve(m_children.size());
    for (const auto& [folded, key] : m_children)
        list.push_back(key.get());
    return list;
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

const HiveValue* HiveKey::value(std::u16string_view name) const {
    const auto it = m_valueIndex.find(foldedRegName(name));
    return it == m_valueIndex.end() ? nullptr : &m_values[it->second];
}

void HiveKey::setValue(std::u16string_view name, DWORD type, std::vector<BYTE> data) {
    const auto [it, added] = m_valueIndex.try_emplace(foldedRegName(name), m_values.size());
    if (added) {
        m_values.push_back({std::u16string(name), type, std::move(data)});
        return;
    }
    m_values[it->second].type = type;
    m_values[it->second].data = std::move(data);
}

bool HiveKey::removeValue(std::u16string_view name) {
    const auto it = m_valueIndex.find(foldedRegName(name));
    if (it == m_valueIndex.end())
        return false;
    m_values.erase(m_values.begin() + static_cast<std::ptrdiff_t>(it->second));
    indexValues();
    return true;
}

void HiveKey::indexValues() {
    m_valueIndex.clear();
    for (std::size_t i = 0; i < m_values.size(); ++i)
        m_valueIndex[foldedRegName(m_values[i].name)] = i;
}

void HiveKey::clear() {
    m_values.clear();
    m_valueIndex.clear();
    m_children.clear();
}

} // namespace platform
