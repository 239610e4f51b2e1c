// The Field Manager page inside the palette on real widgets: merging, the key dialog's
// checks, the in-place edit worked with keys and clicks, sorting, layout and the tip.

#include "hostwindow.h"

#include "fieldtab/fieldmanagertabdlg.h"
#include "palette/palettecommands.h"
#include "palette/zeldockcontrolbar.h"
#include "ui/framework/frame.h"
#include "ui/framework/keyboard.h"
#include "ui/framework/settings.h"
#include "ui/framework/labeledit.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

using Rows = std::vector<std::pair<std::wstring, std::wstring>>;  // (key, value)

// Answers the key dialog with fixed texts and OK (or Cancel), and every message box with OK.
class KeyDialogDriver : public hostui::ModalDriver {
public:
    // Construction installs this driver for every modal dialog and message box, and destruction
    // removes it, so a driver answers only while its scope is alive.
    KeyDialogDriver() { hostui::setModalDriver(this); }
    ~KeyDialogDriver() override { hostui::setModalDriver(nullptr); }
    // The frame geometry is recorded before any move, so openedAt holds where the page opened the
    // dialog and not where the driver left it.
    void runDialog(CAdUiBaseDialog& dialog) override {
        ++dialogs;
        openedAt.push_back(dialog.widget()->frameGeometry());
        if (leaveAt) dialog.widget()->move(*leaveAt);
        // The fields are read before the driver overwrites them, so shownKey and shownValue hold
        // what the dialog opened with.
        shownKey = text(dialog, res::IDC_KEY_KEY);
        shownValue = text(dialog, res::IDC_KEY_VALUE);
        dynamic_cast<QLineEdit*>(dialog.GetDlgItem(res::IDC_KEY_KEY)->widget())->setText(QString::fromStdWString(key));
        dynamic_cast<QLineEdit*>(dialog.GetDlgItem(res::IDC_KEY_VALUE)->widget())->setText(QString::fromStdWString(value));
        // Sending the button's click command instead of closing the dialog directly runs the
        // dialog's own OK handling, including its duplicate and empty-key checks, which may raise
        // a message box first.
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(ok ? IDOK : IDCANCEL, BN_CLICKED), 0);
    }
    // A box of any type other than plain OK gets a suffix, so tests that compare the whole list of
    // boxes notice it; the answer is always IDOK.
    int messageBox(const std::wstring& caption, const std::wstring& message, UINT type) override {
        boxes.push_back(L"[" + caption + L"] " + message + (type == MB_OK ? L"" : L" (not OK only)"));
        return IDOK;
    }
    std::optional<std::wstring> chooseFile(const hostui::FileRequest&) override { return std::nullopt; }

    // This helper assumes the control is a QLineEdit; the cast result is used without a check.
    static std::wstring text(CAdUiBaseDialog& dialog, int id) {
        return dynamic_cast<QLineEdit*>(dialog.GetDlgItem(id)->widget())->text().toStdWString();
    }

    std::wstring key, value, shownKey, shownValue;
    bool ok = true;
    int dialogs = 0;
    std::vector<QRect> openedAt;
    // leaveAt is applied before the dialog closes, so the next opening shows whether the page kept
    // that place.
    std::optional<QPoint> leaveAt;  // where the user drags the dialog before closing it
    std::vector<std::wstring> boxes;
};

class FieldManager : public ::testing::Test {
protected:
    // The palette is shown first, then the field page, and settle runs between them so pending
    // events finish before the page's own widget is used.
    void SetUp() override {
        marvoltShowPalette();
        HostWindow::settle();
        page().ShowWindow(SW_SHOW);
        HostWindow::settle();
    }
    void TearDown() override {
        destroyPalette();
        HostWindow::settle();
    }

    static CFieldManagerTabDlg& page() { return thePalette()->tabHost().fieldPage(); }
    static QWidget* control(int id) { return page().GetDlgItem(id)->widget(); }
    // list() casts the properties control to the list widget without a check, and editor() returns
    // null whenever no in-place edit is open; the tests rely on that null.
    static hostui::ListViewWidget& list() { return *dynamic_cast<hostui::ListViewWidget*>(control(res::IDC_FM_PROPERTIES)); }
    static QTableView& table() { return *qobject_cast<QTableView*>(list().view()); }
    static hostui::LabelEditWidget* editor() { return list().labelEditor(); }

