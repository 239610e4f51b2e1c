/*
 * Brings block definitions from a library drawing into the target drawing and then places a
 * reference to one of them. doInsertBlock and doInsertSubBlock first look up the name in
 * targetDb's block table. Only when it is missing, or the table cannot be opened, do they build a
 * definition: insertBlockDef takes the whole library drawing under its file name, and
 * CloneBlockDef copies one named block out of it. blockActions then places the reference and
 * reportInsertion judges its status. Each step reads the library into a side database of its own,
 * destroyed when the step returns.
 */
#include "blocks/blockworker.h"

#include "frame/errorreport.h"

#include <memory>
#include <optional>

namespace {

// Operation names passed with every report, so each failure names the step it came from.
constexpr const ACHAR* kInsertBlock = L"BlockWorker::doInsertBlock";
constexpr const ACHAR* kInsertSubBlock = L"BlockWorker::doInsertSubBlock";
constexpr const ACHAR* kInsertBlockDef = L"BlockWorker::insertBlockDef";
constexpr const ACHAR* kCloneBlockDef = L"BlockWorker::CloneBlockDef";
constexpr const ACHAR* kCopyPreviewIcon = L"BlockWorker::CopyPreviewIcon";

// Whether the drawing's block table has a block of that name; nullopt when the table
// cannot be opened.
std::optional<bool> hasBlock(AcDbDatabase* db, const std::wstring& name) {
    AcDbBlockTable* table = nullptr;
    if (!db || acdbOpenObject(table, db->blockTableId(), AcDb::kForRead) != Acad::eOk) return std::nullopt;
    const bool has = table->has(name.c_str());
    table->close();
    return has;
}

// Reads a library drawing into a database of its own; a failure is reported for operation.
Acad::ErrorStatus readLibrary(const std::wstring& path, std::unique_ptr<AcDbDatabase>& library,
                              const ACHAR* operation) {
    library = std::make_unique<AcDbDatabase>(false, false);
    const Acad::ErrorStatus es = library->readDwgFile(path.c_str(), _SH_DENYNO, false, nullptr);
    if (es != Acad::eOk) MARVOLT_REPORT(es, L"Failed to read dwg file", operation);
    return es;
}

}  // namespace

void BlockWorker::doInsertBlock(double scale, double rotation) {
    if (!targetDb) return;
    const std::wstring name = drawingBlockName(dwgPath);
    // A block already in the target is reused as it stands and the library is not read again; e.g.
    // "lib/Valve.dwg" gives block "Valve", whose definition is inserted only the first time.
    if (!hasBlock(targetDb, name).value_or(false) && insertBlockDef() != Acad::eOk) return;
    reportInsertion(blockActions(scale, rotation, name), kInsertBlock);
}

void BlockWorker::doInsertSubBlock(double scale, double rotation, const std::wstring& blockName) {
    if (!targetDb) return;
    if (!hasBlock(targetDb, blockName).value_or(false) && CloneBlockDef(blockName) != Acad::eOk) return;
    reportInsertion(blockActions(scale, rotation, blockName), kInsertSubBlock);
}

void BlockWorker::reportInsertion(Acad::ErrorStatus es, const ACHAR* operation) const {
    // eInvalidInput is what a placement the user did not finish returns; it is silent only on
    // quietEnd runs, so the first ended placement is still reported.
    if (es == Acad::eOk || (quietEnd && es == Acad::eInvalidInput)) return;
    MARVOLT_REPORT(es, L"Failed to insert Block", operation);
}

Acad::ErrorStatus BlockWorker::insertBlockDef() {
    const std::wstring name = drawingBlockName(dwgPath);
    // A path with no file-name part gives no block name, and nothing is read.
    if (name.empty()) return Acad::eInvalidBlockName;
    std::unique_ptr<AcDbDatabase> library;
    Acad::ErrorStatus es = readLibrary(dwgPath, library, kInsertBlockDef);
    if (es != Acad::eOk) return es;
    AcDbObjectId blockId;
    // The whole library database goes into the target as one block definition named after the
    // file.
    if ((es = targetDb->insert(blockId, name.c_str(), library.get(), false)) != Acad::eOk)
        MARVOLT_REPORT(es, L"Failed to insert block", kInsertBlockDef);
    return es;
}

