/*
 * Provides the platform's list-control calls (columns, rows, states, image lists, label editing
 * and sorting) on top of a Qt list widget. Each call finds the hostui::ListViewWidget behind the
 * window through list(), then reads or changes its ListModel. When the window has no such widget,
 * most calls return -1, 0 or FALSE and do nothing. Row and column indices are checked here before
 * they reach the widget. The widget handles the view side: selection, notifications to the parent
 * and the label editor box. Column order and the header exist only in report mode, where the view
 * is a QTableView.
 */
#include "ui/framework/listctrl.h"

#include "ui/framework/labeledit.h"

#include <QHeaderView>
#include <QTableView>

#include <algorithm>
#include <numeric>

// Yields null when the window's widget is absent or of another kind. Callers either test the
// result or rely on GetItemCount returning 0, which fails their index checks.
hostui::ListViewWidget* CListCtrl::list() const { return dynamic_cast<hostui::ListViewWidget*>(widget()); }

DWORD CListCtrl::SetExtendedStyle(DWORD style) {
    // The style is stored even when no widget exists, and the next call returns it as the previous
    // style. Of its bits, only grid lines and info tips are passed to the widget here.
    const DWORD previous = m_extended;
    m_extended = style;
    if (auto* l = list()) {
        l->setGridLines((style & LVS_EX_GRIDLINES) != 0);
        l->setInfoTips((style & LVS_EX_INFOTIP) != 0);
    }
    return previous;
}

// The format and subitem arguments are ignored. A position past the end appends: with 3 columns,
// InsertColumn(7, ...) inserts at 3 and returns 3. A null heading becomes empty text, and a
// negative width keeps the view's default width.
int CListCtrl::InsertColumn(int column, LPCTSTR heading, int, int width, int) {
    auto* l = list();
    if (!l || column < 0) return -1;
    column = std::min(column, static_cast<int>(l->model().columns.size()));
    l->model().insertColumn(column, QString::fromWCharArray(heading ? heading : L""));
    if (width >= 0) l->setColumnWidth(column, width);
    return column;
}

BOOL CListCtrl::SetColumnWidth(int column, int width) {
    auto* l = list();
    // The bound is the headings list, not the model's columnCount(), which is always at least 1.
    // So before the first InsertColumn, even column 0 is refused.
    if (!l || column < 0 || column >= static_cast<int>(l->model().columns.size())) return FALSE;
    l->setColumnWidth(column, width);
    return TRUE;
}

// The column is not checked here. In icon mode the widget returns the viewport width for any
// column.
int CListCtrl::GetColumnWidth(int column) const { return list() ? list()->columnWidth(column) : 0; }

// Both short forms fill only the LVITEM fields their mask names and go through the LVITEM
// overload. A null text inserts an empty label.
int CListCtrl::InsertItem(int index, LPCTSTR text) {
    LVITEM item;
    item.mask = LVIF_TEXT;
    item.iItem = index;
    item.pszText = const_cast<wchar_t*>(text ? text : L"");
    return InsertItem(&item);
}

int CListCtrl::InsertItem(int index, LPCTSTR text, int image) {
    LVITEM item;
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    item.iItem = index;
    item.pszText = const_cast<wchar_t*>(text ? text : L"");
    item.iImage = image;
    return InsertItem(&item);
}

// Only the column-0 text comes from the item; later columns are set with SetItemText. The returned
// index is where the widget put the row. It differs from iItem when the list keeps its rows sorted
// or iItem is past the end.
int CListCtrl::InsertItem(const LVITEM* item) {
    auto* l = list();
    if (!l || !item || item->iItem < 0) return -1;
    hostui::ListItem row;
    row.texts.push_back((item->mask & LVIF_TEXT) && item->pszText ? QString::fromWCharArray(item->pszText) : QString());
    row.image = (item->mask & LVIF_IMAGE) ? item->iImage : -1;
    // Such a row stores no usable number: the model asks for its image through askImage each time
    // the view wants its picture.
    row.imageCallback = (item->mask & LVIF_IMAGE) && item->iImage == I_IMAGECALLBACK;
    // Bits outside stateMask are dropped, so a state with an empty mask inserts the row with no
    // state.
    row.state = (item->mask & LVIF_STATE) ? (item->state & item->stateMask) : 0;
    row.data = (item->mask & LVIF_PARAM) ? item->lParam : 0;
    return l->insertItem(item->iItem, std::move(row));
}

BOOL CListCtrl::SetItemText(int index, int subItem, LPCTSTR text) {
    auto* l = list();
    // A subitem past the row's current texts is allowed; the widget grows the row's text list to
    // reach it.
    if (!l || index < 0 || index >= GetItemCount() || subItem < 0) return FALSE;
    l->setItemText(index, subItem, QString::fromWCharArray(text ? text : L""));
    return TRUE;
}

