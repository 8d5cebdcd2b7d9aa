#include "platform/ui/ImageList.h"

#include "platform/ui/GdiObject.h"
#include "platform/ui/qt/Application.h"
#include "platform/ui/qt/GdiObjects.h"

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
    data->images.reserve(static_cast<std::size_t>(nInitial));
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
    if (isWindowless())
        return first;    // nobody sees the pixels
    ensureApplication(); // pixmaps need the application
    const QImage& bitmap = strip.image;
    for (int x = 0; x + list.cx <= bitmap.width(); x += list.cx) {
        QImage image = bitmap.copy(x, 0, list.cx, list.cy).convertToFormat(QImage::Format_ARGB32);
        if (list.flags & ILC_MASK) {
            // Only a list with a mask knows transparency; without one the mask colour is ignored.
            const QRgb mask = qRgb(GetRValue(crMask), GetGValue(crMask), GetBValue(crMask));
            for (int py = 0; py < image.height(); ++py)
                for (int px = 0; px < image.width(); ++px)
                    if ((image.pixel(px, py) & 0xFFFFFF) == (mask & 0xFFFFFF))
                        image.setPixel(px, py, 0);
        }
        list.images.push_back(QPixmap::fromImage(image));
    }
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
