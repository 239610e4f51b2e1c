/*
 * Makes a drag's preview of a library block, or of the whole library drawing. load() reads the
 * library once and builds a reference to its record, scaled by the page scale times the units
 * factor and rotated about the origin. follow() then moves that reference to the world point under
 * each pixel and adds it as a short-term transient, or redraws it if it is already shown. hide(),
 * which the destructor also calls, erases it.
 */
#include "blocktab/dropoutline.h"

#include "blocks/unitsfactor.h"

#include <utility>

DropOutline::DropOutline(std::wstring libraryPath, std::wstring blockName, double scale, double rotation)
    : m_path(std::move(libraryPath)), m_blockName(std::move(blockName)), m_scale(scale), m_rotation(rotation) {}

DropOutline::~DropOutline() { hide(); }

namespace {

// The record the outline shows, opened for read; null when the library has no such block.
AcDbObjectId outlineRecord(AcDbDatabase& library, const std::wstring& blockName) {
    // An empty name stands for the whole drawing, so the outline shows model space.
    if (blockName.empty()) return library.modelSpaceId();
    AcDbBlockTable* table = nullptr;
    AcDbObjectId id;
    if (acdbOpenObject(table, library.blockTableId(), AcDb::kForRead) != Acad::eOk) return id;
    // A failed lookup is reset to a null id, so the caller sees only "no such block".
    if (table->getAt(blockName.c_str(), id, false) != Acad::eOk) id = AcDbObjectId();
    table->close();
    return id;
}

// The factor from the record's insertion units to the current drawing's, as the
// placement applies it.
double unitsFactorOf(AcDbObjectId recordId, AcDbDatabase& library) {
    // With no working database the block is drawn at the page scale alone.
    const AcDbDatabase* target = acdbHostApplicationServices()->workingDatabase();
    if (!target) return 1.0;
    AcDbBlockTableRecord* record = nullptr;
    if (acdbOpenObject(record, recordId, AcDb::kForRead) != Acad::eOk) return 1.0;
    AcDb::UnitsValue units = record->blockInsertUnits();
    record->close();
    // Model space usually has no units of its own, so the library's header units stand in for it.
    if (units == AcDb::kUnitsUndefined && recordId == library.modelSpaceId()) units = library.insunits();
    // A value beyond kUnitsMax is not a unit, and gives a factor of 1.
    return units <= AcDb::kUnitsMax ? insertUnitsFactor(target->insunits(), units) : 1.0;
}

}  // namespace

bool DropOutline::load() {
    // The read is tried only once, so a library that fails to read is not read again on every
    // pointer move.
    if (m_tried) return m_reference != nullptr;
    m_tried = true;
    auto library = std::make_unique<AcDbDatabase>(false, false);
    // _SH_DENYNO lets others keep the file open while it is read.
    if (library->readDwgFile(m_path.c_str(), _SH_DENYNO, false, nullptr) != Acad::eOk) return false;
    const AcDbObjectId recordId = outlineRecord(*library, m_blockName);
    if (recordId.isNull()) return false;
    auto reference = std::make_unique<AcDbBlockReference>();
    reference->setBlockTableRecord(recordId);
    // Example: if the page scale is 2 and the units factor is 25.4, the outline is drawn at 50.8.
    const double scale = m_scale * unitsFactorOf(recordId, *library);
    // Scaling and rotating about the origin keep the insertion point there, so follow() can place
    // it by translation alone.
    reference->transformBy(AcGeMatrix3d::scaling(scale, AcGePoint3d::kOrigin));
    reference->transformBy(AcGeMatrix3d::rotation(m_rotation, AcGeVector3d::kZAxis, AcGePoint3d::kOrigin));
    // The results are kept only on success; on any earlier return the unique pointers free what
    // was made.
    m_library = std::move(library);
    m_reference = std::move(reference);
    return true;
}

void DropOutline::follow(const CPoint* pixel) {
    AcGePoint3d at;
    if (!pixel || !acedCoordFromPixelToWorld(*pixel, at) || !load()) {
        hide();
        return;
    }
    // Transforms add up, so the reference moves by the difference between the target point and its
    // current position.
    m_reference->transformBy(AcGeMatrix3d::translation(at - m_reference->position()));
    if (m_shown) {
        acgiGetTransientManager()->updateTransient(m_reference.get(), AcArray<int>());
        return;
    }
    // The result records whether the transient was added, so hide() erases only what is actually
    // shown.
    m_shown = acgiGetTransientManager()->addTransient(m_reference.get(), kAcGiDirectShortTerm, 0, AcArray<int>());
}

void DropOutline::hide() {
    if (m_shown && m_reference) acgiGetTransientManager()->eraseTransient(m_reference.get(), AcArray<int>());
    m_shown = false;
}
