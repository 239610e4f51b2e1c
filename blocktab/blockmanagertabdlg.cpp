/*
 * A tab page that keeps a history of library drawings, lists the blocks of the selected one with
 * their preview icons, and inserts a drawing or a block into the current document. Choosing a path
 * moves it to the top of the history, which is stored after every change. Selecting a history row
 * reads that drawing's blocks into m_blockNames and records their display order in m_sortedBlocks.
 * The filter and the library search rebuild the rows from these lists. Each row's item data is an
 * index into m_blockNames, or into m_hits while m_searching. Insertions copy the page's options
 * into a BlockWorker, one per placement, under a document lock.
 */
#include "blocktab/blockmanagertabdlg.h"

#include "blocktab/dropoutline.h"
#include "blocktab/filesearch.h"
#include "blocktab/icondecodingqueue.h"
#include "blocktab/layerlist.h"
#include "frame/commandlineprinter.h"
#include "frame/documentlock.h"
#include "frame/dragtodrawing.h"
#include "frame/moduleresources.h"
#include "storage/sqliteutils.h"

#include <array>
#include <utility>

namespace {

// Buffer length handed to the number-to-text conversions in showScale and showRotation.
constexpr std::size_t kNumberBuffer = 34;
// The picture's background behind a drawing's preview.
constexpr Adesk::UInt32 kPreviewBackground = 0x00010101;
// Image index shown for the "*Active Layer*" entry of the layer combo.
constexpr int kActiveLayerImage = 7;
// Profile location of the Repeat option, so it survives between sessions.
constexpr const wchar_t* kProfileSection = L"Marvolt:BlockManager";
constexpr const wchar_t* kRepeatEntry = L"Repeat";

// One row of the block list: its label, its image and, as item data, its block's index.
void insertBlockItem(CListCtrl& list, int index, const std::wstring& label) {
    // Only the fields named in mask are read. Image and item data are both the block's index, so
    // the row keeps pointing to its name and picture wherever the list places it.
    LVITEM item;
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    item.iItem = list.GetItemCount();
    item.pszText = const_cast<wchar_t*>(label.c_str());
    item.iImage = index;
    item.lParam = index;
    list.InsertItem(&item);
}

}  // namespace

// Compares the last four characters case-insensitively: "a.dwg" gives ".DWG" and passes, while
// "x.dwgx" and anything shorter than four characters fail.
bool isDrawingPath(const std::wstring& path) {
    if (path.size() < 4) return false;
    std::wstring tail = path.substr(path.size() - 4);
    CharUpperW(tail.data());
    return tail == L".DWG";
}

CBlockManagerTabDlg::CBlockManagerTabDlg() : CAcUiDialog(res::IDD_BLOCK_MANAGER) {}

// Answers the host's keep-focus query with TRUE, so the keyboard stays with the page while the
// user types in it.
LRESULT CBlockManagerTabDlg::OnAcadKeepFocus(WPARAM, LPARAM) { return TRUE; }

// --- initialisation ---

void CBlockManagerTabDlg::bindControls() {
    // The controls are wrapped here first; every later step of OnInitDialog and keepLayout works
    // through these members.
    m_picture.SubclassDlgItem(res::IDC_BM_PICTURE, this);
    m_scaleEdit.SubclassDlgItem(res::IDC_BM_SCALE, this);
    m_rotationEdit.SubclassDlgItem(res::IDC_BM_ROTATION, this);
    m_pathEdit.SubclassDlgItem(res::IDC_BM_PATH, this);
    m_blockList.SubclassDlgItem(res::IDC_BM_BLOCKS, this);
    m_layerCombo.SubclassDlgItem(res::IDC_BM_LAYERS, this);
    m_rotateCheck.SubclassDlgItem(res::IDC_BM_ROTATE, this);
    m_explodeCheck.SubclassDlgItem(res::IDC_BM_EXPLODE, this);
    m_promptCheck.SubclassDlgItem(res::IDC_BM_PROMPT, this);
    m_repeatCheck.SubclassDlgItem(res::IDC_BM_REPEAT, this);
    m_historyList.SubclassDlgItem(res::IDC_BM_HISTORY, this);
    m_filterEdit.SubclassDlgItem(res::IDC_BM_FILTER, this);
    m_allLibrariesCheck.SubclassDlgItem(res::IDC_BM_ALL_LIBRARIES, this);
}

