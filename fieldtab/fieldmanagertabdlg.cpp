/*
 * Runs the Field Manager page. Every drop-down entry goes through runAction, which first commits
 * any edit in place, then dispatches to the drawing and database exchanges or to the row actions,
 * and shows any std::exception in a message box. Rows read from elsewhere are merged at the top of
 * the list; rows from the key dialog go to the bottom, after the empty and duplicate checks. A
 * column click sorts the list, a double click edits a row, and a drag places the row's key as a
 * field using the "Insert as" choice. On resizing, the list fills the page and its columns share
 * the change in proportion.
 */
#include "fieldtab/fieldmanagertabdlg.h"

#include "fieldtab/addkeydialog.h"
#include "fieldtab/fielddatabase.h"
#include "fieldtab/fieldinsertion.h"
#include "fieldtab/listtext.h"
#include "fieldtab/propertyexchange.h"
#include "frame/dragtodrawing.h"
#include "frame/moduleresources.h"

#include <array>
#include <exception>

namespace {

// An entry's index in the drop-down is its Action value, because OnCommand hands GetCurSel
// straight to runAction.
constexpr std::array<const wchar_t*, CFieldManagerTabDlg::actionCount> kActionNames = {
    L"Get From This Drawing", L"Save To This Drawing", L"Get From Other Drawing", L"Save To Other Drawing",
    L"Clear this Drawing",    L"Clear Other Drawing",  L"Save To Database",       L"Get From Database",
    L"Clear Grid",            L"Add Key",              L"Delete Key",             L"Edit Key"};

constexpr const wchar_t* kDuplicateKey = L"Error: Cannot have duplicate keys";
constexpr const wchar_t* kEmptyKey = L"Error: Key cannot be empty or null";
constexpr const wchar_t* kListTip = L"Drag a Field item to the drawing to insert";
// The space OnSize leaves below the list when it stretches the list down.
constexpr int kBottomMargin = 20;
constexpr int kNoWrap = 32767;

}  // namespace

CFieldManagerTabDlg::CFieldManagerTabDlg() : CAcUiDialog(res::IDD_FIELD_MANAGER) {}

LRESULT CFieldManagerTabDlg::OnAcadKeepFocus(WPARAM, LPARAM) { return TRUE; }

// --- initialisation ---

BOOL CFieldManagerTabDlg::OnInitDialog() {
    CAcUiDialog::OnInitDialog();
    m_actions.SubclassDlgItem(res::IDC_FM_ACTIONS, this);
    m_propertyList.SubclassDlgItem(res::IDC_FM_PROPERTIES, this);
    for (const wchar_t* name : kActionNames) m_actions.AddString(name);
    m_actions.SetCurSel(0);
    initPropertyList();
    // If the tooltip control cannot be made, the page works without a tip. LPSTR_TEXTCALLBACK
    // makes the control ask for its text through TTN_NEEDTEXT, which toolTipText answers.
    if (m_tips.Create(this)) {
        m_tips.AddTool(&m_propertyList, LPSTR_TEXTCALLBACK);
        m_tips.Activate(TRUE);
    }
    return TRUE;
}

