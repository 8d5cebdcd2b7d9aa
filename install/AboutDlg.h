#pragma once
// The About box of the main window: icon, product name, the maker's notice and OK.

#include "platform/ui/DialogEx.h"
#include "res/Resource.h"

class CAboutDlg : public CDialogEx {
public:
    CAboutDlg();

    enum { IDD = IDD_ABOUTBOX };

protected:
    void DoDataExchange(CDataExchange* pDX) override;

    DECLARE_MESSAGE_MAP()
};
