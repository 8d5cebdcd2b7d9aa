/*
 * Keeps the system menu of top-level windows and turns a choice from it into a WM_SYSCOMMAND
 * message. The menu is made when first asked for, with Close as its single item, and stays with
 * the window until a revert drops it. To show it, its items are flattened into choices, which go
 * to an installed chooser or else to a Qt popup. Either way an id comes back, with 0 for no
 * choice.
 */
#include "platform/ui/qt/SystemMenu.h"

#include "platform/ui/Menu.h"
#include "platform/ui/qt/DefaultProc.h"
#include "platform/ui/qt/GdiObjects.h"

#include <QCoreApplication>
#include <QMenu>

namespace platform::ui {

namespace {

std::function<UINT(HWND, const std::vector<platform::testing::MenuChoice>&)>& chooser() {
    static std::function<UINT(HWND, const std::vector<platform::testing::MenuChoice>&)> c;
    return c;
}

std::unique_ptr<CMenu> defaultSystemMenu() {
    auto menu = std::make_unique<CMenu>();
    menu->CreatePopupMenu();
    const std::u16string close = QCoreApplication::translate("QPlatformTheme", "Close").toStdU16String();
    // The ampersand marks the access key, and the tab sets the shortcut text apart from the label.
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
        // Destroys the menu, so pointers returned earlier become invalid; the next call without
        // revert builds the default anew.
        hwnd->systemMenu.reset();
        return nullptr;
    }
    if (!hwnd->systemMenu)
        hwnd->systemMenu = defaultSystemMenu();
    return hwnd->systemMenu.get();
}

void showSystemMenu(HWND hwnd, QPoint at) {
    CMenu* menu = systemMenuOf(hwnd, false);
    if (menu == nullptr || menu->m_hMenu == nullptr)
        return;
    const auto choices = choicesOf(*menu->m_hMenu);
    // A window without a widget has no screen to open the menu on: it is dismissed.
    UINT chosen = 0;
    if (chooser()) {
        // Called through a copy, so that the chooser may be replaced while it runs.
        const auto choose = chooser();
        chosen = choose(hwnd, choices);
    } else if (widgetOf(hwnd) != nullptr) {
        QMenu popup(widgetOf(hwnd));
        for (const auto& choice : choices) {
            if (choice.id == 0) {
                popup.addSeparator();
                continue;
            }
            QAction* action = popup.addAction(QString::fromStdU16String(choice.text));
            action->setEnabled(choice.enabled);
            action->setData(choice.id);
        }
        if (QAction* picked = popup.exec(at))
            chosen = picked->data().toUInt();
    }
    // The command arrives through the queue, as the platform's menus post it.
    if (chosen != 0 && isLiveWindow(hwnd))
        PostMessageW(hwnd, WM_SYSCOMMAND, chosen, 0);
}

void setMenuChooser(std::function<UINT(HWND, const std::vector<platform::testing::MenuChoice>&)> c) {
    chooser() = std::move(c);
}

} // namespace platform::ui
