/*
 * Keeps the table of live GDI objects and provides the colours, brushes and fonts that the rest of
 * the framework draws with. A new solid brush passes from its unique_ptr into the table, and
 * DeleteObject looks the handle up there before it frees anything. System brushes are in the table
 * too, but belong to a cache and are marked shared, so that deletion leaves them alone. Fonts are
 * translated from LOGFONTW to QFont, with heights in pixels.
 */
#include "platform/ui/qt/GdiObjects.h"

#include "platform/base/LiveObjects.h"
#include "platform/base/WideString.h"
#include "platform/kernel/LastError.h"
#include "platform/ui/qt/Application.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace platform::ui {

namespace {

// A function-local static is built on first use, so the table is ready even for a caller that runs
// during static initialisation.
platform::LiveObjects<GdiObjectBase>& liveObjects() {
    static platform::LiveObjects<GdiObjectBase> objects;
    return objects;
}

// Only ever goes up: it counts brushes created, not brushes alive.
int& brushCounter() {
    static int count = 0;
    return count;
}

// The classic light colour scheme of the platform.
COLORREF systemColor(int index) {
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

} // namespace

void enterGdiObject(GdiObjectBase* object, const void* handle) {
    liveObjects().add(handle, object);
}

bool isLiveGdiObject(const void* handle) {
    return handle != nullptr && liveObjects().contains(handle);
}

bool deleteGdiObject(const void* handle) {
    const GdiObjectBase* object = liveObjects().find(handle);
    if (object == nullptr)
        return false;
    // A stock object outlives every request to delete it.
    if (object->shared)
        return true;
    // The object leaves the table before it is freed, and GdiObjectBase's virtual destructor lets
    // the base pointer delete the full type.
    delete liveObjects().remove(handle);
    return true;
}

void countBrushCreated() {
    ++brushCounter();
}

int brushCount() {
    return brushCounter();
}

QColor toQColor(COLORREF color) {
    return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}

COLORREF toColorRef(const QColor& color) {
    return RGB(static_cast<BYTE>(color.red()), static_cast<BYTE>(color.green()),
               static_cast<BYTE>(color.blue()));
}

int screenDpi() {
    // Without a screen, the platform's standard resolution.
    if (isWindowless())
        return 96;
    // Comes after the windowless test, so that the windowless backend gets its answer without an
    // application being made.
    ensureApplication();
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? static_cast<int>(std::lround(screen->logicalDotsPerInchY())) : 96;
}

// 90 tenths at 96 dpi give 8640 / 720 = 12, so -12; 85 tenths give 11.33, which is cut to -11.
LONG pointFontHeight(int nPointSize, int dpi) {
    // The platform's point fonts: tenths of a point at the context's resolution, truncated.
    return -std::abs(dpi * nPointSize / 720);
}

QFont fontOf(const LOGFONTW& logFont) {
    ensureApplication();
    QFont font(QString::fromUtf16(logFont.lfFaceName));
    font.setStyleHint(QFont::SansSerif);
    if (logFont.lfHeight < 0) {
        // A negative height is the character height, which is what Qt's pixel size means: -11
        // becomes 11 pixels.
        font.setPixelSize(-logFont.lfHeight);
    } else if (logFont.lfHeight > 0) {
        // A positive height is the cell height: the largest character size whose cell fits.
        int size = logFont.lfHeight;
        font.setPixelSize(size);
        // Shrinks one pixel at a time until the cell, which is usually taller than the character
        // size, fits; it stops at 1.
        while (size > 1 && QFontMetrics(font).height() > logFont.lfHeight)
            font.setPixelSize(--size);
    } else {
        font.setPixelSize(12);
    }
    // FW_DONTCARE keeps Qt's default weight; other values are held to the range Qt accepts.
    if (logFont.lfWeight != FW_DONTCARE)
        font.setWeight(static_cast<QFont::Weight>(std::clamp<LONG>(logFont.lfWeight, 1, 1000)));
    font.setItalic(logFont.lfItalic != 0);
    font.setUnderline(logFont.lfUnderline != 0);
    font.setStrikeOut(logFont.lfStrikeOut != 0);
    return font;
}

} // namespace platform::ui

COLORREF GetSysColor(int index) {
    return platform::ui::systemColor(index);
}

// Makes one brush per colour index and returns the same handle each time. The static map owns it,
// so it is entered directly and not through adoptGdiObject, which would release that ownership.
// Without the shared mark, DeleteObject would free a brush the map still holds.
HBRUSH GetSysColorBrush(int index) {
    static std::unordered_map<int, std::unique_ptr<HBRUSH__>> brushes;
    auto& brush = brushes[index];
    if (!brush) {
        brush = std::make_unique<HBRUSH__>();
        brush->color = GetSysColor(index);
        brush->shared = true;
        platform::ui::enterGdiObject(brush.get(), brush.get());
    }
    return brush.get();
}

HBRUSH CreateSolidBrush(COLORREF color) {
    auto object = std::make_unique<HBRUSH__>();
    // Keeps the three colour bytes and clears the top one, so 0xFF0000FF is stored as 0x000000FF.
    object->color = color & 0x00FFFFFF;
    platform::ui::countBrushCreated();
    return platform::ui::adoptGdiObject(std::move(object));
}

BOOL DeleteObject(HGDIOBJ object) {
    if (!platform::ui::deleteGdiObject(object)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}
