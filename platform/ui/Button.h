#pragma once
// CButton: push button or check box.

#include "platform/ui/Wnd.h"

class CButton : public CWnd {
public:
    // BST_CHECKED or BST_UNCHECKED.
    int GetCheck() const;
    void SetCheck(int nCheck);
    // Clicks the button as the user would: a check box toggles, the parent gets BN_CLICKED.
    void Click();
};