    // Column 1 holds the key and column 0 the value, so each pair is built as (texts[1],
    // texts[0]); a row with only one text gets an empty key.
    static Rows rows() {
        Rows out;
        for (const hostui::ListItem& item : list().model().items)
            out.emplace_back(item.texts.size() > 1 ? item.texts[1].toStdWString() : L"", item.texts[0].toStdWString());
        return out;
    }
    // Rows through the page's own merge, one pair at a time so that the order is known.
    static void fill(const Rows& pairs) {
        // Merging puts new keys on top, so the pairs are merged from last to first to keep the
        // given order. For example, {A, B, C} merges C, then B above it, then A above both, which
        // yields A, B, C.
        for (auto it = pairs.rbegin(); it != pairs.rend(); ++it) page().mergeProperties({{it->first, it->second}});
    }
    // setCurrentIndex alone does not emit activated, and choosing the index that is already
    // current would not emit currentIndexChanged, so activated is emitted by hand, as a user's
    // pick would.
    static void choose(int action) {
        auto* combo = qobject_cast<QComboBox*>(control(res::IDC_FM_ACTIONS));
        combo->setCurrentIndex(action);
        emit combo->activated(action);
        HostWindow::settle();
    }
    static void clickRow(int row) {
        QTest::mouseClick(list().mouseTarget(), Qt::LeftButton, {}, list().itemRect(row).center());
        HostWindow::settle();
    }
    static void press(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(target, key, modifiers);
        HostWindow::settle();
    }
    // x is the centre of the column's section in viewport coordinates, so the click lands on that
    // header even after columns have been resized.
    static void clickHeader(int column) {
        QHeaderView* header = table().horizontalHeader();
        const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
        HostWindow::settle();
    }

    HostWindow host;
};

// The list keeps its left margin on the right as well, so its right edge is the page width minus 1
// minus the left offset.
TEST_F(FieldManager, TheListFollowsAWiderPageAndItsColumnsShareTheWidth) {
    QWidget* pageWidget = page().widget();
    const QRect before = list().geometry();
    const int keyBefore = table().columnWidth(1), valueBefore = table().columnWidth(0);
    pageWidget->resize(pageWidget->width() + 200, 700);
    HostWindow::settle();
    EXPECT_EQ(list().geometry().left(), before.left());
    EXPECT_EQ(list().geometry().right(), pageWidget->width() - 1 - before.left());
    EXPECT_EQ(list().height(), 700 - before.top() - 20);
    EXPECT_EQ(table().columnWidth(1) + table().columnWidth(0), keyBefore + valueBefore + 200);
    // The 200 extra pixels are split in proportion to the old widths with integer division. For
    // example, with key 100 and value 200, the key grows by 200*100/300 = 66.
    EXPECT_EQ(table().columnWidth(1) - keyBefore, 200 * keyBefore / (keyBefore + valueBefore)) << "each column takes its share";
}

// The duplicate check ignores case but compares the key before trimming, so " scale " differs from
// "Scale" and is stored trimmed as "scale". A key made only of blanks is dropped.
TEST_F(FieldManager, MergePutsNewKeysOnTopTrimmedAndLeavesKeysTheListHas) {
    struct Case {
        const char* name;
        Rows before;
        std::wstring key, value;
        Rows after;
    };
    const Case cases[] = {
        {"new key goes above the old rows", {{L"Scale", L"1:50"}}, L"Author", L"Ann", {{L"Author", L"Ann"}, {L"Scale", L"1:50"}}},
        {"key and value are trimmed", {}, L"  Author\t", L" Ann ", {{L"Author", L"Ann"}}},
        {"same key in other case keeps the list's value", {{L"Scale", L"1:50"}}, L"SCALE", L"1:1", {{L"Scale", L"1:50"}}},
        {"the test takes the key untrimmed", {{L"Scale", L"1:50"}}, L" scale ", L"1:1", {{L"scale", L"1:1"}, {L"Scale", L"1:50"}}},
        {"a key of blanks is no key", {{L"Scale", L"1:50"}}, L"   ", L"x", {{L"Scale", L"1:50"}}},
    };
    // Each case starts from an empty grid, cleared through the actions combo.
    for (const Case& c : cases) {
        choose(CFieldManagerTabDlg::clearGrid);
        fill(c.before);
        page().mergeProperties({{c.key, c.value}});
        EXPECT_EQ(rows(), c.after) << c.name;
    }
    choose(CFieldManagerTabDlg::clearGrid);
    fill({{L"Old", L"1"}});
    // A single merge of three keys puts them above the existing row. collectProperties returns a
    // map, and collectRows must match what the list shows.
    page().mergeProperties({{L"A", L"1"}, {L"B", L"2"}, {L"C", L"3"}});
    ASSERT_EQ(rows().size(), 4u);
    EXPECT_EQ(rows().back(), (std::pair<std::wstring, std::wstring>{L"Old", L"1"})) << "merged rows go above, in the map's order";
    const PropertyMap collected = page().collectProperties();
    EXPECT_EQ(collected, (PropertyMap{{L"A", L"1"}, {L"B", L"2"}, {L"C", L"3"}, {L"Old", L"1"}}));
    EXPECT_EQ(page().collectRows(), rows());
}

