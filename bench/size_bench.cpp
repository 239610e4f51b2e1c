// Cost against an entity's size: whatever a drawing holds, opening and drawing it must
// grow in step with its bytes. Formatting an MText of 10 k, 100 k and 1 M characters of
// plain words and of text full of format codes, against one pass over the same
// characters; then drawings whose one big entity is an MText, a single-line text, a
// polyline of up to a million vertices, a block of up to 100,000 entities under one
// reference, or a hatch of up to 10,000 loops, each read from its bytes and drawn by the
// view into a 1600 x 1000 picture, against a drawing of lines of the same bytes read and
// drawn the same way. Linear cost shows as a steady time per unit from size to size and
// a steady ratio to the lines.

#include "benchsupport.h"
#include "db/blockreference.h"
#include "db/blocktable.h"
#include "db/curves.h"
#include "db/database.h"
#include "db/foreignentity.h"
#include "db/mtext.h"
#include "db/text.h"
#include "dxf/dxffiler.h"
#include "dxf/dxfreader.h"
#include "dxf/dxfwriter.h"
#include "ui/render/drawingview.h"
#include "ui/render/textformat.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWidth = 1600, kHeight = 1000;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

std::wstring repeatedTo(std::wstring_view piece, std::size_t n) {
    std::wstring text;
    text.reserve(n + piece.size());
    while (text.size() < n) text += piece;
    text.resize(n);
    return text;
}

// Text of n characters: notes in words, or the same notes dense with codes.
std::wstring plainText(std::size_t n) { return repeatedTo(L"all dimensions in millimetres unless noted otherwise ", n); }
std::wstring codedText(std::size_t n) {
    return repeatedTo(L"{\\C1;\\LRed\\l} \\H2x;tall\\H0.5x; \\S1/2; 90%%d \\U+2300;12\\P", n);
}

// One pass over the characters: the floor under any formatting.
std::size_t scan(const std::wstring& text) {
    std::size_t spaces = 0;
    for (const wchar_t c : text) spaces += c == L' ';
    return spaces;
}

struct FormatFigure {
    double formatSeconds = 0, scanSeconds = 0;
};
std::map<std::pair<std::string, long>, FormatFigure> g_format;

void BM_Format(benchmark::State& state, const char* kind, std::wstring (*make)(std::size_t)) {
    const auto n = static_cast<std::size_t>(state.range(0));
    const std::wstring text = make(n);
    double format = 0, floor = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        benchmark::DoNotOptimize(hostui::parseMText(text));
        const double seconds = secondsSince(start);
        start = Clock::now();
        benchmark::DoNotOptimize(scan(text));
        floor += secondsSince(start);
        format += seconds;
        state.SetIterationTime(seconds);
    }
    const auto runs = static_cast<double>(state.iterations());
    g_format[{kind, state.range(0)}] = {format / runs, floor / runs};
}

// Drawings with one entity of a given size.

void append(AcDbBlockTableRecord* block, AcDbEntity* e) {
    block->appendAcDbEntity(e);
    e->close();
}

void fillModel(AcDbDatabase& db, const std::function<void(AcDbBlockTableRecord*)>& fill) {
    AcDbBlockTableRecord* model = nullptr;
    acdbOpenObject(model, db.modelSpaceId(), AcDb::kForWrite);
    fill(model);
    model->close();
}

std::unique_ptr<AcDbDatabase> mtextDrawing(long n) {
    auto db = std::make_unique<AcDbDatabase>(true, true);
    fillModel(*db, [&](AcDbBlockTableRecord* model) {
        auto* m = new AcDbMText();
        m->setContents(plainText(static_cast<std::size_t>(n)).c_str());
        m->setTextHeight(2.5);
        m->setWidth(400);
        append(model, m);
    });
    return db;
}

std::unique_ptr<AcDbDatabase> textDrawing(long n) {
    auto db = std::make_unique<AcDbDatabase>(true, true);
    fillModel(*db, [&](AcDbBlockTableRecord* model) {
        append(model, new AcDbText({0, 0, 0}, plainText(static_cast<std::size_t>(n)).c_str(), AcDbObjectId::kNull, 2.5, 0));
    });
    return db;
}

