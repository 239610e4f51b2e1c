/*
 * Exercises the drawing database's object and file behaviour: the open protocol and its statuses,
 * locked layers, block preview icons, fields fed by custom properties, summary info, copying a
 * block between databases, block reference geometry, and reading and saving drawing files. Objects
 * are reached through acdbOpenObject and released with close, so each test balances an open with a
 * close before the next open of that object asks for another mode. The file tests swap the
 * process-wide drawing filer through hostdb::setDrawingFiler, and FilerSwap puts the filer from
 * hostdxf::dxfFiler back when the test ends. Tests that touch the disk use names under the
 * temporary folder that carry the process id, and remove what they made.
 */
#include "db/blockreference.h"
#include "db/blocktable.h"
#include "db/curves.h"
#include "db/database.h"
#include "db/dictionary.h"
#include "db/field.h"
#include "db/group.h"
#include "db/layertable.h"
#include "db/mtext.h"
#include "db/summaryinfo.h"
#include "dxf/dxffiler.h"
#include "testdrawing.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// A new block holding one line from (0,0,0) to (1,0,0), on the given layer when not null.
AcDbObjectId addBlockWithLine(AcDbDatabase& db, const ACHAR* name, AcDbObjectId layer = AcDbObjectId()) {
    const AcDbObjectId blockId = addBlock(db, name);
    auto* line = new AcDbLine({0, 0, 0}, {1, 0, 0});
    // A null id leaves the line's layer as it was constructed, so callers without a layer pass
    // nothing.
    if (!layer.isNull()) line->setLayer(layer);
    appendTo(blockId, line);
    return blockId;
}