TEST_F(FieldManager, TheKeyDialogRefusesTakenAndEmptyKeys) {
    struct Case {
        const char* name;
        std::wstring key, value;
        std::wstring box;  // empty: none
        Rows after;
    };
    const Rows start = {{L"SCALE", L"1:50"}};
    // Unlike a merge, the dialog checks the key exactly as typed. Only a fully empty key is
    // refused, a blank or blank-padded key is allowed, and new rows are added at the bottom with
    // key and value kept untrimmed.
    const Case cases[] = {
        {"taken in other case", L"Scale", L"1:1", L"Error: Cannot have duplicate keys", start},
        {"blanks around make another key", L" scale ", L"1:1", L"", {{L"SCALE", L"1:50"}, {L" scale ", L"1:1"}}},
        {"empty", L"", L"v", L"Error: Key cannot be empty or null", start},
        {"one blank is a key", L" ", L"v", L"", {{L"SCALE", L"1:50"}, {L" ", L"v"}}},
        {"new key appended, key and value as typed", L" Title ", L" Plan ", L"", {{L"SCALE", L"1:50"}, {L" Title ", L" Plan "}}},
        {"empty value is allowed", L"Empty", L"", L"", {{L"SCALE", L"1:50"}, {L"Empty", L""}}},
    };
    for (const Case& c : cases) {
        choose(CFieldManagerTabDlg::clearGrid);
        fill(start);
        // A fresh driver for each case resets the counts and the box list.
        KeyDialogDriver driver;
        driver.key = c.key;
        driver.value = c.value;
        choose(CFieldManagerTabDlg::addKey);
        EXPECT_EQ(driver.dialogs, 1) << c.name;
        EXPECT_EQ(driver.shownKey, L"") << c.name;
        // The expected box is the bracketed caption followed by the case's message, or no box at
        // all.
        EXPECT_EQ(driver.boxes, c.box.empty() ? std::vector<std::wstring>{} : std::vector<std::wstring>{L"[Marvolt Host] " + c.box})
            << c.name;
        EXPECT_EQ(rows(), c.after) << c.name;
    }
    // The last case left two rows, so Cancel must leave the count at two.
    KeyDialogDriver cancel;
    cancel.ok = false;
    cancel.key = L"Other";
    choose(CFieldManagerTabDlg::addKey);
    EXPECT_EQ(rows().size(), 2u) << "Cancel adds nothing";
}

