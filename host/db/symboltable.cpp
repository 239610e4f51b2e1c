/*
 * Implements symbol tables and their records. A table keeps its record ids in the order added,
 * plus an index from each upper-cased name to a position in that list. add appends the id and
 * indexes the name together, so positions stay aligned with the list. Lookups by name go through
 * the index, and only a request for erased records scans the list. Renaming a record opens its
 * owning table and rebuilds the whole index, and an iterator walks its own copy of the id list.
 */
#include "symboltable.h"

#include "blocktable.h"
#include "database.h"
#include "dimstyletable.h"
#include "entity.h"
#include "idmapping.h"
#include "layertable.h"
#include "textstyletable.h"

#include "../rx/textcase.h"

ACRX_DEFINE_MEMBERS(AcDbSymbolTableRecord, AcDbObject, "")
ACRX_DEFINE_MEMBERS(AcDbSymbolTable, AcDbObject, "TABLE")
ACRX_DEFINE_MEMBERS(AcDbLinetypeTableRecord, AcDbSymbolTableRecord, "LTYPE")
ACRX_DEFINE_MEMBERS(AcDbLinetypeTable, AcDbSymbolTable, "LTYPE")
ACRX_DEFINE_MEMBERS(AcDbViewportTableRecord, AcDbSymbolTableRecord, "VPORT")
ACRX_DEFINE_MEMBERS(AcDbViewportTable, AcDbSymbolTable, "VPORT")
ACRX_DEFINE_MEMBERS(AcDbViewTableRecord, AcDbSymbolTableRecord, "VIEW")
ACRX_DEFINE_MEMBERS(AcDbViewTable, AcDbSymbolTable, "VIEW")
ACRX_DEFINE_MEMBERS(AcDbUCSTableRecord, AcDbSymbolTableRecord, "UCS")
ACRX_DEFINE_MEMBERS(AcDbUCSTable, AcDbSymbolTable, "UCS")
ACRX_DEFINE_MEMBERS(AcDbRegAppTableRecord, AcDbSymbolTableRecord, "APPID")
ACRX_DEFINE_MEMBERS(AcDbRegAppTable, AcDbSymbolTable, "APPID")
ACRX_DEFINE_MEMBERS(AcDbLayerTableRecord, AcDbSymbolTableRecord, "LAYER")
ACRX_DEFINE_MEMBERS(AcDbLayerTable, AcDbSymbolTable, "LAYER")
ACRX_DEFINE_MEMBERS(AcDbTextStyleTableRecord, AcDbSymbolTableRecord, "STYLE")
ACRX_DEFINE_MEMBERS(AcDbTextStyleTable, AcDbSymbolTable, "STYLE")
ACRX_DEFINE_MEMBERS(AcDbDimStyleTableRecord, AcDbSymbolTableRecord, "DIMSTYLE")
ACRX_DEFINE_MEMBERS(AcDbDimStyleTable, AcDbSymbolTable, "DIMSTYLE")

