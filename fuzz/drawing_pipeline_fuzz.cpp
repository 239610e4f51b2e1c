// libFuzzer target: every stage a drawing passes from its bytes to the screen and back
// to a file. The bytes are read as a user's open reads them (strict, then recovering);
// the drawing's fields are evaluated; the view's display list is built from model space
// (every entity kind, block references through their definitions); the list is drawn
// into an image, whole and through a window on its middle; the drawing is saved with the
// preview the host makes for it; the saved bytes must read back strictly, without a
// repair. Inputs run to a megabyte, so that a cost that grows faster than a drawing's
// size shows as the fuzzer's time-out.

#include "db/database.h"
#include "db/field.h"
#include "dxf/dxfreader.h"
#include "dxf/dxfwriter.h"
#include "dxf/previewmaker.h"
#include "ui/render/displaylist.h"
#include "ui/render/entityrenderer.h"
#include "ui/render/paintersink.h"
#include "ui/render/previewimage.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void draw(const hostui::DisplayList& list) {
    QImage image(320, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    const QRectF area(image.rect());
    QPainter painter(&image);
    const QRectF bounds = list.bounds();
    hostui::PainterSink whole(painter, hostui::ViewMapping::fit(bounds, area, 2));
    list.replayAll(whole);
    // A window on the middle ninth, as a zoomed-in view asks the grid for.
    const QRectF middle(bounds.x() + bounds.width() / 3, bounds.y() + bounds.height() / 3, bounds.width() / 3,
                        bounds.height() / 3);
    hostui::PainterSink zoomed(painter, hostui::ViewMapping::fit(middle, area, 2));
    list.replay(zoomed, middle);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QGuiApplication app(*argc, *argv);
    hostdxf::setDrawingPreviewMaker(&hostui::drawingPreviewBytes);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    AcDbDatabase db(false, true);
    if (hostdxf::readDrawingBytes(db, bytes, L"fuzz.dwg") != Acad::eOk) return 0;
    hostdb::evaluateFields(db);

    hostui::DisplayList list;
    {
        hostui::EntityRenderer renderer(&db, list, qRgb(255, 255, 255));
        renderer.drawBlockContents(db.modelSpaceId());
    }
    list.finish();
    draw(list);

    const std::string saved = hostdxf::writeDrawing(db);
    AcDbDatabase back(false, true);
    if (hostdxf::readDrawingBytes(back, saved, L"saved.dwg", hostdxf::Recovery::refuse) != Acad::eOk) {
        std::fprintf(stderr, "the saved drawing does not read back: %ls\n", back.readReport().message.c_str());
        std::abort();
    }
    return 0;
}
