#pragma once
// Inside the window backend: the widgets of the framework's windows, the host that the backend
// calls back into, and the conversions between the platform's values and Qt's.

#include "platform/ui/core/GdiObjects.h"
#include "platform/ui/core/WindowBackend.h"
#include "platform/ui/core/WindowObject.h"

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QPixmap>
#include <QRect>
#include <QWidget>

#include <memory>
#include <vector>

namespace platform::ui {

// The framework, as it was handed to the backend.
WindowHost& host();
void setHost(WindowHost* host);

inline QWidget* widgetOf(HWND hwnd) {
    return reinterpret_cast<QWidget*>(hwnd->widget);
}
inline NativeWidget* nativeOf(QWidget* widget) {
    return reinterpret_cast<NativeWidget*>(widget);
}

// The window of a widget, entered as its widget was made; or of the nearest ancestor widget that has one.
void enterWidget(QWidget* widget, HWND hwnd);
HWND windowOfWidget(const QWidget* widget);
// Forgets the widgets of hwnd and its children, as they are deleted.
void forgetWidgets(HWND hwnd);

QColor toQColor(COLORREF color);
COLORREF toColorRef(const QColor& color);
// A rectangle of the platform (right and bottom exclusive) as Qt's.
QRect toQRect(const RECT& rect);
RECT toRect(const QRect& rect);

// What the backend keeps for the framework's drawing objects and key messages.
struct FontObject : NativeObject {
    QFont font;
};
struct ImageObject : NativeObject {
    QImage image; // 24-bit RGB
};
struct IconObject : NativeObject {
    QIcon icon;
};
struct ImageListObject : NativeObject {
    std::vector<QPixmap> images;
};
struct KeyEventObject : NativeObject {
    std::unique_ptr<QKeyEvent> event;
};

inline const QFont& fontOf(const NativeObject& font) {
    return static_cast<const FontObject&>(font).font;
}
inline QIcon iconOf(HICON icon) {
    return icon != nullptr && icon->icon ? static_cast<const IconObject&>(*icon->icon).icon : QIcon();
}

} // namespace platform::ui
