/*
 * Implements the drawing database: it owns every object through slots and indexes them by handle,
 * gives out handles from a rising seed, and records each change for undo and for views. Lookups by
 * handle can make deferred block contents on demand, so callers see objects that the file layer
 * has not built yet. ensureStandardObjects fills in whatever tables, records, spaces and layouts
 * are missing, and it is safe to call more than once. A process-wide table tracks which database
 * holds which file and under what share mode. readDwgFile and saveAs take a file through that
 * table and hand the work to the one registered drawing filer.
 */
#include "database.h"

#include "blocktable.h"
#include "dictionary.h"
#include "dimstyletable.h"
#include "drawingfiler.h"
#include "field.h"
#include "foreignentity.h"
#include "layertable.h"
#include "textstyletable.h"
#include "undorecord.h"
#include "../rx/utf8.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <type_traits>
#include <utility>

ACRX_DEFINE_MEMBERS(AcDbDatabase, AcRxObject, "")

std::string AcDbHandle::toString() const {
    // Gives uppercase hex with no leading zeros, for example 255 becomes "FF". Sixteen digits
    // cover any 64-bit value, so 24 bytes always fit the text and its terminator.
    char buf[24];
    std::snprintf(buf, sizeof buf, "%llX", static_cast<unsigned long long>(m_value));
    return buf;
}

// Trims spaces and tabs at both ends, and a carriage return at the end, so " 1A\r" parses to 26.
// More than 16 digits cannot fit 64 bits. from_chars must consume the whole text, so "0x1A" fails
// at the 'x'. On any failure m_value stays as it was.
bool AcDbHandle::fromString(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    if (text.empty() || text.size() > 16) return false;
    std::uint64_t v = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v, 16);
    if (ec != std::errc() || ptr != text.data() + text.size()) return false;
    m_value = v;
    return true;
}

AcDbHostApplicationServices* acdbHostApplicationServices() {
    // A function-local static, so there is one instance per process, made on the first call.
    static AcDbHostApplicationServices services;
    return &services;
}

// The undo record must exist before ensureStandardObjects runs, because addAcDbObject reports
// every new object to it.
AcDbDatabase::AcDbDatabase(bool buildDefault, bool /*noDocument*/)
    : m_undo(std::make_unique<hostdb::UndoRecord>(*this)) {
    if (buildDefault) ensureStandardObjects();
}

// Releases any held file first. The undo record is dropped while the objects it may refer to still
// exist. The working-database pointer is cleared so the services never point at a destroyed
// database.
AcDbDatabase::~AcDbDatabase() {
    closeInput(true);
    m_undo.reset();
    if (acdbHostApplicationServices()->workingDatabase() == this)
        acdbHostApplicationServices()->setWorkingDatabase(nullptr);
    for (auto& slot : m_objectSlots) {
        delete slot.object;
        slot.object = nullptr;
    }
}

void AcDbDatabase::discardContents() {
    // Dropping the deferred source first means nothing can make block contents into the slots that
    // are about to go.
    m_deferred.reset();
    for (auto& slot : m_objectSlots) {
        delete slot.object;
        slot.object = nullptr;
    }
    m_objectSlots.clear();
    m_byHandle.clear();
    // Both point into the slots just freed.
    m_fieldSlots.clear();
    m_changes = {};
    // Handles start again from 1, the same as in a new database.
    m_handseed = AcDbHandle(1);
    m_blockTableId = m_layerTableId = m_textStyleTableId = m_dimStyleTableId = m_linetypeTableId = AcDbObjectId();
    m_viewportTableId = m_viewTableId = m_ucsTableId = m_regAppTableId = m_namedObjectsDictId = AcDbObjectId();
    m_currentSpaceId = m_clayer = m_textstyle = m_dimstyle = m_celtype = AcDbObjectId();
    // A database built without defaults makes no objects, so it serves only as the single source
    // of header defaults, which come from the member initializers. The undo record is not reset
    // here.
    const AcDbDatabase fresh(false, true);
    m_insunits = fresh.m_insunits;
    m_textsize = fresh.m_textsize;
    m_dimscale = fresh.m_dimscale;
    m_lunits = fresh.m_lunits, m_luprec = fresh.m_luprec, m_aunits = fresh.m_aunits, m_auprec = fresh.m_auprec;
    m_insbase = fresh.m_insbase;
    m_headerVariables.clear();
    m_preservedSections.clear();
    m_classes.clear();
    m_thumbnail.clear();
    m_customProperties.clear();
    m_summaryFields.clear();
}