Acad::ErrorStatus BlockWorker::CloneBlockDef(const std::wstring& blockName) {
    if (blockName.empty()) return Acad::eInvalidBlockName;
    std::unique_ptr<AcDbDatabase> library;
    Acad::ErrorStatus es = readLibrary(dwgPath, library, kCloneBlockDef);
    if (es != Acad::eOk) return es;
    AcDbBlockTable* table = nullptr;
    if ((es = acdbOpenObject(table, library->blockTableId(), AcDb::kForRead)) != Acad::eOk) {
        MARVOLT_REPORT(es, L"Failed to open BlockTable", kCloneBlockDef);
        return es;
    }
    AcDbObjectId sourceId;
    AcDbBlockTableRecord* record = nullptr;
    // When getAt fails, record is never opened; on either failure only the table is closed below.
    if ((es = table->getAt(blockName.c_str(), sourceId, false)) != Acad::eOk) {
        MARVOLT_REPORT(es, L"Failed to Block information", kCloneBlockDef);
    } else if ((es = acdbOpenObject(record, sourceId, AcDb::kForRead)) != Acad::eOk) {
        MARVOLT_REPORT(es, L"Failed to open BlockRecord", kCloneBlockDef);
    }
    if (es != Acad::eOk) {
        table->close();
        return es;
    }
    // The record is opened only to prove it opens; the copy works from its id.
    record->close();
    table->close();
    // The block's copy and its insertion decide; a missing preview icon only leaves the
    // block without one.
    AcDbDatabase* written = nullptr;
    // The written database is owned by block from here on; success with no database is treated as
    // eNullPtr.
    es = library->wblock(written, sourceId);
    const std::unique_ptr<AcDbDatabase> block(written);
    if (es == Acad::eOk && !block) es = Acad::eNullPtr;
    if (es != Acad::eOk) {
        MARVOLT_REPORT(es, L"Failed to copy block", kCloneBlockDef);
        return es;
    }
    AcDbObjectId newId;
    if ((es = targetDb->insert(newId, blockName.c_str(), block.get(), false)) != Acad::eOk) {
        MARVOLT_REPORT(es, L"Failed to insert block", kCloneBlockDef);
        return es;
    }
    // sourceId belongs to library, which lives until this function returns, so its icon can still
    // be read; an icon failure is reported but the result stays eOk.
    if (const auto icon = CopyPreviewIcon(sourceId, newId); icon != Acad::eOk)
        MARVOLT_REPORT(icon, L"Failed to copy Preview Icon", kCloneBlockDef);
    return Acad::eOk;
}

Acad::ErrorStatus BlockWorker::CopyPreviewIcon(AcDbObjectId sourceId, AcDbObjectId targetId) {
    AcDbBlockTableRecord* source = nullptr;
    AcDbBlockTableRecord* target = nullptr;
    const Acad::ErrorStatus sourceOpen = acdbOpenObject(source, sourceId, AcDb::kForRead);
    if (sourceOpen != Acad::eOk) MARVOLT_REPORT(sourceOpen, L"Failed to open Block Record", kCopyPreviewIcon);
    const Acad::ErrorStatus targetOpen = acdbOpenObject(target, targetId, AcDb::kForWrite);
    if (targetOpen != Acad::eOk) MARVOLT_REPORT(targetOpen, L"Failed to open Block Record", kCopyPreviewIcon);
    // Both open failures are reported, and a source failure takes precedence over a target failure
    // in the returned status.
    Acad::ErrorStatus es = sourceOpen != Acad::eOk ? sourceOpen : targetOpen;
    if (es == Acad::eOk) {
        AcArray<Adesk::UInt8> icon;
        es = source->getPreviewIcon(icon);
        if (es == Acad::eOk) es = target->setPreviewIcon(icon);
    }
    // Only pointers that were set are closed, whether or not the icon was copied.
    if (source) source->close();
    if (target) target->close();
    return es;
}
