/*
 * Creates fonts, brushes and bitmaps and keeps the handle in m_hObject, releasing the previous one
 * so that a wrapper holds at most one object. Fonts and bitmaps start as records, which the
 * backend fills with drawable data when there is one, and then pass to adoptGdiObject. In a
 * windowless run only a font's description and a bitmap's size are kept.
 */
#include "platform/ui/GdiObject.h"

#include "platform/ui/Dc.h"
#include "platform/ui/Resources.h"
#include "platform/ui/core/Application.h"
#include "platform/ui/core/GdiObjects.h"
#include "platform/ui/core/ImageSize.h"

#include <algorithm>

using namespace platform::ui;

BOOL CGdiObject::DeleteObject() {
    if (m_hObject == nullptr)
        return FALSE;
    ::DeleteObject(m_hObject);
    // Cleared so that a later call, such as the destructor's, returns FALSE and does not release
    // the handle twice.
    m_hObject = nullptr;
    return TRUE;
}

BOOL CFont::CreatePointFont(int nPointSize, LPCWSTR faceName, CDC* pDC) {
    LOGFONTW logFont{};
    const int dpi = pDC != nullptr ? pDC->GetDeviceCaps(LOGPIXELSY) : screenDpi();
    logFont.lfHeight = pointFontHeight(nPointSize, dpi);
    const std::u16string_view face = faceName != nullptr ? faceName : u"";
    // The structure was zeroed above, so a name cut to LF_FACESIZE - 1 characters still ends in a
    // null.
    std::copy_n(face.begin(), std::min<std::size_t>(face.size(), LF_FACESIZE - 1), logFont.lfFaceName);
    return CreateFontIndirect(&logFont);
}

BOOL CFont::CreateFontIndirect(const LOGFONTW* logFont) {
    if (logFont == nullptr)
        return FALSE;
    DeleteObject();
    auto font = std::make_unique<HFONT__>();
    font->logFont = *logFont;
    // A windowless font is its description only: no face is looked up.
    if (WindowBackend* backend = ensureApplication())
        font->font = backend->createFont(*logFont);
    m_hObject = adoptGdiObject(std::move(font));
    return TRUE;
}

int CFont::GetLogFont(LOGFONTW* logFont) const {
    if (logFont == nullptr || !isLiveGdiObject(m_hObject))
        return 0;
    *logFont = static_cast<HFONT>(m_hObject)->logFont;
    return sizeof(LOGFONTW);
}

BOOL CBrush::CreateSolidBrush(COLORREF crColor) {
    DeleteObject();
    m_hObject = ::CreateSolidBrush(crColor);
    return m_hObject != nullptr ? TRUE : FALSE;
}

BOOL CBitmap::LoadBitmap(UINT nIDResource) {
    const platform::BitmapResource* resource = platform::findBitmapResource(nIDResource);
    if (resource == nullptr)
        return FALSE;
    auto bitmap = std::make_unique<HBITMAP__>();
    if (WindowBackend* backend = ensureApplication()) {
        bitmap->image = backend->decodeBitmap(resource->image, bitmap->width, bitmap->height);
        if (!bitmap->image)
            return FALSE;
    } else if (!imageSizeOf(resource->image, bitmap->width, bitmap->height)) {
        // Its size is all a windowless run uses of it: read from the header, the pixels left alone.
        return FALSE;
    }
    // The old bitmap goes only after the new one has loaded, so a failed load leaves it in place.
    DeleteObject();
    m_hObject = adoptGdiObject(std::move(bitmap));
    return TRUE;
}

int CBitmap::GetBitmap(BITMAP* pBitMap) const {
    if (pBitMap == nullptr || !isLiveGdiObject(m_hObject))
        return 0;
    const HBITMAP__& bitmap = *static_cast<HBITMAP>(m_hObject);
    *pBitMap = BITMAP{};
    pBitMap->bmWidth = bitmap.width;
    pBitMap->bmHeight = bitmap.height;
    // A width of 5 takes 120 bits: (120 + 15) / 16 is 8 words, or 16 bytes.
    pBitMap->bmWidthBytes = ((bitmap.width * 24 + 15) / 16) * 2; // rows are word-aligned
    pBitMap->bmPlanes = 1;
    pBitMap->bmBitsPixel = 24;
    return sizeof(BITMAP);
}