BOOL CBlockManagerTabDlg::OnInitDialog() {
    CAcUiDialog::OnInitDialog();
    bindControls();
    // The template's places are taken before any resize, since OnSize computes every position from
    // them.
    keepLayout();
    initBlockList();
    initHistoryList();
    // The history needs the column that initHistoryList creates.
    loadHistory();
    showScale(scale);
    showRotation(rotation);
    m_historyMenu.CreatePopupMenu();
    m_historyMenu.AppendMenu(MF_STRING, res::ID_BM_OPEN, L"Open");
    m_historyMenu.AppendMenu(MF_STRING, res::ID_BM_CLEAR_ITEM, L"Clear Item");
    m_historyMenu.AppendMenu(MF_STRING, res::ID_BM_CLEAR_ALL, L"Clear All Items");
    initLayerImages();
    // rotate starts from the check box's state in the template, while repeat comes from the
    // profile (default off).
    rotate = m_rotateCheck.GetCheck() == 1;
    repeat = AfxGetApp()->GetProfileInt(kProfileSection, kRepeatEntry, 0) != 0;
    m_repeatCheck.SetCheck(repeat ? 1 : 0);
    m_pathEdit.EnableFileBrowseButton(L"DWG", L"Drawing files|*.DWG||", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT);
    m_filterEdit.SetCueBanner(L"Filter blocks");
    if (m_tips.Create(this)) {
        m_tips.SetMaxTipWidth(400);
        m_tips.AddTool(&m_picture, L"Double Click to insert");
        m_tips.AddTool(&m_historyList, L"Double Click to open\r\nDrag to insert");
        m_tips.AddTool(&m_blockList, L"Double Click or Drag a block to insert");
        // LPSTR_TEXTCALLBACK makes the tooltip ask for its text each time; toolTipText answers
        // with searchTip().
        m_tips.AddTool(&m_allLibrariesCheck, LPSTR_TEXTCALLBACK);
        m_tips.Activate(TRUE);
    }
    // Filled here for the current document and again each time the combo takes the focus.
    fillLayerCombo(acDocManager->curDocument());
    return TRUE;
}

void CBlockManagerTabDlg::initBlockList() {
    // Info tips make the list send LVN_GETINFOTIP, answered by blockTip.
    m_blockList.SetExtendedStyle(m_blockList.GetExtendedStyle() | LVS_EX_INFOTIP);
}

void CBlockManagerTabDlg::initHistoryList() {
    m_historyList.SetExtendedStyle(m_historyList.GetExtendedStyle() | LVS_EX_GRIDLINES);
    CRect outer;
    m_historyList.GetWindowRect(&outer);
    // A single column as wide as the control; OnSize keeps the two in step.
    m_historyList.InsertColumn(0, L"", LVCFMT_LEFT, outer.Width());
}

void CBlockManagerTabDlg::initLayerImages() {
    // The combo gets swatches only when the strip of 16-pixel images loads.
    if (m_layerImages.Create(res::IDB_LAYER_SWATCHES, 16, 0, RGB(127, 127, 127)))
        m_layerCombo.SetImageList(&m_layerImages);
}

BOOL CBlockManagerTabDlg::PreTranslateMessage(MSG* message) {
    // Tooltips see each mouse message before the dialog handles it.
    m_tips.RelayEvent(message);
    return CAcUiDialog::PreTranslateMessage(message);
}

// --- scale and rotation ---

void CBlockManagerTabDlg::showScale(double value) {
    std::array<ACHAR, kNumberBuffer> text{};
    // The edit changes only when the conversion succeeds; otherwise it keeps its old text.
    if (acdbRToS(value, -1, -1, text.data(), text.size()) == RTNORM) m_scaleEdit.SetWindowText(text.data());
}

void CBlockManagerTabDlg::showRotation(double value) {
    std::array<ACHAR, kNumberBuffer> text{};
    if (acdbAngToS(value, -1, -1, text.data(), text.size()) == RTNORM) m_rotationEdit.SetWindowText(text.data());
}

// Accepts only a distance greater than zero. For "0" or "-2" an alert appears and the edit shows
// 1, while scale keeps its previous value.
void CBlockManagerTabDlg::commitScale() {
    m_scaleEdit.Convert();
    double value = 0;
    if (acdbDisToF(m_scaleEdit.windowText().c_str(), -1, &value) == RTNORM && value > 0) {
        scale = value;
        showScale(scale);
        return;
    }
    acedAlert(L"Scale out of range, Please check the value");
    showScale(1.0);
}