// A null handle takes the first seed value that no slot holds. For example, with the seed at 5 and
// handles 5 and 6 taken, the object gets 7 and the seed becomes 8. An explicit handle at or above
// the seed pushes the seed past it: a read handle 0x20 with the seed at 0x10 leaves the seed at
// 0x21. deque::push_back does not move existing elements, so slot pointers held in m_byHandle and
// in ids stay valid.
hostdb::ObjectSlot& AcDbDatabase::newSlot(AcDbHandle handle) {
    if (handle.isNull()) {
        while (m_byHandle.count(m_handseed.value())) ++m_handseed;
        handle = m_handseed;
        ++m_handseed;
    } else if (handle >= m_handseed) {
        m_handseed = AcDbHandle(handle.value() + 1);
    }
    m_objectSlots.push_back({this, handle, nullptr});
    m_byHandle[handle.value()] = &m_objectSlots.back();
    return m_objectSlots.back();
}

Acad::ErrorStatus AcDbDatabase::addAcDbObject(AcDbObjectId& id, AcDbObject* obj) {
    // The id is cleared first, so any refusal leaves the caller with a null id.
    id = AcDbObjectId();
    if (!obj) return Acad::eNullPtr;
    if (!obj->objectId().isNull()) return Acad::eAlreadyInDb;
    auto& slot = newSlot(AcDbHandle());
    slot.object = obj;
    obj->attachToSlot(&slot, true);
    // The object stays open for write, and the caller must close it.
    obj->setOpen(AcDb::kForWrite, 1);
    id = AcDbObjectId(&slot);
    if (AcDbField::cast(obj)) m_fieldSlots.push_back(&slot);
    m_undo->noteAppend(slot);
    noteChanged(slot);
    // Fields waiting on this object are attached only now, after it has a slot and an id.
    obj->attachPendingFields();
    return Acad::eOk;
}

void AcDbDatabase::objectChanging(hostdb::ObjectSlot& slot) {
    // Undo captures the state before the change, and then the id goes into the journal.
    m_undo->noteWrite(slot);
    noteChanged(slot);
}

namespace {
// Past this many changes a view regenerates whole anyway; a drawing that no view looks at
// keeps no longer list.
constexpr std::size_t kJournalLimit = 1u << 20;
}  // namespace

void AcDbDatabase::noteChanged(hostdb::ObjectSlot& slot) {
    // Once the journal has overflowed, nothing more is recorded until takeChanges starts a new
    // one.
    if (m_changes.overflowed) return;
    // The limit is 1 << 20, which is 1,048,576 ids. Assigning {} frees the list's memory instead
    // of only emptying it.
    if (m_changes.ids.size() >= kJournalLimit) {
        m_changes.ids = {};
        m_changes.overflowed = true;
        return;
    }
    m_changes.ids.emplace_back(&slot);
}

// Returns the journal and leaves an empty one that has not overflowed.
hostdb::ChangeJournal AcDbDatabase::takeChanges() { return std::exchange(m_changes, {}); }

void AcDbDatabase::forgetHandle(const hostdb::ObjectSlot& slot) {
    const auto it = m_byHandle.find(slot.handle.value());
    // The entry is erased only if it still points at this slot, so a later slot that took the same
    // handle value stays indexed.
    if (it != m_byHandle.end() && it->second == &slot) m_byHandle.erase(it);
}

Acad::ErrorStatus AcDbDatabase::addReadObject(AcDbObjectId& id, std::unique_ptr<AcDbObject> obj, AcDbHandle handle) {
    // A duplicate handle in a file gets a fresh one instead of hiding the object already indexed.
    if (!handle.isNull() && m_byHandle.count(handle.value())) handle = AcDbHandle();  // duplicate: renumber
    auto& slot = newSlot(handle);
    slot.object = obj.release();
    slot.object->attachToSlot(&slot, false);
    // A read object is added closed (open count 0). It is recorded neither in the undo history nor
    // in the change journal.
    slot.object->setOpen(AcDb::kForRead, 0);
    id = AcDbObjectId(&slot);
    if (AcDbField::cast(slot.object)) m_fieldSlots.push_back(&slot);
    return Acad::eOk;
}

