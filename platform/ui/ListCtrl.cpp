/*
 * Serves a list view from one of two stores: the WindowData of a windowless control, or the
 * backend's widget. Methods that touch columns and items first ask itemsOf, which answers only
 * without a widget, and then shownList, which answers only with one; a handle that fits neither
 * gets a failure or empty value. The overloads with separate arguments pack them into a structure
 * and call the structure form. The image list pointer is kept in the window data in both cases,
 * and changes to a widget are followed by invalidate.
 */
#include "platform/ui/ListCtrl.h"

#include "platform/ui/ImageList.h"
#include "platform/ui/core/Application.h"
#include "platform/ui/core/DefaultProc.h"
#include "platform/ui/core/GdiObjects.h"

#include <algorithm>

using namespace platform::ui;

namespace {

// The list view's widget, which keeps its columns and items itself; null without one.
WindowBackend* shownList(HWND hwnd) {
    return hasWidget(hwnd) && hwnd->kind == WindowKind::ListView ? loadedBackend() : nullptr;
}

// The item text into the caller's buffer, cut to its size.
void copyItemText(const std::u16string& text, LVITEMW& entry) {
    // The caller must make sure that pszText is set and cchTextMax is above 0. With 0 the
    // subtraction gives -1, which as a size_t is huge and would no longer limit the copy.
    const std::size_t n = std::min<std::size_t>(text.size(), static_cast<std::size_t>(entry.cchTextMax - 1));
    std::copy_n(text.data(), n, entry.pszText);
    entry.pszText[n] = 0;
}

// The columns and items of a windowless list view, which its window keeps; null otherwise.
WindowData* itemsOf(HWND hwnd) {
    return isLiveWindow(hwnd) && !hwnd->widget && hwnd->kind == WindowKind::ListView ? &hwnd->data : nullptr;
}

// The list view's own facts in either backend: the image list given.
WindowData* listViewOf(HWND hwnd) {
    return isLiveWindow(hwnd) && hwnd->kind == WindowKind::ListView ? &hwnd->data : nullptr;
}

// The pointer leads into the items vector, so it must not be kept across an insertion. A null list
// and an index out of range both give null.
WindowData::Item* itemOf(WindowData* list, int nItem) {
    if (list == nullptr || nItem < 0 || nItem >= static_cast<int>(list->items.size()))
        return nullptr;
    return &list->items[static_cast<std::size_t>(nItem)];
}

// A list without columns counts as having one, so items can be added and given a text before the
// first column exists.
int columnsOf(const WindowData& list) {
    return std::max(1, static_cast<int>(list.columnWidths.size()));
}

// A windowless list's rows: one after the other, each as high as its small images (or a text line).
int rowHeight(HWND hwnd, const WindowData& list) {
    const auto* images = static_cast<const CImageList*>(list.smallImageList);
    const int imageHeight =
        images != nullptr && images->m_hImageList != nullptr ? images->m_hImageList->data->cy : 0;
    // The taller of image and text line decides, plus 2: images of 16 and a text line of 13 make
    // rows of 18.
    return std::max(imageHeight, static_cast<int>(topLevelOf(hwnd)->baseUnits.cy)) + 2;
}

// Texts move along with their columns: when column 1 is inserted, an item with the texts A and B
// becomes A, an empty text, B.
int insertDataColumn(WindowData& list, int nCol, const LVCOLUMNW& column) {
    // A position past the end appends: 9 in a list of two columns becomes 2. Negative positions
    // must be refused by the caller, since only the upper end is limited.
    const int index = std::min(nCol, static_cast<int>(list.columnWidths.size()));
    // Noted before the insertion, after which the widths are no longer empty.
    const bool first = list.columnWidths.empty();
    list.columnWidths.insert(list.columnWidths.begin() + index, (column.mask & LVCF_WIDTH) ? column.cx : 0);
    // The item's own text stays in the first column of a list that had none.
    if (!first)
        for (auto& item : list.items)
            item.texts.insert(item.texts.begin() + std::min<std::size_t>(index, item.texts.size()), u"");
    return index;
}

int insertDataItem(WindowData& list, const LVITEMW& entry) {
    const int index = std::min(entry.iItem, static_cast<int>(list.items.size()));
    WindowData::Item item;
    // One text for each column, so the item's subitems read as empty until they are set. The entry
    // supplies only the first.
    item.texts.assign(static_cast<std::size_t>(columnsOf(list)), u"");
    if ((entry.mask & LVIF_TEXT) && entry.pszText != nullptr)
        item.texts[0] = entry.pszText;
    item.image = (entry.mask & LVIF_IMAGE) ? entry.iImage : 0;
    if (entry.mask & LVIF_PARAM)
        item.param = entry.lParam;
    list.items.insert(list.items.begin() + index, std::move(item));
    return index;
}

// An unknown item or a subitem beyond the columns is refused before anything changes.
BOOL setDataItem(WindowData& list, const LVITEMW& entry) {
    WindowData::Item* item = itemOf(&list, entry.iItem);
    if (item == nullptr || entry.iSubItem < 0 || entry.iSubItem >= columnsOf(list))
        return FALSE;
    if ((entry.mask & LVIF_TEXT) && entry.pszText != nullptr) {
        // Makes the index below valid even for an item that holds fewer texts than the list has
        // columns.
        if (item->texts.size() <= static_cast<std::size_t>(entry.iSubItem))
            item->texts.resize(static_cast<std::size_t>(entry.iSubItem) + 1);
        item->texts[static_cast<std::size_t>(entry.iSubItem)] = entry.pszText;
    }
    // Image, parameter and state belong to the whole item, so for a subitem they are ignored and
    // the call still succeeds.
    if (entry.iSubItem != 0)
        return TRUE;
    if (entry.mask & LVIF_IMAGE)
        item->image = entry.iImage;
    if (entry.mask & LVIF_PARAM)
        item->param = entry.lParam;
    if (entry.mask & LVIF_STATE) {
        // stateMask names the bits to change: LVIS_SELECTED set there but clear in state deselects
        // the item.
        if (entry.stateMask & LVIS_SELECTED)
            item->state = (item->state & ~LVIS_SELECTED) | (entry.state & LVIS_SELECTED);
        // One item of a list has the focus.
        if ((entry.stateMask & LVIS_FOCUSED) && (entry.state & LVIS_FOCUSED)) {
            // The focus is taken from the whole list, this item included, and then given back to
            // this one.
            for (auto& other : list.items)
                other.state &= ~LVIS_FOCUSED;
            item->state |= LVIS_FOCUSED;
        }
    }
    return TRUE;
}

// A missing item or subitem reads as an empty string, so the result alone does not tell it from an
// empty text.
std::u16string dataItemText(WindowData* list, int nItem, int nSubItem) {
    const WindowData::Item* item = itemOf(list, nItem);
    if (item == nullptr || nSubItem < 0 || static_cast<std::size_t>(nSubItem) >= item->texts.size())
        return {};
    return item->texts[static_cast<std::size_t>(nSubItem)];
}

} // namespace

