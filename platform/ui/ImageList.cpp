#include "platform/ui/ImageList.h"

#include "platform/ui/GdiObject.h"
#include "platform/ui/core/Application.h"
#include "platform/ui/core/GdiObjects.h"

using namespace platform::ui;

CImageList::~CImageList() {
    DeleteImageList();
}

BOOL CImageList::Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow) {
    if (cx <= 0 || cy <= 0 || nInitial < 0 || nGrow < 0)
        return FALSE;
    DeleteImageList();
    auto data = std::make_shared<ImageListData>();
    data->cx = cx;
    data->cy = cy;
    data->flags = nFlags;
    m_hImageList = new HIMAGELIST__{std::move(data)};
    return TRUE;
}

int CImageList::Add(CBitmap* pbmImage, COLORREF crMask) {
    if (m_hImageList == nullptr || pbmImage == nullptr || !isLiveGdiObject(pbmImage->m_hObject))
        return -1;
    ImageListData& list = *m_hImageList->data;
    const HBITMAP__& strip = *static_cast<HBITMAP>(pbmImage->m_hObject);
    if (strip.width < list.cx || strip.height < list.cy)
        return -1;
    const int first = list.count;
    // A wide bitmap is a strip of images side by side.
    list.count += strip.width / list.cx;
    // Nobody sees the pixels of a windowless run.
    if (WindowBackend* backend = ensureApplication(); backend != nullptr && strip.image)
        backend->addImages(list, *strip.image, crMask);
    return first;
}

int CImageList::GetImageCount() const {
    return m_hImageList != nullptr ? m_hImageList->data->count : 0;
}

BOOL CImageList::DeleteImageList() {
    if (m_hImageList == nullptr)
        return FALSE;
    delete m_hImageList; // a list view that shows the images keeps its own share of them
    m_hImageList = nullptr;
    return TRUE;
}