Acad::ErrorStatus AcDbSymbolTableRecord::getName(ACHAR*& name) const {
    name = hostdbDuplicateString(m_name);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbSymbolTableRecord::getName(const ACHAR*& name) const {
    // The pointer aims into the record's own string, so it holds only until the name changes or
    // the record goes away.
    name = m_name.c_str();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbSymbolTableRecord::setName(const ACHAR* name) {
    if (const auto es = assertWriteEnabled(); es != Acad::eOk) return es;
    // A null or empty name is refused before anything changes.
    if (!name || !*name) return Acad::eInvalidInput;
    m_name = name;
    // A record that is not yet in a table has a null owner and no index to mend.
    if (!ownerId().isNull()) {
        AcDbSymbolTable* table = nullptr;
        if (acdbOpenObject(table, ownerId(), AcDb::kForRead) == Acad::eOk) {
            // The index is rebuilt whole because the old name, and so its old key, has already
            // been overwritten.
            table->reindex();
            table->close();
        }
    }
    return Acad::eOk;
}

std::wstring AcDbSymbolTable::key(std::wstring_view name) {
    // Upper-casing gives "Layer1" and "layer1" one key, which is how names stay unique without
    // regard to case.
    return hostrx::upperCased(name);
}

void AcDbSymbolTable::reindex() {
    // Only live records are indexed, so an erased record's name is free again for add. getAt then
    // reaches that record only through its getErased scan. When two live records share a key,
    // emplace keeps the first position.
    m_index.clear();
    for (std::size_t i = 0; i < m_records.size(); ++i) {
        AcDbObject* obj = m_records[i].slot() ? m_records[i].slot()->object : nullptr;
        if (const auto* rec = AcDbSymbolTableRecord::cast(obj); rec && !rec->isErased())
            m_index.emplace(key(rec->name()), i);
    }
}

bool AcDbSymbolTable::has(const ACHAR* name) const {
    AcDbObjectId id;
    // Goes through getAt without erased records, so a name held only by an erased record counts as
    // absent.
    return getAt(name, id) == Acad::eOk;
}

bool AcDbSymbolTable::has(AcDbObjectId id) const {
    // A linear scan. The id counts only if it is one of this table's records and is not erased.
    for (const auto& r : m_records)
        if (r == id) return !id.isErased();
    return false;
}

Acad::ErrorStatus AcDbSymbolTable::getAt(const ACHAR* name, AcDbObjectId& id, bool getErased) const {
    // id is cleared first, so every failure leaves it null.
    id = AcDbObjectId();
    if (!name) return Acad::eInvalidInput;
    const auto it = m_index.find(key(name));
    // The index is not rebuilt when a record is erased, so the record it points to is checked
    // again here.
    if (it != m_index.end() && !m_records[it->second].isErased()) {
        id = m_records[it->second];
        return Acad::eOk;
    }
    // The scan compares every record's key, erased or not, and returns the first match in table
    // order.
    if (getErased) {
        const std::wstring k = key(name);
        for (const auto& r : m_records)
            if (const auto* rec = AcDbSymbolTableRecord::cast(r.slot()->object); rec && key(rec->name()) == k) {
                id = r;
                return Acad::eOk;
            }
    }
    return Acad::eKeyNotFound;
}

Acad::ErrorStatus AcDbSymbolTable::getAt(const ACHAR* name, AcDbSymbolTableRecord*& record, AcDb::OpenMode mode,
                                         bool openErased) const {
    record = nullptr;
    AcDbObjectId id;
    // The name lookup also honours openErased, so an erased record can be both found and opened.
    if (const auto es = getAt(name, id, openErased); es != Acad::eOk) return es;
    return acdbOpenObject(record, id, mode, openErased);
}

Acad::ErrorStatus AcDbSymbolTable::add(AcDbObjectId& id, AcDbSymbolTableRecord* record) {
    // Every check runs before the record gets an owner or an id, so a refused record is left
    // untouched. The duplicate test sees only live names.
    id = AcDbObjectId();
    if (!record) return Acad::eNullPtr;
    if (const auto es = assertWriteEnabled(); es != Acad::eOk) return es;
    if (!database()) return Acad::eNotInDatabase;
    if (record->name().empty()) return Acad::eInvalidInput;
    if (has(record->name().c_str())) return Acad::eDuplicateRecordName;
    record->setOwnerId(objectId());
    if (const auto es = database()->addAcDbObject(id, record); es != Acad::eOk) return es;
    m_records.push_back(id);
    // The index stores the new position; a third record is stored at 2.
    m_index.emplace(key(record->name()), m_records.size() - 1);
    return Acad::eOk;
}

void AcDbSymbolTable::remapIds(const AcDbIdMapping& map) {
    AcDbObject::remapIds(map);
    // An id missing from the map stays as it is. Positions do not change, so m_index stays valid.
    for (AcDbObjectId& id : m_records) id = map.translate(id);
}

void AcDbSymbolTable::appendRecordId(AcDbObjectId id, const std::wstring& name) {
    // Unlike add, there is no write check, no duplicate test and no owner set. If a name repeats,
    // the index keeps its first position.
    m_records.push_back(id);
    m_index.emplace(key(name), m_records.size() - 1);
}

Acad::ErrorStatus AcDbSymbolTable::newIterator(AcDbSymbolTableIterator*& iterator, bool atBeginning,
                                               bool skipDeleted) const {
    // The iterator is made with new and handed to the caller. It copies the id list, so records
    // added later are not visited.
    iterator = new AcDbSymbolTableIterator(m_records, skipDeleted);
    iterator->start(atBeginning, skipDeleted);
    return Acad::eOk;
}

AcDbSymbolTableIterator::~AcDbSymbolTableIterator() = default;

AcDbSymbolTableIterator::AcDbSymbolTableIterator(std::vector<AcDbObjectId> ids, bool skipDeleted)
    : m_cursor(std::move(ids), skipDeleted) {}

Acad::ErrorStatus AcDbSymbolTableIterator::getRecordId(AcDbObjectId& id) const {
    // Past the end it answers eInvalidIndex and leaves id unchanged.
    if (done()) return Acad::eInvalidIndex;
    id = m_cursor.current();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbSymbolTableIterator::getRecord(AcDbSymbolTableRecord*& record, AcDb::OpenMode mode,
                                                     bool openErased) const {
    record = nullptr;
    if (done()) return Acad::eInvalidIndex;
    return acdbOpenObject(record, m_cursor.current(), mode, openErased);
}

void AcDbLayerTableRecord::remapIds(const AcDbIdMapping& map) {
    AcDbSymbolTableRecord::remapIds(map);
    m_linetypeId = map.translate(m_linetypeId);
}

void AcDbLayerTableRecord::collectReferences(AcDbObjectIdArray& hard) const {
    AcDbSymbolTableRecord::collectReferences(hard);
    // A null linetype adds nothing; otherwise it is listed among the hard references.
    if (!m_linetypeId.isNull()) hard.append(m_linetypeId);
}