// Any angle the host can parse is accepted; on a parse failure the edit shows 0 and rotation keeps
// its previous value.
void CBlockManagerTabDlg::commitRotation() {
    m_rotationEdit.Convert();
    double value = 0;
    if (acdbAngToF(m_rotationEdit.windowText().c_str(), -1, &value) == RTNORM) {
        rotation = value;
        showRotation(rotation);
        return;
    }
    acedAlert(L"Rotation out of range, Please check the value");
    showRotation(0.0);
}

// --- history ---

// A path stored twice (by an older version of the page) is listed once, where it was first.
void CBlockManagerTabDlg::loadHistory() {
    // E.g. stored [A, B, A] lists as [A, B]; two rows against three entries then rewrites the
    // store without the duplicate.
    const std::vector<std::wstring> stored = SQliteUtils::getHistory();
    for (const std::wstring& entry : stored)
        if (historyRow(entry) < 0) m_historyList.InsertItem(m_historyList.GetItemCount(), entry.c_str());
    if (static_cast<std::size_t>(m_historyList.GetItemCount()) != stored.size()) saveHistory();
}

// Stores the rows from top to bottom, skipping empty ones.
void CBlockManagerTabDlg::saveHistory() {
    std::vector<std::wstring> entries;
    for (int i = 0; i < m_historyList.GetItemCount(); ++i) {
        std::wstring text = m_historyList.GetItemText(i, 0);
        if (!text.empty()) entries.push_back(std::move(text));
    }
    SQliteUtils::putHistory(entries);
}

// A drawing file acts as soon as the text names one (the browse button, a paste, the
// last key of its name). Anything else waits for Enter: while a person types, the text
// passes through folders and partial names that are not what is meant.
void CBlockManagerTabDlg::onPathEditChange() {
    if (pathEditBusy) return;
    const std::wstring text = m_pathEdit.windowText();
    if (isDrawingPath(text) && isExistingFile(text)) choosePath(text, false);
}

void CBlockManagerTabDlg::onPathEditEnter() {
    const std::wstring text = m_pathEdit.windowText();
    // On Enter, any text that pathFindsAnything accepts is taken, not only a drawing file.
    if (!text.empty() && pathFindsAnything(text)) choosePath(text, true);
}

// The path goes to the top of the history (from where it stood, if listed) and is selected.
void CBlockManagerTabDlg::choosePath(const std::wstring& text, bool focusHistory) {
    drawingPath = text;
    // A new entry even for one listed already: selecting it reads the drawing again.
    if (const int listed = historyRow(text); listed >= 0) m_historyList.DeleteItem(listed);
    m_historyList.InsertItem(0, text.c_str());
    if (focusHistory) m_historyList.SetFocus();
    // The reinserted row is not yet selected, so selecting it raises LVN_ITEMCHANGED, and
    // onHistoryItemChanged reads the drawing.
    m_historyList.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_historyList.SetSelectionMark(0);
    // The history is stored on every choice, not only when the page closes.
    saveHistory();
}

// Exact, case-sensitive text match; -1 when the path is absent.
int CBlockManagerTabDlg::historyRow(const std::wstring& path) const {
    for (int i = 0; i < m_historyList.GetItemCount(); ++i)
        if (m_historyList.GetItemText(i, 0) == path) return i;
    return -1;
}

// The base OnOK is never called, so Enter never ends the dialog.
void CBlockManagerTabDlg::OnOK() {
    // Enter in the path edit takes what was typed; the page itself never closes.
    if (CWnd::GetFocus() == &m_pathEdit) onPathEditEnter();
}

void CBlockManagerTabDlg::onHistoryItemChanged(const NMLISTVIEW& change) {
    // Only a row becoming selected reloads anything; every other state change still reaches
    // showPreview below.
    if ((change.uChanged & LVIF_STATE) && (change.uNewState & LVIS_SELECTED) && change.iItem >= 0) {
        const std::wstring text = m_historyList.GetItemText(change.iItem, 0);
        // A non-drawing entry leaves the block list as it was, but still shows its text in the
        // path edit.
        if (isDrawingPath(text)) {
            drawingPath = text;
            clearBlockList();
            loadDrawingBlocks();
            // The search takes in the drawing just read, once its entry is stored.
            refreshSearch();
        }
        // The same text written again would move the cursor of a person typing it.
        if (m_pathEdit.windowText() != text) {
            // pathEditBusy stops onPathEditChange from choosing the path again, which would
            // reorder the history inside its own selection change.
            pathEditBusy = true;
            m_pathEdit.SetWindowText(text.c_str());
            pathEditBusy = false;
        }
    }
    // Runs for every history change notification, using drawingPath even when the selected text
    // was not a drawing.
    showPreview();
}

