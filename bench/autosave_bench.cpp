// How long an autosave holds up the GUI thread: the drawing copied and handed to the
// writer thread (AutosaveStore::start), at 100,000 and at 1,000,000 entities, against
// writing the same autosave whole on the GUI thread (the drawing formatted and written
// through the filer, as a host without the writer thread would hold the window). The
// target is at most 100 ms at 100,000 entities. The writer thread's own time (from the
// copy handed over to the files on disk) is given beside them.

#include "ap/autosavestore.h"
#include "ap/docmanager.h"
#include "benchsupport.h"
#include "db/database.h"
#include "db/drawingfiler.h"
#include "dxf/dxffiler.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr int kReferences = 200;

struct Figures {
    double holdSeconds = 0, writerSeconds = 0, wholeSeconds = 0;
};
std::map<int, Figures> g_figures;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

fs::path folder() {
    static const fs::path path = fs::temp_directory_path() / ("marvolt-autosave-bench-" + std::to_string(::getpid()));
    return path;
}

AcApDocument& document(int entities) {
    static std::map<int, std::unique_ptr<AcApDocument>> made;
    auto& doc = made[entities];
    if (!doc) doc = std::make_unique<AcApDocument>(bench::floorPlan(entities, kReferences), L"/plans/floor.dwg");
    return *doc;
}

// The GUI thread's share: the copy and the hand-over; the write runs out of the clock.
void BM_AutosaveHold(benchmark::State& state) {
    const int entities = static_cast<int>(state.range(0));
    AcApDocument& doc = document(entities);
    hostap::AutosaveStore store(folder());
    double hold = 0, writer = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        const bool started = store.start(doc, L"floor.dwg");
        const double held = secondsSince(start);
        state.SetIterationTime(held);
        state.PauseTiming();
        const auto written = Clock::now();
        if (!started || !store.finish().empty()) state.SkipWithError("the autosave failed");
        hold += held;
        writer += secondsSince(written);
        state.ResumeTiming();
    }
    store.remove(doc);
    g_figures[entities].holdSeconds = hold / static_cast<double>(state.iterations());
    g_figures[entities].writerSeconds = writer / static_cast<double>(state.iterations());
}

// The reference: the same autosave written whole on the calling thread.
void BM_AutosaveWholeOnGuiThread(benchmark::State& state) {
    const int entities = static_cast<int>(state.range(0));
    const AcApDocument& doc = document(entities);
    fs::create_directories(folder());
    const std::wstring path = (folder() / "whole.dwg").wstring();
    double whole = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        if (hostdb::drawingFiler()->write(*doc.database(), path, hostdb::WriteKind::copy) != Acad::eOk)
            state.SkipWithError("the write failed");
        const double took = secondsSince(start);
        state.SetIterationTime(took);
        whole += took;
    }
    g_figures[entities].wholeSeconds = whole / static_cast<double>(state.iterations());
}

BENCHMARK(BM_AutosaveHold)->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_AutosaveWholeOnGuiThread)
    ->Arg(100000)
    ->Arg(1000000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void printSummary() {
    std::printf("\nAutosave: how long the GUI thread is held (target <= 100 ms at 100,000 entities)\n");
    for (const auto& [entities, f] : g_figures)
        std::printf("  %9d entities: held %7.1f ms (writer thread %7.1f ms); written whole on the GUI thread "
                    "%7.1f ms, %.1fx the hold\n",
                    entities, f.holdSeconds * 1e3, f.writerSeconds * 1e3, f.wholeSeconds * 1e3,
                    f.holdSeconds > 0 ? f.wholeSeconds / f.holdSeconds : 0.0);
    std::error_code ec;
    fs::remove_all(folder(), ec);
}

}  // namespace

int main(int argc, char** argv) {
    hostdb::setDrawingFiler(&hostdxf::dxfFiler());
    return bench::runBenchmarks(argc, argv, &printSummary);
}