// With no row selected, Edit Key acts as Add Key. With a row selected, the dialog opens on that
// row's key and value, and the duplicate check skips that row: "SCALE" may rename "Scale", but
// "author" clashes with "Author".
TEST_F(FieldManager, EditKeyComparesWithTheOtherRowsOnly) {
    fill({{L"Scale", L"1:50"}, {L"Author", L"Ann"}});
    KeyDialogDriver driver;
    driver.key = L"Drawn";
    driver.value = L"x";
    choose(CFieldManagerTabDlg::editKey);
    EXPECT_EQ(driver.dialogs, 1);
    EXPECT_EQ(rows().size(), 3u) << "no selection: Edit Key adds";

    choose(CFieldManagerTabDlg::clearGrid);
    fill({{L"Scale", L"1:50"}, {L"Author", L"Ann"}});
    // This selects and focuses row 0, which Edit Key and the later Delete Key act on.
    list().setState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    driver.boxes.clear();
    driver.key = L"SCALE";
    driver.value = L"1:100";
    choose(CFieldManagerTabDlg::editKey);
    EXPECT_EQ(driver.shownKey, L"Scale");
    EXPECT_EQ(driver.shownValue, L"1:50");
    EXPECT_TRUE(driver.boxes.empty());
    EXPECT_EQ(rows(), (Rows{{L"SCALE", L"1:100"}, {L"Author", L"Ann"}})) << "its own key in other case";

    driver.key = L"author";
    choose(CFieldManagerTabDlg::editKey);
    EXPECT_EQ(driver.boxes, std::vector<std::wstring>{L"[Marvolt Host] Error: Cannot have duplicate keys"});
    EXPECT_EQ(rows(), (Rows{{L"SCALE", L"1:100"}, {L"Author", L"Ann"}}));

    // The first delete removes the row that is still selected; the row is then gone, so the second
    // delete finds no selection.
    choose(CFieldManagerTabDlg::deleteKey);
    EXPECT_EQ(rows(), (Rows{{L"Author", L"Ann"}}));
    choose(CFieldManagerTabDlg::deleteKey);
    EXPECT_EQ(rows(), (Rows{{L"Author", L"Ann"}})) << "nothing selected: nothing deleted";
}

TEST_F(FieldManager, TheKeyDialogOpensOverTheMainWindowThenWhereTheUserLeftIt) {
    QWidget* main = hostui::mainFrameWidget();
    ASSERT_TRUE(main && main->isVisible());
    // Never opened before: no place kept from an earlier test.
    hostui::setSetting("dialogs/Pelorin:KeyEditDialog", QVariant());
    KeyDialogDriver driver;
    driver.ok = false;
    driver.leaveAt = main->frameGeometry().topLeft() + QPoint(37, 41);
    choose(CFieldManagerTabDlg::addKey);
    choose(CFieldManagerTabDlg::addKey);
    ASSERT_EQ(driver.openedAt.size(), 2u);
    // The first opening must centre the dialog over the main window to within 4 pixels in
    // Manhattan distance. The second must open at the top-left where the driver moved it, even
    // though the dialog was cancelled.
    const QPoint offCentre = driver.openedAt[0].center() - main->frameGeometry().center();
    EXPECT_LE(offCentre.manhattanLength(), 4) << "first opened at " << driver.openedAt[0].x() << "," << driver.openedAt[0].y();
    EXPECT_EQ(driver.openedAt[1].topLeft(), *driver.leaveAt);
}

// Picking the action that is already shown must run it again, which is why choose() emits
// activated itself.
TEST_F(FieldManager, ChoosingTheShownEntryAgainRunsItAgainAndTypingRunsNothing) {
    control(res::IDC_FM_ACTIONS)->setFocus();
    choose(CFieldManagerTabDlg::clearGrid);
    EXPECT_TRUE(page().widget()->hasFocus()) << "the page has the focus after an action";
    KeyDialogDriver driver;
    driver.ok = false;
    choose(CFieldManagerTabDlg::addKey);
    choose(CFieldManagerTabDlg::addKey);
    EXPECT_EQ(driver.dialogs, 2);
    // A list to choose from, whole when it drops down, with nothing to type into.
    auto* combo = qobject_cast<QComboBox*>(control(res::IDC_FM_ACTIONS));
    EXPECT_FALSE(combo->isEditable());
    // The combo holds 12 actions, and maxVisibleItems covers them all, so the drop-down needs no
    // scrolling.
    EXPECT_EQ(combo->count(), 12);
    EXPECT_GE(combo->maxVisibleItems(), combo->count());
    combo->setFocus();
    QTest::keyClicks(combo, "Add Key");
    HostWindow::settle();
    EXPECT_EQ(driver.dialogs, 2) << "keys on the closed list run nothing";
}

