// The autosave folder shared by the hosts of one user: who owns which autosave, what a
// record keeps, and that nothing is left behind by removing, adopting or discarding.

#include "ap/autosavestore.h"
#include "ap/docmanager.h"
#include "db/curves.h"
#include "dxf/dxfwriter.h"
#include "testdrawing.h"
#include "../module/tempfolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

class AutosaveFolder : public testing::Test {
protected:
    // A modified document of a drawing with one line.
    std::unique_ptr<AcApDocument> document(const std::wstring& path) {
        auto db = std::make_unique<AcDbDatabase>();
        appendToModel(*db, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(7, 7, 0)));
        return std::make_unique<AcApDocument>(std::move(db), path);
    }

    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // The store makes its folder itself, as the host's own under XDG_STATE_HOME.
    FreshFolder m_fresh;
    const fs::path& m_root = m_fresh.path();
    fs::path m_folder = m_root / "autosave";
};

// Each store stands for one host: the lock of a host that lives keeps its autosaves
// from every other, and once it has gone (its lock let go of) they are anyone's.
TEST_F(AutosaveFolder, ALivingHostsAutosavesAreNeverOffered) {
    auto first = std::make_unique<hostap::AutosaveStore>(m_folder);
    const auto doc = document(L"/plans/floor1.dwg");
    ASSERT_TRUE(first->start(*doc, L"floor1.dwg"));
    EXPECT_TRUE(first->finish().empty());
    hostap::AutosaveStore second(m_folder);
    EXPECT_TRUE(second.unowned().empty());
    // Gone without closing its documents, as a host ended by a signal goes.
    first.reset();
    const auto found = second.unowned();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].drawingPath, L"/plans/floor1.dwg");
    AcDbDatabase back(false, true);
    EXPECT_EQ(back.readDwgFile(found[0].drawing.wstring().c_str(), _SH_DENYNO), Acad::eOk);
    EXPECT_EQ(hostdxf::writeDrawing(back, hostdxf::Preview::kept).find("LINE") != std::string::npos, true);
}

// Paths may hold anything a file name may: the record gives back what it was given.
TEST_F(AutosaveFolder, TheRecordKeepsPathAndNameAsGiven) {
    const std::vector<std::pair<std::wstring, std::wstring>> cases = {
        {L"/plans/floor 1.dwg", L"floor 1.dwg"},
        {L"/plans/b\\ack\nslash=.dwg", L"b\\ack\nslash=.dwg"},
        {L"/pläne/Grundriß 平面.dwg", L"Grundriß 平面.dwg"},
        {L"", L"Drawing3"},
    };
    std::vector<std::unique_ptr<AcApDocument>> docs;
    {
        hostap::AutosaveStore host(m_folder);
        for (const auto& [path, name] : cases) {
            docs.push_back(document(path));
            ASSERT_TRUE(host.start(*docs.back(), name));
        }
        EXPECT_TRUE(host.finish().empty());
    }
    hostap::AutosaveStore next(m_folder);
    const auto found = next.unowned();
    ASSERT_EQ(found.size(), cases.size());
    for (const auto& [path, name] : cases) {
        const bool listed = std::any_of(found.begin(), found.end(), [&](const hostap::FoundAutosave& f) {
            return f.drawingPath == path && f.documentName == name;
        });
        EXPECT_TRUE(listed) << "not found back: " << name.size();
    }
}

TEST_F(AutosaveFolder, NewestFirst) {
    std::vector<std::unique_ptr<AcApDocument>> docs;
    {
        hostap::AutosaveStore host(m_folder);
        for (const wchar_t* path : {L"/a.dwg", L"/b.dwg"}) {
            docs.push_back(document(path));
            ASSERT_TRUE(host.start(*docs.back(), L""));
            host.finish();
        }
    }
    // Records written a second apart at least, "b" the newer: set the times outright.
    hostap::AutosaveStore next(m_folder);
    auto found = next.unowned();
    ASSERT_EQ(found.size(), 2u);
    for (const auto& f : found) {
        const bool newer = f.drawingPath == L"/b.dwg";
        std::ofstream(f.record) << "path=" << (newer ? "/b.dwg" : "/a.dwg") << "\nname=\ntime="
                                << (newer ? 2000000000 : 1000000000) << "\n";
    }
    found = next.unowned();
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].drawingPath, L"/b.dwg");
    EXPECT_EQ(found[1].drawingPath, L"/a.dwg");
}