void AcDbDatabase::reserveHandle(AcDbHandle handle) {
    // Only raises the seed. A handle of 0x40 with the seed at 0x10 moves the seed to 0x41, and a
    // handle below the seed changes nothing.
    if (handle >= m_handseed) m_handseed = AcDbHandle(handle.value() + 1);
}

Acad::ErrorStatus AcDbDatabase::getAcDbObjectId(AcDbObjectId& id, bool /*create*/, const AcDbHandle& handle) {
    // The create flag is ignored. A lookup may make deferred block contents, and an unknown handle
    // gives eKeyNotFound.
    id = idFromHandle(handle);
    return id.isNull() ? Acad::eKeyNotFound : Acad::eOk;
}

AcDbObjectId AcDbDatabase::residentIdFromHandle(AcDbHandle handle) const {
    const auto it = m_byHandle.find(handle.value());
    return it == m_byHandle.end() ? AcDbObjectId() : AcDbObjectId(it->second);
}

AcDbObjectId AcDbDatabase::idFromHandle(AcDbHandle handle) const {
    AcDbObjectId id = residentIdFromHandle(handle);
    // Each load takes a block off the deferred ones, so this ends.
    while (id.isNull() && m_deferred && !handle.isNull()) {
        // The loop stops when no deferred block can hold the handle, or once the handle becomes
        // resident.
        const AcDbObjectId block = m_deferred->blockHolding(handle);
        if (block.isNull()) break;
        loadContents(block);
        id = residentIdFromHandle(handle);
    }
    return id;
}

void AcDbDatabase::loadContents(AcDbObjectId blockId) const {
    if (!m_deferred) return;
    // Kept alive here: the last load lets go of the source in the database.
    const std::shared_ptr<hostdb::DeferredContents> source = m_deferred;
    // Making read entities is paused in the undo record, so it never becomes an undoable change.
    m_undo->pause();
    source->load(blockId);
    m_undo->resume();
    // The source is dropped only when nothing is pending and the load did not install a different
    // source. const_cast is used because the contents count as having been part of the drawing all
    // along.
    if (!source->pending() && m_deferred == source) const_cast<AcDbDatabase*>(this)->m_deferred.reset();
}

void AcDbDatabase::loadAllContents() const {
    if (!m_deferred || m_blockTableId.isNull()) return;
    const auto* table = AcDbBlockTable::cast(m_blockTableId.slot()->object);
    if (!table) return;
    for (AcDbObjectId id : table->recordIds())
        if (const auto* rec = AcDbBlockTableRecord::cast(id.slot()->object)) rec->entityIds();
}

void AcDbDatabase::setTableIds(AcDbObjectId block, AcDbObjectId layer, AcDbObjectId style, AcDbObjectId dimStyle,
                               AcDbObjectId linetype, AcDbObjectId viewport, AcDbObjectId view, AcDbObjectId ucs,
                               AcDbObjectId regApp) {
    m_blockTableId = block;
    m_layerTableId = layer;
    m_textStyleTableId = style;
    m_dimStyleTableId = dimStyle;
    m_linetypeTableId = linetype;
    m_viewportTableId = viewport;
    m_viewTableId = view;
    m_ucsTableId = ucs;
    m_regAppTableId = regApp;
}

// Returns a null id when the named-object dictionary cannot be opened or has no ACAD_GROUP entry.
AcDbObjectId AcDbDatabase::groupDictionaryId() const {
    AcDbDictionary* nod = nullptr;
    AcDbObjectId id;
    if (acdbOpenObject(nod, m_namedObjectsDictId, AcDb::kForRead) == Acad::eOk) {
        nod->getAt(L"ACAD_GROUP", id);
        nod->close();
    }
    return id;
}

// Returns a null id when the table cannot be opened or has no block of that name.
static AcDbObjectId blockByName(AcDbObjectId tableId, const ACHAR* name) {
    AcDbBlockTable* table = nullptr;
    AcDbObjectId id;
    if (acdbOpenObject(table, tableId, AcDb::kForRead) == Acad::eOk) {
        table->getAt(name, id);
        table->close();
    }
    return id;
}