// Each case ends the edit a different way and then checks the value of row 1. Resetting that cell
// to "Ann" first means every case starts from the same value.
TEST_F(FieldManager, AClickEditsTheValueAndEnterEscapeOrLeavingEndIt) {
    fill({{L"Scale", L"1:50"}, {L"Author", L"Ann"}});
    struct Case {
        const char* name;
        std::function<void()> end;
        std::wstring value;
    };
    const Case cases[] = {
        {"Enter keeps", [] { press(editor(), Qt::Key_Return); }, L"typed"},
        {"Escape discards", [] { press(editor(), Qt::Key_Escape); }, L"Ann"},
        {"leaving keeps", [] { control(res::IDC_FM_ACTIONS)->setFocus(); HostWindow::settle(); }, L"typed"},
        {"a click on another row keeps", [] { clickRow(0); }, L"typed"},
    };
    for (const Case& c : cases) {
        page().mergeProperties({});
        list().setItemText(1, 0, "Ann");
        clickRow(1);
        ASSERT_NE(editor(), nullptr) << c.name;
        EXPECT_EQ(editor()->text(), "Ann") << c.name;
        editor()->clear();
        QTest::keyClicks(editor(), "typed");
        c.end();
        EXPECT_EQ(rows()[1].second, c.value) << c.name;
        EXPECT_EQ(rows()[1].first, L"Author") << c.name << ": the key is never edited in place";
        // An end that clicks another row may open a new edit there, and Escape closes it so the
        // next case starts with no edit open.
        if (editor()) press(editor(), Qt::Key_Escape);
    }
}

TEST_F(FieldManager, TheEditBoxCoversTheValueCellWhateverItsText) {
    fill({{L"Scale", L"1:50"}});
    clickRow(0);
    ASSERT_NE(editor(), nullptr);
    const QRect cell = list().cellRect(0, 0);
    // The box reaches 2 pixels beyond the cell's left and top edges; with 3 added to width and
    // height, it reaches 1 pixel beyond the right and bottom edges.
    const QRect expected(cell.left() - 2, cell.top() - 2, cell.width() + 3, cell.height() + 3);
    EXPECT_EQ(editor()->geometry(), expected);
    QTest::keyClicks(editor(), " and a much longer text than the cell can hold");
    EXPECT_EQ(editor()->geometry(), expected) << "the list grows its box with the text; this one keeps to the cell";
    EXPECT_GT(list().cellRect(0, 0).left(), list().cellRect(0, 1).left()) << "Key shows left of Value";
}