CImageList* CListCtrl::SetImageList(CImageList* pImageList, int nImageList) {
    WindowData* data = listViewOf(m_hWnd);
    if (data == nullptr || nImageList != LVSIL_SMALL)
        return nullptr;
    auto* previous = static_cast<CImageList*>(data->smallImageList);
    // Only the pointer is kept, with no ownership taken. The CImageList must stay alive while it
    // is set here, because rowHeight reads through it and GetImageList returns it.
    data->smallImageList = pImageList;
    if (WindowBackend* backend = shownList(m_hWnd)) {
        // The widget is given the image data, not the CImageList; a null list or one without a
        // handle passes null.
        backend->listSetImages(m_hWnd, pImageList != nullptr && pImageList->m_hImageList != nullptr
                                           ? pImageList->m_hImageList->data
                                           : nullptr);
        invalidate(m_hWnd);
    }
    return previous;
}

CImageList* CListCtrl::GetImageList(int nImageList) const {
    const WindowData* data = listViewOf(m_hWnd);
    return data != nullptr && nImageList == LVSIL_SMALL ? static_cast<CImageList*>(data->smallImageList)
                                                        : nullptr;
}

int CListCtrl::InsertColumn(int nCol, LPCWSTR columnHeading, int nFormat, int nWidth, int nSubItem) {
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_FMT;
    column.pszText = const_cast<LPWSTR>(columnHeading != nullptr ? columnHeading : u"");
    column.fmt = nFormat;
    // Here -1 stands for no value, since 0 is a possible width. Without LVCF_WIDTH a windowless
    // column gets width 0.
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
    if (WindowData* data = itemsOf(m_hWnd))
        return pColumn != nullptr && nCol >= 0 ? insertDataColumn(*data, nCol, *pColumn) : -1;
    WindowBackend* backend = shownList(m_hWnd);
    if (backend == nullptr || pColumn == nullptr || nCol < 0)
        return -1;
    const int index = backend->listInsertColumn(m_hWnd, nCol, *pColumn);
    invalidate(m_hWnd);
    return index;
}

int CListCtrl::GetColumnWidth(int nCol) const {
    if (WindowData* data = itemsOf(m_hWnd))
        return nCol >= 0 && nCol < static_cast<int>(data->columnWidths.size())
                   ? data->columnWidths[static_cast<std::size_t>(nCol)]
                   : 0;
    WindowBackend* backend = shownList(m_hWnd);
    return backend != nullptr ? backend->listColumnWidth(m_hWnd, nCol) : 0;
}

int CListCtrl::InsertItem(int nItem, LPCWSTR item, int nImage) {
    LVITEMW entry{};
    entry.mask = LVIF_TEXT | LVIF_IMAGE;
    entry.iItem = nItem;
    // A null text is allowed in a windowless list and leaves the item's text empty.
    entry.pszText = const_cast<LPWSTR>(item);
    entry.iImage = nImage;
    return InsertItem(&entry);
}

