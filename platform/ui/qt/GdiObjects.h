#pragma once
// Inside the framework: the objects behind brush, font, bitmap, icon, image-list, device-context and
// menu handles. Private to platform/ui.

#include "platform/ui/CommCtrl.h"
#include "platform/ui/UiTesting.h"

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QImage>
#include <QPixmap>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class CDC;
class QPainter;

namespace platform::ui {

// Base of every object a HGDIOBJ can name; DeleteObject finds it in a table of live objects.
struct GdiObjectBase {
    virtual ~GdiObjectBase() = default;
    bool shared = false; // system brushes and similar: never deleted
};

// Enters an object into the table of live objects; returns it.
template <class T> T* adoptGdiObject(std::unique_ptr<T> object);
void enterGdiObject(GdiObjectBase* object, const void* handle);
bool isLiveGdiObject(const void* handle);
// Deletes a live object (shared ones stay); false when handle names none.
bool deleteGdiObject(const void* handle);

QColor toQColor(COLORREF color);
COLORREF toColorRef(const QColor& color);

// The face a template or CreatePointFont names, with the fallbacks for faces this system lacks.
QFont fontOf(const LOGFONTW& logFont);
// The character height in pixels of nPointSize tenths of a point at dpi, as CreatePointFont computes it.
LONG pointFontHeight(int nPointSize, int dpi);
// The screen's logical resolution.
int screenDpi();

struct ImageListData {
    int cx = 0;
    int cy = 0;
    UINT flags = 0;
    int count = 0;               // images added
    std::vector<QPixmap> images; // their pixels; none in the windowless backend
};

} // namespace platform::ui

struct HBRUSH__ : platform::ui::GdiObjectBase {
    COLORREF color = 0;
};

struct HFONT__ : platform::ui::GdiObjectBase {
    std::optional<QFont> font; // the face as installed; none in the windowless backend
    LOGFONTW logFont{};
};

struct HBITMAP__ : platform::ui::GdiObjectBase {
    int width = 0;
    int height = 0;
    QImage image; // 24-bit RGB; never decoded in the windowless backend
};

struct HICON__ {
    QIcon icon;
};

struct HIMAGELIST__ {
    std::shared_ptr<platform::ui::ImageListData> data;
};

// The drawing state of one paint or measurement.
struct HDC__ {
    CDC* wrapper = nullptr;
    HWND hwnd = nullptr;
    QPainter* painter = nullptr; // set while a paint of hwnd runs
    int bkMode = OPAQUE;
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF bkColor = RGB(255, 255, 255);
};

struct HMENU__ {
    struct Item {
        UINT flags;
        UINT id;
        std::u16string text;
    };
    std::vector<Item> items;
};

namespace platform::ui {

template <class T> T* adoptGdiObject(std::unique_ptr<T> object) {
    T* raw = object.release();
    enterGdiObject(raw, raw);
    return raw;
}

// The shared icon of icon resource id (created on first use), or null when there is none.
HICON loadIconResource(UINT id);

// Counts solid brushes for the test read-out.
void countBrushCreated();
int brushCount();

} // namespace platform::ui
