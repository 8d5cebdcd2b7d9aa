#include "platform/ui/Menu.h"

#include "platform/ui/qt/GdiObjects.h"

namespace {

// The item an id names: a command (MF_BYCOMMAND) or a position (MF_BYPOSITION).
HMENU__::Item* findItem(HMENU menu, UINT nID, UINT nFlags) {
    if (menu == nullptr)
        return nullptr;
    if (nFlags & MF_BYPOSITION)
        return nID < menu->items.size() ? &menu->items[nID] : nullptr;
    for (auto& item : menu->items)
        if ((item.flags & MF_SEPARATOR) == 0 && item.id == nID)
            return &item;
    return nullptr;
}

} // namespace

BOOL CMenu::CreatePopupMenu() {
    DestroyMenu();
    m_hMenu = new HMENU__{};
    return TRUE;
}

BOOL CMenu::DestroyMenu() {
    if (m_hMenu == nullptr)
        return FALSE;
    delete m_hMenu;
    m_hMenu = nullptr;
    return TRUE;
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCWSTR newItem) {
    if (m_hMenu == nullptr)
        return FALSE;
    if (nFlags & MF_SEPARATOR) {
        m_hMenu->items.push_back({nFlags, 0, {}});
        return TRUE;
    }
    if (newItem == nullptr)
        return FALSE;
    m_hMenu->items.push_back({nFlags, static_cast<UINT>(nIDNewItem), newItem});
    return TRUE;
}

int CMenu::GetMenuItemCount() const {
    return m_hMenu != nullptr ? static_cast<int>(m_hMenu->items.size()) : -1;
}

UINT CMenu::GetMenuItemID(int nPos) const {
    if (m_hMenu == nullptr || nPos < 0 || nPos >= static_cast<int>(m_hMenu->items.size()))
        return static_cast<UINT>(-1);
    const auto& item = m_hMenu->items[nPos];
    return (item.flags & MF_SEPARATOR) ? 0 : item.id;
}

int CMenu::GetMenuString(UINT nIDItem, std::u16string& text, UINT nFlags) const {
    const HMENU__::Item* item = findItem(m_hMenu, nIDItem, nFlags);
    text = item != nullptr ? item->text : std::u16string();
    return static_cast<int>(text.size());
}

UINT CMenu::GetMenuState(UINT nID, UINT nFlags) const {
    const HMENU__::Item* item = findItem(m_hMenu, nID, nFlags);
    return item != nullptr ? (item->flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED)) : static_cast<UINT>(-1);
}

UINT CMenu::EnableMenuItem(UINT nIDEnableItem, UINT nEnable) {
    HMENU__::Item* item = findItem(m_hMenu, nIDEnableItem, nEnable);
    if (item == nullptr)
        return static_cast<UINT>(-1);
    const UINT previous = item->flags & (MF_GRAYED | MF_DISABLED);
    item->flags = (item->flags & ~(MF_GRAYED | MF_DISABLED)) | (nEnable & (MF_GRAYED | MF_DISABLED));
    return previous;
}
