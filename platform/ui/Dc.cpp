/*
 * Keeps the drawing state of a device context in an HDC__ record that a CDC reaches through m_hDC.
 * Paint and client contexts build their own record in makeContext, which links record and object
 * both ways so that FromHandle can get from the handle back to the object. The setters only write
 * that record, while drawing also needs the painter the window holds during its paint.
 */
#include "platform/ui/Dc.h"

#include "platform/ui/Wnd.h"
#include "platform/ui/core/Application.h"
#include "platform/ui/core/GdiObjects.h"
#include "platform/ui/core/WindowObject.h"

using namespace platform::ui;

CDC::CDC() = default;

CDC::~CDC() = default;

CDC* CDC::FromHandle(HDC hDC) {
    return hDC != nullptr ? hDC->wrapper : nullptr;
}

int CDC::SetBkMode(int nBkMode) {
    if (m_hDC == nullptr)
        return 0;
    const int previous = m_hDC->bkMode;
    m_hDC->bkMode = nBkMode;
    return previous;
}

COLORREF CDC::SetTextColor(COLORREF crColor) {
    if (m_hDC == nullptr)
        return 0;
    const COLORREF previous = m_hDC->textColor;
    m_hDC->textColor = crColor;
    return previous;
}

int CDC::GetDeviceCaps(int nIndex) const {
    return nIndex == LOGPIXELSX || nIndex == LOGPIXELSY ? screenDpi() : 0;
}

BOOL CDC::DrawIcon(int x, int y, HICON hIcon) {
    if (hIcon == nullptr)
        return FALSE;
    if (m_hDC != nullptr && m_hDC->painter != nullptr)
        loadedBackend()->drawIcon(m_hDC->painter, x, y, hIcon, GetSystemMetrics(SM_CXICON));
    // TRUE means only that an icon was given: without a painter nothing is drawn.
    return TRUE;
}

void CDC::makeContext(CWnd* pWnd) {
    m_context = std::make_unique<HDC__>();
    m_context->wrapper = this;
    m_hDC = m_context.get();
    if (pWnd != nullptr && isLiveWindow(pWnd->m_hWnd)) {
        m_context->hwnd = pWnd->m_hWnd;
        m_context->painter = pWnd->m_hWnd->painter; // set while the window's paint runs
    }
}

CPaintDC::CPaintDC(CWnd* pWnd) {
    makeContext(pWnd);
}

CClientDC::CClientDC(CWnd* pWnd) {
    makeContext(pWnd);
    m_context->painter = nullptr; // measuring only; painting belongs to the paint handler
}