AcDbObjectId AcDbDatabase::modelSpaceId() const { return blockByName(m_blockTableId, L"*Model_Space"); }
AcDbObjectId AcDbDatabase::paperSpaceId() const { return blockByName(m_blockTableId, L"*Paper_Space"); }

AcDbObjectId AcDbDatabase::currentSpaceId() const {
    // A space that is unset or erased falls back to model space.
    if (!m_currentSpaceId.isNull() && !m_currentSpaceId.isErased()) return m_currentSpaceId;
    return modelSpaceId();
}

AcDbObjectId acdbSymUtilBlockModelSpaceId(AcDbDatabase* db) { return db ? db->modelSpaceId() : AcDbObjectId(); }

Acad::ErrorStatus AcDbDatabase::setClayer(AcDbObjectId layerId) {
    AcDbLayerTableRecord* layer = nullptr;
    // Opening the id checks that it refers to a layer record. The open error is returned before
    // the database check is made.
    if (const auto es = acdbOpenObject(layer, layerId, AcDb::kForRead); es != Acad::eOk) return es;
    layer->close();
    if (layerId.database() != this) return Acad::eWrongDatabase;
    m_clayer = layerId;
    return Acad::eOk;
}

std::wstring AcDbDatabase::describe(AcDbObjectId id) {
    const AcRxClass* cls = id.objectClass();
    return cls ? cls->name() : L"(none)";
}

namespace {

// Makes an empty table with the given owner and returns its id once the table is closed.
template <class Table>
AcDbObjectId addTable(AcDbDatabase& db, AcDbObjectId owner) {
    AcDbObjectId id;
    auto* table = new Table();
    table->setOwnerId(owner);
    db.addAcDbObject(id, table);
    table->close();
    return id;
}

template <class Record>
AcDbObjectId addRecord(AcDbObjectId tableId, const ACHAR* name, const std::function<void(Record&)>& setUp = {}) {
    AcDbSymbolTable* table = nullptr;
    AcDbObjectId id;
    if (acdbOpenObject(table, tableId, AcDb::kForWrite) != Acad::eOk) return id;
    auto* rec = new Record();
    rec->setName(name);
    if (setUp) setUp(*rec);
    // If the add fails, ownership never passed to the table, so the record is deleted here.
    if (table->add(id, rec) == Acad::eOk)
        rec->close();
    else
        delete rec;
    table->close();
    return id;
}

// Returns a null id when the parent cannot be opened for write or refuses the name.
AcDbObjectId addDictionary(AcDbObjectId parentId, const ACHAR* name) {
    AcDbDictionary* parent = nullptr;
    AcDbObjectId id;
    if (acdbOpenObject(parent, parentId, AcDb::kForWrite) != Acad::eOk) return id;
    auto* dict = new AcDbDictionary();
    if (parent->setAt(name, dict, id) == Acad::eOk)
        dict->close();
    else
        delete dict;
    parent->close();
    return id;
}

// A layout object ties a layout block to its tab; the host keeps it as data of its own.
AcDbObjectId addLayout(AcDbDatabase&, AcDbObjectId layoutDict, AcDbObjectId blockId, const ACHAR* name,
                       const char* utf8Name, int tabOrder) {
    AcDbDictionary* dict = nullptr;
    AcDbObjectId id;
    if (acdbOpenObject(dict, layoutDict, AcDb::kForWrite) != Acad::eOk) return id;
    // Each chunk is a list of group code and text value pairs. The layout's name goes under code
    // 1, its tab order under 71, and the hex handle of its block under 330.
    auto* layout = new AcDbForeignObject("LAYOUT");
    // Plot settings and layout data as a drawing program expects them of a fresh layout.
    layout->foreign().chunk("AcDbPlotSettings") = {
        {1, ""}, {4, "A3"}, {6, ""}, {40, "7.5"}, {41, "20.0"}, {42, "7.5"}, {43, "20.0"}, {44, "420.0"},
        {45, "297.0"}, {46, "0.0"}, {47, "0.0"}, {48, "0.0"}, {49, "0.0"}, {140, "0.0"}, {141, "0.0"},
        {142, "1.0"}, {143, "1.0"}, {70, "1024"}, {72, "1"}, {73, "0"}, {74, "5"}, {7, ""}, {75, "16"},
        {76, "0"}, {77, "2"}, {78, "300"}, {147, "1.0"}, {148, "0.0"}, {149, "0.0"}};
    layout->foreign().chunk("AcDbLayout") = {
        {1, utf8Name}, {70, "1"}, {71, std::to_string(tabOrder)}, {10, "0.0"}, {20, "0.0"}, {11, "420.0"},
        {21, "297.0"}, {12, "0.0"}, {22, "0.0"}, {32, "0.0"}, {14, "0.0"}, {24, "0.0"}, {34, "0.0"},
        {15, "0.0"}, {25, "0.0"}, {35, "0.0"}, {146, "0.0"}, {13, "0.0"}, {23, "0.0"}, {33, "0.0"},
        {16, "1.0"}, {26, "0.0"}, {36, "0.0"}, {17, "0.0"}, {27, "1.0"}, {37, "0.0"}, {76, "0"},
        {330, blockId.handle().toString()}};
    if (dict->setAt(name, layout, id) == Acad::eOk)
        layout->close();
    else
        delete layout;
    dict->close();
    return id;
}

// Does nothing if the block cannot be opened for write.
void setLayoutOfBlock(AcDbObjectId blockId, AcDbObjectId layoutId) {
    AcDbBlockTableRecord* rec = nullptr;
    if (acdbOpenObject(rec, blockId, AcDb::kForWrite) != Acad::eOk) return;
    rec->setLayoutId(layoutId);
    rec->close();
}

}  // namespace