void CBlockManagerTabDlg::showPreview() {
    if (drawingPath.empty()) return;
    // The old picture is erased and painted away before the preview is drawn into the control's
    // window.
    m_picture.Invalidate(TRUE);
    m_picture.UpdateWindow();
    acdbDisplayPreviewFromDwg(drawingPath.c_str(), m_picture.GetSafeHwnd(), &kPreviewBackground);
    m_picture.UpdateWindow();
}

// Only drawing entries open; a negative item (a click on empty space) does nothing.
void CBlockManagerTabDlg::onHistoryDoubleClick(int item) {
    if (item < 0) return;
    const std::wstring text = m_historyList.GetItemText(item, 0);
    if (!isDrawingPath(text)) return;
    drawingPath = text;
    openDrawing();
}

void CBlockManagerTabDlg::openDrawing() {
    if (drawingPath.empty()) return;
    // A document that fails to open leaves only "Failed" on the command line.
    if (acDocManager->appContextOpenDocument(drawingPath.c_str()) != Acad::eOk) printToCommandLine(L"\nFailed");
}

void CBlockManagerTabDlg::onHistoryRightClick(const NMITEMACTIVATE& click) {
    // A right click on a row makes it the target of the menu's commands; on empty space
    // drawingPath keeps its earlier value.
    if (click.iItem >= 0) drawingPath = m_historyList.GetItemText(click.iItem, 0);
    CPoint at = click.ptAction;
    m_historyList.ClientToScreen(&at);
    // The chosen command comes back through OnCommand.
    m_historyMenu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y, this);
}

// --- layers ---

void CBlockManagerTabDlg::fillLayerCombo(AcApDocument* document) {
    // Each refill drops the earlier choice: layerName is emptied and row 0 is selected.
    if (!document) return;
    layerName.clear();
    m_layerCombo.ResetContent();
    const std::vector<LayerEntry> layers = collectLayers(document->database());
    COMBOBOXEXITEM item;
    item.mask = CBEIF_TEXT | CBEIF_IMAGE | CBEIF_SELECTEDIMAGE;
    item.iItem = 0;
    item.pszText = const_cast<wchar_t*>(L"*Active Layer*");
    item.iImage = item.iSelectedImage = kActiveLayerImage;
    m_layerCombo.InsertItem(&item);
    for (std::size_t i = 0; i < layers.size(); ++i) {
        // Row 0 is the active layer, so layer i sits in row i + 1, showing the swatch at its color
        // index.
        item.iItem = static_cast<INT_PTR>(i + 1);
        item.pszText = const_cast<wchar_t*>(layers[i].name.c_str());
        item.iImage = item.iSelectedImage = layers[i].colorIndex;
        m_layerCombo.InsertItem(&item);
    }
    m_layerCombo.SetCurSel(0);
}

void CBlockManagerTabDlg::onLayerChosen() {
    const int index = m_layerCombo.GetCurSel();
    // Row 0, or no selection (-1), leaves layerName empty, so the worker sets no layer.
    layerName = index <= 0 ? std::wstring() : m_layerCombo.itemText(index);
    m_blockList.SetFocus();
}

// --- the block list ---

void CBlockManagerTabDlg::fillBlockList(const BlockInfoArray& records) { fillBlockList(records, {}); }

void CBlockManagerTabDlg::fillBlockList(const BlockInfoArray& records,
                                        const std::function<std::vector<CBitmap>()>& takePictures) {
    // Images and rows are rebuilt together, with redrawing held off until both are in place.
    m_blockImages.DeleteImageList();
    m_blockList.SetRedraw(FALSE);
    m_blockList.DeleteAllItems();
    m_blockImages.Create(32, 32, ILC_COLOR32 | ILC_MASK, 0, 0);
    // Row j shows image j: the rows go in before the images exist.
    m_blockNames.clear();
    // m_blockNames[j] is the name of records[j]; both rows and images are addressed by this j.
    for (int j = 0; j < records.length(); ++j) m_blockNames.push_back(records[j].name);
    for (const std::size_t j : listOrder(m_blockNames)) insertBlockItem(m_blockList, static_cast<int>(j), m_blockNames[j]);
    // The list sorts every row in; refilling it in that order later costs no sorting.
    m_sortedBlocks.clear();
    // The item data read back in row order records the sorted order as block indexes.
    for (int i = 0; i < m_blockList.GetItemCount(); ++i) m_sortedBlocks.push_back(static_cast<int>(m_blockList.GetItemData(i)));
    // With a filter in force, the full list is replaced by its matches, still in sorted order.
    if (!m_filter.empty()) {
        m_blockList.DeleteAllItems();
        insertMatchingBlocks();
    }
    // Pictures supplied by takePictures are used first; the rest are decoded from the records'
    // icons.
    addBlockPictures(records, takePictures ? takePictures() : std::vector<CBitmap>());
    m_blockList.SetImageList(&m_blockImages, LVSIL_NORMAL);
    m_blockList.SetRedraw(TRUE);
}

