// The Block Manager page on real widgets: typing paths, committing scale and rotation,
// the layer chooser, the history's menu, and the icon cache in a real "iconcache.db".

#include "blockmanagerfixture.h"

#include "blocktab/dropoutline.h"
#include "ui/render/drawingview.h"

#include <fstream>
#include <functional>

namespace {

using namespace blockmanagertest;
namespace fs = std::filesystem;

// The path is typed one key at a time, so the edit passes through the existing folder "lib" on the
// way. Only the complete drawing path is added, once, to the history list and to the stored
// history. It becomes the page's drawing and fills the block list. Focus stays in the edit.
TEST_F(BlockManager, TypingAPathTakesTheDrawingOnceNamedAndKeepsTheFocus) {
    // The folder has to exist before the path is typed, so that an existing folder is among the
    // prefixes the edit passes through.
    fs::create_directories(folder.path() / "lib");
    const fs::path drawing = library("lib/door.dwg", {L"DOOR"});
    // Key by key, through the folders on the way: none of them is taken.
    typeInto(res::IDC_BM_PATH, QString::fromStdWString(drawing.wstring()));
    EXPECT_EQ(rows(res::IDC_BM_HISTORY), std::vector<std::wstring>{drawing.wstring()});
    EXPECT_EQ(page().drawingPath, drawing.wstring());
    // A selection mark of 0 means the new entry is the selected top row of the history.
    EXPECT_EQ(list(res::IDC_BM_HISTORY).selectionMark(), 0);
    EXPECT_EQ(rows(res::IDC_BM_BLOCKS), std::vector<std::wstring>{L"DOOR"});
    EXPECT_TRUE(edit(res::IDC_BM_PATH).hasFocus()) << "the keys go on into the edit";
    EXPECT_EQ(SQliteUtils::getHistory(), std::vector<std::wstring>{drawing.wstring()});
}

// A typed folder or wildcard pattern is only taken when Enter is pressed. Newer entries go above
// older ones. Adding a path that is already listed moves it to the top and does not add a second
// copy.
TEST_F(BlockManager, AFolderOrAPatternIsTakenOnEnterAndAListedPathMovesToTheTop) {
    fs::create_directories(folder.path() / "lib");
    const fs::path drawing = library("lib/door.dwg", {L"DOOR"});
    const fs::path lib = folder.path() / "lib";
    typeInto(res::IDC_BM_PATH, QString::fromStdWString(lib.wstring()));
    EXPECT_TRUE(rows(res::IDC_BM_HISTORY).empty()) << "a folder typed waits for Enter";
    QTest::keyClick(&edit(res::IDC_BM_PATH), Qt::Key_Return);
    HostWindow::settle();
    EXPECT_EQ(rows(res::IDC_BM_HISTORY), std::vector<std::wstring>{lib.wstring()});
    EXPECT_TRUE(list(res::IDC_BM_HISTORY).view()->hasFocus()) << "Enter hands the focus to the history";

    const std::wstring pattern = (lib / "*.dwg").wstring();
    typeInto(res::IDC_BM_PATH, QString::fromStdWString(pattern));
    QTest::keyClick(&edit(res::IDC_BM_PATH), Qt::Key_Return);
    HostWindow::settle();
    // The folder holds only door.dwg, so this pattern matches nothing and must not be added to the
    // history.
    const std::wstring nothing = (lib / "*.dxf").wstring();
    typeInto(res::IDC_BM_PATH, QString::fromStdWString(nothing));
    QTest::keyClick(&edit(res::IDC_BM_PATH), Qt::Key_Return);
    HostWindow::settle();
    EXPECT_EQ(rows(res::IDC_BM_HISTORY), (std::vector<std::wstring>{pattern, lib.wstring()})) << "a pattern that finds nothing is not taken";

    // Worked order: the list starts as [pattern, lib]. Adding the drawing gives [drawing, pattern,
    // lib]. Adding lib gives [lib, drawing, pattern]. Adding the drawing again gives [drawing,
    // lib, pattern].
    addToHistory(drawing);
    addToHistory(lib);
    addToHistory(drawing);
    const std::vector<std::wstring> expected{drawing.wstring(), lib.wstring(), pattern};
    EXPECT_EQ(rows(res::IDC_BM_HISTORY), expected);
    // The stored history must match the listed rows in the same order, so the move to the top is
    // also written to the store.
    EXPECT_EQ(SQliteUtils::getHistory(), expected);
    EXPECT_EQ(rows(res::IDC_BM_BLOCKS), std::vector<std::wstring>{L"DOOR"});
}

TEST_F(BlockManager, AHistoryStoredWithAPathTwiceIsListedAndStoredOnce) {
    // The palette is destroyed first so that, when it is shown again, its history list is built
    // from the stored list written below.
    destroyPalette();
    HostWindow::settle();
    const std::wstring a = (folder.path() / "a.dwg").wstring(), b = (folder.path() / "b.dwg").wstring();
    // Each path is stored more than once. The expected result keeps only the first occurrence of
    // each path, in its first order, both on screen and in the rewritten store.
    ASSERT_TRUE(SQliteUtils::putHistory({a, b, a, b, a}));
    marvoltShowPalette();
    HostWindow::settle();
    EXPECT_EQ(rows(res::IDC_BM_HISTORY), (std::vector<std::wstring>{a, b}));
    EXPECT_EQ(SQliteUtils::getHistory(), (std::vector<std::wstring>{a, b}));
}

// The extension check ignores case, and a bare ".DWG" still counts as a drawing. Without the dot,
// "DWG" or "bdwg" does not count, and neither does an empty path.
TEST_F(BlockManager, OnlyPathsEndingInDotDwgAreDrawings) {
    const struct {
        const wchar_t* path;
        bool drawing;
    } cases[] = {{L"/a/b.DWG", true}, {L"/a/b.dwg", true}, {L"b.DwG", true}, {L"DWG", false},
                 {L".DWG", true},     {L"/a/bdwg", false}, {L"/a/b.dxf", false}, {L"", false}};
    // The failure message narrows each wide character to char. This works because every case path
    // is ASCII.
    for (const auto& c : cases) EXPECT_EQ(isDrawingPath(c.path), c.drawing) << std::string(c.path, c.path + std::wcslen(c.path));
}

TEST_F(BlockManager, SelectingAFolderWritesThePathButKeepsTheDrawing) {
    const fs::path drawing = library("door.dwg", {L"DOOR"});
    addToHistory(drawing);
    addToHistory(folder.path());
    // Adding the folder through the history does set the drawing path. Selecting a folder row
    // below behaves differently.
    EXPECT_EQ(page().drawingPath, folder.path().wstring()) << "typing an existing path sets it";
    // Selecting the drawing row and then the folder row writes the folder into the path edit. The
    // page keeps the drawing and its block list.
    select(drawing);
    select(folder.path());
    EXPECT_EQ(page().drawingPath, drawing.wstring());
    EXPECT_EQ(edit(res::IDC_BM_PATH).text().toStdWString(), folder.path().wstring());
    EXPECT_EQ(rows(res::IDC_BM_BLOCKS), std::vector<std::wstring>{L"DOOR"});
}

// Each value is checked when focus leaves the edit. The cases run in order and share state, so a
// refused value leaves the previous accepted value stored.
TEST_F(BlockManager, ScaleAndRotationAreCheckedWhenTheFocusLeaves) {
    struct Case {
        int edit;
        const char* typed;
        const char* shown;
        double stored;
        bool alert;
    };
    // A refused scale resets the edit to "1.0000" while the stored value stays 2.5. Rotation is
    // typed in degrees and stored in radians without wrapping. The shown text is wrapped into 0 to
    // 360: for example, 450 is shown as 90 but stored as 7.854 radians.
    const Case cases[] = {
        {res::IDC_BM_SCALE, "2.5", "2.5000", 2.5, false},
        {res::IDC_BM_SCALE, "0", "1.0000", 2.5, true},
        {res::IDC_BM_SCALE, "-2", "1.0000", 2.5, true},
        {res::IDC_BM_SCALE, "abc", "1.0000", 2.5, true},
        {res::IDC_BM_SCALE, "1e3", "1000.0000", 1000, false},
        {res::IDC_BM_ROTATION, "450", "90", 450 * 3.14159265358979323846 / 180, false},
        {res::IDC_BM_ROTATION, "-30", "330", -30 * 3.14159265358979323846 / 180, false},
        {res::IDC_BM_ROTATION, "north", "0", -30 * 3.14159265358979323846 / 180, true},
    };
    for (const Case& c : cases) {
        // The command line is cleared so that each case's alert check sees only the text that case
        // produced.
        hosted::CommandLine::instance().clear();
        commit(c.edit, c.typed);
        EXPECT_EQ(edit(c.edit).text().toStdString(), c.shown) << c.typed;
        // The scale edit feeds page().scale and the rotation edit feeds page().rotation.
        EXPECT_NEAR(c.edit == res::IDC_BM_SCALE ? page().scale : page().rotation, c.stored, 1e-9) << c.typed;
        const std::wstring alert = c.edit == res::IDC_BM_SCALE ? L"Scale out of range, Please check the value"
                                                              : L"Rotation out of range, Please check the value";
        EXPECT_EQ(transcript().find(alert) != std::wstring::npos, c.alert) << c.typed;
    }
}

TEST_F(BlockManager, LayerChooserListsLayersSortedAndResetsWhenFocused) {
    AcDbDatabase* db = acDocManager->curDocument()->database();
    // Each layer is added with the table opened for write and closed again, once per name.
    for (const wchar_t* name : {L"walls", L"Doors", L"b-2", L"a"}) {
        AcDbLayerTable* layers = nullptr;
        ASSERT_EQ(acdbOpenObject(layers, db->layerTableId(), AcDb::kForWrite), Acad::eOk);
        auto* layer = new AcDbLayerTableRecord();
        layer->setName(name);
        layer->setColor(AcCmColor::fromIndex(3));
        layers->add(layer);
        layer->close();
        layers->close();
    }
    auto* combo = dynamic_cast<QComboBox*>(control(res::IDC_BM_LAYERS));
    combo->setFocus();
    HostWindow::settle();
    std::vector<std::wstring> shown;
    for (int i = 0; i < combo->count(); ++i) shown.push_back(combo->itemText(i).toStdWString());
    // "*Active Layer*" always comes first, then "0". The added names are shown in upper case and
    // sorted, so "b-2" is listed as "B-2" between "A" and "DOORS".
    EXPECT_EQ(shown, (std::vector<std::wstring>{L"*Active Layer*", L"0", L"A", L"B-2", L"DOORS", L"WALLS"}));
    // Index 4 is DOORS, counting "*Active Layer*" as 0 and "0" as 1.
    combo->setCurrentIndex(4);
    emit combo->activated(4);
    HostWindow::settle();
    // Activating an entry sets the page's layer and moves focus to the block list. Focusing the
    // chooser again clears the layer and returns to "*Active Layer*".
    EXPECT_EQ(page().layerName, L"DOORS");
    EXPECT_TRUE(list(res::IDC_BM_BLOCKS).view()->hasFocus());
    combo->setFocus();
    HostWindow::settle();
    EXPECT_EQ(page().layerName, L"");
    EXPECT_EQ(combo->currentIndex(), 0);
}

TEST_F(BlockManager, AShortPageGivesTheListsWhatIsLeftDownToNothing) {
    QWidget* pageWidget = page().widget();
    const int historyTop = list(res::IDC_BM_HISTORY).geometry().top();
    const int blocksTop = list(res::IDC_BM_BLOCKS).geometry().top();
    const int historyWidth = list(res::IDC_BM_HISTORY).width();
    // Each list gets the page height minus its top minus a 20-pixel margin, never less than zero.
    // For example, a height of historyTop + 10 gives the history max(0, -10) = 0.
    for (const int height : {600, historyTop + 10, 40}) {
        pageWidget->resize(pageWidget->width(), height);
        HostWindow::settle();
        EXPECT_EQ(list(res::IDC_BM_HISTORY).height(), std::max(0, height - historyTop - 20)) << height;
        EXPECT_EQ(list(res::IDC_BM_BLOCKS).height(), std::max(0, height - blocksTop - 20)) << height;
        EXPECT_EQ(list(res::IDC_BM_HISTORY).width(), historyWidth);
    }
}

TEST_F(BlockManager, AWiderPageWidensBothColumnsAndTheEditsStay) {
    QWidget* pageWidget = page().widget();
    const auto geometryOf = [](int id) { return control(id)->geometry(); };
    const QRect picture = geometryOf(res::IDC_BM_PICTURE), history = geometryOf(res::IDC_BM_HISTORY),
                blocks = geometryOf(res::IDC_BM_BLOCKS), pathEdit = geometryOf(res::IDC_BM_PATH),
                scale = geometryOf(res::IDC_BM_SCALE), repeat = geometryOf(res::IDC_BM_REPEAT);
    // The template width is the right edge of the block list plus a left margin equal to the
    // picture's left offset.
    const int baseWidth = blocks.right() + 1 + picture.left();
    // The 300 extra pixels are shared by the two columns. The picture and history column widen by
    // 150. The block list moves right by 150 and its right edge by 300, so it also widens by 150.
    pageWidget->resize(baseWidth + 300, 600);
    HostWindow::settle();
    EXPECT_EQ(geometryOf(res::IDC_BM_PICTURE).width(), picture.width() + 150);
    EXPECT_EQ(geometryOf(res::IDC_BM_HISTORY).width(), history.width() + 150);
    EXPECT_EQ(list(res::IDC_BM_HISTORY).columnWidth(0), history.width() + 150) << "the one column spans the list";
    EXPECT_EQ(geometryOf(res::IDC_BM_BLOCKS).left(), blocks.left() + 150);
    EXPECT_EQ(geometryOf(res::IDC_BM_BLOCKS).right(), blocks.right() + 300);
    EXPECT_EQ(geometryOf(res::IDC_BM_FILTER).right(), geometryOf(res::IDC_BM_BLOCKS).right()) << "the filter spans its list";
    EXPECT_EQ(geometryOf(res::IDC_BM_BLOCKS).height(), 600 - blocks.top() - 20);
    // The path, scale and repeat edits keep their exact geometry whatever the width.
    for (const auto& [id, was] : {std::pair{res::IDC_BM_PATH, pathEdit}, {res::IDC_BM_SCALE, scale}, {res::IDC_BM_REPEAT, repeat}})
        EXPECT_EQ(geometryOf(id), was) << id;
    // Back to the template's width, everything is where the template puts it.
    pageWidget->resize(baseWidth, 600);
    HostWindow::settle();
    EXPECT_EQ(geometryOf(res::IDC_BM_BLOCKS).left(), blocks.left());
    EXPECT_EQ(geometryOf(res::IDC_BM_BLOCKS).width(), blocks.width());
}

TEST_F(BlockManager, ADraggedBlockFollowsThePointerOverTheViewUntilItLeaves) {
    const fs::path drawing = library("door.dwg", {L"DOOR"});
    // The host's own drawing view in the main window, as the program has it.
    auto* view = new hostui::DrawingView(&host.main());
    host.main().setCentralWidget(view);
    hostui::setMainFrame(&host.main(), view);
    view->setDatabase(acDocManager->curDocument()->database());
    HostWindow::settle();
    struct Case {
        const wchar_t* block;
        bool shown;
    };
    // An empty block name still shows an outline. A name the drawing does not hold ("NOPE") shows
    // none.
    for (const Case& c : {Case{L"DOOR", true}, Case{L"", true}, Case{L"NOPE", false}}) {
        DropOutline outline(drawing.wstring(), c.block, 2.0, 0.0);
        // At each pixel, the view holds exactly one transient block reference. It is placed at the
        // world point under that pixel and carries the scale of 2.0 passed to the outline.
        for (const CPoint pixel : {CPoint{40, 30}, CPoint{90, 70}}) {
            outline.follow(&pixel);
            EXPECT_EQ(outline.shown(), c.shown) << c.block;
            // When nothing is shown, the placement checks are skipped for that pixel.
            if (!c.shown) continue;
            ASSERT_EQ(view->transients().size(), 1u);
            const auto* reference = AcDbBlockReference::cast(view->transients()[0]);
            ASSERT_NE(reference, nullptr);
            AcGePoint3d under;
            ASSERT_TRUE(acedCoordFromPixelToWorld(pixel, under));
            EXPECT_TRUE(reference->position().isEqualTo(under)) << c.block << " at " << pixel.x;
            EXPECT_NEAR(reference->scaleFactors().x, 2.0, 1e-12);
        }
        // A null pixel means the pointer has left the view.
        outline.follow(nullptr);
        EXPECT_TRUE(view->transients().empty()) << "the outline goes when the drag leaves the view";
    }
}

// A cache entry is current only when its stored time equals the drawing's modified time; newer is
// not enough. A current entry is listed without reading the file. Any other time, even an earlier
// one, makes the page read the drawing again and store the new time.
TEST_F(BlockManager, ACurrentCacheEntryIsShownWithoutReadingTheDrawing) {
    const fs::path drawing = library("valves.dwg", {L"VALVE", L"GATE"});
    setModifiedTime(drawing, 1700000000);
    addToHistory(drawing);
    EXPECT_NE(transcript().find(L"\nDone Caching " + drawing.wstring()), std::wstring::npos);
    // Blocks come out sorted by name, not in the order the library was written.
    EXPECT_EQ(rows(res::IDC_BM_BLOCKS), (std::vector<std::wstring>{L"GATE", L"VALVE"}));

    // Other bytes under the same time: the cache is trusted and the old blocks show.
    library("valves.dwg", {L"PUMP"});
    // Rewriting the library changes the file's time, so it is set back to the cached value to keep
    // the entry current.
    setModifiedTime(drawing, 1700000000);
    // The transcript is cleared so the next check sees only this add's output, with no "Done
    // Caching".
    hosted::CommandLine::instance().clear();
    addToHistory(drawing);
    EXPECT_EQ(transcript().find(L"Done Caching"), std::wstring::npos);
    EXPECT_EQ(rows(res::IDC_BM_BLOCKS), (std::vector<std::wstring>{L"GATE", L"VALVE"}));

    // Only the time changes, even backwards: stale, read again.
    setModifiedTime(drawing, 1600000000);
    addToHistory(drawing);
    EXPECT_NE(transcript().find(L"\nDone Caching " + drawing.wstring()), std::wstring::npos);
    EXPECT_EQ(rows(res::IDC_BM_BLOCKS), std::vector<std::wstring>{L"PUMP"});
    EXPECT_EQ(SQliteUtils::getIconCacheDateRecord(drawing.wstring()), 1600000000);
}

TEST_F(BlockManager, ClearItemAsksThenClearsTheRightClickedEntry) {
    const fs::path a = library("a.dwg", {L"A1"});
    const fs::path b = library("b.dwg", {L"B1"});
    // b is added last, so it sits at row 0 and a sits at row 1.
    addToHistory(a);
    addToHistory(b);
    ASSERT_EQ(rows(res::IDC_BM_HISTORY), (std::vector<std::wstring>{b.wstring(), a.wstring()}));
    {
        // Declining the box leaves every row. Only the prompt was shown.
        AnsweringDriver no(IDNO);
        no.menuChoice = L"Clear Item";
        clickRow(res::IDC_BM_HISTORY, 1, Qt::RightButton);
        ASSERT_EQ(no.boxes.size(), 1u);
        EXPECT_EQ(no.boxes[0], L"[Cache] This will clear the Icon cache for this drawing\n\t do you wish Continue?");
        EXPECT_EQ(rows(res::IDC_BM_HISTORY).size(), 2u);
    }
    AnsweringDriver yes(IDYES);
    yes.menuChoice = L"Clear Item";
    hosted::CommandLine::instance().clear();
    clickRow(res::IDC_BM_HISTORY, 1, Qt::RightButton);
    // The entry under the pointer was selected first: its cache and its row are gone.
    EXPECT_EQ(rows(res::IDC_BM_HISTORY), std::vector<std::wstring>{b.wstring()});
    std::vector<BlockInfo> records;
    // Clearing row 1 removes a's icon cache records and a's stored history entry. b's entries
    // stay.
    EXPECT_FALSE(SQliteUtils::getIconCacheRecords(records, a.wstring()));
    EXPECT_TRUE(SQliteUtils::getIconCacheRecords(records, b.wstring()));
    EXPECT_EQ(SQliteUtils::getHistory(), std::vector<std::wstring>{b.wstring()});
    EXPECT_NE(transcript().find(L"\nDone deleting Cache "), std::wstring::npos);

    yes.menuChoice = L"Clear All Items";
    // "Clear All Items" uses its own prompt. It empties the whole history and every cache entry,
    // whichever row was clicked.
    clickRow(res::IDC_BM_HISTORY, 0, Qt::RightButton);
    EXPECT_EQ(yes.boxes.back(), L"[Cache] This will clear the Icon cache, do you wish Continue?");
    EXPECT_TRUE(rows(res::IDC_BM_HISTORY).empty());
    EXPECT_TRUE(SQliteUtils::getHistory().empty());
    EXPECT_FALSE(SQliteUtils::getIconCacheRecords(records, b.wstring()));
}

// From the cache, the rows go in sorted before the icons are made (on two threads):
// each row must still show its own block's icon, among more icons than one hand-over.
TEST_F(BlockManager, CachedRowsShowTheirOwnIcons) {
    // The icon is a 2088-byte DIB: a 40-byte header, 256 four-byte palette entries (1024 bytes),
    // then 32×32 one-byte pixels. Every pixel uses palette entry 1, whose red byte is set, so any
    // pixel decodes to qRgb(red, 0, 0).
    const auto iconOf = [](std::uint8_t red) {
        std::vector<Adesk::UInt8> icon(2088, 0);
        icon[0] = 40;
        icon[4] = icon[8] = 32;
        icon[12] = 1;
        icon[14] = 8;
        icon[40 + 4 + 2] = red;  // colour 1
        std::fill(icon.begin() + 40 + 1024, icon.end(), 1);
        return icon;
    };
    LibraryBuilder builder;
    constexpr int kBlocks = 90;
    const auto nameOf = [](int i) { return L"B" + std::to_wstring(900 + kBlocks - 1 - i); };  // B989 first, B900 last
    // Every tenth block (i % 10 == 9) gets no icon, so its row must show the blank image. The red
    // values run from 100 to 189, which fits in a byte.
    for (int i = 0; i < kBlocks; ++i)
        builder.addBlock(nameOf(i).c_str(), 0, AcDb::kUnitsUndefined,
                         i % 10 == 9 ? std::vector<Adesk::UInt8>{} : iconOf(static_cast<std::uint8_t>(100 + i)));
    const fs::path path = folder.path() / "icons.dwg";
    builder.save(path.wstring());
    addToHistory(path);
    // The first add fills the cache. The transcript is cleared so the check below proves the
    // second add read from the cache.
    hosted::CommandLine::instance().clear();
    addToHistory(path);  // again: from the cache
    ASSERT_EQ(transcript().find(L"Done Caching"), std::wstring::npos);
    hostui::ListViewWidget& l = list(res::IDC_BM_BLOCKS);
    ASSERT_EQ(l.model().items.size(), static_cast<std::size_t>(kBlocks));
    ASSERT_TRUE(l.model().images);
    const std::vector<std::wstring> shown = rows(res::IDC_BM_BLOCKS);
    for (int row = 0; row < kBlocks; ++row) {
        // Rows are sorted by name, so row r holds block i = 89 − r. For example, row 0 is B900 (i
        // = 89), one of the blocks without an icon.
        const int i = kBlocks - 1 - row;  // listed in the order of their names
        SCOPED_TRACE(row);
        ASSERT_EQ(shown[static_cast<std::size_t>(row)], nameOf(i));
        const QImage& image = l.model().images->image(l.imageOf(row));
        if (i % 10 == 9) EXPECT_TRUE(l.model().images->isBlank(l.imageOf(row)));
        else EXPECT_EQ(image.pixel(5, 5), qRgb(100 + i, 0, 0));
    }
}

TEST_F(BlockManager, UndecodableIconsShowBlankAndLaterBlocksTheirOwn) {
    std::vector<Adesk::UInt8> good(2088, 0);
    good[0] = 40;
    good[4] = good[8] = 32;
    good[12] = 1;
    good[14] = 8;
    good[40 + 4 * 1 + 2] = 200;  // colour 1 is red
    std::fill(good.begin() + 40 + 1024, good.end(), 1);
    // The first 1000 bytes stop inside the palette, so this icon cannot be decoded.
    std::vector<Adesk::UInt8> cut(good.begin(), good.begin() + 1000);
    BlockInfoArray records;
    for (const auto& [name, icon] : {std::pair{L"A", std::vector<Adesk::UInt8>{}}, {L"B", cut}, {L"C", good}}) {
        BlockInfo info;
        info.name = name;
        for (Adesk::UInt8 byte : icon) info.previewIcon.append(byte);
        records.append(info);
    }
    // The records go straight into the list, with no drawing or cache involved. Rows A and B fail
    // to give an icon, and C must still show its own red.
    page().fillBlockList(records);
    const hostui::ListModel& model = list(res::IDC_BM_BLOCKS).model();
    ASSERT_EQ(model.items.size(), 3u);
    ASSERT_TRUE(model.images);
    EXPECT_TRUE(model.images->isBlank(model.items[0].image));
    EXPECT_TRUE(model.images->isBlank(model.items[1].image));
    EXPECT_EQ(model.images->image(model.items[2].image).pixel(5, 5), qRgb(200, 0, 0));
}

}  // namespace
