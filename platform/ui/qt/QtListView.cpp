// The window backend's list view in report view: columns and items kept by the Qt tree widget.
#include "platform/ui/qt/QtBackend.h"

#include "platform/ui/qt/ControlWidgets.h"

#include <algorithm>

namespace platform::ui {

namespace {

// Both values are stored in column 0 of a row, where listSetItem and listInsertItem write them and
// listGetItem reads them back.
constexpr int kImageRole = Qt::UserRole;
constexpr int kParamRole = Qt::UserRole + 1;

// The cast is not checked, so hwnd must be a window of the list view kind.
ListWidget* listOf(HWND hwnd) {
    return static_cast<ListWidget*>(widgetOf(hwnd));
}

Qt::Alignment alignmentOf(int format) {
    // The low two bits hold the alignment; other column format flags are masked away so that they
    // cannot upset the comparison.
    switch (format & 0x3) {
    case LVCFMT_RIGHT:
        return Qt::AlignRight | Qt::AlignVCenter;
    case LVCFMT_CENTER:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

// Keeps the index next to the icon made from it, because listGetItem has to report the index and
// an icon cannot be turned back into one.
void setImage(ListWidget* list, QTreeWidgetItem* item, int image) {
    item->setData(0, kImageRole, image);
    item->setIcon(0, list->iconFor(image));
}

} // namespace

void QtBackend::listSetImages(HWND hwnd, std::shared_ptr<ImageListData> images) {
    ListWidget* list = listOf(hwnd);
    list->smallImages = std::move(images);
    // Must follow the assignment, so that the rows' icons are renewed from the new list.
    list->refreshImages();
}

int QtBackend::listInsertColumn(HWND hwnd, int nCol, const LVCOLUMNW& column) {
    ListWidget* list = listOf(hwnd);
    // A position past the end appends: with two columns, 9 becomes 2.
    const int index = std::min(nCol, list->columns);
    // The first column needs no room made for it, as it takes over the column Qt already has from
    // makeListView.
    if (list->columns > 0) {
        // Later columns move one place to the right.
        list->setColumnCount(list->columns + 1);
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = list->topLevelItem(i);
            // Goes from right to left so that each text is copied before it is overwritten.
            // Inserting at 1 into A, B, C moves C to 3 and B to 2, and then 1 is emptied. The old
            // count serves as the index of the new last column.
            for (int c = list->columns; c > index; --c)
                item->setText(c, item->text(c - 1));
            item->setText(index, {});
        }
        for (int c = list->columns; c > index; --c) {
            list->headerItem()->setText(c, list->headerItem()->text(c - 1));
            list->setColumnWidth(c, list->columnWidth(c - 1));
        }
    }
    // Raised after the loops above, which depend on the old count.
    ++list->columns;
    const QString heading = (column.mask & LVCF_TEXT) && column.pszText != nullptr
                                ? QString::fromUtf16(column.pszText)
                                : QString();
    list->headerItem()->setText(index, heading);
    // A column inserted without a width starts at zero and is not visible until it gets one.
    list->setColumnWidth(index, (column.mask & LVCF_WIDTH) ? column.cx : 0);
    // The first column of a list view is always left-aligned.
    const Qt::Alignment alignment = index == 0 ? alignmentOf(LVCFMT_LEFT) : alignmentOf(column.fmt);
    list->headerItem()->setTextAlignment(index, alignment);
    // Brings existing rows in line with the heading; rows added later copy the alignment from the
    // header in listInsertItem.
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        list->topLevelItem(i)->setTextAlignment(index, alignment);
    return index;
}

int QtBackend::listColumnWidth(HWND hwnd, int nCol) {
    ListWidget* list = listOf(hwnd);
    return nCol >= 0 && nCol < list->columns ? list->columnWidth(nCol) : 0;
}

int QtBackend::listInsertItem(HWND hwnd, const LVITEMW& entry) {
    ListWidget* list = listOf(hwnd);
    // A position past the last row appends, and the returned index tells the caller where the row
    // went.
    const int index = std::min(entry.iItem, list->topLevelItemCount());
    auto* item = new QTreeWidgetItem;
    // Handles column 0 even when the list has no columns yet, since a row can be inserted before
    // them.
    for (int c = 0; c < std::max(1, list->columns); ++c)
        item->setTextAlignment(c, Qt::Alignment(list->headerItem()->textAlignment(c)));
    list->insertTopLevelItem(index, item);
    if ((entry.mask & LVIF_TEXT) && entry.pszText != nullptr)
        item->setText(0, QString::fromUtf16(entry.pszText));
    // A row inserted without an image shows image 0.
    setImage(list, item, (entry.mask & LVIF_IMAGE) ? entry.iImage : 0);
    if (entry.mask & LVIF_PARAM)
        item->setData(0, kParamRole, QVariant::fromValue<qlonglong>(entry.lParam));
    return index;
}

bool QtBackend::listItemRect(HWND hwnd, int nItem, RECT& rect) {
    ListWidget* list = listOf(hwnd);
    // Qt returns null for an index outside the rows, negative ones included, so this one check
    // covers both ends.
    QTreeWidgetItem* item = list->topLevelItem(nItem);
    if (item == nullptr)
        return false;
    // The viewport's coordinates, moved to the client area's origin inside the border.
    rect = toRect(list->visualItemRect(item).translated(list->viewport()->geometry().topLeft() -
                                                        list->contentsRect().topLeft()));
    return true;
}

bool QtBackend::listSetItem(HWND hwnd, const LVITEMW& entry) {
    ListWidget* list = listOf(hwnd);
    QTreeWidgetItem* item = list->topLevelItem(entry.iItem);
    // Column 0 is accepted even before a column is inserted, in line with listInsertItem.
    if (item == nullptr || entry.iSubItem < 0 || entry.iSubItem >= std::max(1, list->columns))
        return false;
    if ((entry.mask & LVIF_TEXT) && entry.pszText != nullptr)
        item->setText(entry.iSubItem, QString::fromUtf16(entry.pszText));
    // Image, parameter and state belong to the whole row, so they are applied through column 0 and
    // passed over for other columns, while the call still succeeds.
    if (entry.iSubItem == 0) {
        if (entry.mask & LVIF_IMAGE)
            setImage(list, item, entry.iImage);
        if (entry.mask & LVIF_PARAM)
            item->setData(0, kParamRole, QVariant::fromValue<qlonglong>(entry.lParam));
        if (entry.mask & LVIF_STATE) {
            // stateMask names the bits to change; a selection bit outside it leaves the row's
            // selection alone.
            if (entry.stateMask & LVIS_SELECTED)
                item->setSelected((entry.state & LVIS_SELECTED) != 0);
            // Focus is given but not taken away here. Making a row current may also select it,
            // depending on the selection mode.
            if ((entry.stateMask & LVIS_FOCUSED) && (entry.state & LVIS_FOCUSED))
                list->setCurrentItem(item);
        }
    }
    return true;
}

bool QtBackend::listGetItem(HWND hwnd, LVITEMW& entry) {
    ListWidget* list = listOf(hwnd);
    QTreeWidgetItem* item = list->topLevelItem(entry.iItem);
    if (item == nullptr)
        return false;
    if (entry.mask & LVIF_IMAGE)
        entry.iImage = item->data(0, kImageRole).toInt();
    if (entry.mask & LVIF_PARAM)
        entry.lParam = static_cast<LPARAM>(item->data(0, kParamRole).toLongLong());
    // Builds the row's state and then cuts it to the bits asked for: a selected and focused row
    // queried with LVIS_SELECTED alone reports just that bit.
    if (entry.mask & LVIF_STATE)
        entry.state =
            ((item->isSelected() ? LVIS_SELECTED : 0) | (list->currentItem() == item ? LVIS_FOCUSED : 0)) &
            entry.stateMask;
    return true;
}

std::u16string QtBackend::listItemText(HWND hwnd, int nItem, int nSubItem) {
    QTreeWidgetItem* item = listOf(hwnd)->topLevelItem(nItem);
    // A missing row gives the same empty string as a cell without text, so callers cannot tell the
    // two apart.
    return item != nullptr ? item->text(nSubItem).toStdU16String() : std::u16string();
}

int QtBackend::listItemCount(HWND hwnd) {
    return listOf(hwnd)->topLevelItemCount();
}

} // namespace platform::ui