TEST_F(FieldManager, TabAndArrowsMoveTheEditAroundTheRows) {
    fill({{L"A", L"1"}, {L"B", L"2"}, {L"C", L"3"}});
    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int row;
    };
    // From the edit box on the last row: past the end to the first, back before the first to the last.
    clickRow(2);
    // The moves wrap at both ends. Starting at row 2, Tab wraps to 0, Shift+Tab wraps back to 2,
    // Down wraps to 0, and Up wraps to 2. Up then goes to 1 and Tab to 2. Each step types "x" over
    // the selected text before moving, which is why every value ends as "x".
    const Step steps[] = {
        {Qt::Key_Tab, Qt::NoModifier, 0},   {Qt::Key_Backtab, Qt::ShiftModifier, 2}, {Qt::Key_Down, Qt::NoModifier, 0},
        {Qt::Key_Up, Qt::NoModifier, 2},    {Qt::Key_Up, Qt::NoModifier, 1},         {Qt::Key_Tab, Qt::NoModifier, 2},
    };
    for (const Step& s : steps) {
        ASSERT_NE(editor(), nullptr);
        QTest::keyClicks(editor(), "x");
        press(editor(), s.key, s.modifiers);
        ASSERT_NE(editor(), nullptr);
        EXPECT_EQ(list().editedRow(), s.row) << s.key;
    }
    EXPECT_EQ(rows(), (Rows{{L"A", L"x"}, {L"B", L"x"}, {L"C", L"x"}})) << "each move kept what was typed";
    press(editor(), Qt::Key_Escape);

    // From the list itself, with no edit open: Tab starts one and keeps the focus in the list.
    list().setState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    table().setFocus();
    press(&table(), Qt::Key_Tab);
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(list().editedRow(), 0);
    press(editor(), Qt::Key_Escape);
    press(&table(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(list().editedRow(), 2);
    press(editor(), Qt::Key_Escape);
    press(&table(), Qt::Key_F2);
    EXPECT_EQ(list().editedRow(), 2) << "F2 edits the focused row";
    press(editor(), Qt::Key_Escape);

    // After the grid is cleared there is no row to edit, so Tab opens nothing.
    choose(CFieldManagerTabDlg::clearGrid);
    table().setFocus();
    press(&table(), Qt::Key_Tab);
    EXPECT_EQ(editor(), nullptr);
    EXPECT_TRUE(table().hasFocus()) << "Tab in an empty list stays in it";
}

// One flag, sortAscendingNext, is shared by both columns and flips on each sort, so a click on a
// different column continues the alternation. A list of one row neither sorts nor flips the flag.
// Sort marks are -1 for descending, 1 for ascending and 0 for none.
TEST_F(FieldManager, HeaderClicksSortBothColumnsWithOneToggle) {
    fill({{L"b", L"2"}});
    clickHeader(1);
    EXPECT_FALSE(page().sortAscendingNext) << "one row: nothing happens";
    EXPECT_EQ(list().sortMark(1), 0);

    choose(CFieldManagerTabDlg::clearGrid);
    fill({{L"b", L"2"}, {L"C", L"1"}, {L"a", L"3"}});
    clickHeader(1);
    // Key order ignores case: C comes before b and then a when descending.
    EXPECT_EQ(rows(), (Rows{{L"C", L"1"}, {L"b", L"2"}, {L"a", L"3"}})) << "the first sort is descending, by key";
    EXPECT_EQ(list().sortMark(1), -1);
    clickHeader(0);
    // Ascending by value, 1, 2, 3, gives the same order; the second click on this column then
    // reverses it to 3, 2, 1.
    EXPECT_EQ(rows(), (Rows{{L"C", L"1"}, {L"b", L"2"}, {L"a", L"3"}})) << "then ascending, by value";
    EXPECT_EQ(list().sortMark(0), 1);
    EXPECT_EQ(list().sortMark(1), 0);
    clickHeader(0);
    EXPECT_EQ(rows(), (Rows{{L"a", L"3"}, {L"b", L"2"}, {L"C", L"1"}}));
    EXPECT_EQ(list().sortMark(0), -1);
}

// The typed "9" replaces "1" on row "a". The sort commits it and closes the edit, and the value
// moves with its row to position 1.
TEST_F(FieldManager, AnOpenEditFollowsItsRowThroughASort) {
    fill({{L"a", L"1"}, {L"b", L"2"}});
    clickRow(0);
    QTest::keyClicks(editor(), "9");  // the box opens with its text selected
    clickHeader(1);
    EXPECT_EQ(rows(), (Rows{{L"b", L"2"}, {L"a", L"9"}}));
    EXPECT_EQ(editor(), nullptr);
}

TEST_F(FieldManager, TheListKeepsItsPlaceAndWidthAndEnds20PixelsAboveThePageBottom) {
    QWidget* pageWidget = page().widget();
    const QRect before = list().geometry();
    // The last height leaves only 10 pixels below the list's top, so 10 - 20 is clamped to a
    // height of 0.
    for (const int height : {700, 300, before.top() + 10}) {
        pageWidget->resize(pageWidget->width(), height);
        HostWindow::settle();
        EXPECT_EQ(list().geometry().topLeft(), before.topLeft()) << height;
        EXPECT_EQ(list().width(), before.width()) << height;
        EXPECT_EQ(list().height(), std::max(0, height - before.top() - 20)) << height;
    }
}

// The radio choice is not copied into insertMode when clicked; only the drag, with a drop planned
// outside the list and a move past the drag distance, updates it. Clearing the plan afterwards
// keeps it from affecting later drags.
TEST_F(FieldManager, TheListsTipAndTheRadioButtonsReadWhenADragStarts) {
    EXPECT_EQ(hostui::toolTipText(&list()).toStdString(), "Drag a Field item to the drawing to insert");
    EXPECT_EQ(hostui::toolTipText(control(res::IDC_FM_ACTIONS)).toStdString(), "");
    auto* mtext = qobject_cast<QRadioButton*>(control(res::IDC_FM_AS_MTEXT));
    auto* spline = qobject_cast<QRadioButton*>(control(res::IDC_FM_AS_SPLINE_LEADER));
    EXPECT_TRUE(mtext->isChecked());
    QTest::mouseClick(spline, Qt::LeftButton);
    EXPECT_TRUE(spline->isChecked());
    EXPECT_FALSE(mtext->isChecked()) << "one group across the list between them";
    EXPECT_EQ(page().insertMode, 0) << "read only when a drag starts";
    fill({{L"A", L"1"}});
    hostui::planNextDrop(hostui::PlannedDrop{hostui::PlannedDrop::End::outside, {}});
    const QPoint at = list().itemRect(0).center();
    QTest::mousePress(list().mouseTarget(), Qt::LeftButton, {}, at);
    QTest::mouseMove(list().mouseTarget(), at + QPoint(QApplication::startDragDistance() + 4, 0));
    QTest::mouseRelease(list().mouseTarget(), Qt::LeftButton, {}, at);
    HostWindow::settle();
    hostui::planNextDrop(std::nullopt);
    EXPECT_EQ(page().insertMode, 2);
}

// Texts as a person's keyboard and input method hand them over, one character at a time:
// each reaches the key dialog's edits and the list's in-place edit whole, and Enter typed
// in the dialog is its dialog manager's OK.
TEST_F(FieldManager, TextInEveryScriptIsTypedIntoTheKeyDialogAndTheInPlaceEdit) {
    // characters counts code points: the emoji is one of them although it takes two UTF-16 units,
    // and the combining accent counts separately from its "e".
    struct Case {
        const char* name;
        QString text;
        int characters;  // what a person enters one by one
    };
    const Case cases[] = {
        {"accents", QStringLiteral("été.dwg"), 7},
        {"sharp s", QStringLiteral("Straße"), 6},
        {"Greek", QStringLiteral("Ωμέγα"), 5},
        {"Cyrillic", QStringLiteral("Привет"), 6},
        {"CJK", QStringLiteral("项目/北京"), 5},
        {"outside the basic plane", QStringLiteral("😀 ok"), 4},
        {"a combining accent", QStringLiteral("e\u0301"), 2},
    };
    // This driver types both edits one character at a time and then presses Return in the value
    // edit. It counts textEdited signals, and hasEnded shows whether Return alone closed the
    // dialog through its OK handling.
    class TypingDriver : public KeyDialogDriver {
    public:
        void runDialog(CAdUiBaseDialog& dialog) override {
            ++dialogs;
            for (const int id : {res::IDC_KEY_KEY, res::IDC_KEY_VALUE}) {
                auto* edit = dynamic_cast<QLineEdit*>(dialog.GetDlgItem(id)->widget());
                edit->setFocus();
                // The connection lasts only while one edit is typed, so the count holds user edits
                // from typing and nothing from other changes.
                const QMetaObject::Connection counting =
                    QObject::connect(edit, &QLineEdit::textEdited, [this] { ++edits; });
                hostui::typeText(edit, QString::fromStdWString(id == res::IDC_KEY_KEY ? key : value));
                QObject::disconnect(counting);
            }
            hostui::pressKey(dialog.GetDlgItem(res::IDC_KEY_VALUE)->widget(), Qt::Key_Return);
            ended = dialog.hasEnded();
        }
        int edits = 0;
        bool ended = false;
    };
    for (const Case& c : cases) {
        choose(CFieldManagerTabDlg::clearGrid);
        TypingDriver driver;
        driver.key = c.text.toStdWString();
        driver.value = L"v " + c.text.toStdWString();
        choose(CFieldManagerTabDlg::addKey);
        EXPECT_TRUE(driver.ended) << c.name << ": Enter in the value edit pressed OK";
        EXPECT_EQ(rows(), (Rows{{driver.key, driver.value}})) << c.name;
        // The key gives one edit per character, and the value "v " plus the text gives that many
        // again plus 2, for 2c + 2 in total.
        EXPECT_EQ(driver.edits, 2 * c.characters + 2) << c.name << ": one edit per character";

        // The same text is then typed into the in-place edit on the new row, replacing its value
        // while the key stays the same.
        clickRow(0);
        ASSERT_NE(editor(), nullptr) << c.name;
        editor()->clear();
        hostui::typeText(editor(), c.text);
        hostui::pressKey(editor(), Qt::Key_Return);
        HostWindow::settle();
        EXPECT_EQ(rows(), (Rows{{driver.key, c.text.toStdWString()}})) << c.name << ": typed in place";
    }
}

}  // namespace
