// The copy an autosave writes on its own thread: it must write the file the drawing
// would (the same objects under the same handles), and share nothing with the drawing,
// which goes on changing while the copy is written.

#include "db/curves.h"
#include "db/database.h"
#include "db/layertable.h"
#include "db/undorecord.h"
#include "dxf/dxfwriter.h"
#include "testdrawing.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

std::string written(const AcDbDatabase& db) { return hostdxf::writeDrawing(db, hostdxf::Preview::kept); }

std::unique_ptr<AcDbDatabase> readSample(const char* name) {
    auto db = std::make_unique<AcDbDatabase>(false, true);
    const std::wstring path = std::wstring(MARVOLT_SAMPLES_DIR L"/") + std::wstring(name, name + std::strlen(name));
    EXPECT_EQ(db->readDwgFile(path.c_str(), _SH_DENYNO), Acad::eOk);
    db->closeInput(true);
    return db;
}

void renameLayer(AcDbDatabase& db, const ACHAR* to) {
    AcDbLayerTableRecord* layer = nullptr;
    ASSERT_EQ(acdbOpenObject(layer, db.clayer(), AcDb::kForWrite), Acad::eOk);
    layer->setName(to);
    layer->close();
}

void moveLine(AcDbObjectId id, double x) {
    AcDbLine* line = nullptr;
    ASSERT_EQ(acdbOpenObject(line, id, AcDb::kForWrite), Acad::eOk);
    line->setStartPoint(AcGePoint3d(x, 0, 0));
    line->close();
}

class DatabaseCopy : public testing::TestWithParam<const char*> {};

// The library sample's blocks are read only when asked for: the copy asks for them all.
TEST_P(DatabaseCopy, WritesTheFileTheDrawingWrites) {
    const auto db = readSample(GetParam());
    const auto copy = db->copyForWriting();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(written(*copy), written(*db));
}

INSTANTIATE_TEST_SUITE_P(Samples, DatabaseCopy, testing::Values("annotations.dwg", "library.dwg"));

// What an undo took out of its slot is not in the copy, and the handle seed stays the
// drawing's, so that a later object of the copy's file never takes a used handle.
TEST(DatabaseCopyOfAnEditedDrawing, HoldsTheStepsInEffect) {
    AcDbDatabase db;
    const AcDbObjectId kept = appendToModel(db, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 1, 0)));
    {
        const hostdb::UndoStep step(&db, L"LINE");
        appendToModel(db, new AcDbLine(AcGePoint3d(5, 5, 0), AcGePoint3d(6, 6, 0)));
    }
    {
        const hostdb::UndoStep step(&db, L"MOVE");
        moveLine(kept, 3.0);
    }
    std::wstring name;
    ASSERT_EQ(db.undoRecord().undo(name), Acad::eOk);
    const auto copy = db.copyForWriting();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(written(*copy), written(db));
    EXPECT_EQ(copy->handseed(), db.handseed());
    EXPECT_FALSE(copy->undoRecord().canUndo());
}

// Every reference of the copy leads into the copy: once taken, changing the drawing
// (renaming the current layer, moving and erasing entities) leaves what it writes alone.
TEST(DatabaseCopyOfAnEditedDrawing, IsUntouchedByLaterChanges) {
    AcDbDatabase db;
    const AcDbObjectId line = appendToModel(db, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 1, 0)));
    addFieldText(db, L"%<\\AcVar Filename>%", AcGePoint3d(2, 2, 0));
    const std::string before = written(db);
    const auto copy = db.copyForWriting();
    ASSERT_NE(copy, nullptr);
    renameLayer(db, L"Renamed");
    moveLine(line, 40.0);
    AcDbLine* open = nullptr;
    ASSERT_EQ(acdbOpenObject(open, line, AcDb::kForWrite), Acad::eOk);
    open->erase();
    open->close();
    appendToModel(db, new AcDbLine(AcGePoint3d(9, 9, 0), AcGePoint3d(8, 8, 0)));
    ASSERT_NE(written(db), before);
    EXPECT_EQ(written(*copy), before);
}

// The copy outlives its drawing: the writer's thread may still hold it when the
// document has closed.
TEST(DatabaseCopyOfAnEditedDrawing, OutlivesTheDrawing) {
    auto db = std::make_unique<AcDbDatabase>();
    appendToModel(*db, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 1, 0)));
    const std::string before = written(*db);
    const auto copy = db->copyForWriting();
    db.reset();
    EXPECT_EQ(written(*copy), before);
}

}  // namespace
