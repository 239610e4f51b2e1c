// Saving over a drawing keeps the previous file beside it as NAME.bak; a save that
// fails leaves the drawing and its backup as they were; a copy (an autosave) keeps none.

#include "db/curves.h"
#include "db/database.h"
#include "db/drawingfiler.h"
#include "testdrawing.h"
#include "../module/tempfolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::optional<std::string> bytesOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void put(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

class SaveBackup : public testing::Test {
protected:
    void SetUp() override { appendToModel(m_db, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(3, 4, 0))); }

    Acad::ErrorStatus write(const fs::path& path, hostdb::WriteKind kind = hostdb::WriteKind::save) {
        return hostdb::drawingFiler()->write(m_db, path.wstring(), kind);
    }

    FreshFolder m_fresh;
    const fs::path& m_folder = m_fresh.path();
    AcDbDatabase m_db;
};

TEST_F(SaveBackup, SavingOverADrawingKeepsThePreviousFileAsItsBak) {
    struct Case {
        const char* name;
        const char* drawing;
        const char* backup;
        bool olderBackup;
    };
    const Case cases[] = {
        {"a dwg", "plan.dwg", "plan.bak", false},
        {"an older backup is replaced", "plan.dwg", "plan.bak", true},
        {"a name without extension", "plan", "plan.bak", false},
        {"only the last extension goes", "plan.v2.dxf", "plan.v2.bak", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path drawing = m_folder / c.drawing, backup = m_folder / c.backup;
        put(drawing, "the previous drawing");
        if (c.olderBackup) put(backup, "an older backup");
        ASSERT_EQ(write(drawing), Acad::eOk);
        EXPECT_EQ(bytesOf(backup), "the previous drawing");
        EXPECT_NE(bytesOf(drawing), "the previous drawing");
        fs::remove(drawing);
        fs::remove(backup);
    }
}

TEST_F(SaveBackup, ANewDrawingAndACopyMakeNoBackup) {
    ASSERT_EQ(write(m_folder / "new.dwg"), Acad::eOk);
    EXPECT_FALSE(fs::exists(m_folder / "new.bak"));
    put(m_folder / "autosave.dwg", "an autosave");
    ASSERT_EQ(write(m_folder / "autosave.dwg", hostdb::WriteKind::copy), Acad::eOk);
    EXPECT_FALSE(fs::exists(m_folder / "autosave.bak"));
}

// The second name is a link to the previous drawing's own bytes: it stays whole while
// the new file is renamed over the drawing's name.
TEST_F(SaveBackup, TheBackupIsThePreviousFileItself) {
    const fs::path drawing = m_folder / "plan.dwg";
    put(drawing, "the previous drawing");
    struct stat was {};
    ASSERT_EQ(::stat(drawing.c_str(), &was), 0);
    ASSERT_EQ(write(drawing), Acad::eOk);
    struct stat kept {};
    ASSERT_EQ(::stat((m_folder / "plan.bak").c_str(), &kept), 0);
    EXPECT_EQ(kept.st_ino, was.st_ino);
    EXPECT_EQ(kept.st_nlink, 1u);
}

// The new file cannot be written (its temporary name is taken by a folder): the drawing
// and its backup keep their bytes, and no second name of either is left behind.
TEST_F(SaveBackup, AFailedSaveLeavesDrawingAndBackupAsTheyWere) {
    const fs::path drawing = m_folder / "plan.dwg", backup = m_folder / "plan.bak";
    put(drawing, "the drawing");
    put(backup, "its backup");
    fs::create_directories(m_folder / ("plan.dwg.marvolt-save-" + std::to_string(::getpid())) / "in the way");
    EXPECT_EQ(write(drawing), Acad::eFileAccessErr);
    EXPECT_EQ(bytesOf(drawing), "the drawing");
    EXPECT_EQ(bytesOf(backup), "its backup");
    EXPECT_FALSE(fs::exists(m_folder / ("plan.bak.marvolt-save-" + std::to_string(::getpid()))));
}

}  // namespace
