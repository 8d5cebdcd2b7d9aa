#include "platform/ui/ListCtrl.h"

#include "platform/ui/ImageList.h"
#include "platform/ui/qt/ControlWidgets.h"
#include "platform/ui/qt/DefaultProc.h"
#include "platform/ui/qt/GdiObjects.h"

#include <algorithm>

using namespace platform::ui;

namespace {

constexpr int kImageRole = Qt::UserRole;
constexpr int kParamRole = Qt::UserRole + 1;

ListWidget* listOf(HWND hwnd) {
    return dynamic_cast<ListWidget*>(widgetOf(hwnd));
}

Qt::Alignment alignmentOf(int format) {
    switch (format & 0x3) {
    case LVCFMT_RIGHT:
        return Qt::AlignRight | Qt::AlignVCenter;
    case LVCFMT_CENTER:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

void setImage(ListWidget* list, QTreeWidgetItem* item, int image) {
    item->setData(0, kImageRole, image);
    item->setIcon(0, list->iconFor(image));
}

} // namespace

CImageList* CListCtrl::SetImageList(CImageList* pImageList, int nImageList) {
    ListWidget* list = listOf(m_hWnd);
    if (list == nullptr || nImageList != LVSIL_SMALL)
        return nullptr;
    auto* previous = static_cast<CImageList*>(list->smallImageList);
    list->smallImageList = pImageList;
    list->smallImages = pImageList != nullptr && pImageList->m_hImageList != nullptr
                            ? pImageList->m_hImageList->data
                            : nullptr;
    list->refreshImages();
    invalidate(m_hWnd);
    return previous;
}

CImageList* CListCtrl::GetImageList(int nImageList) const {
    ListWidget* list = listOf(m_hWnd);
    return list != nullptr && nImageList == LVSIL_SMALL ? static_cast<CImageList*>(list->smallImageList)
                                                        : nullptr;
}

int CListCtrl::InsertColumn(int nCol, LPCWSTR columnHeading, int nFormat, int nWidth, int nSubItem) {
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_FMT;
    column.pszText = const_cast<LPWSTR>(columnHeading != nullptr ? columnHeading : u"");
    column.fmt = nFormat;
    if (nWidth != -1) {
        column.mask |= LVCF_WIDTH;
        column.cx = nWidth;
    }
    if (nSubItem != -1) {
        column.mask |= LVCF_SUBITEM;
        column.iSubItem = nSubItem;
    }
    return InsertColumn(nCol, &column);
}

int CListCtrl::InsertColumn(int nCol, const LVCOLUMNW* pColumn) {
    ListWidget* list = listOf(m_hWnd);
    if (list == nullptr || pColumn == nullptr || nCol < 0)
        return -1;
    const int index = std::min(nCol, list->columns);
    if (list->columns > 0) {
        // Later columns move one place to the right.
        list->setColumnCount(list->columns + 1);
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = list->topLevelItem(i);
            for (int c = list->columns; c > index; --c)
                item->setText(c, item->text(c - 1));
            item->setText(index, {});
        }
        for (int c = list->columns; c > index; --c) {
            list->headerItem()->setText(c, list->headerItem()->text(c - 1));
            list->setColumnWidth(c, list->columnWidth(c - 1));
        }
    }
    ++list->columns;
    const QString heading = (pColumn->mask & LVCF_TEXT) && pColumn->pszText != nullptr
                                ? QString::fromUtf16(pColumn->pszText)
                                : QString();
    list->headerItem()->setText(index, heading);
    list->setColumnWidth(index, (pColumn->mask & LVCF_WIDTH) ? pColumn->cx : 0);
    // The first column of a list view is always left-aligned.
    const Qt::Alignment alignment = index == 0 ? alignmentOf(LVCFMT_LEFT) : alignmentOf(pColumn->fmt);
    list->headerItem()->setTextAlignment(index, alignment);
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        list->topLevelItem(i)->setTextAlignment(index, alignment);
    invalidate(m_hWnd);
    return index;
}

int CListCtrl::GetColumnWidth(int nCol) const {
    ListWidget* list = listOf(m_hWnd);
    return list != nullptr && nCol >= 0 && nCol < list->columns ? list->columnWidth(nCol) : 0;
}

int CListCtrl::InsertItem(int nItem, LPCWSTR item, int nImage) {
    LVITEMW entry{};
    entry.mask = LVIF_TEXT | LVIF_IMAGE;
    entry.iItem = nItem;
    entry.pszText = const_cast<LPWSTR>(item);
    entry.iImage = nImage;
    return InsertItem(&entry);
}

int CListCtrl::InsertItem(const LVITEMW* pItem) {
    ListWidget* list = listOf(m_hWnd);
    if (list == nullptr || pItem == nullptr || pItem->iSubItem != 0 || pItem->iItem < 0)
        return -1;
    const int index = std::min(pItem->iItem, list->topLevelItemCount());
    auto* item = new QTreeWidgetItem;
    for (int c = 0; c < std::max(1, list->columns); ++c)
        item->setTextAlignment(c, Qt::Alignment(list->headerItem()->textAlignment(c)));
    list->insertTopLevelItem(index, item);
    if ((pItem->mask & LVIF_TEXT) && pItem->pszText != nullptr)
        item->setText(0, QString::fromUtf16(pItem->pszText));
    setImage(list, item, (pItem->mask & LVIF_IMAGE) ? pItem->iImage : 0);
    if (pItem->mask & LVIF_PARAM)
        item->setData(0, kParamRole, QVariant::fromValue<qlonglong>(pItem->lParam));
    invalidate(m_hWnd);
    return index;
}

BOOL CListCtrl::GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const {
    ListWidget* list = listOf(m_hWnd);
    QTreeWidgetItem* item = list != nullptr ? list->topLevelItem(nItem) : nullptr;
    if (item == nullptr || lpRect == nullptr || nCode != LVIR_BOUNDS)
        return FALSE;
    // The viewport's coordinates, moved to the client area's origin inside the border.
    const QRect bounds = list->visualItemRect(item).translated(list->viewport()->geometry().topLeft() -
                                                               list->contentsRect().topLeft());
    *lpRect =
        RECT{bounds.left(), bounds.top(), bounds.left() + bounds.width(), bounds.top() + bounds.height()};
    return TRUE;
}

BOOL CListCtrl::SetItem(const LVITEMW* pItem) {
    ListWidget* list = listOf(m_hWnd);
    if (list == nullptr || pItem == nullptr)
        return FALSE;
    QTreeWidgetItem* item = list->topLevelItem(pItem->iItem);
    if (item == nullptr || pItem->iSubItem < 0 || pItem->iSubItem >= std::max(1, list->columns))
        return FALSE;
    if ((pItem->mask & LVIF_TEXT) && pItem->pszText != nullptr)
        item->setText(pItem->iSubItem, QString::fromUtf16(pItem->pszText));
    if (pItem->iSubItem == 0) {
        if (pItem->mask & LVIF_IMAGE)
            setImage(list, item, pItem->iImage);
        if (pItem->mask & LVIF_PARAM)
            item->setData(0, kParamRole, QVariant::fromValue<qlonglong>(pItem->lParam));
        if (pItem->mask & LVIF_STATE) {
            if (pItem->stateMask & LVIS_SELECTED)
                item->setSelected((pItem->state & LVIS_SELECTED) != 0);
            if ((pItem->stateMask & LVIS_FOCUSED) && (pItem->state & LVIS_FOCUSED))
                list->setCurrentItem(item);
        }
    }
    // Only the item needs painting again.
    RECT bounds{};
    GetItemRect(pItem->iItem, &bounds, LVIR_BOUNDS);
    invalidate(m_hWnd, QRect(QPoint(bounds.left, bounds.top), QPoint(bounds.right - 1, bounds.bottom - 1)));
    return TRUE;
}

BOOL CListCtrl::SetItem(int nItem, int nSubItem, UINT nMask, LPCWSTR item, int nImage, UINT nState,
                        UINT nStateMask, LPARAM lParam) {
    LVITEMW entry{};
    entry.mask = nMask;
    entry.iItem = nItem;
    entry.iSubItem = nSubItem;
    entry.pszText = const_cast<LPWSTR>(item);
    entry.iImage = nImage;
    entry.state = nState;
    entry.stateMask = nStateMask;
    entry.lParam = lParam;
    return SetItem(&entry);
}

BOOL CListCtrl::GetItem(LVITEMW* pItem) const {
    ListWidget* list = listOf(m_hWnd);
    if (list == nullptr || pItem == nullptr)
        return FALSE;
    QTreeWidgetItem* item = list->topLevelItem(pItem->iItem);
    if (item == nullptr)
        return FALSE;
    if ((pItem->mask & LVIF_TEXT) && pItem->pszText != nullptr && pItem->cchTextMax > 0) {
        const std::u16string text = item->text(pItem->iSubItem).toStdU16String();
        const std::size_t n =
            std::min<std::size_t>(text.size(), static_cast<std::size_t>(pItem->cchTextMax - 1));
        std::copy_n(text.data(), n, pItem->pszText);
        pItem->pszText[n] = 0;
    }
    if (pItem->mask & LVIF_IMAGE)
        pItem->iImage = item->data(0, kImageRole).toInt();
    if (pItem->mask & LVIF_PARAM)
        pItem->lParam = static_cast<LPARAM>(item->data(0, kParamRole).toLongLong());
    if (pItem->mask & LVIF_STATE)
        pItem->state =
            ((item->isSelected() ? LVIS_SELECTED : 0) | (list->currentItem() == item ? LVIS_FOCUSED : 0)) &
            pItem->stateMask;
    return TRUE;
}

std::u16string CListCtrl::GetItemText(int nItem, int nSubItem) const {
    ListWidget* list = listOf(m_hWnd);
    QTreeWidgetItem* item = list != nullptr ? list->topLevelItem(nItem) : nullptr;
    return item != nullptr ? item->text(nSubItem).toStdU16String() : std::u16string();
}

int CListCtrl::GetItemCount() const {
    ListWidget* list = listOf(m_hWnd);
    return list != nullptr ? list->topLevelItemCount() : 0;
}