int CListCtrl::InsertItem(const LVITEMW* pItem) {
    // Only whole items are inserted, so a subitem index other than 0 is refused. Negative
    // positions are stopped here because insertDataItem limits only the upper end.
    if (pItem == nullptr || pItem->iSubItem != 0 || pItem->iItem < 0)
        return -1;
    if (WindowData* data = itemsOf(m_hWnd))
        return insertDataItem(*data, *pItem);
    WindowBackend* backend = shownList(m_hWnd);
    if (backend == nullptr)
        return -1;
    const int index = backend->listInsertItem(m_hWnd, *pItem);
    invalidate(m_hWnd);
    return index;
}

BOOL CListCtrl::GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const {
    if (WindowData* data = itemsOf(m_hWnd)) {
        if (itemOf(data, nItem) == nullptr || lpRect == nullptr || nCode != LVIR_BOUNDS)
            return FALSE;
        // Rows are counted from the top of the list without scrolling. With a height of 18 and
        // columns of 100 and 50, item 2 gets left 0, top 36, right 150 and bottom 54.
        const int height = rowHeight(m_hWnd, *data);
        int width = 0;
        for (int column : data->columnWidths)
            width += column;
        *lpRect = RECT{0, nItem * height, width, (nItem + 1) * height};
        return TRUE;
    }
    WindowBackend* backend = shownList(m_hWnd);
    if (backend == nullptr || lpRect == nullptr || nCode != LVIR_BOUNDS)
        return FALSE;
    return backend->listItemRect(m_hWnd, nItem, *lpRect) ? TRUE : FALSE;
}

BOOL CListCtrl::SetItem(const LVITEMW* pItem) {
    if (WindowData* data = itemsOf(m_hWnd))
        return pItem != nullptr ? setDataItem(*data, *pItem) : FALSE;
    WindowBackend* backend = shownList(m_hWnd);
    if (backend == nullptr || pItem == nullptr || !backend->listSetItem(m_hWnd, *pItem))
        return FALSE;
    // Only the item needs painting again.
    RECT bounds{};
    GetItemRect(pItem->iItem, &bounds, LVIR_BOUNDS);
    invalidate(m_hWnd, &bounds);
    return TRUE;
}

BOOL CListCtrl::SetItem(int nItem, int nSubItem, UINT nMask, LPCWSTR item, int nImage, UINT nState,
                        UINT nStateMask, LPARAM lParam) {
    LVITEMW entry{};
    // The mask decides which of the arguments count; in a windowless list, those without their bit
    // are ignored.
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
    if (pItem == nullptr)
        return FALSE;
    if (WindowData* data = itemsOf(m_hWnd)) {
        const WindowData::Item* item = itemOf(data, pItem->iItem);
        if (item == nullptr)
            return FALSE;
        // These checks meet what copyItemText requires. An unknown subitem yields an empty text,
        // not a failure.
        if ((pItem->mask & LVIF_TEXT) && pItem->pszText != nullptr && pItem->cchTextMax > 0)
            copyItemText(dataItemText(data, pItem->iItem, pItem->iSubItem), *pItem);
        if (pItem->mask & LVIF_IMAGE)
            pItem->iImage = item->image;
        if (pItem->mask & LVIF_PARAM)
            pItem->lParam = item->param;
        // Only the bits asked for are reported: a selected and focused item queried with
        // LVIS_SELECTED alone shows just that bit.
        if (pItem->mask & LVIF_STATE)
            pItem->state = item->state & pItem->stateMask;
        return TRUE;
    }
    WindowBackend* backend = shownList(m_hWnd);
    if (backend == nullptr || !backend->listGetItem(m_hWnd, *pItem))
        return FALSE;
    // The text is fetched separately and cut by copyItemText, so a buffer that is too small
    // behaves as in a windowless list.
    if ((pItem->mask & LVIF_TEXT) && pItem->pszText != nullptr && pItem->cchTextMax > 0)
        copyItemText(backend->listItemText(m_hWnd, pItem->iItem, pItem->iSubItem), *pItem);
    return TRUE;
}

std::u16string CListCtrl::GetItemText(int nItem, int nSubItem) const {
    if (WindowData* data = itemsOf(m_hWnd))
        return dataItemText(data, nItem, nSubItem);
    WindowBackend* backend = shownList(m_hWnd);
    return backend != nullptr ? backend->listItemText(m_hWnd, nItem, nSubItem) : std::u16string();
}

// 0 is returned for an empty list and also for a handle that is not a list view.
int CListCtrl::GetItemCount() const {
    if (WindowData* data = itemsOf(m_hWnd))
        return static_cast<int>(data->items.size());
    WindowBackend* backend = shownList(m_hWnd);
    return backend != nullptr ? backend->listItemCount(m_hWnd) : 0;
}
