#pragma once
// CEdit: a single-line edit control; with ES_PASSWORD its characters are masked.

#include "platform/ui/Wnd.h"

class CEdit : public CWnd {
public:
    // The character shown in place of each character of a password edit, 0 for a plain edit.
    WCHAR GetPasswordChar() const;
};
