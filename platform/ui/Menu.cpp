#include "platform/ui/Menu.h"

#include "platform/ui/core/GdiObjects.h"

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