void CBlockManagerTabDlg::addBlockPictures(const BlockInfoArray& records, std::vector<CBitmap> pictures) {
    ModuleResourceScope resources;
    const HICON blank = LoadIconW(nullptr, res::IDI_BLANK);
    // Only records beyond those supplied are decoded; e.g. 3 pictures for 10 records decodes
    // records 3 to 9, keeping picture j for record j.
    for (auto j = static_cast<int>(pictures.size()); j < records.length(); ++j) {
        const AcArray<Adesk::UInt8>& icon = records[j].previewIcon;
        pictures.push_back(makeIconBitmap(icon.asArrayPtr(), static_cast<std::size_t>(icon.length())));
    }
    for (int j = 0; j < records.length(); ++j) {
        CBitmap& bitmap = pictures[static_cast<std::size_t>(j)];
        // A record with no usable picture gets the blank icon, so image j stays aligned with row
        // j; white is treated as transparent.
        if (!bitmap.isEmpty()) m_blockImages.Add(&bitmap, RGB(255, 255, 255));
        else m_blockImages.Add(blank);
    }
}

// --- the filter ---

// The search's rows stay: they change when the drawing's blocks were read.
void CBlockManagerTabDlg::clearBlockList() {
    // While searching, the rows show hits, not this drawing's blocks, so they are kept.
    if (!m_searching) m_blockList.DeleteAllItems();
    m_blockNames.clear();
    m_sortedBlocks.clear();
}

// Walks the sorted order and inserts each passing name with its own index as image and item data.
void CBlockManagerTabDlg::insertMatchingBlocks() {
    for (const int j : m_sortedBlocks)
        if (m_filter.matches(m_blockNames[static_cast<std::size_t>(j)])) insertBlockItem(m_blockList, j, m_blockNames[static_cast<std::size_t>(j)]);
}

void CBlockManagerTabDlg::onFilterChange() {
    // The filter is rebuilt on every keystroke.
    m_filter = BlockNameFilter(m_filterEdit.windowText());
    refreshBlockList();
}

void CBlockManagerTabDlg::refreshBlockList() {
    if (m_searching) runSearch();
    else showBlocks();
}

// The selected block stays selected while it still passes.
void CBlockManagerTabDlg::showBlocks(std::optional<BlockRow> selected) {
    m_blockList.SetRedraw(FALSE);
    m_blockList.DeleteAllItems();
    insertMatchingBlocks();
    m_blockList.SetRedraw(TRUE);
    if (selected) selectBlockRow(*selected);
}

// Item data indexes m_hits while searching and m_blockNames otherwise; an index out of range in
// either gives nullopt rather than a row.
std::optional<CBlockManagerTabDlg::BlockRow> CBlockManagerTabDlg::blockRow(int item) const {
    if (item < 0 || item >= m_blockList.GetItemCount()) return std::nullopt;
    const auto j = static_cast<std::size_t>(m_blockList.GetItemData(item));
    if (m_searching) return j < m_hits.size() ? std::optional<BlockRow>(BlockRow{m_hits[j].path, m_hits[j].name}) : std::nullopt;
    if (j >= m_blockNames.size()) return std::nullopt;
    return BlockRow{drawingPath, m_blockNames[j]};
}

std::optional<CBlockManagerTabDlg::BlockRow> CBlockManagerTabDlg::selectedBlockRow() const {
    return blockRow(m_blockList.GetNextItem(-1, LVNI_SELECTED));
}

