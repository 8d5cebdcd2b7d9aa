#pragma once
// CListCtrl: a list view in report view with items that carry an image of the small-image list.

#include "platform/ui/CommCtrl.h"
#include "platform/ui/Wnd.h"

#include <string>

class CImageList;

class CListCtrl : public CWnd {
public:
    // Sets the image list of kind nImageList (LVSIL_SMALL) and returns the previous one.
    CImageList* SetImageList(CImageList* pImageList, int nImageList);
    CImageList* GetImageList(int nImageList) const;

    // Inserts a column; returns its index or -1.
    int InsertColumn(int nCol, LPCWSTR columnHeading, int nFormat = LVCFMT_LEFT, int nWidth = -1,
                     int nSubItem = -1);
    int InsertColumn(int nCol, const LVCOLUMNW* pColumn);
    int GetColumnWidth(int nCol) const;

    // Inserts an item; returns its index or -1. An image index of -1 (I_IMAGECALLBACK) shows no image.
    int InsertItem(int nItem, LPCWSTR item, int nImage);
    int InsertItem(const LVITEMW* pItem);
    BOOL SetItem(const LVITEMW* pItem);
    BOOL SetItem(int nItem, int nSubItem, UINT nMask, LPCWSTR item, int nImage, UINT nState, UINT nStateMask,
                 LPARAM lParam);
    // Fills the fields of pItem that its mask names.
    BOOL GetItem(LVITEMW* pItem) const;
    std::u16string GetItemText(int nItem, int nSubItem) const;
    int GetItemCount() const;
    // The whole item (LVIR_BOUNDS) in client coordinates; FALSE for an item that does not exist.
    BOOL GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const;
};
