#pragma once
// CImageList: images of one size for a list view.

#include "platform/ui/CommCtrl.h"

class CBitmap;

class CImageList {
public:
    CImageList() = default;
    ~CImageList();
    CImageList(const CImageList&) = delete;
    CImageList& operator=(const CImageList&) = delete;

    HIMAGELIST m_hImageList = nullptr;
    HIMAGELIST GetSafeHandle() const { return m_hImageList; }

    // An empty list of cx x cy images (nFlags: ILC_COLOR24, ILC_MASK, ...).
    BOOL Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow);
    // Appends the images of pbmImage (a wide bitmap holds several); with ILC_MASK the pixels of
    // crMask become transparent. Returns the index of the first new image or -1.
    int Add(CBitmap* pbmImage, COLORREF crMask);
    int GetImageCount() const;
    BOOL DeleteImageList();
};