void CBlockManagerTabDlg::selectBlockRow(const BlockRow& row) {
    // Selects the first row equal to the given one and scrolls it into view; nothing happens when
    // no row matches.
    for (int i = 0; i < m_blockList.GetItemCount(); ++i)
        if (blockRow(i) == row) {
            m_blockList.SetItemState(i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            m_blockList.SetSelectionMark(i);
            m_blockList.EnsureVisible(i, FALSE);
            return;
        }
}

// --- layout ---

namespace {

// The control's place in the page's client coordinates.
CRect childRect(const CWnd& page, const CWnd& control) {
    CRect rect;
    control.GetWindowRect(&rect);
    page.ScreenToClient(&rect);
    return rect;
}

}  // namespace

// The places the template gives, before the page is sized.
void CBlockManagerTabDlg::keepLayout() {
    m_layout = PageLayout{childRect(*this, m_picture),   childRect(*this, m_historyList),
                          childRect(*this, m_blockList), childRect(*this, m_filterEdit),
                          childRect(*this, m_allLibrariesCheck)};
}

// A wider page widens the two columns alike: the history and the picture grow to the
// right, the block list with its filter moves over by as much and grows by the rest.
// The lists take the height below them but for a margin. The other edits, the buttons
// and the options stay.
void CBlockManagerTabDlg::OnSize(UINT type, int cx, int cy) {
    CAcUiDialog::OnSize(type, cx, cy);
    // Resizes that come before keepLayout or before the lists exist are ignored.
    if (!m_layout || !m_blockList.GetSafeHwnd() || !m_historyList.GetSafeHwnd()) return;
    const PageLayout& base = *m_layout;
    // The template width is taken as the block list's right edge plus a margin equal to the
    // picture's left edge.
    const int baseWidth = base.blocks.right + base.picture.left;
    const int wider = std::max(0, cx - baseWidth);
    // E.g. baseWidth 610 and cx 811: wider is 201, the left column grows by 100, and the block
    // list moves by 100 and grows by 101.
    const int leftGrows = wider / 2;
    // A list reaches 20 pixels short of the page bottom, never below zero: cy 500 and top 40 give
    // 440.
    const auto height = [cy](const CRect& r) { return std::max(0, cy - r.top - 20); };
    m_picture.MoveWindow(base.picture.left, base.picture.top, base.picture.Width() + leftGrows, base.picture.Height());
    m_historyList.MoveWindow(base.history.left, base.history.top, base.history.Width() + leftGrows, height(base.history));
    // The history's column follows the list's new width.
    m_historyList.SetColumnWidth(0, base.history.Width() + leftGrows);
    m_filterEdit.MoveWindow(base.filter.left + leftGrows, base.filter.top, base.filter.Width() + wider - leftGrows,
                            base.filter.Height());
    m_allLibrariesCheck.MoveWindow(base.allLibraries.left + leftGrows, base.allLibraries.top, base.allLibraries.Width(),
                                   base.allLibraries.Height());
    m_blockList.MoveWindow(base.blocks.left + leftGrows, base.blocks.top, base.blocks.Width() + wider - leftGrows,
                           height(base.blocks));
    for (CWnd* control : {static_cast<CWnd*>(&m_picture), static_cast<CWnd*>(&m_historyList), static_cast<CWnd*>(&m_blockList)})
        control->Invalidate();
}

// --- insertion ---

BlockWorker CBlockManagerTabDlg::makeWorker(const std::wstring& path, AcDbDatabase* target) const {
    // Copies the page's options into a new worker for one operation; dropPoint and quietEnd are
    // set by runInsertion.
    BlockWorker worker;
    worker.dwgPath = path;
    worker.targetDb = target;
    worker.layerName = layerName;
    worker.rotate = rotate;
    worker.explode = explode;
    worker.prompt = prompt;
    worker.promptCancelled = false;
    return worker;
}

// Each placement is a change of its own, taken back by itself. With "Repeat" the same
// insertion runs again for as long as the user places what it offers.
template <class Operation>
void CBlockManagerTabDlg::runInsertion(const std::wstring& path, const std::wstring& dropPoint, Operation operation) {
    // The loop stops when the current document changes, the lock fails, Repeat is off, or a pass
    // places nothing.
    AcApDocument* document = acDocManager->curDocument();
    std::wstring firstPoint = dropPoint;
    bool repeated = false;
    while (document && document == acDocManager->curDocument()) {
        // A command waiting for input keeps the document; nothing is started inside its prompt.
        const DocumentLock lock(document, L"Block Manager insertion");
        // No lock means no insertion, and the loop ends without reporting.
        if (!lock.locked()) return;
        // The drawing view takes the focus so the jig's prompts receive the user's input.
        if (CWnd* view = acedGetAcadDwgView()) view->SetFocus();
        BlockWorker worker = makeWorker(path, document->database());
        // The dropped point answers only the first pass; later passes leave the user to pick the
        // point.
        worker.dropPoint = std::exchange(firstPoint, std::wstring());
        // The first pass reports an ended placement; repeated passes end silently.
        worker.quietEnd = repeated;
        operation(worker);
        repeated = true;
        if (!repeat || !worker.placed) return;
    }
}

void CBlockManagerTabDlg::insertDrawing(const std::wstring& path, const std::wstring& dropPoint) {
    // Only drawing files are inserted whole, and only with a document open.
    if (!isDrawingPath(path) || !acDocManager->curDocument()) return;
    runInsertion(path, dropPoint, [this](BlockWorker& worker) { worker.doInsertBlock(scale, rotation); });
}

// The block list's rows name the drawing they come from: drawingPath for the selected
// drawing's own blocks.
void CBlockManagerTabDlg::insertBlock(const std::wstring& path, const std::wstring& blockName,
                                      const std::wstring& dropPoint) {
    if (path.empty() || blockName.empty() || !acDocManager->curDocument()) return;
    // blockName is captured by reference, which holds because runInsertion finishes before this
    // call returns.
    runInsertion(path, dropPoint,
                 [this, &blockName](BlockWorker& worker) { worker.doInsertSubBlock(scale, rotation, blockName); });
}

// Only a drawing has an outline to show: any other history entry is dragged bare.
bool CBlockManagerTabDlg::dragWithOutline(const std::wstring& path, const std::wstring& blockName, std::wstring& dropPoint) {
    // dragToDrawing reports whether the drag ended in the drawing and fills dropPoint; only then
    // does the caller insert.
    if (!isDrawingPath(path)) return dragToDrawing(&dropPoint);
    // An empty blockName (a history drag) outlines the whole drawing.
    DropOutline outline(path, blockName, scale, rotation);
    return dragToDrawing(&dropPoint, [&outline](const CPoint* pixel) { outline.follow(pixel); });
}

void CBlockManagerTabDlg::onRepeatClicked() {
    repeat = m_repeatCheck.GetCheck() == 1;
    // Stored so the next OnInitDialog restores the option.
    AfxGetApp()->WriteProfileInt(kProfileSection, kRepeatEntry, repeat ? 1 : 0);
}

void CBlockManagerTabDlg::insertFromBlockRow(int item) {
    // A search hit inserts from its own library, while any other row inserts from drawingPath.
    if (const std::optional<BlockRow> row = blockRow(item)) insertBlock(row->path, row->name);
}

// A label may be cut under its icon: the tip names the block whole, and in the search
// the library it comes from by its full path.
void CBlockManagerTabDlg::blockTip(NMLVGETINFOTIP& tip) const {
    const std::optional<BlockRow> row = blockRow(tip.iItem);
    if (!row || !tip.pszText || tip.cchTextMax <= 0) return;
    const std::wstring text = m_searching ? row->name + L" (" + row->path + L")" : row->name;
    // The tip buffer takes cchTextMax - 1 characters and a terminator; e.g. cchTextMax 10 and a
    // 15-character text copies 9.
    const std::size_t length = std::min(text.size(), static_cast<std::size_t>(tip.cchTextMax - 1));
    text.copy(tip.pszText, length);
    tip.pszText[length] = L'\0';
}

// --- messages ---

BOOL CBlockManagerTabDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    // Handled controls return TRUE; any other id goes to the base class.
    const int id = static_cast<int>(LOWORD(wParam));
    const unsigned code = HIWORD(wParam);
    switch (id) {
        case res::IDC_BM_SCALE:
            // Scale and rotation are committed only when their edit loses the focus, never while
            // the user types.
            if (code == EN_KILLFOCUS) commitScale();
            return TRUE;
        case res::IDC_BM_ROTATION:
            if (code == EN_KILLFOCUS) commitRotation();
            return TRUE;
        case res::IDC_BM_ROTATE: rotate = m_rotateCheck.GetCheck() == 1; return TRUE;
        case res::IDC_BM_EXPLODE: explode = m_explodeCheck.GetCheck() == 1; return TRUE;
        case res::IDC_BM_PROMPT: prompt = m_promptCheck.GetCheck() == 1; return TRUE;
        case res::IDC_BM_REPEAT: onRepeatClicked(); return TRUE;
        case res::IDC_BM_LAYERS:
            // Refilled on focus, so the list always shows the layers of the current document.
            if (code == CBN_SETFOCUS) fillLayerCombo(acDocManager->curDocument());
            else if (code == CBN_SELENDOK) onLayerChosen();
            return TRUE;
        case res::IDC_BM_PATH:
            if (code == EN_CHANGE) onPathEditChange();
            return TRUE;
        case res::IDC_BM_FILTER:
            if (code == EN_CHANGE) onFilterChange();
            return TRUE;
        case res::IDC_BM_ALL_LIBRARIES: onAllLibrariesClicked(); return TRUE;
        case res::IDC_BM_PICTURE:
            // A double click on the preview inserts the whole selected drawing.
            if (code == STN_DBLCLK) insertDrawing(drawingPath);
            return TRUE;
        case res::ID_BM_OPEN: openDrawing(); return TRUE;
        case res::ID_BM_CLEAR_ITEM: clearItem(); return TRUE;
        case res::ID_BM_CLEAR_ALL: clearAllItems(); return TRUE;
        default: return CAcUiDialog::OnCommand(wParam, lParam);
    }
}