// "Key" shows left of "Value"; the two fill the list's width beside a vertical scroll bar.
void CFieldManagerTabDlg::initPropertyList() {
    // The window width is kept as m_listWidth, the narrowest width OnSize will give the list; the
    // columns are sized from the client width instead. Example: client 300 wide and scroll bar 17:
    // Value gets 300-150-17=133 and Key gets 150-6=144.
    CRect outer;
    m_propertyList.GetWindowRect(&outer);
    m_listWidth = outer.Width();
    CRect client;
    m_propertyList.GetClientRect(&client);
    const int width = client.Width();
    // Rows carry the value as item text (see mergeProperties and addRow) and the key as a subitem.
    // SetColumnOrderArray then moves Key to the left on screen without changing either column's
    // index.
    m_propertyList.InsertColumn(CPropCtrl::valueColumn, L"Value", LVCFMT_LEFT,
                                width - width / 2 - GetSystemMetrics(SM_CXVSCROLL));
    m_propertyList.InsertColumn(CPropCtrl::keyColumn, L"Key", LVCFMT_LEFT, width / 2 - 6);
    std::array<int, 2> order = {CPropCtrl::keyColumn, CPropCtrl::valueColumn};
    m_propertyList.SetColumnOrderArray(static_cast<int>(order.size()), order.data());
    m_propertyList.SetExtendedStyle(m_propertyList.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    m_propertyList.ModifyStyle(0, LVS_SHOWSELALWAYS);
}

void CFieldManagerTabDlg::DoDataExchange(CDataExchange* exchange) {
    CAcUiDialog::DoDataExchange(exchange);
    // insertMode is the index of the checked button in the group that starts at IDC_FM_AS_MTEXT.
    // It is read only when UpdateData(TRUE) runs, in beginDrag.
    DDX_Radio(exchange, res::IDC_FM_AS_MTEXT, insertMode);
}

// --- the list's contents ---

void CFieldManagerTabDlg::mergeProperties(const PropertyMap& map) {
    // top counts the rows inserted so far, so each new pair lands just below the last pair merged
    // and the map's order is kept. Example: merging {A, B} into rows {X} puts A at row 0 and B at
    // row 1, and X ends up at row 2.
    int top = 0;
    for (const auto& [rawKey, rawValue] : map) {
        // The test takes the key as it came: " Scale" from a drawing joins "Scale", and
        // both can go back to where they came from. A key of blanks alone would be an
        // empty key, which the list never holds.
        if (m_propertyList.findKey(rawKey) >= 0) continue;
        const std::wstring key = trimmed(rawKey);
        if (key.empty()) continue;
        // A failed insert leaves top unchanged, so the next pair takes that place.
        const int row = m_propertyList.InsertItem(top, trimmed(rawValue).c_str());
        if (row < 0) continue;
        m_propertyList.SetItemText(row, CPropCtrl::keyColumn, key.c_str());
        ++top;
    }
}

PropertyMap CFieldManagerTabDlg::collectProperties() const {
    PropertyMap map;
    // Where the map treats two rows' keys as one key, the lower row's value is the one kept.
    for (int row = 0; row < m_propertyList.GetItemCount(); ++row) map[m_propertyList.keyAt(row)] = m_propertyList.valueAt(row);
    return map;
}

PropertyRows CFieldManagerTabDlg::collectRows() const {
    PropertyRows rows;
    for (int row = 0; row < m_propertyList.GetItemCount(); ++row)
        rows.emplace_back(m_propertyList.keyAt(row), m_propertyList.valueAt(row));
    return rows;
}

// --- the actions ---

namespace {
// The key dialog is made from the module's template.
int runKeyDialog(AddKeyDialog& dialog) {
    ModuleResourceScope resources;
    return static_cast<int>(dialog.DoModal());
}
}  // namespace

void CFieldManagerTabDlg::runAction(int action) {
    // What was typed in place belongs to the list before anything reads or changes it.
    m_propertyList.finishEdit();
    // Any std::exception from an action is shown as "Error: " followed by its text, with the bytes
    // widened one to one. The page takes the focus afterwards whether or not the action succeeded.
    try {
        dispatch(action);
    } catch (const std::exception& failure) {
        const std::string what = failure.what();
        AfxMessageBox((L"Error: " + std::wstring(what.begin(), what.end())).c_str(), MB_OK);
    }
    SetFocus();
}

// The :: prefix calls the free functions that share the Action enumerators' names. Each get action
// merges only when it answers a map; otherwise the list is left as it is.
void CFieldManagerTabDlg::dispatch(int action) {
    switch (action) {
        case getFromThisDrawing:
            if (const auto map = ::getFromThisDrawing()) mergeProperties(*map);
            break;
        case saveToThisDrawing: ::saveToThisDrawing(this, collectProperties()); break;
        case getFromOtherDrawing:
            if (const auto map = ::getFromOtherDrawing(this)) mergeProperties(*map);
            break;
        case saveToOtherDrawing: ::saveToOtherDrawing(this, collectProperties()); break;
        case clearThisDrawing: ::clearThisDrawing(this); break;
        case clearOtherDrawing: ::clearOtherDrawing(this); break;
        case saveToDatabase: ::saveToDatabase(this, collectRows()); break;
        case getFromDatabase:
            if (const auto map = ::getFromDatabase(this)) mergeProperties(*map);
            break;
        // Only empties the list; the drawings and the database are not touched.
        case clearGrid: m_propertyList.DeleteAllItems(); break;
        case addKey: addRow(); break;
        case deleteKey: deleteRow(); break;
        case editKey: editRow(); break;
        default: break;
    }
}

// Keys from the dialog are kept as typed: a key of one blank is a key.
bool CFieldManagerTabDlg::acceptableKey(const std::wstring& key, int except) const {
    // except is the row being edited, so an edited row may keep its own key. addRow passes -1, so
    // every row counts against the new key.
    if (m_propertyList.findKey(key, except) >= 0) {
        AfxMessageBox(kDuplicateKey, MB_OK);
        return false;
    }
    if (key.empty()) {
        AfxMessageBox(kEmptyKey, MB_OK);
        return false;
    }
    return true;
}

void CFieldManagerTabDlg::addRow() {
    AddKeyDialog dialog(this);
    dialog.acceptKey = [this](const std::wstring& key) { return acceptableKey(key, -1); };
    if (runKeyDialog(dialog) != IDOK) return;
    const std::wstring& key = dialog.key;
    // A key from the dialog goes to the bottom of the list, unlike merged pairs, which go to the
    // top.
    const int row = m_propertyList.InsertItem(m_propertyList.GetItemCount(), dialog.value.c_str());
    if (row >= 0) m_propertyList.SetItemText(row, CPropCtrl::keyColumn, key.c_str());
}

void CFieldManagerTabDlg::editRow() {
    const int row = m_propertyList.selectedRow();
    if (row < 0) {
        // With no row selected, Edit Key acts as Add Key.
        addRow();
        return;
    }
    AddKeyDialog dialog(this);
    dialog.key = m_propertyList.keyAt(row);
    dialog.value = m_propertyList.valueAt(row);
    dialog.acceptKey = [this, row](const std::wstring& key) { return acceptableKey(key, row); };
    if (runKeyDialog(dialog) != IDOK) return;
    const std::wstring key = dialog.key;
    // Rows may have gone while the dialog was open; a row index that is now out of range is left
    // alone.
    if (row >= m_propertyList.GetItemCount()) return;
    m_propertyList.SetItemText(row, CPropCtrl::keyColumn, key.c_str());
    m_propertyList.SetItemText(row, CPropCtrl::valueColumn, dialog.value.c_str());
}

void CFieldManagerTabDlg::deleteRow() {
    const int row = m_propertyList.selectedRow();
    if (row >= 0) m_propertyList.DeleteItem(row);
}

// --- list events ---

void CFieldManagerTabDlg::sortByColumn(int column) {
    // With fewer than two rows nothing is sorted and the direction does not flip.
    if (m_propertyList.GetItemCount() < 2) return;
    sortByColumnText(m_propertyList, column, sortAscendingNext);
    // The direction alternates on every sort, whichever column was clicked, so sorting Key and
    // then Value sorts them in opposite directions.
    sortAscendingNext = !sortAscendingNext;
}

void CFieldManagerTabDlg::beginDrag(int row) {
    // Reads the radio group into insertMode before the drag, so the choice showing at that moment
    // is used. The field is placed only if the drag ends in a drop.
    UpdateData(TRUE);
    if (!dragToDrawing() || row < 0) return;
    placeField(this, m_propertyList.keyAt(row), insertMode);
}

BOOL CFieldManagerTabDlg::toolTipText(NMTTDISPINFO& info) {
    // Only tips whose tool is a window are answered, and for those, idFrom holds the tool's HWND.
    if (!(info.uFlags & TTF_IDISHWND)) return FALSE;
    // Long tips wrap rather than run off the screen.
    if (auto* tips = dynamic_cast<CToolTipCtrl*>(CWnd::FromHandle(info.hdr.hwndFrom))) tips->SetMaxTipWidth(kNoWrap);
    const CWnd* tool = CWnd::FromHandle(reinterpret_cast<HWND>(info.hdr.idFrom));
    // Any other window tool is answered TRUE with no text set.
    if (tool && tool->GetDlgCtrlID() == res::IDC_FM_PROPERTIES) info.lpszText = const_cast<wchar_t*>(kListTip);
    return TRUE;
}

// --- messages ---

// The list takes the page's width and height but for its margins; its two columns share
// the new width as they shared the old.
void CFieldManagerTabDlg::OnSize(UINT type, int cx, int cy) {
    CAcUiDialog::OnSize(type, cx, cy);
    // Nothing is moved until the list exists and initPropertyList has measured it.
    if (!m_propertyList.GetSafeHwnd() || m_listWidth <= 0) return;
    CRect rect;
    m_propertyList.GetWindowRect(&rect);
    ScreenToClient(&rect);
    // The list keeps its left margin on the right as well, and is never narrower than the template
    // made it. Example: left 10, cx 400 and m_listWidth 300 give a width of 380.
    const int width = std::max(m_listWidth, cx - 2 * rect.left);
    m_propertyList.MoveWindow(rect.left, rect.top, width, std::max(0, cy - rect.top - kBottomMargin), TRUE);
    if (width == rect.Width()) return;
    const int keyWidth = m_propertyList.GetColumnWidth(CPropCtrl::keyColumn);
    const int valueWidth = m_propertyList.GetColumnWidth(CPropCtrl::valueColumn);
    // Each column's share of the change is in proportion to its width. Integer division rounds the
    // key's share toward zero and the value column takes the rest, so the total changes by exactly
    // added; max(1, ...) keeps the divisor above zero. Example: key 144, value 133 and added 60:
    // key gains 8640/277=31 and value gains 29.
    const int shared = std::max(1, keyWidth + valueWidth);
    const int added = width - rect.Width();
    const int keyAdded = added * keyWidth / shared;
    m_propertyList.SetColumnWidth(CPropCtrl::keyColumn, std::max(0, keyWidth + keyAdded));
    m_propertyList.SetColumnWidth(CPropCtrl::valueColumn, std::max(0, valueWidth + added - keyAdded));
}

BOOL CFieldManagerTabDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    // Commands from any other control go to the base dialog. From the drop-down, only CBN_SELENDOK
    // runs an action, and its other notifications stop here.
    if (static_cast<int>(LOWORD(wParam)) != res::IDC_FM_ACTIONS) return CAcUiDialog::OnCommand(wParam, lParam);
    if (HIWORD(wParam) == CBN_SELENDOK) runAction(m_actions.GetCurSel());
    return TRUE;
}

BOOL CFieldManagerTabDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // Tooltip requests are answered before the id test, because they come from the tooltip control
    // and not under the list's id.
    if (header->code == TTN_NEEDTEXT) return toolTipText(*reinterpret_cast<NMTTDISPINFO*>(lParam));
    if (static_cast<int>(wParam) != res::IDC_FM_PROPERTIES) return CAcUiDialog::OnNotify(wParam, lParam, result);
    // NMITEMACTIVATE starts with the same hdr, iItem and iSubItem fields as NMLISTVIEW, so all
    // three codes below can be read through it.
    const auto& item = *reinterpret_cast<const NMITEMACTIVATE*>(lParam);
    try {
        switch (header->code) {
            case LVN_COLUMNCLICK: sortByColumn(item.iSubItem); return TRUE;
            // Goes through runAction, so an edit in place is finished first and a failure becomes
            // a message.
            case NM_DBLCLK: runAction(editKey); return TRUE;
            case LVN_BEGINDRAG: beginDrag(item.iItem); return TRUE;
            default: break;
        }
    } catch (const std::exception&) {
        // A placement reports its own failures; nothing of it may leave the window.
        return TRUE;
    }
    return CAcUiDialog::OnNotify(wParam, lParam, result);
}
