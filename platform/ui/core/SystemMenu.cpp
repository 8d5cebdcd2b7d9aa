#include "platform/ui/core/SystemMenu.h"

#include "platform/ui/Menu.h"
#include "platform/ui/core/Application.h"
#include "platform/ui/core/DefaultProc.h"
#include "platform/ui/core/GdiObjects.h"

namespace platform::ui {

namespace {

std::function<UINT(HWND, const std::vector<platform::testing::MenuChoice>&)>& chooser() {
    static std::function<UINT(HWND, const std::vector<platform::testing::MenuChoice>&)> c;
    return c;
}

std::unique_ptr<CMenu> defaultSystemMenu() {
    auto menu = std::make_unique<CMenu>();
    menu->CreatePopupMenu();
    // The toolkit's own word where it is loaded; without it there are no translations.
    WindowBackend* backend = loadedBackend();
    const std::u16string close = backend != nullptr ? backend->closeCaption() : u"Close";
    menu->AppendMenu(MF_STRING, SC_CLOSE, (u"&" + close + u"\tAlt+F4").c_str());
    return menu;
}

std::vector<platform::testing::MenuChoice> choicesOf(const HMENU__& menu) {
    std::vector<platform::testing::MenuChoice> choices;
    for (const auto& item : menu.items)
        choices.push_back({(item.flags & MF_SEPARATOR) ? 0u : item.id, item.text,
                           (item.flags & (MF_GRAYED | MF_DISABLED)) == 0});
    return choices;
}

} // namespace

CMenu* systemMenuOf(HWND hwnd, bool revert) {
    if (!isLiveWindow(hwnd) || !hwnd->isTopLevel() || (hwnd->style & WS_SYSMENU) == 0)
        return nullptr;
    if (revert) {
        hwnd->systemMenu.reset();
        return nullptr;
    }
    if (!hwnd->systemMenu)
        hwnd->systemMenu = defaultSystemMenu();
    return hwnd->systemMenu.get();
}

void showSystemMenu(HWND hwnd, POINT at) {
    CMenu* menu = systemMenuOf(hwnd, false);
    if (menu == nullptr || menu->m_hMenu == nullptr)
        return;
    const auto choices = choicesOf(*menu->m_hMenu);
    // A window without a widget has no screen to open the menu on: it is dismissed.
    UINT chosen = 0;
    if (chooser()) {
        const auto choose = chooser();
        chosen = choose(hwnd, choices);
    } else if (hasWidget(hwnd)) {
        chosen = loadedBackend()->popupMenu(hwnd, choices, at);
    }
    // The command arrives through the queue, as the platform's menus post it.
    if (chosen != 0 && isLiveWindow(hwnd))
        PostMessageW(hwnd, WM_SYSCOMMAND, chosen, 0);
}

void setMenuChooser(std::function<UINT(HWND, const std::vector<platform::testing::MenuChoice>&)> c) {
    chooser() = std::move(c);
}

} // namespace platform::ui