BOOL CBlockManagerTabDlg::toolTipText(NMTTDISPINFO& info) {
    if (!(info.uFlags & TTF_IDISHWND)) return FALSE;
    const CWnd* tool = CWnd::FromHandle(reinterpret_cast<HWND>(info.hdr.idFrom));
    // Only the all-libraries check box has a text supplied on request.
    if (!tool || tool->GetDlgCtrlID() != res::IDC_BM_ALL_LIBRARIES) return FALSE;
    // The text is kept in a member because lpszText must stay valid after this returns.
    m_searchTipText = searchTip();
    info.lpszText = m_searchTipText.data();
    return TRUE;
}

BOOL CBlockManagerTabDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    const auto& item = *reinterpret_cast<const NMITEMACTIVATE*>(lParam);
    // Tooltip requests from any control are answered first.
    if (header->code == TTN_NEEDTEXT) return toolTipText(*reinterpret_cast<NMTTDISPINFO*>(lParam));
    if (static_cast<int>(wParam) == res::IDC_BM_HISTORY) {
        switch (header->code) {
            case LVN_ITEMCHANGED: onHistoryItemChanged(*reinterpret_cast<const NMLISTVIEW*>(lParam)); return TRUE;
            case NM_DBLCLK: onHistoryDoubleClick(item.iItem); return TRUE;
            case NM_RCLICK:
                onHistoryRightClick(item);
                *result = 1;
                return TRUE;
            case LVN_BEGINDRAG: {
                // A history row is dragged as a whole drawing, so the block name is empty.
                const std::wstring dragged = m_historyList.GetItemText(item.iItem, 0);
                std::wstring dropPoint;
                if (dragWithOutline(dragged, L"", dropPoint)) insertDrawing(dragged, dropPoint);
                return TRUE;
            }
            default: break;
        }
    } else if (static_cast<int>(wParam) == res::IDC_BM_BLOCKS) {
        switch (header->code) {
            case NM_DBLCLK: insertFromBlockRow(item.iItem); return TRUE;
            case LVN_KEYDOWN:
                // Enter inserts the selected row.
                if (reinterpret_cast<const NMLVKEYDOWN*>(lParam)->wVKey == VK_RETURN)
                    insertFromBlockRow(m_blockList.GetNextItem(-1, LVNI_SELECTED));
                return TRUE;
            case LVN_GETDISPINFO: {
                LVITEM& asked = reinterpret_cast<NMLVDISPINFO*>(lParam)->item;
                if (!(asked.mask & LVIF_IMAGE)) return TRUE;
                // The image is looked up on demand from the row's item data; LVIF_DI_SETITEM has
                // the list keep the answer instead of asking again.
                asked.iImage = searchIcon(asked.lParam);
                asked.mask |= LVIF_DI_SETITEM;
                return TRUE;
            }
            case LVN_GETINFOTIP: blockTip(*reinterpret_cast<NMLVGETINFOTIP*>(lParam)); return TRUE;
            case LVN_BEGINDRAG: {
                const std::optional<BlockRow> dragged = blockRow(item.iItem);
                std::wstring dropPoint;
                // The block is inserted only when the row resolves and the drag ends in the
                // drawing.
                if (dragged && dragWithOutline(dragged->path, dragged->name, dropPoint))
                    insertBlock(dragged->path, dragged->name, dropPoint);
                return TRUE;
            }
            default: break;
        }
    }
    // Other notifications, and other controls, fall through to the base class.
    return CAcUiDialog::OnNotify(wParam, lParam, result);
}