std::wstring CListCtrl::GetItemText(int index, int subItem) const {
    auto* l = list();
    if (!l || index < 0 || index >= GetItemCount() || subItem < 0) return {};
    const auto& texts = l->model().items[static_cast<std::size_t>(index)].texts;
    // A subitem that was never set reads as empty text rather than failing.
    return static_cast<std::size_t>(subItem) < texts.size() ? texts[static_cast<std::size_t>(subItem)].toStdWString() : L"";
}

// The range check is done in removeItem, which returns false for an index outside the rows.
BOOL CListCtrl::DeleteItem(int index) { return list() && list()->removeItem(index) ? TRUE : FALSE; }

BOOL CListCtrl::DeleteAllItems() {
    if (auto* l = list()) l->removeAll();
    return TRUE;
}

int CListCtrl::GetItemCount() const { return list() ? static_cast<int>(list()->model().items.size()) : 0; }

// Only the upper bound is checked. A negative index reaches setState, which applies the change to
// every row, so SetItemState(-1, 0, LVIS_SELECTED) clears the whole selection.
BOOL CListCtrl::SetItemState(int index, UINT state, UINT mask) {
    auto* l = list();
    if (!l || index >= GetItemCount()) return FALSE;
    l->setState(index, state, mask);
    return TRUE;
}

UINT CListCtrl::GetItemState(int index, UINT mask) const {
    if (index < 0 || index >= GetItemCount()) return 0;
    return list()->model().items[static_cast<std::size_t>(index)].state & mask;
}

// Searches forward only, starting after start, so start -1 begins at row 0. Example: rows 2 and 5
// are selected; GetNextItem(2, LVNI_SELECTED) gives 5, and GetNextItem(5, LVNI_SELECTED) gives -1.
// With LVNI_ALL the next row is returned whatever its state.
int CListCtrl::GetNextItem(int start, int flags) const {
    const int count = GetItemCount();
    for (int i = std::max(0, start + 1); i < count; ++i) {
        const UINT state = GetItemState(i, LVIS_SELECTED | LVIS_FOCUSED);
        if (flags == LVNI_ALL || ((flags & LVNI_SELECTED) && (state & LVIS_SELECTED)) ||
            ((flags & LVNI_FOCUSED) && (state & LVIS_FOCUSED)))
            return i;
    }
    return -1;
}

int CListCtrl::GetSelectionMark() const { return list() ? list()->selectionMark() : -1; }

// The new mark is not checked against the rows. The widget shifts it when rows are inserted or
// removed before it.
int CListCtrl::SetSelectionMark(int index) {
    auto* l = list();
    if (!l) return -1;
    const int previous = l->selectionMark();
    l->setSelectionMark(index);
    return previous;
}

BOOL CListCtrl::SetItemData(int index, LPARAM data) {
    if (index < 0 || index >= GetItemCount()) return FALSE;
    list()->model().items[static_cast<std::size_t>(index)].data = data;
    return TRUE;
}

LPARAM CListCtrl::GetItemData(int index) const {
    if (index < 0 || index >= GetItemCount()) return 0;
    return list()->model().items[static_cast<std::size_t>(index)].data;
}

CImageList* CListCtrl::SetImageList(CImageList* images, int which) {
    // LVSIL_NORMAL fills the normal slot; any other value fills the small slot.
    CImageList*& slot = which == LVSIL_NORMAL ? m_normal : m_small;
    CImageList* previous = slot;
    slot = images;
    auto* l = list();
    // Icon mode shows the normal list; report mode the small one.
    if (l && (l->iconMode() == (which == LVSIL_NORMAL))) l->setImages(images ? images->store() : nullptr);
    return previous;
}

// The point is in the control's coordinates. flags gets LVHT_ONITEM for a row and 0 elsewhere; no
// finer part of the row is told apart.
int CListCtrl::HitTest(CPoint at, UINT* flags) const {
    const int row = list() ? list()->hitTest(QPoint(at.x, at.y)) : -1;
    if (flags) *flags = row >= 0 ? LVHT_ONITEM : 0;
    return row;
}

// Turning redraw off freezes the model. Turning it back on sends one reset and rebuilds the view's
// selection from the row states.
void CListCtrl::SetRedraw(BOOL redraw) {
    if (auto* l = list()) l->setRedraw(redraw != FALSE);
}

// The partial-visibility flag is ignored. itemRect scrolls the row into view, and its returned
// rectangle is discarded.
BOOL CListCtrl::EnsureVisible(int index, BOOL) {
    auto* l = list();
    if (!l || index < 0 || index >= GetItemCount()) return FALSE;
    l->itemRect(index);
    return TRUE;
}

void CListCtrl::styleChanged() {
    // Passes the full style to the widget, which reapplies LVS_SHOWSELALWAYS at once and reads the
    // other bits when they are used.
    if (auto* l = list()) l->setStyleBits(GetStyle());
}