std::unique_ptr<AcDbDatabase> polylineDrawing(long n) {
    auto db = std::make_unique<AcDbDatabase>(true, true);
    fillModel(*db, [&](AcDbBlockTableRecord* model) {
        auto* p = new AcDbPolyline();
        for (long k = 0; k < n; ++k)
            p->addVertexAt(static_cast<unsigned>(k), {static_cast<double>(k % 1000), static_cast<double>(k / 1000 + (k % 2))});
        append(model, p);
    });
    return db;
}

std::unique_ptr<AcDbDatabase> blockDrawing(long n) {
    auto db = std::make_unique<AcDbDatabase>(true, true);
    AcDbBlockTable* table = nullptr;
    acdbOpenObject(table, db->blockTableId(), AcDb::kForWrite);
    auto* block = new AcDbBlockTableRecord();
    block->setName(L"MANY");
    AcDbObjectId blockId;
    table->add(blockId, block);
    for (long k = 0; k < n; ++k) {
        const double x = static_cast<double>(k % 300), y = static_cast<double>(k / 300);
        append(block, new AcDbLine({x, y, 0}, {x + 0.8, y + 0.5, 0}));
    }
    block->close();
    table->close();
    fillModel(*db, [&](AcDbBlockTableRecord* model) { append(model, new AcDbBlockReference({0, 0, 0}, blockId)); });
    return db;
}

// A hatch of n square loops side by side, each its own polyline path, solid filled.
std::unique_ptr<AcDbDatabase> hatchDrawing(long n) {
    auto db = std::make_unique<AcDbDatabase>(true, true);
    hostdb::FilerItems items{{10, "0"}, {20, "0"}, {30, "0"}, {210, "0"}, {220, "0"}, {230, "1"},
                             {2, "SOLID"}, {70, "1"}, {71, "0"}, {91, std::to_string(n)}};
    for (long k = 0; k < n; ++k) {
        const std::string x0 = std::to_string(k % 100 * 2), x1 = std::to_string(k % 100 * 2 + 1);
        const std::string y0 = std::to_string(k / 100 * 2), y1 = std::to_string(k / 100 * 2 + 1);
        items.insert(items.end(), {{92, "3"}, {72, "0"}, {73, "1"}, {93, "4"}, {10, x0}, {20, y0}, {10, x1}, {20, y0},
                                   {10, x1}, {20, y1}, {10, x0}, {20, y1}, {97, "0"}});
    }
    items.insert(items.end(), {{75, "0"}, {76, "1"}, {98, "0"}});
    fillModel(*db, [&](AcDbBlockTableRecord* model) {
        auto* e = new AcDbForeignEntity("HATCH");
        e->foreign().chunk("AcDbEntity");
        e->foreign().chunk("AcDbHatch") = std::move(items);
        append(model, e);
    });
    return db;
}

// Lines until the drawing's file is about `bytes` long: the reference of the same bytes.
std::string linesDrawingOf(std::size_t bytes) {
    const std::size_t empty = hostdxf::writeDrawing(AcDbDatabase(true, true)).size();
    auto db = std::make_unique<AcDbDatabase>(true, true);
    // A LINE record of this writer takes about 250 bytes; measured, then filled up.
    std::string written = hostdxf::writeDrawing(*db);
    long lines = 0;
    for (int round = 0; round < 3 && written.size() + 300 < bytes; ++round) {
        const double perLine = lines ? static_cast<double>(written.size() - empty) / static_cast<double>(lines) : 250.0;
        const long more = static_cast<long>(static_cast<double>(bytes - written.size()) / perLine);
        fillModel(*db, [&](AcDbBlockTableRecord* model) {
            for (long k = lines; k < lines + more; ++k) {
                const double x = static_cast<double>(k % 1000), y = static_cast<double>(k / 1000);
                append(model, new AcDbLine({x, y, 0}, {x + 0.7, y + 0.4, 0}));
            }
        });
        lines += more;
        written = hostdxf::writeDrawing(*db);
    }
    return written;
}

