#pragma once
// CProgressCtrl: a progress bar. It repaints (paced as RedrawWindow) only when its drawn position
// changes, so that many calls of SetPos stay cheap.

#include "platform/ui/Wnd.h"

class CProgressCtrl : public CWnd {
public:
    void SetRange32(int nLower, int nUpper);
    void GetRange(int& nLower, int& nUpper) const;
    // Sets the position, kept within the range; returns the previous position.
    int SetPos(int nPos);
    int GetPos() const;
};
