/*
 * Gives the benchmark programs their shared machinery: starting helper programs and waiting for
 * them, making the library drawing on first use, reading ezdxf's timing, timing the reader's own
 * read-and-list, building a floor-plan drawing and running the registered benchmarks. libraryPath
 * and ezdxfListBlocks both start their script through runChild and judge it with exitedCleanly.
 * readAndListBlocks times a read followed by listBlocks, which reads each record through its id's
 * slot.
 */
#include "benchsupport.h"

#include "db/blockreference.h"
#include "db/blocktable.h"
#include "db/curves.h"
#include "db/database.h"
#include "db/text.h"
#include "rx/utf8.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <numbers>
#include <random>
#include <spawn.h>
#include <sys/wait.h>

// posix_spawn is handed the environment explicitly, so the child gets the benchmark's own.
extern char** environ;

namespace bench {

namespace fs = std::filesystem;

const char* const kPython = "/usr/bin/python3";  // Debian's, which sees python3-ezdxf

std::optional<ChildResult> runChild(const std::vector<std::string>& args, const char* stdoutPath) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only descriptor 1 is redirected, truncated so an earlier run's output is not left behind;
    // without a path the child writes to the benchmark's own output.
    if (stdoutPath) posix_spawn_file_actions_addopen(&actions, 1, stdoutPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    // posix_spawn does not search PATH, so args[0] must be a full path.
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return std::nullopt;
    ChildResult result;
    // Any return but the child's pid, such as a failed wait, is reported like a failed start.
    if (::wait4(pid, &result.status, 0, &result.usage) != pid) return std::nullopt;
    return result;
}

// A child ended by a signal, or exiting with any non-zero code, counts as failed.
bool exitedCleanly(const ChildResult& r) { return WIFEXITED(r.status) && WEXITSTATUS(r.status) == 0; }

const fs::path& libraryPath() {
    // Computed once per process: an empty path after a failed make is kept, so the make is not
    // tried again in the same run.
    static const fs::path path = [] {
        const fs::path target = MARVOLT_BENCH_LIBRARY;
        if (fs::exists(target)) return target;
        // Made under a ".partial" name and renamed only after the script exits with 0, so an
        // interrupted make never leaves a file the exists check above would take as finished.
        const fs::path partial = target.string() + ".partial";
        const auto made = runChild({kPython, std::string(MARVOLT_BENCH_DIR) + "/make_library.py", partial.string(),
                                    "--blocks", std::to_string(kLibraryBlocks), "--min-mb",
                                    std::to_string(kLibraryMegabytes)});
        std::error_code ec;
        if (!made || !exitedCleanly(*made)) return fs::path();
        fs::rename(partial, target, ec);
        return ec ? fs::path() : target;
    }();
    return path;
}

std::optional<EzdxfListing> ezdxfListBlocks(const fs::path& drawing) {
    const fs::path out = drawing.string() + ".ezdxf.json";
    const auto run =
        runChild({kPython, std::string(MARVOLT_BENCH_DIR) + "/ezdxf_list_blocks.py", drawing.string()}, out.c_str());
    if (!run || !exitedCleanly(*run)) return std::nullopt;
    EzdxfListing listing;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(out.c_str(), "r"), &std::fclose);
    // Both fields of that exact shape must be read, or the listing counts as failed.
    if (!f || std::fscanf(f.get(), "{\"blocks\": %d, \"seconds\": %lf}", &listing.blocks, &listing.seconds) != 2)
        return std::nullopt;
    return listing;
}

std::vector<BlockEntry> listBlocks(const AcDbDatabase& db) {
    std::vector<BlockEntry> out;
    const auto* table = AcDbBlockTable::cast(db.blockTableId().slot()->object);
    out.reserve(table->recordIds().size());
    for (AcDbObjectId id : table->recordIds()) {
        const auto* rec = AcDbBlockTableRecord::cast(id.slot()->object);
        if (!rec || rec->isLayout() || rec->isAnonymous() || rec->isFromExternalReference()) continue;
        // The icon points into the record's bytes, so each entry lives only as long as the
        // database.
        out.push_back({rec->name(), &rec->previewBytes()});
    }
    return out;
}