struct OpenFigure {
    std::size_t bytes = 0;
    double readSeconds = 0, drawSeconds = 0;
    double linesReadSeconds = 0, linesDrawSeconds = 0;
};
std::map<std::pair<std::string, long>, OpenFigure> g_open;

// Reads the drawing from its bytes and draws it through the view's own path: the
// display list built, then painted into a picture.
void openAndDraw(const std::string& bytes, double& readSeconds, double& drawSeconds) {
    auto start = Clock::now();
    AcDbDatabase db(false, true);
    if (hostdxf::readDrawingBytes(db, std::string_view(bytes), L"size.dwg") != Acad::eOk) std::abort();
    readSeconds += secondsSince(start);
    start = Clock::now();
    hostui::DrawingView view;
    view.resize(kWidth, kHeight);
    view.setDatabase(&db);
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    view.paintDrawing(painter);
    painter.end();
    drawSeconds += secondsSince(start);
}

void BM_OpenAndDraw(benchmark::State& state, const char* kind, std::unique_ptr<AcDbDatabase> (*make)(long)) {
    const std::string bytes = hostdxf::writeDrawing(*make(state.range(0)));
    const std::string lines = linesDrawingOf(bytes.size());
    OpenFigure f;
    f.bytes = bytes.size();
    for (auto _ : state) {
        double read = 0, draw = 0;
        openAndDraw(bytes, read, draw);
        f.readSeconds += read;
        f.drawSeconds += draw;
        openAndDraw(lines, f.linesReadSeconds, f.linesDrawSeconds);
        state.SetIterationTime(read + draw);
    }
    const auto runs = static_cast<double>(state.iterations());
    f.readSeconds /= runs;
    f.drawSeconds /= runs;
    f.linesReadSeconds /= runs;
    f.linesDrawSeconds /= runs;
    g_open[{kind, state.range(0)}] = f;
}

void printSummary() {
    std::printf("\nformatting an MText, per character, against one pass over the characters:\n");
    for (const auto& [key, f] : g_format)
        std::printf("  %-6s %8ld chars %9.3f ms  %6.1f ns/char  %5.1fx the pass\n", key.first.c_str(), key.second,
                    f.formatSeconds * 1e3, f.formatSeconds * 1e9 / static_cast<double>(key.second),
                    f.formatSeconds / f.scanSeconds);
    std::printf("\nopening and drawing one entity of a size, against lines of the same bytes:\n");
    for (const auto& [key, f] : g_open) {
        const double total = f.readSeconds + f.drawSeconds, lines = f.linesReadSeconds + f.linesDrawSeconds;
        std::printf("  %-9s %8ld units %9.1f KB  read %8.2f ms  draw %8.2f ms  %7.1f ns/unit  %5.2fx the lines\n",
                    key.first.c_str(), key.second, static_cast<double>(f.bytes) / 1024.0, f.readSeconds * 1e3,
                    f.drawSeconds * 1e3, total * 1e9 / static_cast<double>(key.second), total / lines);
    }
}

void registerAll() {
    for (const auto& [kind, make] : {std::pair{"plain", &plainText}, std::pair{"codes", &codedText}})
        benchmark::RegisterBenchmark((std::string("Format/") + kind).c_str(), BM_Format, kind, make)
            ->Arg(10000)->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);
    struct Case {
        const char* kind;
        std::unique_ptr<AcDbDatabase> (*make)(long);
        std::vector<long> sizes;
    };
    const Case cases[] = {
        {"mtext", &mtextDrawing, {10000, 100000, 1000000}},
        {"text", &textDrawing, {10000, 100000, 1000000}},
        {"polyline", &polylineDrawing, {10000, 100000, 1000000}},
        {"block", &blockDrawing, {1000, 10000, 100000}},
        {"hatch", &hatchDrawing, {100, 1000, 10000}},
    };
    for (const auto& c : cases) {
        auto* b = benchmark::RegisterBenchmark((std::string("OpenAndDraw/") + c.kind).c_str(), BM_OpenAndDraw, c.kind, c.make);
        for (const long n : c.sizes) b->Arg(n);
        b->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
    }
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    hostdb::setDrawingFiler(&hostdxf::dxfFiler());
    registerAll();
    return bench::runBenchmarks(argc, argv, printSummary);
}