// Saving or closing removes the autosave; an adopted one becomes the adopter's, to be
// removed by it in turn; a discarded one goes. Nothing is left, not even the lock file
// of the host that had gone.
TEST_F(AutosaveFolder, RemovedAdoptedAndDiscardedAutosavesLeaveNothing) {
    const auto kept = document(L"/kept.dwg"), dropped = document(L"/dropped.dwg"), saved = document(L"/saved.dwg");
    {
        hostap::AutosaveStore dead(m_folder);
        for (AcApDocument* doc : {kept.get(), dropped.get(), saved.get()}) ASSERT_TRUE(dead.start(*doc, L""));
        dead.finish();
        dead.remove(*saved);
        EXPECT_FALSE(dead.has(*saved));
    }
    hostap::AutosaveStore host(m_folder);
    const auto found = host.unowned();
    ASSERT_EQ(found.size(), 2u);
    const auto reopened = document(L"/kept.dwg");
    for (const auto& f : found) {
        if (f.drawingPath == L"/kept.dwg") EXPECT_TRUE(host.adopt(f, *reopened));
        else host.discard(f);
    }
    EXPECT_EQ(files(), (std::vector<std::string>{host.id() + ".1.autosave", host.id() + ".1.dwg", host.id() + ".lock"}));
    // A second adopter comes too late.
    EXPECT_FALSE(host.adopt(found[0], *document(L"/other.dwg")));
    EXPECT_TRUE(host.has(*reopened));
    host.remove(*reopened);
    EXPECT_EQ(files(), std::vector<std::string>{host.id() + ".lock"});
}

// An autosave started just before the document is saved must not come back after it.
TEST_F(AutosaveFolder, RemovingWaitsForTheWriteUnderWay) {
    hostap::AutosaveStore host(m_folder);
    const auto doc = document(L"/busy.dwg");
    for (int i = 0; i < 20; ++i) appendToModel(*doc->database(), new AcDbLine(AcGePoint3d(i, 0, 0), AcGePoint3d(i, 1, 0)));
    ASSERT_TRUE(host.start(*doc, L""));
    host.remove(*doc);
    host.finish();
    EXPECT_EQ(files(), std::vector<std::string>{host.id() + ".lock"});
}

TEST_F(AutosaveFolder, AFolderThatCannotBeMadeTurnsAutosaveOff) {
    std::ofstream(m_root / "file") << "x";
    hostap::AutosaveStore host(m_root / "file" / "autosave");
    EXPECT_FALSE(host.start(*document(L"/a.dwg"), L""));
    EXPECT_TRUE(host.unowned().empty());
}

// A script that never autosaves leaves not even the folder behind.
TEST_F(AutosaveFolder, AHostThatNeverAutosavesLeavesNoTrace) {
    {
        hostap::AutosaveStore host(m_folder);
        EXPECT_TRUE(host.unowned().empty());
    }
    EXPECT_FALSE(fs::exists(m_folder));
}

TEST(AutosaveFolderPlace, FollowsXdgStateHome) {
    const char* old = std::getenv("XDG_STATE_HOME");
    const std::string saved = old ? old : "";
    ::setenv("XDG_STATE_HOME", "/somewhere/state", 1);
    EXPECT_EQ(hostap::autosaveFolder(), fs::path("/somewhere/state/marvolt/autosave"));
    ::setenv("XDG_STATE_HOME", "", 1);
    const char* home = std::getenv("HOME");
    EXPECT_EQ(hostap::autosaveFolder(), fs::path(home ? home : "/") / ".local/state/marvolt/autosave");
    if (old) ::setenv("XDG_STATE_HOME", saved.c_str(), 1);
    else ::unsetenv("XDG_STATE_HOME");
}

}  // namespace
