#pragma once
// Drawing objects owned by C++ objects: CFont, CBrush and CBitmap release their handle when they
// are destroyed or when DeleteObject is called.

#include "platform/ui/WinGdi.h"

class CDC;

class CGdiObject {
public:
    CGdiObject() = default;
    virtual ~CGdiObject() { DeleteObject(); }
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;

    HGDIOBJ m_hObject = nullptr;
    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    // Releases the handle; FALSE when there was none.
    BOOL DeleteObject();
};

class CFont : public CGdiObject {
public:
    // A font of nPointSize tenths of a point for pDC (the screen when null). A face that is not
    // installed falls back to the closest installed face.
    BOOL CreatePointFont(int nPointSize, LPCWSTR faceName, CDC* pDC = nullptr);
    BOOL CreateFontIndirect(const LOGFONTW* logFont);
    int GetLogFont(LOGFONTW* logFont) const;
    operator HFONT() const { return static_cast<HFONT>(m_hObject); }
};

class CBrush : public CGdiObject {
public:
    CBrush() = default;
    explicit CBrush(COLORREF crColor) { CreateSolidBrush(crColor); }
    BOOL CreateSolidBrush(COLORREF crColor);
    operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }
};

class CBitmap : public CGdiObject {
public:
    // Loads bitmap resource nIDResource; FALSE when there is none.
    BOOL LoadBitmap(UINT nIDResource);
    int GetBitmap(BITMAP* pBitMap) const;
    operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }
};
