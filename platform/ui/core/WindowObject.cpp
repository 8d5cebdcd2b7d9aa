/*
 * Keeps the set of live window handles and the tree that links them. registerWindow enters a new
 * handle in the registry and in its parent's child list; destroyWindow undoes both, cutting the
 * links to the window before it frees the memory. Apart from wrapperOf, which needs a live handle,
 * the lookups test the handle against the registry first, so a stale one gets null or false. State
 * comes from the backend for a window with a widget and from the style bits for one without.
 */
#include "platform/ui/core/WindowObject.h"

#include "platform/base/LiveObjects.h"
#include "platform/ui/Dc.h"
#include "platform/ui/GdiObject.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Wnd.h"
#include "platform/ui/core/Application.h"
#include "platform/ui/core/MessageLoop.h"
#include "platform/ui/core/WindowBackend.h"

namespace platform::ui {

namespace {

struct Registry {
    platform::LiveObjects<HWND__> live;
    HWND dataFocus = nullptr;
};

Registry& registry() {
    static Registry r;
    return r;
}

// Cuts what refers to the subtree while its objects still exist. An attached wrapper can outlive
// the window, so its handle must become null.
void forget(HWND hwnd) {
    for (HWND child : hwnd->children)
        forget(child);
    dropMessagesFor(hwnd);
    if (hwnd->attached != nullptr)
        hwnd->attached->m_hWnd = nullptr;
    if (hwnd->generic)
        hwnd->generic->m_hWnd = nullptr;
    if (registry().dataFocus == hwnd)
        registry().dataFocus = nullptr;
    registry().live.remove(hwnd);
}

void release(HWND hwnd) {
    for (HWND child : hwnd->children)
        release(child);
    delete hwnd;
}

} // namespace

HWND registerWindow(WindowKind kind, HWND parent) {
    auto* hwnd = new HWND__{};
    hwnd->kind = kind;
    hwnd->parent = parent;
    registry().live.add(hwnd);
    // A dialog or message box knows its owner through parent but is not among the owner's
    // children, so destroying the owner leaves it alone.
    if (parent != nullptr && !hwnd->isTopLevel())
        parent->children.push_back(hwnd);
    return hwnd;
}

void destroyWindow(HWND hwnd) {
    if (!isLiveWindow(hwnd))
        return;
    if (hwnd->parent != nullptr && !hwnd->isTopLevel())
        std::erase(hwnd->parent->children, hwnd);
    forget(hwnd);
    // The widget goes first: its children are the controls' widgets, and a pending paint must not
    // find a window object that is gone.
    if (hwnd->widget != nullptr)
        loadedBackend()->destroyWidget(hwnd);
    release(hwnd);
}

bool isLiveWindow(HWND hwnd) {
    return hwnd != nullptr && registry().live.contains(hwnd);
}

CWnd* wrapperOf(HWND hwnd) {
    if (hwnd->attached != nullptr)
        return hwnd->attached;
    if (!hwnd->generic) {
        hwnd->generic = std::make_unique<CWnd>();
        hwnd->generic->m_hWnd = hwnd;
    }
    return hwnd->generic.get();
}

HWND childById(HWND dialog, int nID) {
    if (!isLiveWindow(dialog))
        return nullptr;
    for (HWND child : dialog->children)
        if (child->id == nID)
            return child;
    return nullptr;
}

void focusWindow(HWND hwnd, FocusReason reason) {
    if (!isLiveWindow(hwnd))
        return;
    if (hwnd->widget)
        loadedBackend()->setFocus(hwnd, reason);
    else
        registry().dataFocus = hwnd;
}

HWND dataFocus() {
    return registry().dataFocus;
}

namespace {

bool allHave(HWND hwnd, DWORD bit, bool set) {
    // The walk ends with the first top-level window, which is still tested; a dialog's owner has
    // no say.
    for (HWND h = hwnd; h != nullptr; h = h->isTopLevel() ? nullptr : h->parent)
        if (((h->style & bit) != 0) != set)
            return false;
    return true;
}

} // namespace

bool windowEnabled(HWND hwnd) {
    if (!isLiveWindow(hwnd))
        return false;
    return hwnd->widget ? loadedBackend()->isEnabled(hwnd) : allHave(hwnd, WS_DISABLED, false);
}

bool windowVisible(HWND hwnd) {
    if (!isLiveWindow(hwnd))
        return false;
    return hwnd->widget ? loadedBackend()->isVisible(hwnd) : allHave(hwnd, WS_VISIBLE, true);
}

RECT mapDialogRect(RECT units, SIZE base) {
    // MulDiv rounds to the nearest pixel: with a base of 6 by 13, left 7 gives 42 / 4 = 10.5, so
    // 11, and top 7 gives 91 / 8 = 11.375, so 11.
    return RECT{MulDiv(units.left, base.cx, 4), MulDiv(units.top, base.cy, 8),
                MulDiv(units.right, base.cx, 4), MulDiv(units.bottom, base.cy, 8)};
}

} // namespace platform::ui
