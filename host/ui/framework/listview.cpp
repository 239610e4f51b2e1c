/*
 * Implements the list-control widget. It owns the ListModel and its Qt view, and each row's state
 * bits decide selection and focus; the widget copies them into the view's selection model. Events
 * go to the parent window as WM_NOTIFY messages, covering item changes, clicks, drags, key downs,
 * label edits, info tips and image callbacks. Mouse and key input arrive through an event filter
 * on the view and its viewport. Keys are sent out as window messages and come back through
 * defaultMessage, which moves the focus and runs type-ahead. Any notification can run parent code
 * that destroys the widget or changes rows, so methods check a QPointer and re-check row bounds
 * after each send.
 */
#include "ui/framework/listview.h"

#include "ui/framework/keymessages.h"
#include "ui/framework/labeledit.h"
#include "ui/framework/tooltip.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTableView>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <cwchar>

namespace hostui {

// --- the control ---

ListViewWidget::ListViewWidget(QWidget* parent, DWORD style) : QWidget(parent), m_style(style) {
    // Read only here; setStyleBits does not change whether inserts are kept sorted.
    m_sortAscending = (style & LVS_SORTASCENDING) != 0;
    m_view = makeListView(this, style, m_model);
    if (auto* table = qobject_cast<QTableView*>(m_view))
        // The header flips its own arrow on a click; the list shows the marks its owner set.
        connect(table->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
            // Handling the click may destroy the widget, so the marks are redrawn only if it still
            // exists. Redrawing after the notice undoes the header's own arrow flip.
            QPointer<ListViewWidget> alive(this);
            notify(LVN_COLUMNCLICK, -1, {}, 0, 0, section);
            if (alive) showSortMarks(*m_view, m_sortMarks);
        });
    // Rows marked for an image callback get their picture through imageOf.
    m_model.askImage = [this](int row) { return imageOf(row); };
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    // Focus goes to the view. The filter on the view catches keys and focus changes; the filter on
    // the viewport catches mouse and tooltip events.
    setFocusProxy(m_view);
    m_view->installEventFilter(this);
    m_view->viewport()->installEventFilter(this);
    showSelectionAlways((style & LVS_SHOWSELALWAYS) != 0);
}

// The box goes first, while the list it tells is whole.
ListViewWidget::~ListViewWidget() { delete m_editor.data(); }

void ListViewWidget::setStyleBits(DWORD style) {
    // All bits are stored, but only show-selection is applied at once. Single selection and label
    // editing are read from m_style when used.
    m_style = style;
    showSelectionAlways((style & LVS_SHOWSELALWAYS) != 0);
}

void ListViewWidget::showSelectionAlways(bool always) {
    // The highlight shows when the style asks for it always, or when the view or its label box has
    // the focus.
    showSelection(*m_view, always || m_view->hasFocus() || (m_editor && m_editor->hasFocus()));
}

void ListViewWidget::setGridLines(bool on) {
    if (auto* table = qobject_cast<QTableView*>(m_view)) table->setShowGrid(on);
}

void ListViewWidget::setHeaderVisible(bool visible) {
    if (auto* table = qobject_cast<QTableView*>(m_view)) table->horizontalHeader()->setVisible(visible);
}

void ListViewWidget::setColumnWidth(int column, int width) {
    if (auto* table = qobject_cast<QTableView*>(m_view)) table->setColumnWidth(column, width);
}

int ListViewWidget::columnWidth(int column) const {
    if (auto* table = qobject_cast<QTableView*>(m_view)) return table->columnWidth(column);
    // Icon mode has one column, as wide as the viewport.
    return m_view->viewport()->width();
}

