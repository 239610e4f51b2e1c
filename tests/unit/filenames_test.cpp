// File names are bytes: names in Latin-1, with a line break, or as long as a name may be
// go from bytes to the host's text and back unchanged, show with their foreign bytes as
// \xE9, store as UTF-8 text that reads back to the same bytes, and name real files that
// drawings are saved to, read from and found by a search.

#include "ap/platform.h"
#include "db/blocktable.h"
#include "db/curves.h"
#include "db/database.h"
#include "rx/pathtext.h"
#include "rx/utf8.h"
#include "testdrawing.h"

#include "../module/tempfolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

struct NameCase {
    const char* name;
    std::string bytes;
    std::wstring shown;
};

std::string longLatin1Name() {
    std::string name(251, '\xE9');  // 255 bytes with ".dwg", the most a name may hold
    return name + ".dwg";
}

const NameCase kNames[] = {
    {"Latin1", "caf\xE9.dwg", L"caf\\xE9.dwg"},
    {"Utf8", "caf\xC3\xA9.dwg", L"caf\u00E9.dwg"},
    {"LineBreak", "two\nlines.dwg", L"two\nlines.dwg"},
    {"BackslashBeforeForeignByte", "a\\\xFF" "b.dwg", L"a\\\\xFFb.dwg"},
    {"CutUtf8Sequence", "x\xC3.dwg", L"x\\xC3.dwg"},
    {"Longest", longLatin1Name(), L""},
};

class FileNames : public testing::TestWithParam<NameCase> {};

TEST_P(FileNames, TextAndStoredTextKeepTheBytes) {
    const NameCase& c = GetParam();
    const std::wstring text = hostrx::nameText(c.bytes);
    EXPECT_EQ(hostrx::nameBytes(text), c.bytes);
    EXPECT_EQ(hostrx::widePath(text).native(), c.bytes);
    const std::string stored = hostrx::storedName(text);
    EXPECT_TRUE(hostrx::isValidUtf8(stored)) << stored;
    EXPECT_EQ(hostrx::nameBytes(hostrx::nameFromStored(stored)), c.bytes) << stored;
    if (!c.shown.empty()) {
        EXPECT_EQ(hostrx::shownName(text), c.shown);
    }
}

// A drawing saved under the name, read back from it, and the name found by a search
// of its folder as the same text.
TEST_P(FileNames, NameARealDrawing) {
    const NameCase& c = GetParam();
    FreshFolder folder;
    const std::wstring path = hostrx::pathText(folder.path()) + L"/" + hostrx::nameText(c.bytes);
    {
        AcDbDatabase db;
        appendToModel(db, new AcDbLine({0, 0, 0}, {1, 1, 0}));
        ASSERT_EQ(db.saveAs(path.c_str()), Acad::eOk);
    }
    EXPECT_TRUE(std::filesystem::is_regular_file(folder.path() / c.bytes));
    AcDbDatabase back(false, true);
    EXPECT_EQ(back.readDwgFile(path.c_str()), Acad::eOk) << hostrx::wideToUtf8(back.readReport().message);
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW((hostrx::pathText(folder.path()) + L"/*.dwg").c_str(), &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    EXPECT_EQ(std::wstring(found.cFileName), hostrx::nameText(c.bytes));
    FindClose(search);
}

INSTANTIATE_TEST_SUITE_P(Names, FileNames, testing::ValuesIn(kNames),
                         [](const testing::TestParamInfo<NameCase>& row) { return std::string(row.param.name); });

// What was stored as plain text before names were escaped reads as it stands.
TEST(StoredNames, PlainTextReadsAsItStands) {
    for (const char* stored : {"/home/ann/plan.dwg", "C:\\plans\\a.dwg", "\\x4Fk", "end\\"})
        EXPECT_EQ(hostrx::nameBytes(hostrx::nameFromStored(stored)), stored) << stored;
}

}  // namespace
