/*
 * Finds the window that a widget belongs to, and converts colours and rectangles between the
 * platform and Qt. Widgets are entered in a map keyed by address, so they must be forgotten when
 * deleted, or a new widget at a reused address could be taken for the old window's.
 */
#include "platform/ui/qt/Widgets.h"

#include <unordered_map>

namespace platform::ui {

namespace {

WindowHost* g_host = nullptr;

std::unordered_map<const QWidget*, HWND>& byWidget() {
    static std::unordered_map<const QWidget*, HWND> map;
    return map;
}

} // namespace

WindowHost& host() {
    return *g_host;
}

void setHost(WindowHost* host) {
    g_host = host;
}

void enterWidget(QWidget* widget, HWND hwnd) {
    byWidget()[widget] = hwnd;
}

HWND windowOfWidget(const QWidget* widget) {
    const auto& map = byWidget();
    for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        const auto it = map.find(w);
        if (it != map.end())
            return it->second;
    }
    return nullptr;
}

void forgetWidgets(HWND hwnd) {
    for (HWND child : hwnd->children)
        forgetWidgets(child);
    if (hwnd->widget != nullptr)
        byWidget().erase(widgetOf(hwnd));
}

QColor toQColor(COLORREF color) {
    return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}

COLORREF toColorRef(const QColor& color) {
    return RGB(static_cast<BYTE>(color.red()), static_cast<BYTE>(color.green()),
               static_cast<BYTE>(color.blue()));
}

QRect toQRect(const RECT& rect) {
    // QRect's corners are inclusive: {10, 20, 110, 50} gets the corners (10, 20) and (109, 49),
    // 100 wide.
    return QRect(QPoint(rect.left, rect.top), QPoint(rect.right - 1, rect.bottom - 1));
}

RECT toRect(const QRect& rect) {
    return RECT{rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}

} // namespace platform::ui
