// libFuzzer target: text as a drawing stores it, through formatting, fields and layout.
// The first byte sets the MText's wrapping width and attachment; the rest is the text
// (UTF-8, ill-formed bytes replaced). It is formatted as MText and as single-line text,
// and drawn as an MText, a text, a field whose code it is, and a field that shows it as
// a custom property's value: inline codes, stacks, %% sequences, \U+ escapes and field
// codes alike. Whatever the text, each stage must end (the fuzzer's time-out catches a
// cost that grows too fast), and a text without a character that starts a code must
// show as it is.

#include "db/blocktable.h"
#include "db/database.h"
#include "db/field.h"
#include "db/mtext.h"
#include "db/summaryinfo.h"
#include "db/text.h"
#include "rx/utf8.h"
#include "ui/render/displaylist.h"
#include "ui/render/entityrenderer.h"
#include "ui/render/paintersink.h"
#include "ui/render/textformat.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

AcDbObjectId append(AcDbDatabase& db, AcDbEntity* e) {
    AcDbBlockTableRecord* model = nullptr;
    acdbOpenObject(model, db.modelSpaceId(), AcDb::kForWrite);
    AcDbObjectId id;
    model->appendAcDbEntity(id, e);
    e->close();
    model->close();
    return id;
}

void attachField(AcDbObjectId id, const std::wstring& code) {
    AcDbMText* open = nullptr;
    if (acdbOpenObject(open, id, AcDb::kForWrite) != Acad::eOk) return;
    AcDbObjectId fieldId;
    open->setField(L"TEXT", new AcDbField(code.c_str(), true), fieldId);
    open->close();
}

void putProperty(AcDbDatabase& db, const std::wstring& value) {
    AcDbDatabaseSummaryInfo* info = nullptr;
    if (acdbGetSummaryInfo(&db, info) != Acad::eOk) return;
    const std::unique_ptr<AcDbDatabaseSummaryInfo> owned(info);
    info->addCustomSummaryInfo(L"Note", value.c_str());
    acdbPutSummaryInfo(info, &db);
}

AcDbMText* mtext(const std::wstring& contents, double width, int attachment) {
    auto* m = new AcDbMText();
    m->setContents(contents.c_str());
    m->setTextHeight(2.5);
    m->setWidth(width);
    m->setAttachment(static_cast<AcDbMText::AttachmentPoint>(attachment));
    return m;
}

void checkPlainTextShowsAsItIs(const std::wstring& text) {
    if (text.find_first_of(L"\\{}%^\r\n") != std::wstring::npos) return;
    if (hostui::plainMText(text) != text || hostui::plainSingleLineText(text) != text) {
        std::fprintf(stderr, "a text without codes did not show as it is\n");
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const double width = (data[0] & 0x0F) * 20.0;  // 0: no wrapping
    const int attachment = 1 + (data[0] >> 4) % 9;
    const std::wstring text = hostrx::utf8ToWide(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));

    (void)hostui::parseMText(text);
    (void)hostui::parseSingleLineText(text);
    checkPlainTextShowsAsItIs(text);

    AcDbDatabase db;
    putProperty(db, text);
    append(db, mtext(text, width, attachment));
    append(db, new AcDbText({0, -20, 0}, text.c_str(), AcDbObjectId::kNull, 2.5, 0.3));
    attachField(append(db, mtext(text, width, attachment)), text);
    attachField(append(db, mtext(L"", width, attachment)), L"%<\\AcVar CustomDP.Note>%");
    hostdb::evaluateFields(db);

    hostui::DisplayList list;
    {
        hostui::EntityRenderer renderer(&db, list, qRgb(255, 255, 255));
        renderer.drawBlockContents(db.modelSpaceId());
    }
    list.finish();
    QImage image(160, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter painter(&image);
    hostui::PainterSink sink(painter, hostui::ViewMapping::fit(list.bounds(), QRectF(image.rect()), 2));
    list.replayAll(sink);
    return 0;
}