// The widget notifies the parent first, and the parent may refuse the edit. The result is null
// when the edit is refused or when the box's window object is not a CEdit.
CEdit* CListCtrl::EditLabel(int index) {
    auto* l = list();
    hostui::LabelEditWidget* editor = l ? l->beginLabelEdit(index) : nullptr;
    return editor ? dynamic_cast<CEdit*>(CWnd::FromHandle(editor)) : nullptr;
}

CEdit* CListCtrl::GetEditControl() const {
    hostui::LabelEditWidget* editor = list() ? list()->labelEditor() : nullptr;
    return editor ? dynamic_cast<CEdit*>(CWnd::FromHandle(editor)) : nullptr;
}

BOOL CListCtrl::CancelEditLabel() {
    if (auto* l = list()) l->endLabelEdit(false);
    return TRUE;
}

namespace {
// Gives right and bottom as one past the last pixel: QRect(10, 20, 30, 40) becomes left 10, top
// 20, right 40, bottom 60.
CRect toRect(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }
}  // namespace

BOOL CListCtrl::GetSubItemRect(int index, int subItem, int area, CRect& rect) const {
    auto* l = list();
    if (!l || index < 0 || index >= GetItemCount() || subItem < 0 || subItem >= l->model().columnCount()) return FALSE;
    // Only LVIR_BOUNDS on subitem 0 gives the whole row, as the union of its cells. Every other
    // area or subitem gives that one cell, so label and icon areas are not told apart.
    const bool wholeRow = subItem == 0 && area == static_cast<int>(LVIR_BOUNDS);
    rect = toRect(l->cellRect(index, wholeRow ? -1 : subItem));
    return TRUE;
}

BOOL CListCtrl::GetItemRect(int index, LPRECT rect, UINT area) const {
    if (!rect) return FALSE;
    return GetSubItemRect(index, 0, static_cast<int>(area), *rect);
}

BOOL CListCtrl::SetColumnOrderArray(int count, LPINT order) {
    auto* table = list() ? qobject_cast<QTableView*>(list()->view()) : nullptr;
    if (!table || !order) return FALSE;
    QHeaderView* header = table->horizontalHeader();
    if (count != header->count()) return FALSE;
    // order[visual] names the logical column shown at position visual. For a permutation,
    // positions to the left are already settled when each move is made. Example: {2,0,1} from
    // identity moves column 2 to position 0 and leaves the rest.
    for (int visual = 0; visual < count; ++visual) {
        const int from = header->visualIndex(order[visual]);
        // An unknown logical index stops the loop with FALSE; the moves already made stay in
        // place.
        if (from < 0) return FALSE;
        header->moveSection(from, visual);
    }
    return TRUE;
}

BOOL CListCtrl::GetColumnOrderArray(LPINT order, int count) const {
    auto* table = list() ? qobject_cast<QTableView*>(list()->view()) : nullptr;
    if (!table || !order) return FALSE;
    QHeaderView* header = table->horizontalHeader();
    // A negative count fills the whole header. Otherwise at most count entries are written, and
    // never more than the header has.
    if (count < 0) count = header->count();
    for (int visual = 0; visual < count && visual < header->count(); ++visual) order[visual] = header->logicalIndex(visual);
    return TRUE;
}

CHeaderCtrl* CListCtrl::GetHeaderCtrl() {
    auto* table = list() ? qobject_cast<QTableView*>(list()->view()) : nullptr;
    if (!table) return nullptr;
    // The wrapper is reattached only when the table's header widget changed, so the same
    // CHeaderCtrl object is returned each time.
    if (m_header.widget() != table->horizontalHeader()) {
        m_header.UnsubclassWindow();
        m_header.attachWidget(table->horizontalHeader(), false);
    }
    return &m_header;
}

// SortItems passes each row's item data to the comparison, and SortItemsEx passes row indices.
BOOL CListCtrl::SortItems(PFNLVCOMPARE compare, LPARAM data) { return sortRows(compare, data, false); }

BOOL CListCtrl::SortItemsEx(PFNLVCOMPARE compare, LPARAM data) { return sortRows(compare, data, true); }

// The comparison sees the rows as they were before the sort: nothing moves until the
// order is known.
BOOL CListCtrl::sortRows(PFNLVCOMPARE compare, LPARAM data, bool byIndex) {
    auto* l = list();
    if (!l || !compare) return FALSE;
    // The edit ends before the order is computed. Ending notifies the parent, which may change or
    // remove rows, and the order must match the rows that reorder receives.
    l->endLabelEdit(true);
    std::vector<int> order(static_cast<std::size_t>(GetItemCount()));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const LPARAM first = byIndex ? static_cast<LPARAM>(a) : GetItemData(a);
        const LPARAM second = byIndex ? static_cast<LPARAM>(b) : GetItemData(b);
        // Only a negative result puts a before b. stable_sort keeps rows the function calls equal
        // in their current order.
        return compare(first, second, data) < 0;
    });
    l->reorder(order);
    return TRUE;
}
