/*
 * Renders drawing entities into images and checks, at world coordinates, where ink lands and in
 * what colour. Each test builds its own AcDbDatabase and appends entities to model space or to
 * blocks with the rendertest helpers. It renders with renderSpace, hands the image to keep under a
 * name, then probes points with inked, colours with inkAt and areas with inkedShare. Entity types
 * with no constructor here are built from DXF group pairs through foreign. Parameterised suites
 * cover one entity per shape case and the text mirror flags; the rest cover hatches, colour
 * resolution, layers, references, the palette, text and block icons.
 */
#include "rendertesting.h"

#include "db/blockreference.h"
#include "db/curves.h"
#include "db/dimension.h"
#include "db/layertable.h"
#include "db/mtext.h"
#include "db/text.h"
#include "ge/line3d.h"
#include "ge/matrix3d.h"

#include "ui/render/aci.h"
#include "ui/render/blockimage.h"

#include <gtest/gtest.h>

#include <functional>
#include <numbers>

namespace {

using namespace rendertest;
using hostdb::FilerItems;

// A world point and whether the rendered image must show ink there.
struct Probe {
    double x, y;
    bool ink;
};

// One parameter row: a name for output and keep, a factory for a fresh entity, and the probes it
// must satisfy.
struct ShapeCase {
    const char* name;
    std::function<AcDbEntity*()> make;
    std::vector<Probe> probes;
};

// A square boundary path of a hatch, -30..30, as a polyline path.
FilerItems squareHatch(bool solid, FilerItems pattern) {
    // Shared head of the hatch: elevation, normal +Z, pattern name, solid flag, one boundary path
    // of four polyline vertices at the square's corners.
    FilerItems items{{10, "0"}, {20, "0"}, {30, "0"}, {210, "0"}, {220, "0"}, {230, "1"},
                     {2, solid ? "SOLID" : "ANSI31"}, {70, solid ? "1" : "0"}, {71, "0"}, {91, "1"},
                     {92, "3"}, {72, "0"}, {73, "1"}, {93, "4"},
                     {10, "-30"}, {20, "-30"}, {10, "30"}, {20, "-30"}, {10, "30"}, {20, "30"}, {10, "-30"}, {20, "30"},
                     {97, "0"}, {75, "0"}, {76, "1"}};
    // Only a pattern hatch takes angle, scale, the double flag and the caller's pattern lines; a
    // solid one goes straight to the seed count.
    if (!solid) {
        items.insert(items.end(), {{52, "0"}, {41, "1"}, {77, "0"}});
        items.insert(items.end(), pattern.begin(), pattern.end());
    }
    // Zero seed points closes the item list.
    items.insert(items.end(), {{98, "0"}});
    return items;
}

// Built once and kept static because ValuesIn and the name generator both read the rows; each
// row's make still returns a new entity per run.
const std::vector<ShapeCase>& shapeCases() {
    static const std::vector<ShapeCase> cases = {
        {"Line", [] { return new AcDbLine({-40, -20, 0}, {40, 20, 0}); }, {{0, 0, true}, {0, 15, false}}},
        {"CircleRimNotCentre", [] { return new AcDbCircle({0, 0, 0}, AcGeVector3d::kZAxis, 40); },
         {{40, 0, true}, {0, -40, true}, {28.28, 28.28, true}, {0, 0, false}, {20, 0, false}}},
        {"ArcOnlyItsSweep", [] { return new AcDbArc({0, 0, 0}, 40, 0, std::numbers::pi / 2); },
         {{28.28, 28.28, true}, {-40, 0, false}, {0, -40, false}}},
        {"PolylineBulgeIsAHalfCircleBelow",
         [] {
             // Bulge 1 on the first vertex turns the 80-long segment into a half circle of radius
             // 40, through (0, -40) and not (0, 40).
             auto* p = new AcDbPolyline();
             p->addVertexAt(0, {-40, 0}, 1.0);
             p->addVertexAt(1, {40, 0});
             return p;
         },
         {{0, -40, true}, {0, 40, false}, {0, 0, false}}},
        {"PolylineWidthIsABand",
         [] {
             // Start and end width 10 give a band 5 either side of the centreline: y = ±4 is
             // inside, y = 8 outside.
             auto* p = new AcDbPolyline();
             p->addVertexAt(0, {-40, 0}, 0, 10, 10);
             p->addVertexAt(1, {40, 0}, 0, 10, 10);
             return p;
         },
         {{0, 4, true}, {0, -4, true}, {0, 8, false}}},
        {"ClosedPolylineHasItsClosingSide",
         [] {
             // Three sides only; the closing side runs from (30, 30) back to (-30, -30) through
             // the origin, while x = -30 would need a fourth side.
             auto* p = new AcDbPolyline();
             p->addVertexAt(0, {-30, -30});
             p->addVertexAt(1, {30, -30});
             p->addVertexAt(2, {30, 30});
             p->setClosed(true);
             return p;
         },
         {{0, 0, true}, {-30, 0, false}}},
        {"Point", [] { return new AcDbPoint({10, 10, 0}); }, {{10, 10, true}, {20, 20, false}}},
        {"SolidFilledInCornerOrder",
         [] {
             // The third and fourth corners are given crosswise, (-30, 30) then (30, 30); filled
             // in that corner order the four make a whole square, so both x = ±25 are inked.
             return foreign("SOLID", "AcDbTrace",
                            {{10, "-30"}, {20, "-30"}, {30, "0"}, {11, "30"}, {21, "-30"}, {31, "0"},
                             {12, "-30"}, {22, "30"}, {32, "0"}, {13, "30"}, {23, "30"}, {33, "0"}});
         },
         {{0, 0, true}, {-25, 0, true}, {25, 0, true}, {40, 0, false}}},
        {"FaceEdgesNotInterior",
         [] {
             // A 3D face draws its four edges only; the middle of the square stays blank.
             return foreign("3DFACE", "AcDbFace",
                            {{10, "-30"}, {20, "-30"}, {30, "0"}, {11, "30"}, {21, "-30"}, {31, "0"},
                             {12, "30"}, {22, "30"}, {32, "0"}, {13, "-30"}, {23, "30"}, {33, "0"}});
         },
         {{0, -30, true}, {-30, 0, true}, {0, 0, false}}},
        {"Ellipse",
         [] {
             // Major axis 40 along X with ratio 0.5 makes a minor radius of 20; parameters 0 to 2π
             // make it whole.
             return foreign("ELLIPSE", "AcDbEllipse",
                            {{10, "0"}, {20, "0"}, {30, "0"}, {11, "40"}, {21, "0"}, {31, "0"}, {210, "0"},
                             {220, "0"}, {230, "1"}, {40, "0.5"}, {41, "0"}, {42, "6.283185307179586"}});
         },
         {{40, 0, true}, {0, 20, true}, {0, -20, true}, {0, 40, false}, {0, 0, false}}},
        {"SplineThroughItsControlPolygon",
         [] {
             // A quadratic Bezier from (-40,0) over (0,40) to (40,0): its top is at (0,20).
             return foreign("SPLINE", "AcDbSpline",
                            {{70, "8"}, {71, "2"}, {72, "6"}, {73, "3"}, {74, "0"}, {40, "0"}, {40, "0"}, {40, "0"},
                             {40, "1"}, {40, "1"}, {40, "1"}, {10, "-40"}, {20, "0"}, {30, "0"}, {10, "0"},
                             {20, "40"}, {30, "0"}, {10, "40"}, {20, "0"}, {30, "0"}});
         },
         {{0, 20, true}, {-40, 0, true}, {0, 40, false}}},
        {"SolidHatchFillsItsBoundary", [] { return foreign("HATCH", "AcDbHatch", squareHatch(true, {})); },
         {{0, 0, true}, {-25, 25, true}, {40, 0, false}, {0, -40, false}}},
        {"OldStylePolylineWithBulge",
         [] {
             // Group 66 says vertices follow; bulge -1 on the first vertex bends the segment the
             // other way from the lightweight case, through (0, 40).
             auto* e = foreign("POLYLINE", "AcDb2dPolyline", {{66, "1"}, {10, "0"}, {20, "0"}, {30, "0"}, {70, "0"}});
             e->followers().push_back({{0, "VERTEX"}, {100, "AcDbVertex"}, {10, "-40"}, {20, "0"}, {30, "0"}, {42, "-1"}});
             e->followers().push_back({{0, "VERTEX"}, {100, "AcDbVertex"}, {10, "40"}, {20, "0"}, {30, "0"}});
             e->followers().push_back({{0, "SEQEND"}});
             return e;
         },
         {{0, 40, true}, {0, -40, false}}},
        {"LeaderWithArrowHead",
         [] {
             // The arrow sits at the first vertex (-40, 0): at x = -32 it is about 1.3 wide on
             // each side, so y = 1.0 is inked while x = 20 has only the line.
             auto* l = new AcDbLeader();
             l->appendVertex({-40, 0, 0});
             l->appendVertex({40, 0, 0});
             l->setDimtxt(10);
             return l;
         },
         // The arrow is 10 long and 10/3 wide at its base: ink beside the line at its tip end only.
         {{0, 0, true}, {-32, 1.0, true}, {20, 1.2, false}}},
        {"SplineLeaderIsACurveThroughItsVertices",
         [] {
             // Arrow disabled so the probes see only the curve, which passes through the middle
             // vertex (0, 40).
             auto* l = new AcDbLeader();
             l->appendVertex({-40, 0, 0});
             l->appendVertex({0, 40, 0});
             l->appendVertex({40, 0, 0});
             l->setToSplineLeader();
             l->disableArrowHead();
             return l;
         },
         // Straight, the leader would run through (-20, 20) and (20, 20).
         {{0, 40, true}, {-20, 20, false}, {20, 20, false}}},
    };
    return cases;
}

// Rows are named by their name alone in test output.
void PrintTo(const ShapeCase& row, std::ostream* out) { *out << row.name; }

// Each row of shapeCases() becomes one instance of the test below.
class Shapes : public testing::TestWithParam<ShapeCase> {};

// A fresh database per row, so one entity alone is on the image and every probe is about it.
TEST_P(Shapes, InkWhereTheGeometryIsAndNowhereElse) {
    AcDbDatabase db;
    appendToModel(db, GetParam().make());
    const QImage image = renderSpace(db);
    keep(image, QString::fromLatin1(GetParam().name));
    for (const Probe& p : GetParam().probes)
        EXPECT_EQ(inked(image, p.x, p.y), p.ink) << "at (" << p.x << ", " << p.y << ")";
}

// Instances are named by each row's name, which must therefore be a valid, unique test name.
INSTANTIATE_TEST_SUITE_P(Render, Shapes, testing::ValuesIn(shapeCases()),
                         [](const testing::TestParamInfo<ShapeCase>& row) { return std::string(row.param.name); });

// Pattern lines must fill part, not all, of the square and stop at its sides; probing 28 keeps
// clear of the 30 boundary.
TEST(RenderHatch, PatternLinesAreClippedToTheBoundary) {
    AcDbDatabase db;
    // Lines at 45 degrees, 6 units apart, dashed 4 on 2 off.
    const FilerItems pattern{{78, "1"}, {53, "45"}, {43, "0"}, {44, "0"}, {45, "-4.242640687"}, {46, "4.242640687"},
                             {79, "2"}, {49, "4"}, {49, "-2"}};
    appendToModel(db, foreign("HATCH", "AcDbHatch", squareHatch(false, pattern)));
    const QImage image = renderSpace(db);
    keep(image, QStringLiteral("HatchPattern"));
    // Between 2% and 60% inked: a dashed pattern that neither vanished nor flooded the square.
    const double inside = inkedShare(image, -28, -28, 28, 28);
    EXPECT_GT(inside, 0.02);
    EXPECT_LT(inside, 0.6);
    // Nothing of the pattern beyond the boundary (the boundary itself is not drawn).
    EXPECT_EQ(inkedShare(image, 32, -45, 45, 45), 0.0);
    EXPECT_EQ(inkedShare(image, -45, 32, 45, 45), 0.0);
}

TEST(RenderHatch, AnIslandStaysEmpty) {
    AcDbDatabase db;
    // Solid hatch with two paths: an outer square of four line edges (-40..40) and a circle of
    // radius 15 at the origin given as a full 0 to 360 arc edge.
    FilerItems items{{70, "1"}, {91, "2"},
                     {92, "1"}, {93, "4"},
                     {72, "1"}, {10, "-40"}, {20, "-40"}, {11, "40"}, {21, "-40"},
                     {72, "1"}, {10, "40"}, {20, "-40"}, {11, "40"}, {21, "40"},
                     {72, "1"}, {10, "40"}, {20, "40"}, {11, "-40"}, {21, "40"},
                     {72, "1"}, {10, "-40"}, {20, "40"}, {11, "-40"}, {21, "-40"},
                     {97, "0"},
                     {92, "16"}, {93, "1"},
                     {72, "2"}, {10, "0"}, {20, "0"}, {40, "15"}, {50, "0"}, {51, "360"}, {73, "1"},
                     {97, "0"}, {75, "0"}, {76, "1"}, {98, "0"}};
    appendToModel(db, foreign("HATCH", "AcDbHatch", items));
    const QImage image = renderSpace(db);
    keep(image, QStringLiteral("HatchIsland"));
    // Between the square and the circle the fill shows, while a radius of 3 round the centre must
    // stay blank.
    EXPECT_TRUE(inked(image, 30, 30));
    EXPECT_FALSE(inked(image, 0, 0, 3));
}

// Layers, colours and block references.

AcDbObjectId addLayer(AcDbDatabase& db, const ACHAR* name, int color, bool frozen = false, bool off = false) {
    // Failures are recorded with EXPECT, not fatal, so a test still runs and fails at its own
    // checks.
    AcDbLayerTable* layers = nullptr;
    EXPECT_EQ(acdbOpenObject(layers, db.layerTableId(), AcDb::kForWrite), Acad::eOk);
    auto* layer = new AcDbLayerTableRecord();
    layer->setName(name);
    layer->setColor(AcCmColor::fromIndex(static_cast<std::int16_t>(color)));
    layer->setIsFrozen(frozen);
    layer->setIsOff(off);
    AcDbObjectId id;
    EXPECT_EQ(layers->add(id, layer), Acad::eOk);
    // Both objects are closed before returning so later opens and the renderer see the new layer.
    layer->close();
    layers->close();
    return id;
}

// A null layer id leaves the line on its default layer; the colour index may be a real colour or
// ByLayer/ByBlock.
AcDbLine* lineWith(const AcGePoint3d& a, const AcGePoint3d& b, int color, AcDbObjectId layer = {}) {
    auto* line = new AcDbLine(a, b);
    line->setColorIndex(static_cast<Adesk::UInt16>(color));
    if (!layer.isNull()) line->setLayer(layer);
    return line;
}

// Same rule as lineWith: the layer is set only when one is given.
AcDbBlockReference* referenceTo(AcDbObjectId block, const AcGePoint3d& at, int color, AcDbObjectId layer = {}) {
    auto* ref = new AcDbBlockReference(at, block);
    ref->setColorIndex(static_cast<Adesk::UInt16>(color));
    if (!layer.isNull()) ref->setLayer(layer);
    return ref;
}

// Expected pure colours: palette indexes 1, 3 and 5, and 7 as the foreground on the default dark
// background.
const QColor kRed(255, 0, 0), kGreen(0, 255, 0), kBlue(0, 0, 255), kWhite(255, 255, 255);

// The first reference is red on layer Blue at x = -40, so its lines span -40..-20 and are probed
// at -30, one per resolution rule.
TEST(RenderColours, ByLayerByBlockAndLayerZeroResolveThroughTheReference) {
    AcDbDatabase db;
    const AcDbObjectId blue = addLayer(db, L"Blue", 5);
    const AcDbObjectId green = addLayer(db, L"Green", 3);
    const AcDbObjectId block = addBlock(db, L"B");
    appendTo(block, lineWith({0, 0, 0}, {20, 0, 0}, AcCmColor::kByBlock));         // takes the reference's colour
    appendTo(block, lineWith({0, 5, 0}, {20, 5, 0}, AcCmColor::kByLayer));         // layer 0: the reference's layer
    appendTo(block, lineWith({0, 10, 0}, {20, 10, 0}, AcCmColor::kByLayer, green));  // its own layer
    appendTo(block, lineWith({0, 15, 0}, {20, 15, 0}, 7));                          // the foreground
    appendToModel(db, referenceTo(block, {-40, 0, 0}, 1, blue));
    // The same block under a ByLayer reference: ByBlock becomes the reference's layer colour.
    appendToModel(db, referenceTo(block, {10, 0, 0}, AcCmColor::kByLayer, blue));
    const QImage image = renderSpace(db);
    keep(image, QStringLiteral("Colours"));
    EXPECT_EQ(inkAt(image, -30, 0), kRed);
    EXPECT_EQ(inkAt(image, -30, 5), kBlue);
    EXPECT_EQ(inkAt(image, -30, 10), kGreen);
    EXPECT_EQ(inkAt(image, -30, 15), kWhite);
    // The second reference at x = 10 has its ByBlock line at x = 10..30; ByLayer on Blue turns it
    // blue.
    EXPECT_EQ(inkAt(image, 20, 0), kBlue);
}

TEST(RenderColours, TrueColourAndForegroundOnALightBackground) {
    AcDbDatabase db;
    auto* line = new AcDbLine({-40, 0, 0}, {40, 0, 0});
    AcCmColor c;
    c.setRGB(0x123456);
    line->setColor(c);
    appendToModel(db, line);
    appendToModel(db, lineWith({-40, 20, 0}, {40, 20, 0}, 7));
    const QImage image = renderSpace(db);
    EXPECT_EQ(inkAt(image, 0, 0), QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(inkAt(image, 0, 20), kWhite);

    // The same model space drawn small on white; colour 7 has to switch to black to stay visible.
    hostui::RenderOptions light;
    light.background = Qt::white;
    light.antialias = false;
    const QImage icon = hostui::renderBlockImage(db, db.modelSpaceId(), {64, 64}, light);
    bool black = false;
    for (int y = 0; y < icon.height(); ++y)
        for (int x = 0; x < icon.width(); ++x) black = black || icon.pixelColor(x, y) == QColor(0, 0, 0);
    EXPECT_TRUE(black) << "colour 7 is drawn black on a light background";
}

// Both a frozen and an off layer hide their entities; a reference on a frozen layer hides all it
// holds, and a frozen layer inside a shown reference still hides its entity.
TEST(RenderLayers, FrozenAndOffLayersAreNotDrawnNorTheirReferences) {
    AcDbDatabase db;
    const AcDbObjectId frozen = addLayer(db, L"Frozen", 1, true);
    const AcDbObjectId off = addLayer(db, L"Off", 1, false, true);
    const AcDbObjectId shown = addLayer(db, L"Shown", 1);
    appendToModel(db, lineWith({-40, 30, 0}, {40, 30, 0}, AcCmColor::kByLayer, frozen));
    appendToModel(db, lineWith({-40, 20, 0}, {40, 20, 0}, AcCmColor::kByLayer, off));
    appendToModel(db, lineWith({-40, 10, 0}, {40, 10, 0}, AcCmColor::kByLayer, shown));
    const AcDbObjectId block = addBlock(db, L"B");
    appendTo(block, lineWith({0, 0, 0}, {20, 0, 0}, 3));                  // on layer 0: follows the reference
    appendTo(block, lineWith({0, -10, 0}, {20, -10, 0}, 3, frozen));      // its own frozen layer
    appendToModel(db, referenceTo(block, {-40, -20, 0}, AcCmColor::kByLayer, frozen));
    appendToModel(db, referenceTo(block, {10, 0, 0}, AcCmColor::kByLayer, shown));
    const QImage image = renderSpace(db);
    EXPECT_FALSE(inked(image, 0, 30));
    EXPECT_FALSE(inked(image, 0, 20));
    EXPECT_TRUE(inked(image, 0, 10));
    // Layer-0 line of the reference on the frozen layer, at x = -40..-20, y = -20: hidden with its
    // reference.
    EXPECT_FALSE(inked(image, -30, -20));
    EXPECT_TRUE(inked(image, 20, 0));
    EXPECT_FALSE(inked(image, 20, -10));
}

TEST(RenderReferences, NestedReferencesCarryPositionScaleAndRotation) {
    AcDbDatabase db;
    const AcDbObjectId inner = addBlock(db, L"Inner");
    appendTo(inner, new AcDbLine({0, 0, 0}, {10, 0, 0}));
    const AcDbObjectId outer = addBlock(db, L"Outer");
    appendTo(outer, new AcDbBlockReference({5, 0, 0}, inner));
    auto* ref = new AcDbBlockReference({0, -40, 0}, outer);
    ref->setScaleFactors({2, 2, 2});
    ref->setRotation(std::numbers::pi / 2);
    appendToModel(db, ref);
    // Inner's line runs from 5 to 15 in Outer, turned to the Y axis and doubled: x = 0, y = -30..-10.
    const QImage image = renderSpace(db);
    keep(image, QStringLiteral("NestedReference"));
    // Both ends of the expected segment are inked; (0, -36) lies past its end and (15, -40) is
    // where the line would fall without the rotation.
    EXPECT_TRUE(inked(image, 0, -20));
    EXPECT_TRUE(inked(image, 0, -12));
    EXPECT_FALSE(inked(image, 0, -36));
    EXPECT_FALSE(inked(image, 15, -40));
}

TEST(RenderReferences, MultipleInsertDrawsEveryColumnAndRow) {
    AcDbDatabase db;
    const AcDbObjectId block = addBlock(db, L"Dot");
    appendTo(block, new AcDbCircle({0, 0, 0}, AcGeVector3d::kZAxis, 2));
    auto* ref = new AcDbBlockReference({-30, -30, 0}, block);
    // Multiple insert: 3 columns 30 apart and 2 rows 60 apart, so circles centre on x = -30, 0, 30
    // and y = -30, 30.
    ref->foreign().chunk("AcDbBlockReference") = {{70, "3"}, {71, "2"}, {44, "30"}, {45, "60"}};
    appendToModel(db, ref);
    const QImage image = renderSpace(db);
    for (double x : {-30.0, 0.0, 30.0})
        for (double y : {-30.0, 30.0}) EXPECT_TRUE(inked(image, x + 2, y)) << x << ", " << y;
    // y = 0 lies between the two rows, where no copy should be drawn.
    EXPECT_FALSE(inked(image, 2, 0));
}

TEST(RenderReferences, DimensionIsDrawnThroughItsGeometryBlock) {
    AcDbDatabase db;
    const AcDbObjectId geometry = addBlock(db, L"*D1");
    // ByBlock inside the geometry block takes the dimension's own colour 3, so the line must come
    // out green.
    appendTo(geometry, lineWith({-30, 10, 0}, {30, 10, 0}, AcCmColor::kByBlock));
    auto* dim = new AcDbDimension();
    dim->setDimBlockId(geometry);
    dim->setColorIndex(3);
    appendToModel(db, dim);
    const QImage image = renderSpace(db);
    EXPECT_EQ(inkAt(image, 0, 10), kGreen);
}

// hostui::aciColor returns ARGB with full alpha; indexes outside 1..255 (0 and 256) come back
// white like 7.
TEST(RenderColours, PaletteEntries) {
    struct Entry {
        int index;
        QRgb rgb;
    };
    // The named colours, both saturations of a hue at two brightnesses, the greys, and
    // what is not a colour at all.
    for (const Entry& e : {Entry{1, 0xFF0000}, Entry{2, 0xFFFF00}, Entry{5, 0x0000FF}, Entry{7, 0xFFFFFF},
                           Entry{8, 0x808080}, Entry{9, 0xC0C0C0}, Entry{10, 0xFF0000}, Entry{11, 0xFF7F7F},
                           Entry{12, 0xA50000}, Entry{30, 0xFF7F00}, Entry{31, 0xFFBF7F}, Entry{92, 0x00A500},
                           Entry{140, 0x00BFFF}, Entry{171, 0x7F7FFF}, Entry{249, 0x261317}, Entry{250, 0x333333},
                           Entry{255, 0xFFFFFF}, Entry{0, 0xFFFFFF}, Entry{256, 0xFFFFFF}})
        EXPECT_EQ(hostui::aciColor(e.index), 0xFF000000u | e.rgb) << "index " << e.index;
}

// Text.

TEST(RenderText, TheTextsBoxIsInkedAndAlignmentMovesIt) {
    AcDbDatabase db;
    // Height 10 and left-aligned: the glyphs sit between y = 20 and 30, starting at x = -40.
    appendToModel(db, new AcDbText({-40, 20, 0}, L"HHHH", AcDbObjectId::kNull, 10));
    // Right-aligned: the position is ignored and the alignment point (40, -30) marks the text's
    // right end.
    auto* right = new AcDbText({0, 0, 0}, L"HHHH", AcDbObjectId::kNull, 10);
    right->setHorizontalMode(AcDb::kTextRight);
    right->setAlignmentPoint({40, -30, 0});
    appendToModel(db, right);
    const QImage image = renderSpace(db);
    keep(image, QStringLiteral("Text"));
    // Left aligned: ink from the position to the right, between the baseline and the cap height.
    EXPECT_GT(inkedShare(image, -39, 21, -20, 29), 0.2);
    EXPECT_EQ(inkedShare(image, -45, 32, 45, 40), 0.0);
    EXPECT_EQ(inkedShare(image, -48, 21, -42, 29), 0.0);
    // Right aligned: the text ends at its alignment point.
    EXPECT_GT(inkedShare(image, 20, -29, 39, -21), 0.2);
    EXPECT_EQ(inkedShare(image, 42, -29, 49, -21), 0.0);
}

TEST(RenderText, WidthFactorStretchesAlongTheBaseline) {
    AcDbDatabase db;
    appendToModel(db, new AcDbText({-40, 20, 0}, L"HH", AcDbObjectId::kNull, 10));
    auto* wide = new AcDbText({-40, -20, 0}, L"HH", AcDbObjectId::kNull, 10);
    wide->setWidthFactor(2);
    appendToModel(db, wide);
    const QImage image = renderSpace(db);
    // Scans one row in half-unit steps and keeps the rightmost inked x, i.e. the end of the text.
    auto lastInkedX = [&](double y) {
        double last = -50;
        for (double x = -50; x < 50; x += 0.5)
            if (inked(image, x, y, 0)) last = x;
        return last;
    };
    // Both texts start at x = -40, so adding 40 gives their lengths; widening by 2 should double
    // it within 0.15.
    const double plain = lastInkedX(25) + 40, stretched = lastInkedX(-15) + 40;
    EXPECT_NEAR(stretched / plain, 2.0, 0.15);
}

TEST(RenderText, RotatedTextRunsAlongItsAngle) {
    AcDbDatabase db;
    // Rotated a quarter turn, the text runs up from (0, -40) and its glyphs stand out towards
    // negative x.
    appendToModel(db, new AcDbText({0, -40, 0}, L"HHHHHH", AcDbObjectId::kNull, 8, std::numbers::pi / 2));
    const QImage image = renderSpace(db);
    EXPECT_GT(inkedShare(image, -7, -30, -1, 0), 0.2);
    EXPECT_EQ(inkedShare(image, 2, -40, 20, 40), 0.0);
}

// One "L" of height 20 at the origin, stored with a rotation and the mirror flags of
// group 71 (2 backwards, 4 upside down), or mirrored by a transform as flipx leaves it.
// What the file says: the glyph starts at the insertion point and runs along `along`,
// its ascender pointing along `up`. The L's stem (at the glyph's start) rises along up;
// its foot lies on the baseline along the run; the corner between them stays empty, and
// so does the far side of the insertion point.
struct MirrorCase {
    // Used as the kept image's name suffix and the instance name.
    const char* name;
    double rotation;
    int flags;
    // When true, the plain text is mirrored after the flags and rotation are set, rather than
    // stored mirrored.
    bool flippedAboutX;  // mirrored about the X axis by transformBy, as flipx does
    QPointF along, up;   // world directions the flags and rotation give
};

class TextAsSaved : public ::testing::TestWithParam<MirrorCase> {};

// Probes the L at glyph-local offsets mapped to world by at(); e.g. Backwards has along west and
// up north, so the stem top at(4.5, 16) lands at (-4.5, 16).
TEST_P(TextAsSaved, FirstGlyphLandsAndItsAscenderPointsAsTheFileSays) {
    const MirrorCase& c = GetParam();
    AcDbDatabase db;
    auto* text = new AcDbText({0, 0, 0}, L"L", AcDbObjectId::kNull, 20, c.rotation);
    text->setGenerationFlags(c.flags);
    if (c.flippedAboutX) {
        AcGeMatrix3d mirror;
        mirror.setToMirroring(AcGeLine3d(AcGePoint3d(-1, 0, 0), AcGePoint3d(1, 0, 0)));
        // transformBy must accept the mirror; otherwise the case would test unmirrored text.
        ASSERT_EQ(text->transformBy(mirror), Acad::eOk);
    }
    appendToModel(db, text);
    const QImage image = renderSpace(db);
    keep(image, QStringLiteral("TextAsSaved-") + c.name);
    // along counts in the run direction, up in the ascender direction, both from the insertion
    // point.
    const auto at = [&](double along, double up) { return c.along * along + c.up * up; };
    // Stem top near the start and high, foot far along and low, corner far along and high, far
    // side behind the start.
    const QPointF stemTop = at(4.5, 16), foot = at(11, 1.5), corner = at(11, 15), farSide = at(-7, 10);
    EXPECT_TRUE(inked(image, stemTop.x(), stemTop.y())) << "the stem rises from the start of the run";
    EXPECT_TRUE(inked(image, foot.x(), foot.y())) << "the foot lies along the run";
    EXPECT_FALSE(inked(image, corner.x(), corner.y())) << "the L's open corner";
    EXPECT_FALSE(inked(image, farSide.x(), farSide.y())) << "nothing behind the insertion point";
}

constexpr double kHalfTurn = std::numbers::pi;
const QPointF kEast(1, 0), kWest(-1, 0), kNorth(0, 1), kSouth(0, -1);

// A half turn reverses both directions; each flag then undoes one of them, e.g. HalfTurnBackwards
// runs east but still points down.
INSTANTIATE_TEST_SUITE_P(
    MirrorFlagsAndHalfTurn, TextAsSaved,
    ::testing::Values(MirrorCase{"Plain", 0, 0, false, kEast, kNorth},
                      MirrorCase{"Backwards", 0, 2, false, kWest, kNorth},
                      MirrorCase{"UpsideDown", 0, 4, false, kEast, kSouth},
                      MirrorCase{"BackwardsUpsideDown", 0, 6, false, kWest, kSouth},
                      MirrorCase{"HalfTurn", kHalfTurn, 0, false, kWest, kSouth},
                      MirrorCase{"HalfTurnBackwards", kHalfTurn, 2, false, kEast, kSouth},
                      MirrorCase{"HalfTurnUpsideDown", kHalfTurn, 4, false, kWest, kNorth},
                      MirrorCase{"HalfTurnBackwardsUpsideDown", kHalfTurn, 6, false, kEast, kNorth},
                      MirrorCase{"FlippedAboutXReadsLeftToRightUpsideDown", 0, 0, true, kEast, kSouth}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(RenderText, MTextWrapsAtItsWidthAndStacksParagraphsDownward) {
    AcDbDatabase db;
    auto* m = new AcDbMText();
    m->setLocation({-40, 40, 0});
    m->setTextHeight(5);
    m->setWidth(40);
    // \P starts a new paragraph; the four words of height 5 cannot fit the width 40 on one line,
    // so they wrap before it.
    m->setContents(L"HHH HHH HHH HHH\\PHHH");
    appendToModel(db, m);
    const QImage image = renderSpace(db);
    keep(image, QStringLiteral("MText"));
    // The box starts at x = 2, past the right edge at -40 + 40 = 0.
    EXPECT_EQ(inkedShare(image, 2, -50, 50, 50), 0.0) << "nothing beyond the width";
    EXPECT_GT(inkedShare(image, -40, 35, -30, 40), 0.1) << "first line below the location";
    EXPECT_GT(inkedShare(image, -40, 15, -30, 25), 0.05) << "later lines further down";
}

TEST(RenderText, MTextAttachmentPlacesTheBlockAroundItsLocation) {
    struct Case {
        AcDbMText::AttachmentPoint attachment;
        double inkX0, inkX1, inkY0, inkY1;  // a box that must hold ink
        double emptyX0, emptyX1, emptyY0, emptyY1;  // a box that must not
    };
    // The location is (0, 0); the text is one line "HHHH" of height 10.
    for (const Case& c : {Case{AcDbMText::kTopLeft, 1, 20, -9, -1, -20, -2, -20, 20},
                          Case{AcDbMText::kBottomRight, -20, -1, 1, 9, 2, 20, -20, 20},
                          Case{AcDbMText::kMiddleCenter, -10, 10, -4, 4, -45, -25, -20, 20}}) {
        AcDbDatabase db;
        auto* m = new AcDbMText();
        m->setTextHeight(10);
        m->setAttachment(c.attachment);
        m->setContents(L"HHHH");
        appendToModel(db, m);
        const QImage image = renderSpace(db);
        EXPECT_GT(inkedShare(image, c.inkX0, c.inkY0, c.inkX1, c.inkY1), 0.2) << "attachment " << c.attachment;
        EXPECT_EQ(inkedShare(image, c.emptyX0, c.emptyY0, c.emptyX1, c.emptyY1), 0.0) << "attachment " << c.attachment;
    }
}

// The image surface for blocks.

TEST(BlockImage, FitsTheBlocksExtentsIntoTheImage) {
    // A 200 by 100 rectangle drawn with margin 0 into 32 by 32: scale 32 / 200 = 0.16, so it is 16
    // pixels tall and centred from row 8 to row 24.
    AcDbDatabase db;
    const AcDbObjectId block = addBlock(db, L"Square");
    auto* square = new AcDbPolyline();
    square->addVertexAt(0, {100, 100});
    square->addVertexAt(1, {300, 100});
    square->addVertexAt(2, {300, 200});
    square->addVertexAt(3, {100, 200});
    square->setClosed(true);
    appendTo(block, square);
    hostui::RenderOptions options;
    options.background = Qt::white;
    options.antialias = false;
    options.margin = 0;
    const QImage icon = hostui::renderBlockImage(db, block, {32, 32}, options);
    rendertest::keep(icon, QStringLiteral("BlockIcon"));
    // 200 x 100 fills the width: the left and right edges are on the image's sides, the
    // top and bottom at a quarter from the top and the bottom.
    auto black = [&](int x, int y) { return icon.pixelColor(x, y) == QColor(0, 0, 0); };
    EXPECT_TRUE(black(0, 16));
    EXPECT_TRUE(black(31, 16));
    // Either neighbouring row is accepted, since the edge may round to one pixel either side.
    EXPECT_TRUE(black(16, 8) || black(16, 7));
    EXPECT_TRUE(black(16, 24) || black(16, 23));
    EXPECT_FALSE(black(16, 16));
    EXPECT_FALSE(black(16, 2));

    // A block with nothing in it yields only the background colour.
    const QImage empty = hostui::renderBlockImage(db, addBlock(db, L"Empty"), {32, 32}, options);
    EXPECT_EQ(empty.pixelColor(16, 16), QColor(Qt::white));
}

}  // namespace