// Each step first looks for what it would make, so a second call adds nothing. That is also how a
// partial drawing read from a file gets only the pieces it lacks.
void AcDbDatabase::ensureStandardObjects(bool dictionaries) {
    // Handle order follows the habit of drawing files: the named-object dictionary first.
    if (dictionaries && m_namedObjectsDictId.isNull()) {
        auto* root = new AcDbDictionary();
        addAcDbObject(m_namedObjectsDictId, root);
        root->close();
    }
    const AcDbObjectId none;
    // The typed null pointer only carries the table type into the lambda.
    auto table = [&](AcDbObjectId& id, auto* proto) {
        using Table = std::remove_pointer_t<decltype(proto)>;
        if (id.isNull()) id = addTable<Table>(*this, none);
    };
    table(m_blockTableId, static_cast<AcDbBlockTable*>(nullptr));
    table(m_layerTableId, static_cast<AcDbLayerTable*>(nullptr));
    table(m_textStyleTableId, static_cast<AcDbTextStyleTable*>(nullptr));
    table(m_dimStyleTableId, static_cast<AcDbDimStyleTable*>(nullptr));
    table(m_linetypeTableId, static_cast<AcDbLinetypeTable*>(nullptr));
    table(m_viewportTableId, static_cast<AcDbViewportTable*>(nullptr));
    table(m_viewTableId, static_cast<AcDbViewTable*>(nullptr));
    table(m_ucsTableId, static_cast<AcDbUCSTable*>(nullptr));
    table(m_regAppTableId, static_cast<AcDbRegAppTable*>(nullptr));

    auto record = [&](AcDbObjectId tableId, const ACHAR* name, auto* proto,
                      const std::function<void(std::remove_pointer_t<decltype(proto)>&)>& setUp = {}) {
        using Record = std::remove_pointer_t<decltype(proto)>;
        auto* t = AcDbSymbolTable::cast(tableId.slot()->object);
        AcDbObjectId id;
        // An existing record of that name is reused rather than duplicated.
        if (t && t->getAt(name, id) == Acad::eOk) return id;
        return addRecord<Record>(tableId, name, setUp);
    };
    record(m_linetypeTableId, L"ByBlock", static_cast<AcDbLinetypeTableRecord*>(nullptr));
    const AcDbObjectId byLayer = record(m_linetypeTableId, L"ByLayer", static_cast<AcDbLinetypeTableRecord*>(nullptr));
    const AcDbObjectId continuous =
        record(m_linetypeTableId, L"Continuous", static_cast<AcDbLinetypeTableRecord*>(nullptr));
    const AcDbObjectId layer0 = record(m_layerTableId, L"0", static_cast<AcDbLayerTableRecord*>(nullptr),
                                       [&](AcDbLayerTableRecord& layer) { layer.setLinetypeObjectId(continuous); });
    const AcDbObjectId standardStyle =
        record(m_textStyleTableId, L"Standard", static_cast<AcDbTextStyleTableRecord*>(nullptr));
    const AcDbObjectId standardDim =
        record(m_dimStyleTableId, L"Standard", static_cast<AcDbDimStyleTableRecord*>(nullptr));
    record(m_regAppTableId, L"ACAD", static_cast<AcDbRegAppTableRecord*>(nullptr));
    record(m_viewportTableId, L"*Active", static_cast<AcDbViewportTableRecord*>(nullptr));
    // Defaults are set only where still null, so settings read from a file stay as they were.
    if (m_celtype.isNull()) m_celtype = byLayer;
    if (m_clayer.isNull()) m_clayer = layer0;
    if (m_textstyle.isNull()) m_textstyle = standardStyle;
    if (m_dimstyle.isNull()) m_dimstyle = standardDim;

    const AcDbObjectId model = record(m_blockTableId, L"*Model_Space", static_cast<AcDbBlockTableRecord*>(nullptr));
    const AcDbObjectId paper = record(m_blockTableId, L"*Paper_Space", static_cast<AcDbBlockTableRecord*>(nullptr));
    // The begin and end markers take m_clayer, so they must be made after the current layer has
    // its default.
    for (AcDbObjectId blockId : {model, paper}) {
        auto* rec = AcDbBlockTableRecord::cast(blockId.slot()->object);
        if (!rec || !rec->blockBeginId().isNull()) continue;
        AcDbObjectId begin, end;
        auto* b = new AcDbBlockBegin();
        auto* e = new AcDbBlockEnd();
        b->setOwnerId(blockId);
        e->setOwnerId(blockId);
        b->setPropertyIds(m_clayer, AcDbObjectId());
        e->setPropertyIds(m_clayer, AcDbObjectId());
        addAcDbObject(begin, b);
        addAcDbObject(end, e);
        b->close();
        e->close();
        rec->setBlockBeginEnd(begin, end);
    }

    if (!dictionaries) return;
    auto* root = AcDbDictionary::cast(m_namedObjectsDictId.slot()->object);
    if (!root) return;
    if (!root->has(L"ACAD_GROUP")) addDictionary(m_namedObjectsDictId, L"ACAD_GROUP");
    AcDbObjectId layouts;
    if (root->getAt(L"ACAD_LAYOUT", layouts) != Acad::eOk) layouts = addDictionary(m_namedObjectsDictId, L"ACAD_LAYOUT");
    const std::pair<AcDbObjectId, const ACHAR*> spaces[] = {{model, L"Model"}, {paper, L"Layout1"}};
    // The tab counter advances even when a layout already exists, so Layout1 always gets tab 1.
    int tab = 0;
    for (const auto& [blockId, name] : spaces) {
        auto* rec = AcDbBlockTableRecord::cast(blockId.slot()->object);
        if (rec && rec->getLayoutId().isNull())
            setLayoutOfBlock(blockId, addLayout(*this, layouts, blockId, name, tab == 0 ? "Model" : "Layout1", tab));
        ++tab;
    }
}