ReadAndList readAndListBlocks(const fs::path& drawing) {
    ReadAndList result;
    const std::wstring path = drawing.wstring();
    auto db = std::make_unique<AcDbDatabase>(false, true);
    const auto start = std::chrono::steady_clock::now();
    if (db->readDwgFile(path.c_str(), _SH_DENYNO) != Acad::eOk) {
        result.message = hostrx::wideToUtf8(db->readReport().message);
        return result;
    }
    const auto list = listBlocks(*db);
    // The clock stops while db is still in scope, so its teardown falls outside the time.
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.ok = true;
    result.blocks = list.size();
    // Summed here, while the database still holds the bytes the icon pointers reach.
    for (const auto& entry : list) result.iconBytes += entry.icon->size();
    return result;
}

namespace {

void append(AcDbBlockTableRecord* block, AcDbEntity* e) {
    block->appendAcDbEntity(e);
    e->close();
}

}  // namespace

std::unique_ptr<AcDbDatabase> floorPlan(int entities, int references) {
    auto db = std::make_unique<AcDbDatabase>(true, true);
    // The fixed seed makes equal arguments give the same drawing on every call.
    std::mt19937 random(42);
    std::uniform_real_distribution<double> x(0, 10000), y(0, 6000), len(-25, 25), unit(0, 1);
    AcDbBlockTable* table = nullptr;
    acdbOpenObject(table, db->blockTableId(), AcDb::kForWrite);
    auto* door = new AcDbBlockTableRecord();
    door->setName(L"DOOR");
    AcDbObjectId doorId;
    table->add(doorId, door);
    append(door, new AcDbLine({0, 0, 0}, {0, 9, 0}));
    append(door, new AcDbArc({0, 0, 0}, 9, 0, std::numbers::pi / 2));
    append(door, new AcDbCircle({4, 4, 0}, AcGeVector3d::kZAxis, 0.5));
    door->close();
    table->close();

    AcDbBlockTableRecord* model = nullptr;
    acdbOpenObject(model, db->modelSpaceId(), AcDb::kForWrite);
    // Plain entities plus the door references make the requested total, e.g. 100,000 and 200 give
    // 99,800 plus 200; the door's own three entities are not counted.
    for (int i = 0; i < entities - references; ++i) {
        const AcGePoint3d at(x(random), y(random), 0);
        // In each run of 20: 0-8 lines, 9-12 arcs, 13-16 polylines with only 16 closed, 17-19
        // texts.
        const int kind = i % 20;
        if (kind < 9) {
            append(model, new AcDbLine(at, {at.x + len(random), at.y + len(random), 0}));
        } else if (kind < 13) {
            const double a = unit(random) * 6.28;
            append(model, new AcDbArc(at, 2 + unit(random) * 18, a, a + 0.5 + unit(random) * 4));
        } else if (kind < 17) {
            auto* p = new AcDbPolyline();
            // Six vertices; only the third carries a bulge (0.4), the others join by straight
            // segments.
            for (unsigned k = 0; k < 6; ++k) p->addVertexAt(k, {at.x + len(random), at.y + len(random)}, k == 2 ? 0.4 : 0.0);
            p->setClosed(kind == 16);
            append(model, p);
        } else {
            append(model, new AcDbText(at, L"Room 101", AcDbObjectId::kNull, 2.5, unit(random) < 0.2 ? 1.5708 : 0.0));
        }
    }
    for (int i = 0; i < references; ++i) {
        auto* ref = new AcDbBlockReference({x(random), y(random), 0}, doorId);
        ref->setRotation(unit(random) * 6.28);
        ref->setScaleFactors({1.5, 1.5, 1});
        append(model, ref);
    }
    model->close();
    return db;
}

int runBenchmarks(int argc, char** argv, void (*printSummary)()) {
    benchmark::Initialize(&argc, argv);
    // Flags Initialize does not know end the program with 1 before any benchmark runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Called after every benchmark has run, so it reads the figures they left; it runs even when
    // none were selected.
    printSummary();
    return 0;
}

}  // namespace bench