// Walks one line through the statuses of the open modes: write over write is granted, read over
// write and write over read are refused, upgradeOpen lifts a read open to write, and erased or
// null ids are refused on open.
TEST(Database, OpenProtocolStatuses) {
    AcDbDatabase db;
    const AcDbObjectId id = appendToModel(db, new AcDbLine({0, 0, 0}, {1, 0, 0}));
    AcDbEntity* a = nullptr;
    AcDbEntity* b = nullptr;
    ASSERT_EQ(acdbOpenObject(a, id, AcDb::kForWrite), Acad::eOk);
    // A second write open is granted: nested steps reopen what their caller holds.
    EXPECT_EQ(acdbOpenObject(b, id, AcDb::kForWrite), Acad::eOk);
    // While the write opens are held, a read open answers eWasOpenForWrite instead of handing out
    // a pointer.
    EXPECT_EQ(acdbOpenObject(b, id, AcDb::kForRead), Acad::eWasOpenForWrite);
    a->close();
    // Two closes match the two granted write opens; after both, the read open below succeeds.
    a->close();
    ASSERT_EQ(acdbOpenObject(a, id, AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(acdbOpenObject(b, id, AcDb::kForWrite), Acad::eWasOpenForRead);
    // With no other open outstanding, the read open is lifted to write in place, which erase
    // needs.
    EXPECT_EQ(a->upgradeOpen(), Acad::eOk);
    EXPECT_EQ(a->erase(), Acad::eOk);
    a->close();
    // The id outlives the erase, so a later open reports eWasErased rather than a null or unknown
    // id.
    EXPECT_EQ(acdbOpenObject(a, id, AcDb::kForRead), Acad::eWasErased);
    EXPECT_EQ(acdbOpenObject(a, AcDbObjectId(), AcDb::kForRead), Acad::eNullObjectId);
    EXPECT_STREQ(acadErrorStatusText(Acad::eKeyNotFound), L"eKeyNotFound");
    // Pins the numeric value as well as the name, so statuses compared or stored as integers keep
    // their meaning.
    EXPECT_EQ(static_cast<int>(Acad::eKeyNotFound), 22);
}

TEST(Database, EntityOnLockedLayerCannotBeOpenedForWrite) {
    AcDbDatabase db;
    const AcDbObjectId id = appendToModel(db, new AcDbLine({0, 0, 0}, {1, 0, 0}));
    AcDbLayerTableRecord* layer = nullptr;
    // The new line was appended without a layer and sits on the current layer, so locking
    // db.clayer() locks the line's layer.
    ASSERT_EQ(acdbOpenObject(layer, db.clayer(), AcDb::kForWrite), Acad::eOk);
    layer->setIsLocked(true);
    layer->close();
    AcDbEntity* ent = nullptr;
    // The lock refuses only write opens; the same entity can still be read.
    EXPECT_EQ(acdbOpenObject(ent, id, AcDb::kForWrite), Acad::eOnLockedLayer);
    EXPECT_EQ(acdbOpenObject(ent, id, AcDb::kForRead), Acad::eOk);
    ent->close();
}

// Taking the icon empties the record: a write open is what allows that, and what is
// taken replaces the caller's bytes rather than adding to them.
TEST(Database, TakingABlockIconMovesItOutOfTheRecord) {
    AcDbDatabase db;
    const AcDbObjectId id = addBlock(db, L"VALVE");
    const AcArray<Adesk::UInt8> icon{40, 0, 0, 0, 7, 9};
    AcDbBlockTableRecord* rec = nullptr;
    ASSERT_EQ(acdbOpenObject(rec, id, AcDb::kForWrite), Acad::eOk);
    ASSERT_EQ(rec->setPreviewIcon(icon), Acad::eOk);
    rec->close();

    AcArray<Adesk::UInt8> taken{1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_EQ(acdbOpenObject(rec, id, AcDb::kForRead), Acad::eOk);
    // A read open can look but not take: the call answers eNotOpenForWrite and neither the
    // record's icon nor the caller's array changes.
    EXPECT_EQ(rec->takePreviewIcon(taken), Acad::eNotOpenForWrite);
    EXPECT_EQ(taken.length(), 8) << "a refused take leaves the caller's bytes";
    EXPECT_TRUE(rec->hasPreviewIcon());
    ASSERT_EQ(rec->upgradeOpen(), Acad::eOk);
    ASSERT_EQ(rec->takePreviewIcon(taken), Acad::eOk);
    EXPECT_EQ(taken, icon);
    EXPECT_FALSE(rec->hasPreviewIcon());
    // copied starts with one byte to show that getPreviewIcon clears the array when the record has
    // no icon rather than leaving or appending.
    AcArray<Adesk::UInt8> copied{1};
    EXPECT_EQ(rec->getPreviewIcon(copied), Acad::eOk);
    EXPECT_TRUE(copied.isEmpty());
    EXPECT_EQ(rec->takePreviewIcon(taken), Acad::eOk);
    EXPECT_TRUE(taken.isEmpty()) << "a record without an icon hands over none";
    rec->close();
}

TEST(Database, FieldShowsCustomPropertyInMText) {
    AcDbDatabase db;
    // The field code below names the custom property Title, so this value is what the text must
    // display.
    db.setCustomProperties({{L"Title", L"Bridge"}});
    auto* text = new AcDbMText();
    const AcDbObjectId id = appendToModel(db, text);
    AcDbMText* open = nullptr;
    ASSERT_EQ(acdbOpenObject(open, id, AcDb::kForWrite), Acad::eOk);
    auto* field = new AcDbField(L"%<\\AcVar CustomDP.Title>%");
    AcDbObjectId fieldId;
    ASSERT_EQ(open->setField(L"TEXT", field, fieldId), Acad::eOk);
    AcDbField* f = nullptr;
    // setField gives back the field's id; the field is opened on its own to evaluate it against
    // db, where the custom properties live.
    ASSERT_EQ(acdbOpenObject(f, fieldId, AcDb::kForWrite), Acad::eOk);
    EXPECT_EQ(f->evaluate(0, &db), Acad::eOk);
    // With kAddMarkers the code comes back wrapped in its %< >% markers, exactly as it was passed
    // in.
    EXPECT_EQ(f->getFieldCode(AcFd::kAddMarkers), L"%<\\AcVar CustomDP.Title>%");
    f->close();
    EXPECT_TRUE(open->hasFields());
    // After evaluation the text displays the property's value, not the field code.
    EXPECT_EQ(open->displayText(), L"Bridge");
    open->close();
}

TEST(Database, SummaryInfoCustomProperties) {
    AcDbDatabase db;
    AcDbDatabaseSummaryInfo* info = nullptr;
    ASSERT_EQ(acdbGetSummaryInfo(&db, info), Acad::eOk);
    // The summary object is handed to the caller, so the test holds it in a unique_ptr to delete
    // it.
    std::unique_ptr<AcDbDatabaseSummaryInfo> owned(info);
    EXPECT_EQ(info->addCustomSummaryInfo(L"A", L"1"), Acad::eOk);
    EXPECT_EQ(info->addCustomSummaryInfo(L"B", L"2"), Acad::eOk);
    ACHAR* value = nullptr;
    // A key never added answers eKeyNotFound; value is not read afterwards.
    EXPECT_EQ(info->getCustomSummaryInfo(L"C", value), Acad::eKeyNotFound);
    EXPECT_EQ(info->setCustomSummaryInfo(L"A", L"one"), Acad::eOk);
    // Deletion is by index: after adding A then B, index 1 is B, so only A, now holding one,
    // remains.
    EXPECT_EQ(info->deleteCustomSummaryInfo(1), Acad::eOk);
    // The changes stay in the summary object until acdbPutSummaryInfo writes them into db's custom
    // properties.
    EXPECT_EQ(acdbPutSummaryInfo(info, &db), Acad::eOk);
    ASSERT_EQ(db.customProperties().size(), 1u);
    EXPECT_EQ(db.customProperties()[0].second, L"one");
}

TEST(Database, WblockAndInsertCopyABlockWithItsLayer) {
    AcDbDatabase library;
    AcDbLayerTable* layers = nullptr;
    ASSERT_EQ(acdbOpenObject(layers, library.layerTableId(), AcDb::kForWrite), Acad::eOk);
    auto* walls = new AcDbLayerTableRecord();
    walls->setName(L"Walls");
    AcDbObjectId wallsId;
    ASSERT_EQ(layers->add(wallsId, walls), Acad::eOk);
    walls->close();
    layers->close();
    // The block's one line is on Walls, so the copy has to carry that layer along into each new
    // database.
    const AcDbObjectId blockId = addBlockWithLine(library, L"DOOR", wallsId);

    AcDbDatabase* out = nullptr;
    // wblock creates a new database holding the block; the test takes ownership of it.
    ASSERT_EQ(library.wblock(out, blockId), Acad::eOk);
    std::unique_ptr<AcDbDatabase> written(out);
    AcDbDatabase target;
    AcDbObjectId newBlock;
    ASSERT_EQ(target.insert(newBlock, L"DOOR", written.get(), false), Acad::eOk);
    // The record is read straight from the id's slot, without an open, to inspect what insert
    // built.
    const auto* rec = AcDbBlockTableRecord::cast(newBlock.slot()->object);
    ASSERT_EQ(rec->entityIds().size(), 1u);
    const auto* copy = AcDbEntity::cast(rec->entityIds()[0].slot()->object);
    EXPECT_EQ(copy->layerName(), L"Walls");
    // The copied entity's layer id must belong to target, not to the library or the written
    // database.
    EXPECT_EQ(copy->layerId().database(), &target);
    AcDbObjectId again;
    // A second insert under a name already present is refused rather than merged.
    EXPECT_EQ(target.insert(again, L"DOOR", written.get(), false), Acad::eDuplicateRecordName);
}

TEST(Database, ExplodeAndExtentsOfAScaledReference) {
    AcDbDatabase db;
    const AcDbObjectId blockId = addBlockWithLine(db, L"B");
    auto* ref = new AcDbBlockReference({10, 0, 0}, blockId);
    // The block's line runs from x 0 to 1; placed at x 10 with scale 2 its end lands at 10 + 2 * 1
    // = 12, both in the extents and in the exploded part.
    ref->setScaleFactors({2, 2, 2});
    const AcDbObjectId refId = appendToModel(db, ref);
    AcDbBlockReference* open = nullptr;
    ASSERT_EQ(acdbOpenObject(open, refId, AcDb::kForRead), Acad::eOk);
    AcDbExtents ext;
    ASSERT_EQ(open->getGeomExtents(ext), Acad::eOk);
    EXPECT_DOUBLE_EQ(ext.maxPoint().x, 12.0);
    AcDbVoidPtrArray parts;
    ASSERT_EQ(open->explode(parts), Acad::eOk);
    ASSERT_EQ(parts.length(), 1);
    // explode hands back new entities as void pointers; the single part is cast back to a line and
    // owned here.
    std::unique_ptr<AcDbLine> part(static_cast<AcDbLine*>(parts[0]));
    EXPECT_DOUBLE_EQ(part->endPoint().x, 12.0);
    open->close();
}

// A filer that records what the database asks of it.
class RecordingFiler : public hostdb::DrawingFiler {
public:
    Acad::ErrorStatus read(AcDbDatabase&, const std::wstring& path) override {
        calls.push_back(L"read " + path);
        return Acad::eOk;
    }
    Acad::ErrorStatus write(const AcDbDatabase&, const std::wstring& path, hostdb::WriteKind) override {
        calls.push_back(L"write " + path);
        return Acad::eOk;
    }
    // One entry per call, in call order: the operation followed by the path it was given.
    std::vector<std::wstring> calls;
};

// Gives the database another filer for one test and the host's own back after it.
class FilerSwap {
public:
    explicit FilerSwap(hostdb::DrawingFiler* filer) { hostdb::setDrawingFiler(filer); }
    // Restores the filer hostdxf::dxfFiler returns, not whatever was set before, so every test
    // leaves the same filer behind.
    ~FilerSwap() { hostdb::setDrawingFiler(&hostdxf::dxfFiler()); }
    FilerSwap(const FilerSwap&) = delete;
    FilerSwap& operator=(const FilerSwap&) = delete;
};

TEST(DrawingFiles, TheDatabaseReadsAndSavesThroughTheFilerItIsGiven) {
    RecordingFiler filer;
    const FilerSwap swap(&filer);
    AcDbDatabase db(false, true);
    // The path does not exist, yet the read succeeds because the recording filer never touches the
    // disk.
    EXPECT_EQ(db.readDwgFile(L"/no/such/a.dwg", _SH_DENYNO), Acad::eOk);
    EXPECT_EQ(db.saveAs(L"/no/such/b.dwg"), Acad::eOk);
    // The database hands each path to the filer unchanged, once per call.
    EXPECT_EQ(filer.calls, (std::vector<std::wstring>{L"read /no/such/a.dwg", L"write /no/such/b.dwg"}));
}

// A program that gave no filer gets a status, not a crash, and the file stays free.
TEST(DrawingFiles, WithoutAFilerReadingAndSavingAnswerAStatus) {
    // A null filer leaves the database with nothing to read or write through for this test.
    const FilerSwap swap(nullptr);
    AcDbDatabase db(false, true);
    EXPECT_EQ(db.readDwgFile(L"/tmp/a.dwg", _SH_DENYRW), Acad::eNotImplementedYet);
    EXPECT_FALSE(db.readReport().message.empty());
    EXPECT_EQ(db.saveAs(L"/tmp/a.dwg"), Acad::eNotImplementedYet);
    // A second database asking for the same path with _SH_DENYRW gets the same status, not a
    // sharing violation, so the failed read took no hold on the file.
    AcDbDatabase other(false, true);
    EXPECT_EQ(other.readDwgFile(L"/tmp/a.dwg", _SH_DENYRW), Acad::eNotImplementedYet) << "not locked by the first";
}

// Bad files are refused with a status and a message, never a crash.
TEST(DrawingFiles, BadInputIsRefused) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("marvolt-bad-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    struct Case {
        const char* name;
        std::string bytes;
        Acad::ErrorStatus expected;
    };
    // Each case names a file, its bytes and the status expected: an empty file, a binary file, a
    // header cut off mid-section, a group code line that is not a number, and a coordinate that is
    // not a number.
    const Case cases[] = {
        {"empty.dxf", "", Acad::eDwgCorrupt},
        {"binary.dwg", std::string("AC1032\0\0\0\x01\x02", 11), Acad::eNotADrawingFile},
        {"truncated.dxf", "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1032\n", Acad::eDwgCorrupt},
        {"badcode.dxf", "  0\nSECTION\n  2\nENTITIES\nxx\nLINE\n", Acad::eDwgCorrupt},
        {"badnumber.dxf", "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n 10\nabc\n  0\nENDSEC\n  0\nEOF\n",
         Acad::eDwgCorrupt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path p = dir / c.name;
        // The stream is a temporary, so the bytes are flushed and the file closed before the read
        // below.
        std::ofstream(p, std::ios::binary) << c.bytes;
        AcDbDatabase db(false, true);
        EXPECT_EQ(db.readDwgFile(p.wstring().c_str(), _SH_DENYNO), c.expected);
        // Every refusal also leaves a message in the read report.
        EXPECT_FALSE(db.readReport().message.empty());
    }
    AcDbDatabase missing(false, true);
    // A path that does not exist answers eFileNotFound, told apart from a directory below.
    EXPECT_EQ(missing.readDwgFile((dir / "none.dxf").wstring().c_str()), Acad::eFileNotFound);
    AcDbDatabase folder(false, true);
    EXPECT_EQ(folder.readDwgFile(dir.wstring().c_str()), Acad::eIsAFolder);
    // A pipe (also behind a link) and a device are refused without a read, which would
    // wait for a writer for ever or never end.
    ASSERT_EQ(::mkfifo((dir / "pipe.dwg").c_str(), 0600), 0);
    // The link points at the pipe, so the kind of file is judged on the link's target, not on the
    // link itself.
    fs::create_symlink(dir / "pipe.dwg", dir / "link.dwg");
    for (const fs::path& p : {dir / "pipe.dwg", dir / "link.dwg", fs::path("/dev/zero")}) {
        SCOPED_TRACE(p.string());
        AcDbDatabase db(false, true);
        EXPECT_EQ(db.readDwgFile(p.wstring().c_str()), Acad::eNotAFile);
        // The message quotes the path as it was given, so for the link it names the link.
        EXPECT_EQ(db.readReport().message, L"The path " + p.wstring() + L" is not a file.");
    }
    fs::remove_all(dir);
}

TEST(DrawingFiles, SavedDrawingReadsBack) {
    namespace fs = std::filesystem;
    const fs::path p = fs::temp_directory_path() / ("marvolt-rt-" + std::to_string(::getpid()) + ".dwg");
    {
        AcDbDatabase db;
        // Non-ASCII text in both name and value checks that custom properties survive the save and
        // the read unchanged.
        db.setCustomProperties({{L"Größe", L"中"}});
        appendToModel(db, new AcDbCircle({1, 2, 0}, AcGeVector3d::kZAxis, 3));
        ASSERT_EQ(db.saveAs(p.wstring().c_str()), Acad::eOk);
    }
    AcDbDatabase back(false, true);
    ASSERT_EQ(back.readDwgFile(p.wstring().c_str(), _SH_DENYNO), Acad::eOk);
    ASSERT_EQ(back.customProperties().size(), 1u);
    EXPECT_EQ(back.customProperties()[0].second, L"中");
    const auto* model = AcDbBlockTableRecord::cast(back.modelSpaceId().slot()->object);
    ASSERT_EQ(model->entityIds().size(), 1u);
    const auto* circle = AcDbCircle::cast(model->entityIds()[0].slot()->object);
    ASSERT_NE(circle, nullptr);
    EXPECT_DOUBLE_EQ(circle->radius(), 3.0);
    // A second reader that wants the file to itself is refused while this one holds it.
    AcDbDatabase other(false, true);
    // back keeps its hold on the file after reading, so the exclusive request fails until
    // closeInput releases it.
    EXPECT_EQ(other.readDwgFile(p.wstring().c_str(), _SH_DENYRW), Acad::eFileSharingViolation);
    back.closeInput();
    fs::remove(p);
}

// A process id that ran and has gone: a child that ended and was reaped.
pid_t endedProcess() {
    const pid_t child = ::fork();
    // The child leaves at once through _exit, which skips the parent's atexit handlers and stream
    // flushes it inherited.
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

// A save killed while writing leaves its temporary file; the next save of that drawing
// takes it away, but never another drawing's, another name's or a running save's.
TEST(DrawingFiles, ASaveRemovesTheTemporaryFilesOfKilledSavesOfTheSameDrawing) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("marvolt-stale-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string ended = std::to_string(endedProcess());
    // The parent of the test process runs for the whole test, so its id stands for a save still in
    // progress.
    const std::string running = std::to_string(::getppid());
    struct Case {
        std::string name;
        bool remains;
    };
    // Only the first name matches a.dwg with the save suffix and a whole id of an ended process;
    // the others differ by a running id, another drawing, a longer name, trailing characters or an
    // empty id, and all of them must stay.
    const Case cases[] = {
        {"a.dwg.marvolt-save-" + ended, false},
        {"a.dwg.marvolt-save-" + running, true},
        {"b.dwg.marvolt-save-" + ended, true},
        {"xa.dwg.marvolt-save-" + ended, true},
        {"a.dwg.marvolt-save-" + ended + "x", true},
        {"a.dwg.marvolt-save-", true},
    };
    for (const auto& c : cases) std::ofstream(dir / c.name) << "partial";
    AcDbDatabase db;
    ASSERT_EQ(db.saveAs((dir / "a.dwg").wstring().c_str()), Acad::eOk);
    for (const auto& c : cases) EXPECT_EQ(fs::exists(dir / c.name), c.remains) << c.name;
    // The save's own temporary file, named with this process id, is gone once the save has
    // finished.
    EXPECT_FALSE(fs::exists(dir / ("a.dwg.marvolt-save-" + std::to_string(::getpid()))));
    EXPECT_TRUE(fs::exists(dir / "a.dwg"));
    fs::remove_all(dir);
}

}  // namespace
