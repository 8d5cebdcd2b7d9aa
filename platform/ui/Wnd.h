#pragma once
// CWnd: the framework's wrapper of a window handle, with the window operations the dialogs use and
// the message routing (PreTranslateMessage, WindowProc, message map, default procedure).

#include "platform/ui/CmdTarget.h"
#include "platform/ui/WinGdi.h"

#include <string>

class CDC;
class CFont;
class CMenu;

class CWnd : public CCmdTarget {
public:
    CWnd();
    ~CWnd() override;

    // The window this object is attached to, or null.
    HWND m_hWnd = nullptr;

    // The attached window, or null while there is none.
    HWND GetSafeHwnd() const { return m_hWnd; }

    // The framework's object for a window: the attached member wrapper, else a permanent generic one.
    static CWnd* FromHandle(HWND hWnd);

    // Attaches this wrapper to the control nID of pParent; FALSE when there is no such control.
    BOOL SubclassDlgItem(UINT nID, CWnd* pParent);

    // The control with identifier nID, or null.
    CWnd* GetDlgItem(int nID) const;
    int GetDlgCtrlID() const;

    void SetWindowText(LPCWSTR text);
    void SetWindowText(const std::u16string& text) { SetWindowText(text.c_str()); }
    int GetWindowText(LPWSTR buffer, int maxCount) const;
    void GetWindowText(std::u16string& text) const;
    int GetWindowTextLength() const;
    void SetDlgItemText(int nID, LPCWSTR text);
    UINT GetDlgItemText(int nID, std::u16string& text) const;

    BOOL EnableWindow(BOOL bEnable = TRUE);
    BOOL IsWindowEnabled() const;
    BOOL ShowWindow(int nCmdShow);
    BOOL IsWindowVisible() const;
    BOOL IsIconic() const;
    CWnd* SetFocus();
    DWORD GetStyle() const;

    // The client area in pixels, origin 0,0.
    void GetClientRect(LPRECT rect) const;
    // The window's rectangle in screen pixels.
    void GetWindowRect(LPRECT rect) const;
    void MoveWindow(int x, int y, int width, int height, BOOL bRepaint = TRUE);

    void SetFont(CFont* pFont, BOOL bRedraw = TRUE);
    HICON SetIcon(HICON hIcon, BOOL bBigIcon);
    HICON GetIcon(BOOL bBigIcon) const;

    // The window's system menu, created with its Close item on first use; null when the window has
    // no system menu. bRevert TRUE restores the default menu and returns null.
    CMenu* GetSystemMenu(BOOL bRevert) const;

    // Invalidates (RDW_INVALIDATE, RDW_ERASE) and, with RDW_UPDATENOW or RDW_ERASENOW, paints
    // also inside a handler that dispatches no messages: at once, or within a frame (1/60 s) of
    // the last paint with the next one, at the latest when the thread waits. The whole client
    // area, or only rectUpdate (client coordinates) when given. Update regions are not supported.
    BOOL RedrawWindow(LPCRECT rectUpdate = nullptr, void* rgnUpdate = nullptr,
                      UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);

    // A device context for the client area; give it back with ReleaseDC.
    CDC* GetDC();
    int ReleaseDC(CDC* pDC);

    UINT IsDlgButtonChecked(int nIDButton) const;

    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

    // Sees every message the modal loop takes for this window or its children before any default
    // handling; TRUE means handled (the message is not dispatched).
    virtual BOOL PreTranslateMessage(MSG* pMsg);

    // The window procedure: the message map first, then the default procedure.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);

protected:
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // The platform's default handling of a message for this kind of window.
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The default handling of the message being processed.
    LRESULT Default();

    // Handlers with the default behaviour, for message maps of derived classes.
    void OnSysCommand(UINT nID, LPARAM lParam);
    void OnPaint();
    HCURSOR OnQueryDragIcon();
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    void OnClose();

    static const AFX_MSGMAP* GetThisMessageMap();
    const AFX_MSGMAP* GetMessageMap() const override;

    friend struct CWndAccess;

private:
    struct CurrentMessage {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    CurrentMessage m_current{WM_NULL, 0, 0};
};
