#pragma once
// Inside the framework: the objects behind brush, font, bitmap, icon, image-list, device-context and
// menu handles. Private to platform/ui.

#include "platform/ui/CommCtrl.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/core/WindowBackend.h"

#include <memory>
#include <string>
#include <vector>

class CDC;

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

// The character height in pixels of nPointSize tenths of a point at dpi, as CreatePointFont computes it.
LONG pointFontHeight(int nPointSize, int dpi);
// The screen's logical resolution.
int screenDpi();

// The classic light colour scheme of the platform.
constexpr COLORREF systemColor(int index) {
    switch (index) {
    case COLOR_WINDOW:
        return RGB(255, 255, 255);
    case COLOR_WINDOWTEXT:
        return RGB(0, 0, 0);
    case COLOR_3DFACE:
        return RGB(240, 240, 240);
    case COLOR_GRAYTEXT:
        return RGB(109, 109, 109);
    case COLOR_HOTLIGHT:
        return RGB(0, 102, 204);
    default:
        return RGB(0, 0, 0);
    }
}

struct ImageListData {
    int cx = 0;
    int cy = 0;
    UINT flags = 0;
    int count = 0;                        // images added
    std::unique_ptr<NativeObject> images; // their pixels; none in the windowless backend
};

} // namespace platform::ui

struct HBRUSH__ : platform::ui::GdiObjectBase {
    COLORREF color = 0;
};

struct HFONT__ : platform::ui::GdiObjectBase {
    std::unique_ptr<platform::ui::NativeObject> font; // the face as installed; none in the windowless backend
    LOGFONTW logFont{};
};

struct HBITMAP__ : platform::ui::GdiObjectBase {
    int width = 0;
    int height = 0;
    std::unique_ptr<platform::ui::NativeObject> image; // 24-bit RGB; never decoded in the windowless backend
};

struct HICON__ {
    std::unique_ptr<platform::ui::NativeObject> icon; // its images; none in the windowless backend
};

struct HIMAGELIST__ {
    std::shared_ptr<platform::ui::ImageListData> data;
};

// The drawing state of one paint or measurement.
struct HDC__ {
    CDC* wrapper = nullptr;
    HWND hwnd = nullptr;
    platform::ui::NativePainter* painter = nullptr; // set while a paint of hwnd runs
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
