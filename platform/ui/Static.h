#pragma once
// CStatic: a label, rectangle or icon control.

#include "platform/ui/Wnd.h"

class CStatic : public CWnd {
public:
    // Shows hIcon in an SS_ICON control; returns the previous icon.
    HICON SetIcon(HICON hIcon);
    HICON GetIcon() const;
};