// ---- files ----

namespace hostdb {
namespace {
// Stores, for each canonical path, every database holding that file and the share mode it asked
// for.
struct FileHolders {
    std::map<const void*, int> holders;  // database -> share mode
};
std::map<std::wstring, FileHolders>& fileTable() {
    static std::map<std::wstring, FileHolders> table;
    return table;
}
// weakly_canonical also handles files that do not exist yet, so different spellings of the same
// path match. On error the path is used as given.
std::wstring canonical(const std::wstring& path) {
    std::error_code ec;
    const auto p = std::filesystem::weakly_canonical(hostrx::widePath(path), ec);
    return ec ? path : hostrx::pathText(p);
}
}  // namespace

namespace {
// Null until setDrawingFiler is called. While it is null, reads and saves answer
// eNotImplementedYet.
DrawingFiler* g_filer = nullptr;
}  // namespace

void setDrawingFiler(DrawingFiler* filer) { g_filer = filer; }

DrawingFiler* drawingFiler() { return g_filer; }

// A holder that acquires the same path again only updates its own mode. For example, if A holds
// _SH_DENYNO and B asks for _SH_DENYWR, both are allowed. If either one had used _SH_DENYRW or
// _SH_DENYRD, B would be refused.
Acad::ErrorStatus acquireFile(const std::wstring& path, int shareMode, const void* holder) {
    auto& entry = fileTable()[canonical(path)];
    for (const auto& [other, mode] : entry.holders) {
        if (other == holder) continue;
        // A deny-read-write holder shuts everyone out; a new deny-read-write reader
        // needs the file to itself.
        if (mode == _SH_DENYRW || shareMode == _SH_DENYRW) return Acad::eFileSharingViolation;
        if (mode == _SH_DENYRD || shareMode == _SH_DENYRD) return Acad::eFileSharingViolation;
    }
    entry.holders[holder] = shareMode;
    return Acad::eOk;
}

void releaseFile(const std::wstring& path, const void* holder) {
    auto& table = fileTable();
    const auto it = table.find(canonical(path));
    if (it == table.end()) return;
    it->second.holders.erase(holder);
    // The path's entry goes away with its last holder.
    if (it->second.holders.empty()) table.erase(it);
}

bool sameFile(const std::wstring& a, const std::wstring& b) { return canonical(a) == canonical(b); }

// Only a deny-read-write holder other than the caller blocks the path.
bool isFileLockedByOther(const std::wstring& path, const void* holder) {
    const auto& table = fileTable();
    const auto it = table.find(canonical(path));
    if (it == table.end()) return false;
    for (const auto& [other, mode] : it->second.holders)
        if (other != holder && mode == _SH_DENYRW) return true;
    return false;
}
}  // namespace hostdb

