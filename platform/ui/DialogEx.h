#pragma once
// CDialogEx: the extended dialog class; it behaves as CDialog.

#include "platform/ui/Dialog.h"

class CDialogEx : public CDialog {
public:
    explicit CDialogEx(UINT nIDTemplate, CWnd* pParentWnd = nullptr) : CDialog(nIDTemplate, pParentWnd) {}

protected:
    DECLARE_MESSAGE_MAP()
};
