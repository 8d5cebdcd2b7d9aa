#pragma once
// Device contexts: CDC with the drawing state of a paint (background mode, text and background
// colour) and the few drawing operations the dialogs use; CPaintDC for a paint handler, CClientDC
// for measuring (CreatePointFont).

#include "platform/ui/WinGdi.h"

#include <memory>

class CWnd;

class CDC {
public:
    CDC();
    virtual ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    HDC m_hDC = nullptr;
    HDC GetSafeHdc() const { return m_hDC; }

    // The framework's object for a device context handle.
    static CDC* FromHandle(HDC hDC);

    // TRANSPARENT or OPAQUE; returns the previous mode.
    int SetBkMode(int nBkMode);
    COLORREF SetTextColor(COLORREF crColor);

    // LOGPIXELSX / LOGPIXELSY of the screen.
    int GetDeviceCaps(int nIndex) const;

    // Draws hIcon at its large size with its top-left corner at x, y.
    BOOL DrawIcon(int x, int y, HICON hIcon);

protected:
    // The state of a context this object made itself (paint and client contexts).
    std::unique_ptr<HDC__> m_context;
    void makeContext(CWnd* pWnd);
};

// The device context of a paint handler (WM_PAINT) of pWnd.
class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* pWnd);
};

// A device context of pWnd's client area, outside painting.
class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* pWnd);
};