Acad::ErrorStatus AcDbDatabase::readDwgFile(const ACHAR* fileName, int shareMode, bool, const wchar_t*) {
    // The report is cleared first, so it describes only this attempt.
    m_readReport = {};
    if (!fileName || !*fileName) {
        m_readReport.message = L"No file name was given.";
        return Acad::eFileNotFound;
    }
    if (!m_objectSlots.empty()) {
        m_readReport.message = L"The drawing already holds objects; a file is read into an empty drawing only.";
        return Acad::eInvalidInput;
    }
    const std::wstring path(fileName);
    hostdb::DrawingFiler* filer = hostdb::drawingFiler();
    if (!filer) {
        m_readReport.message = L"This program reads no drawing files.";
        return Acad::eNotImplementedYet;
    }
    // The file is taken before the read, and it is given back if the read fails, so a failed read
    // holds no file.
    if (const auto es = hostdb::acquireFile(path, shareMode, this); es != Acad::eOk) {
        m_readReport.message = L"The file " + path + L" is in use by another drawing.";
        return es;
    }
    const auto es = filer->read(*this, path);
    if (es != Acad::eOk) {
        hostdb::releaseFile(path, this);
        return es;
    }
    // The name is recorded only after a successful read, and closeInput releases only a recorded
    // name.
    m_fileName = path;
    m_shareMode = shareMode;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDatabase::closeInput(bool) {
    // Nothing is released when no file was read successfully.
    if (!m_fileName.empty()) hostdb::releaseFile(m_fileName, this);
    m_fileName.clear();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDatabase::saveAs(const ACHAR* fileName, const void*) {
    if (!fileName || !*fileName) return Acad::eFileNotFound;
    const std::wstring path(fileName);
    // Refusals are checked in a fixed order: another database's exclusive hold first, then the
    // damaged file this drawing was recovered from, then the absence of a filer.
    if (hostdb::isFileLockedByOther(path, this)) return Acad::eFileSharingViolation;
    if (m_readReport.recovered() && hostdb::sameFile(path, m_readReport.recoveredFrom)) return Acad::eRecoveredFromFile;
    hostdb::DrawingFiler* filer = hostdb::drawingFiler();
    if (!filer) return Acad::eNotImplementedYet;
    // A reader that does not evaluate fields shows the value the file keeps: the one
    // the custom properties give now.
    hostdb::evaluateFields(*this);
    return filer->write(*this, path, hostdb::WriteKind::save);
}