int ListViewWidget::insertItem(int index, ListItem item) {
    // Any open label edit is committed first, then the given index is clamped to 0..count.
    endLabelEdit(true);
    const int count = static_cast<int>(m_model.items.size());
    index = std::clamp(index, 0, count);
    // A row without texts keeps its given index even in a sorted list.
    if (m_sortAscending && !item.texts.empty()) {
        // The rows are kept in order: the new one goes after its equals. Rows given in
        // order go to the end, found with one comparison instead of a search.
        const auto before = [](const QString& label, const ListItem& other) {
            const QString none;
            return QString::compare(label, other.texts.empty() ? none : other.texts.front(), Qt::CaseInsensitive) < 0;
        };
        const QString& label = item.texts.front();
        const auto& items = m_model.items;
        // Example: with rows "apple" and "Cherry", "banana" sorts before "Cherry" and goes to
        // index 1. "cherry" is not before "Cherry" case-blind, so it is appended at 2, after its
        // equal.
        index = items.empty() || !before(label, items.back())
                    ? count
                    : static_cast<int>(std::upper_bound(items.begin(), items.end(), label, before) - items.begin());
    }
    const bool selected = (item.state & LVIS_SELECTED) != 0;
    m_model.insertItem(index, std::move(item));
    // The selection mark follows its row: inserting at or before it moves it down by one.
    if (m_mark >= index) ++m_mark;
    // While frozen, the view is left alone; setRedraw rebuilds the selection from the row states.
    if (selected && !m_model.frozen())
        m_view->selectionModel()->select(m_model.index(index, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    return index;
}

bool ListViewWidget::removeItem(int index) {
    endLabelEdit(true);
    if (index < 0 || index >= static_cast<int>(m_model.items.size())) return false;
    m_model.removeItem(index);
    // Removing the marked row clears the mark; removing a row above it moves it up by one.
    if (m_mark == index) m_mark = -1;
    else if (m_mark > index) --m_mark;
    return true;
}

void ListViewWidget::removeAll() {
    endLabelEdit(true);
    m_model.removeAll();
    m_mark = -1;
}

void ListViewWidget::setState(int index, UINT state, UINT mask) {
    // A negative index applies the change to every row in turn, and each changed row sends its own
    // LVN_ITEMCHANGED.
    if (index < 0) {
        for (int i = 0; i < static_cast<int>(m_model.items.size()); ++i) setState(i, state, mask);
        return;
    }
    if (index >= static_cast<int>(m_model.items.size())) return;
    const UINT old = m_model.items[static_cast<std::size_t>(index)].state;
    // Example: old is SELECTED|FOCUSED, with state 0 and mask SELECTED. Now is FOCUSED alone.
    const UINT now = (old & ~mask) | (state & mask);
    if (now == old) return;
    // One row has the focus, and in a single-selection list one row is selected: the
    // row that gains either takes it from the others first.
    const UINT taken = (now & ~old) & (LVIS_FOCUSED | ((m_style & LVS_SINGLESEL) ? LVIS_SELECTED : 0u));
    // Each cleared row notifies the parent, which may destroy the widget or remove rows; hence the
    // alive and bound checks.
    QPointer<ListViewWidget> alive(this);
    for (int i = 0; taken && alive && i < static_cast<int>(m_model.items.size()); ++i)
        if (i != index && (m_model.items[static_cast<std::size_t>(i)].state & taken)) setState(i, 0, taken);
    if (!alive || index >= static_cast<int>(m_model.items.size())) return;
    ListItem& item = m_model.items[static_cast<std::size_t>(index)];
    item.state = now;
    const QModelIndex at = m_model.index(index, 0);
    // A frozen list takes its selection from the rows when it thaws.
    if (((now ^ old) & LVIS_SELECTED) && !m_model.frozen())
        m_view->selectionModel()->select(at, ((now & LVIS_SELECTED) ? QItemSelectionModel::Select
                                                                     : QItemSelectionModel::Deselect) |
                                                 QItemSelectionModel::Rows);
    // NoUpdate moves the view's current row without touching its selection.
    if ((now & LVIS_FOCUSED) && !m_model.frozen()) m_view->selectionModel()->setCurrentIndex(at, QItemSelectionModel::NoUpdate);
    // Sent after the view is updated, carrying both the new and the old state.
    notify(LVN_ITEMCHANGED, index, {}, now, old);
}

void ListViewWidget::setItemText(int index, int column, const QString& text) {
    if (index < 0 || index >= static_cast<int>(m_model.items.size()) || column < 0) return;
    auto& texts = m_model.items[static_cast<std::size_t>(index)].texts;
    // The text list grows to reach the column. Changing the first text does not move the row in a
    // sorted list.
    if (texts.size() <= static_cast<std::size_t>(column)) texts.resize(static_cast<std::size_t>(column) + 1);
    texts[static_cast<std::size_t>(column)] = text;
    m_model.itemsChanged(index, index);
}

void ListViewWidget::setImages(std::shared_ptr<ImageStore> images) { m_model.setImages(std::move(images)); }

// Called by the model for callback rows. iImage starts at -1, so a parent that does not answer
// gives no picture. If the parent sets LVIF_DI_SETITEM, its answer is stored and the row stops
// asking.
int ListViewWidget::imageOf(int row) {
    if (row < 0 || row >= m_model.rowCount()) return -1;
    ListItem& item = m_model.items[static_cast<std::size_t>(row)];
    if (!item.imageCallback) return item.image;
    CWnd* self = CWnd::FromHandle(this);
    CWnd* parent = self ? self->GetParent() : nullptr;
    if (!parent) return -1;
    NMLVDISPINFO info;
    info.hdr = {this, static_cast<UINT_PTR>(self->GetDlgCtrlID()), LVN_GETDISPINFO};
    info.item.mask = LVIF_IMAGE;
    info.item.iItem = row;
    info.item.iImage = -1;
    info.item.lParam = item.data;
    QPointer<ListViewWidget> alive(this);
    parent->SendMessage(WM_NOTIFY, static_cast<WPARAM>(self->GetDlgCtrlID()), reinterpret_cast<LPARAM>(&info));
    // The row is looked up again after the send, since the parent may have changed the rows.
    if (!alive || row >= m_model.rowCount()) return -1;
    if (info.item.mask & LVIF_DI_SETITEM) {
        ListItem& asked = m_model.items[static_cast<std::size_t>(row)];
        asked.image = info.item.iImage;
        asked.imageCallback = false;
    }
    return info.item.iImage;
}

void ListViewWidget::setRedraw(bool on) {
    // While frozen, row and state changes do not reach the view until the closing reset.
    m_model.setFrozen(!on);
    if (!on) return;
    // A reset forgets the view's selection: it is taken from the rows again.
    QItemSelection selected;
    for (int i = 0; i < static_cast<int>(m_model.items.size()); ++i)
        if (m_model.items[static_cast<std::size_t>(i)].state & LVIS_SELECTED) selected.select(m_model.index(i, 0), m_model.index(i, 0));
    m_view->selectionModel()->select(selected, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void ListViewWidget::setSortMark(int column, int order) {
    if (column < 0) return;
    // The marks list grows to reach the column and never shrinks. Zero clears a column's mark.
    if (m_sortMarks.size() <= static_cast<std::size_t>(column)) m_sortMarks.resize(static_cast<std::size_t>(column) + 1);
    m_sortMarks[static_cast<std::size_t>(column)] = order;
    showSortMarks(*m_view, m_sortMarks);
}

int ListViewWidget::sortMark(int column) const {
    return column >= 0 && static_cast<std::size_t>(column) < m_sortMarks.size() ? m_sortMarks[static_cast<std::size_t>(column)] : 0;
}

int ListViewWidget::hitTest(QPoint at) const {
    // The point is in the widget's coordinates and is mapped into the viewport before the lookup.
    const QModelIndex index = m_view->indexAt(m_view->viewport()->mapFrom(this, at));
    return index.isValid() ? index.row() : -1;
}

QRect ListViewWidget::itemRect(int index) {
    const QModelIndex at = m_model.index(index, 0);
    if (!at.isValid()) return {};
    // Scrolls first, so the returned rect is in viewport coordinates after the scroll, unlike
    // cellRect.
    m_view->scrollTo(at);
    return m_view->visualRect(at);
}

QWidget* ListViewWidget::mouseTarget() const { return m_view->viewport(); }

QRect ListViewWidget::cellRect(int row, int column) const {
    if (row < 0 || row >= m_model.rowCount()) return {};
    QRect rect;
    if (column >= 0) {
        rect = m_view->visualRect(m_model.index(row, column));
    } else {
        // Column -1 gives the union of all the row's cells.
        for (int c = 0; c < m_model.columnCount(); ++c) rect = rect.united(m_view->visualRect(m_model.index(row, c)));
    }
    // Moved from viewport into widget coordinates, which placeLabelEditor and GetSubItemRect use.
    return rect.translated(m_view->viewport()->mapTo(this, QPoint(0, 0)));
}

// order[i] is the old index of the row that goes to position i. Example: order {2,0,1} with the
// mark on old row 0 moves the mark to 1. An order of the wrong size is ignored.
void ListViewWidget::reorder(const std::vector<int>& order) {
    endLabelEdit(true);
    auto& items = m_model.items;
    if (order.size() != items.size()) return;
    std::vector<ListItem> sorted;
    sorted.reserve(items.size());
    int mark = -1;
    for (std::size_t i = 0; i < order.size(); ++i) {
        sorted.push_back(std::move(items[static_cast<std::size_t>(order[i])]));
        if (order[i] == m_mark) mark = static_cast<int>(i);
    }
    const bool frozen = m_model.frozen();
    // Freezing around the swap makes it one reset, and thawing rebuilds the view's selection from
    // the row states. A list already frozen is left for its own thaw to do this.
    if (!frozen) setRedraw(false);
    items = std::move(sorted);
    m_mark = mark;
    if (!frozen) setRedraw(true);
}

// --- label editing ---

LabelEditWidget* ListViewWidget::labelEditor() const { return m_editor.data(); }

LRESULT ListViewWidget::notifyLabel(UINT code, int row, wchar_t* text) {
    CWnd* self = CWnd::FromHandle(this);
    CWnd* parent = self ? self->GetParent() : nullptr;
    // Nobody to accept an edit: the platform's list keeps its label then.
    if (!parent) return 0;
    NMLVDISPINFO info;
    info.hdr = {this, static_cast<UINT_PTR>(self->GetDlgCtrlID()), code};
    info.item.mask = LVIF_TEXT | LVIF_PARAM;
    info.item.iItem = row;
    info.item.pszText = text;
    // The room given is the text's length plus its terminator, so a parent may write no longer
    // text into it. Null text gives 0.
    info.item.cchTextMax = text ? static_cast<int>(std::wcslen(text)) + 1 : 0;
    if (row >= 0 && row < m_model.rowCount()) info.item.lParam = m_model.items[static_cast<std::size_t>(row)].data;
    // The parent's reply is returned: non-zero refuses a begin and accepts an end.
    return parent->SendMessage(WM_NOTIFY, static_cast<WPARAM>(self->GetDlgCtrlID()), reinterpret_cast<LPARAM>(&info));
}

QString ListViewWidget::itemTip(int row) {
    CWnd* self = CWnd::FromHandle(this);
    CWnd* parent = self ? self->GetParent() : nullptr;
    // Nothing is asked unless info tips are on and a parent exists.
    if (!m_infoTips || !parent || row < 0 || row >= m_model.rowCount()) return {};
    const ListItem& item = m_model.items[static_cast<std::size_t>(row)];
    constexpr int kTipLength = 1024;
    std::wstring text = item.texts.empty() ? std::wstring() : item.texts.front().toStdWString();
    // The buffer starts with the first text and is padded with zeros to at least 1024 characters
    // plus one; for "abc" its size is 1025. A parent that writes nothing leaves the row's label as
    // the tip.
    text.resize(std::max<std::size_t>(text.size(), kTipLength) + 1, L'\0');
    NMLVGETINFOTIP info;
    info.hdr = {this, static_cast<UINT_PTR>(self->GetDlgCtrlID()), LVN_GETINFOTIP};
    info.pszText = text.data();
    info.cchTextMax = static_cast<int>(text.size());
    info.iItem = row;
    info.lParam = item.data;
    parent->SendMessage(WM_NOTIFY, static_cast<WPARAM>(self->GetDlgCtrlID()), reinterpret_cast<LPARAM>(&info));
    // Read back up to the first zero the parent left.
    return QString::fromWCharArray(text.c_str());
}

LabelEditWidget* ListViewWidget::beginLabelEdit(int row) {
    if (row < 0 || row >= m_model.rowCount()) return nullptr;
    // Any other open edit is committed before this one starts.
    endLabelEdit(true);
    QPointer<ListViewWidget> alive(this);
    // Selecting notifies the parent, which may destroy the widget or remove rows.
    selectOnly(row);
    if (!alive || row >= m_model.rowCount()) return nullptr;
    m_view->scrollTo(m_model.index(row, 0));
    // The box exists while the parent is asked, so that it can take hold of it.
    QPointer<LabelEditWidget> editor = new LabelEditWidget(this);
    editor->hide();
    const auto& texts = m_model.items[static_cast<std::size_t>(row)].texts;
    editor->setText(texts.empty() ? QString() : texts.front());
    m_editor = editor;
    m_editedRow = row;
    std::wstring label = editor->text().toStdWString();
    const LRESULT refused = notifyLabel(LVN_BEGINLABELEDIT, row, label.data());
    if (!alive || !editor) return nullptr;
    // A non-zero reply refuses the edit. A parent that ended this edit or started another during
    // the notice also leaves m_editor different, and this box is dropped.
    if (refused || m_editor != editor) {
        if (m_editor == editor) {
            m_editor = nullptr;
            m_editedRow = -1;
        }
        delete editor.data();
        return nullptr;
    }
    placeLabelEditor();
    LabelEditWidget* box = editor.data();
    connect(box, &QLineEdit::textChanged, this, [this, box] {
        // A box being closed may still send signals until it is deleted, so only the current box
        // moves.
        if (m_editor == box) placeLabelEditor();
    });
    box->show();
    box->raise();
    box->setFocus(Qt::OtherFocusReason);
    box->selectAll();
    return box;
}

// Placed through its window object, which may take another place: the box covers the
// label and grows with its text up to the list's right edge, as the platform's does.
void ListViewWidget::placeLabelEditor() {
    LabelEditWidget* editor = m_editor.data();
    CWnd* window = editor ? CWnd::FromHandle(editor) : nullptr;
    if (!window || m_editedRow < 0) return;
    const QRect label = cellRect(m_editedRow, 0);
    // Example: text 150 wide plus 10 wants 160. With a label 60 wide at x 20 in a 120-wide widget,
    // min(160, 100) is 100, and max(60, 100) gives a 100-wide box.
    const int wanted = editor->fontMetrics().horizontalAdvance(editor->text()) + 10;
    const int boxWidth = std::max(label.width(), std::min(wanted, width() - label.left()));
    window->SetWindowPos(nullptr, label.left(), label.top(), boxWidth, label.height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

void ListViewWidget::endLabelEdit(bool keep, const LabelEditWidget* only) {
    QPointer<LabelEditWidget> editor = m_editor;
    // When only is given, just that box can be ended, so a late call from an old box cannot end a
    // newer edit.
    if (!editor || (only && only != editor.data())) return;
    const int row = m_editedRow;
    m_editor = nullptr;
    // Cleared before notifying, so a call made during the notice sees no edit in progress.
    m_editedRow = -1;
    const QString typed = editor->text();
    // The list takes the focus back from a box that had it, as the platform's does.
    if (editor->hasFocus()) m_view->setFocus(Qt::OtherFocusReason);
    QPointer<ListViewWidget> alive(this);
    std::wstring text = typed.toStdWString();
    // A cancel sends null text. The label changes only when the edit is kept and the parent
    // returns non-zero.
    const LRESULT accepted = notifyLabel(LVN_ENDLABELEDIT, row, keep ? text.data() : nullptr);
    if (alive && keep && accepted && row >= 0 && row < m_model.rowCount()) setItemText(row, 0, typed);
    if (editor) {
        editor->hide();
        // deleteLater keeps the box alive until control returns to the event loop.
        editor->deleteLater();
    }
}

bool ListViewWidget::clickOpensEdit(int row, QPoint at) const {
    // Only with LVS_EDITLABELS, and only when the point lies in the row's column-0 cell, in
    // viewport coordinates.
    return (m_style & LVS_EDITLABELS) && row >= 0 && m_view->visualRect(m_model.index(row, 0)).contains(at);
}

QPoint ListViewWidget::toSelf(QPoint viewportPoint) const { return m_view->viewport()->mapTo(this, viewportPoint); }

void ListViewWidget::notify(UINT code, int item, QPoint at, UINT newState, UINT oldState, int subItem) {
    CWnd* self = CWnd::FromHandle(this);
    CWnd* parent = self ? self->GetParent() : nullptr;
    if (!parent) return;
    NMITEMACTIVATE n;
    n.hdr = {this, static_cast<UINT_PTR>(self->GetDlgCtrlID()), code};
    n.iItem = item;
    n.iSubItem = subItem;
    n.uNewState = newState;
    n.uOldState = oldState;
    // uChanged is LVIF_STATE for item changes only. lParam carries the row's data only for a real
    // row.
    n.uChanged = code == LVN_ITEMCHANGED ? LVIF_STATE : 0;
    n.ptAction = {at.x(), at.y()};
    if (item >= 0 && item < static_cast<int>(m_model.items.size())) n.lParam = m_model.items[static_cast<std::size_t>(item)].data;
    parent->SendMessage(WM_NOTIFY, static_cast<WPARAM>(self->GetDlgCtrlID()), reinterpret_cast<LPARAM>(&n));
}

// Index -1 clears selection and focus from every row and leaves the mark as it was.
void ListViewWidget::selectOnly(int index) {
    QPointer<ListViewWidget> alive(this);
    for (int i = 0; alive && i < static_cast<int>(m_model.items.size()); ++i)
        if (i != index && (m_model.items[static_cast<std::size_t>(i)].state & (LVIS_SELECTED | LVIS_FOCUSED)))
            setState(i, 0, LVIS_SELECTED | LVIS_FOCUSED);
    if (!alive || index < 0) return;
    m_mark = index;
    setState(index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

bool ListViewWidget::eventFilter(QObject* watched, QEvent* event) {
    // All viewport events go to mouseEvent, which returns false for those it does not handle.
    if (watched == m_view->viewport()) return mouseEvent(event);
    if (watched == m_view && event->type() == QEvent::KeyPress) return keyEvent(event);
    if (watched == m_view && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        showSelectionAlways((m_style & LVS_SHOWSELALWAYS) != 0);
    return QWidget::eventFilter(watched, event);
}

bool ListViewWidget::mouseEvent(QEvent* event) {
    const QEvent::Type type = event->type();
    // A row's own tip, where the list gives them; else the control's for all of its rows.
    if (type == QEvent::ToolTip) {
        const QModelIndex under = m_view->indexAt(static_cast<QHelpEvent*>(event)->pos());
        QString tip = under.isValid() ? itemTip(under.row()) : QString();
        if (tip.isEmpty()) tip = toolTipText(this);
        if (tip.isEmpty()) return false;
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), tip, this);
        return true;
    }
    // Events other than these four mouse events pass on to the view.
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick &&
        type != QEvent::MouseMove)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint at = mouse->position().toPoint();
    const QModelIndex hit = m_view->indexAt(at);
    const int row = hit.isValid() ? hit.row() : -1;
    QPointer<ListViewWidget> alive(this);
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
        // A press or double-click commits any open edit first. Its notice may destroy the widget.
        endLabelEdit(true);
        if (!alive) return true;
    }
    // Presses are consumed, so Qt's view never changes the selection itself; a press on empty
    // space clears it through selectOnly(-1).
    if (type == QEvent::MouseButtonPress) {
        m_view->setFocus(Qt::MouseFocusReason);
        if (mouse->button() == Qt::LeftButton) {
            m_pressed = row;
            m_pressAt = at;
            const UINT both = LVIS_SELECTED | LVIS_FOCUSED;
            // The click-to-edit test on release needs the row to have been both selected and
            // focused before this press.
            m_pressedWasSelected = row >= 0 && (m_model.items[static_cast<std::size_t>(row)].state & both) == both;
            selectOnly(row);
        } else if (mouse->button() == Qt::RightButton && row >= 0) {
            // The platform's list selects the row under the pointer before its menu opens.
            selectOnly(row);
        }
        return true;
    }
    if (type == QEvent::MouseButtonDblClick) {
        if (mouse->button() == Qt::LeftButton) notify(NM_DBLCLK, row, toSelf(at));
        return true;
    }
    if (type == QEvent::MouseButtonRelease) {
        const int pressed = m_pressed;
        // m_pressed is -2 after a drag has started, so the release that ends a drag sends no
        // NM_CLICK.
        if (mouse->button() == Qt::LeftButton && pressed != -2) notify(NM_CLICK, row, toSelf(at));
        else if (mouse->button() == Qt::RightButton) notify(NM_RCLICK, row, toSelf(at));
        if (!alive) return true;
        m_pressed = -1;
        // A click on the label of the row that was selected already edits it.
        if (mouse->button() == Qt::LeftButton && pressed == row && m_pressedWasSelected && !m_editor &&
            clickOpensEdit(row, at))
            beginLabelEdit(row);
        return true;
    }
    // A press on a row dragged further than the drag distance starts a drag, once.
    if ((mouse->buttons() & Qt::LeftButton) && m_pressed >= 0 &&
        (at - m_pressAt).manhattanLength() >= QApplication::startDragDistance()) {
        const int dragged = m_pressed;
        // Marking -2 makes the drag fire once per press and tells the release that a drag
        // happened.
        m_pressed = -2;
        notify(LVN_BEGINDRAG, dragged, toSelf(m_pressAt));
        return true;
    }
    return false;
}

// Keys go to the window object first; the dialog keeps Tab, Enter and Escape unless the
// object asks for them.
bool ListViewWidget::keyEvent(QEvent* event) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Keys that give 0 here send no WM_KEYDOWN but may still give a WM_CHAR.
    const UINT vk = virtualKeyOf(*key);
    CWnd* self = CWnd::FromHandle(this);
    if (!self) return true;
    QPointer<ListViewWidget> alive(this);
    const HeldKeys held(key->modifiers());
    if (vk != 0) {
        const auto code = static_cast<UINT>(self->SendMessage(WM_GETDLGCODE, vk));
        if (!alive) return true;
        // Returning false lets the event go on to the view and the dialog.
        if (vk == VK_TAB && !(code & (DLGC_WANTTAB | DLGC_WANTALLKEYS))) return false;
        if ((vk == VK_RETURN || vk == VK_ESCAPE) && !(code & DLGC_WANTALLKEYS)) return false;
        self->SendMessage(WM_KEYDOWN, vk, MAKELPARAM(1, 0));
        if (!alive) return true;
    }
    // A printable character follows its key as WM_CHAR, as the platform translates it.
    if (const auto typed = charMessageOf(*key)) self->SendMessage(WM_CHAR, *typed, 1);
    // Every other key is consumed, so Qt's own key navigation never runs; moves come from
    // defaultKey.
    return true;
}

// The platform's incremental search: characters typed in quick succession spell the
// start of a label, looked for from the focused row on; one character typed again
// moves on to the next row starting with it. A pause longer than the interval starts
// a new search.
void ListViewWidget::typeAhead(QChar typed) {
    constexpr qint64 kIntervalMs = 1000;
    // A pause longer than the interval starts a new search.
    if (!m_typedClock.isValid() || m_typedClock.elapsed() > kIntervalMs) m_typed.clear();
    m_typedClock.start();
    m_typed += typed;
    const int count = static_cast<int>(m_model.items.size());
    if (count == 0) return;
    int current = -1;
    for (int i = 0; i < count; ++i)
        if (m_model.items[static_cast<std::size_t>(i)].state & LVIS_FOCUSED) current = i;
    // Example: "bb" is repeated, so it searches "b" from the row after the focus. "bo" searches
    // "bo" from the focused row.
    const bool repeated = m_typed.count(m_typed.front()) == m_typed.size();
    const QString wanted = repeated ? QString(m_typed.front()) : m_typed;
    // A new search starts after the focused row; a longer one may stay on it.
    const int first = repeated || current < 0 ? current + 1 : current;
    for (int step = 0; step < count; ++step) {
        // Wraps around: with 5 rows and first 4, rows 4, 0, 1, 2, 3 are tried.
        const int row = (first + step + count) % count;
        const auto& texts = m_model.items[static_cast<std::size_t>(row)].texts;
        if (texts.empty() || !texts.front().startsWith(wanted, Qt::CaseInsensitive)) continue;
        QPointer<ListViewWidget> alive(this);
        selectOnly(row);
        if (alive) m_view->scrollTo(m_model.index(row, 0));
        return;
    }
}

void ListViewWidget::resetTypeAhead() {
    m_typed.clear();
    m_typedClock.invalidate();
}

// Rows a page holds in the view as it is now: the rows that fit its height, times the
// pictures side by side in icon mode.
int ListViewWidget::rowsPerPage() const {
    const QModelIndex first = m_model.index(0, 0);
    const QRect item = first.isValid() ? m_view->visualRect(first) : QRect();
    // An empty or not yet laid out list counts as one row per page.
    if (item.height() <= 0) return 1;
    // Example: a viewport 200 high with rows 20 high holds 10 rows.
    const int down = std::max(1, m_view->viewport()->height() / item.height());
    const int across = m_model.iconMode ? std::max(1, m_view->viewport()->width() / std::max(1, item.width())) : 1;
    return down * across;
}

LRESULT ListViewWidget::defaultMessage(UINT message, WPARAM wParam, LPARAM) {
    // Arrows and characters are wanted, but Tab, Enter and Escape are not, so keyEvent leaves
    // those to the dialog.
    if (message == WM_GETDLGCODE) return DLGC_WANTARROWS | DLGC_WANTCHARS;
    // Only key-down and character messages act; every message returns 0.
    if (message == WM_KEYDOWN) defaultKey(static_cast<UINT>(wParam));
    if (message == WM_CHAR) typeAhead(QChar(static_cast<char16_t>(wParam)));
    return 0;
}

void ListViewWidget::defaultKey(UINT vk) {
    QPointer<ListViewWidget> alive(this);
    CWnd* self = CWnd::FromHandle(this);
    // LVN_KEYDOWN goes to the parent for every key, before the list moves.
    if (CWnd* parent = self ? self->GetParent() : nullptr) {
        NMLVKEYDOWN n;
        n.hdr = {this, static_cast<UINT_PTR>(self->GetDlgCtrlID()), LVN_KEYDOWN};
        n.wVKey = static_cast<std::uint16_t>(vk);
        parent->SendMessage(WM_NOTIFY, static_cast<WPARAM>(self->GetDlgCtrlID()), reinterpret_cast<LPARAM>(&n));
        if (!alive) return;
    }
    const int count = static_cast<int>(m_model.items.size());
    int current = -1;
    // If several rows claim the focus, the last one counts. With none, current is -1.
    for (int i = 0; i < count; ++i)
        if (m_model.items[static_cast<std::size_t>(i)].state & LVIS_FOCUSED) current = i;
    int next = -1;
    switch (vk) {
        case VK_F2:
            if ((m_style & LVS_EDITLABELS) && current >= 0) beginLabelEdit(current);
            return;
        // With no focused row, Up and Down both go to 0. In an empty list, Down and End give -1,
        // and the count check below skips any move.
        case VK_UP: next = std::max(0, current - 1); break;
        case VK_DOWN: next = std::min(count - 1, current + 1); break;
        case VK_HOME: next = 0; break;
        case VK_END: next = count - 1; break;
        case VK_PRIOR: next = std::max(0, current - rowsPerPage()); break;
        case VK_NEXT: next = std::min(count - 1, current + rowsPerPage()); break;
        default: return;
    }
    if (count > 0 && next >= 0) {
        selectOnly(next);
        if (alive) m_view->scrollTo(m_model.index(next, 0));
    }
}

}  // namespace hostui
