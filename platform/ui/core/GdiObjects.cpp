/*
 * Keeps the table of live drawing objects by which handles are checked, and makes solid and system
 * brushes. A new object is entered in the table, isLiveGdiObject looks a handle up there without
 * dereferencing it, and DeleteObject takes it out and frees it. System brushes stand in the same
 * table but belong to GetSysColorBrush, so a request to delete one succeeds and changes nothing.
 */
#include "platform/ui/core/GdiObjects.h"

#include "platform/base/LiveObjects.h"
#include "platform/base/WideString.h"
#include "platform/kernel/LastError.h"
#include "platform/ui/core/Application.h"

#include <cmath>
#include <unordered_map>

namespace platform::ui {

namespace {

platform::LiveObjects<GdiObjectBase>& liveObjects() {
    static platform::LiveObjects<GdiObjectBase> objects;
    return objects;
}

int& brushCounter() {
    static int count = 0;
    return count;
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
    delete liveObjects().remove(handle);
    return true;
}

void countBrushCreated() {
    ++brushCounter();
}

int brushCount() {
    return brushCounter();
}

int screenDpi() {
    // Without a screen, the platform's standard resolution.
    WindowBackend* backend = ensureApplication();
    return backend != nullptr ? backend->screenDpi() : 96;
}

// For example, 85 (8.5 points) at 96 dpi gives 8160 / 720 = 11 after truncation, returned as -11.
LONG pointFontHeight(int nPointSize, int dpi) {
    // The platform's point fonts: tenths of a point at the context's resolution, truncated.
    return -std::abs(dpi * nPointSize / 720);
}

} // namespace platform::ui

COLORREF GetSysColor(int index) {
    return platform::ui::systemColor(index);
}

HBRUSH GetSysColorBrush(int index) {
    static std::unordered_map<int, std::unique_ptr<HBRUSH__>> brushes;
    // The first request for an index leaves an empty entry, which is filled below; later requests
    // return the same brush.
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
    // Only the red, green and blue bytes are kept; the top byte is cleared.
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
