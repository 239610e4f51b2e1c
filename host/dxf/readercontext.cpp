/*
 * Holds the state of one read, of a whole file or of one deferred block's entity records. Groups
 * come from the tag reader and are gathered into records, and each fault becomes either the first
 * failure (strict) or a noted repair (recovering, or part of a file). Objects are added to the
 * database as they are made, while what they name by handle or by name (extension dictionaries,
 * owners, blocks) is queued. finishReferences resolves the queue, so it must run once every object
 * those names could reach has been added. Layers are cached by name, so each name is looked up or
 * made once.
 */
#include "readercontext.h"

#include "../db/blockreference.h"
#include "../db/blocktable.h"
#include "../db/dimension.h"
#include "../db/layertable.h"

#include <optional>

namespace hostdxf::reading {

// The view is taken from the parameter before it is moved into m_bytes; this works because m_tags
// is declared, and so initialised, before m_bytes.
ReaderContext::ReaderContext(AcDbDatabase& db, std::shared_ptr<const FileBytes> bytes, ReadMode mode)
    : m_db(db), m_tags(bytes->view()), m_bytes(std::move(bytes)), m_mode(mode) {
    m_tags.releaseBehind(*m_bytes);
}

bool ReaderContext::repair(const std::string& problem, const std::string& fix) {
    // A reader of part of a file always notes the repair and goes on, even in strict mode: that
    // read was accepted already. In every noting path the answer is true.
    if (!recovering() && !m_partOfFile) return fail(Acad::eDwgCorrupt, problem);
    m_db.readReport().repairs.push_back(hostrx::utf8ToWide(problem + "; " + fix));
    return true;
}

void ReaderContext::noteCut(const std::string& where) {
    // Only the first cut is noted; later ones follow from it.
    if (m_cutOff) return;
    m_cutOff = true;
    m_db.readReport().repairs.push_back(hostrx::utf8ToWide(where + "; what came before was kept"));
}

bool ReaderContext::truncated(const std::string& where) {
    // After a failure nothing more is noted or failed, so the first message stands.
    if (m_status != Acad::eOk) return false;
    if (!recovering()) return fail(Acad::eDwgCorrupt, where + ": it is truncated");
    noteCut(where);
    return false;
}

bool ReaderContext::sectionEndsEarly(const Tag& t, const char* section) {
    if (!recovering() || t.code != 0 || (t.value != "SECTION" && t.value != "EOF")) return false;
    // Given back so that the reader of sections starts the next section, or the end, from this
    // group. The repair's answer is not needed: a recovering read always goes on.
    m_tags.pushBack(t);
    repair(std::string("the ") + section + " section has no ENDSEC", "it was ended before " + where());
    return true;
}

ReaderContext::ReaderContext(AcDbDatabase& db, const Decoding& decoding, std::string_view part, std::size_t firstLine)
    : m_db(db), m_tags(part, firstLine), m_partOfFile(true) {
    // m_version keeps its default "AC1009". Since "AC1009" < "AC1015", checkHandle reports nothing
    // for these readers.
    useDecoding(m_version, decoding);
}

void ReaderContext::useDecoding(std::string version, Decoding decoding) {
    m_version = std::move(version);
    m_hasHandles = decoding.hasHandles;
    // An empty code page (UTF-8) leaves the tag reader's decoding as it was.
    if (!decoding.codePage.empty()) m_tags.setCodePage(decoding.codePage, true);
    m_decoding = std::move(decoding);
}

bool ReaderContext::readRecord(Record& rec) {
    rec.tags.clear();
    Tag t;
    while (m_tags.next(t)) {
        if (t.code == 0) {
            // The 0 group that ends this record starts the next one, so it is given back for the
            // next read of a record or section.
            m_tags.pushBack(t);
            return true;
        }
        rec.tags.push_back(t);
    }
    if (!m_tags.error().empty()) {
        if (!recovering()) return fail(Acad::eDwgCorrupt, m_tags.error());
        noteCut(m_tags.error() + ", inside a " + rec.type + " record, which was dropped");
        return false;
    }
    // The data of a part ends after a whole record, so running out here is its normal end rather
    // than a truncation.
    if (m_partOfFile) return true;
    return truncated("the file ends inside a " + rec.type + " record (" + where() + ")");
}

bool ReaderContext::nextSectionRecord(const std::string& kind, const char* section, Record& rec, bool& ended) {
    ended = false;
    Tag t;
    if (!nextTag(t)) return truncated(std::string("the file ends inside the ") + section + " section");
    // Order of checks: end of data, a group that is not 0, then ENDSEC or an early end, then a
    // record of the wrong kind.
    if (t.code != 0) return fail(Acad::eBadDxfSequence, where() + ": a " + kind + " must begin with 0 " + kind);
    if (t.value == "ENDSEC" || sectionEndsEarly(t, section)) {
        ended = true;
        return false;
    }
    if (t.value != kind)
        return fail(Acad::eBadDxfSequence,
                    where() + ": unexpected " + std::string(t.value) + " in the " + section + " section");
    // The record's line is the tag reader's line just after its "0 kind" group.
    rec = Record{kind, {}, m_tags.line()};
    return readRecord(rec);
}

bool ReaderContext::readSectionRecords(const std::string& kind, const char* section,
                                       const std::function<bool(const Record&)>& read) {
    Record rec;
    bool ended = false;
    while (nextSectionRecord(kind, section, rec, ended))
        if (!read(rec)) return false;
    // True only when the section ended; false after an error or once `read` refused a record.
    return ended;
}

AcDbObjectId ReaderContext::add(std::unique_ptr<AcDbObject> obj, AcDbHandle handle) {
    AcDbObjectId id;
    // Resident objects only: asking for deferred contents here would make them while
    // other contents are being made.
    const bool duplicate = !handle.isNull() && !m_db.residentIdFromHandle(handle).isNull();
    m_db.addReadObject(id, std::move(obj), handle);
    if (duplicate)
        repair("handle " + handle.toString() + " is used twice",
               "the second object got handle " + id.handle().toString());
    return id;
}

namespace {

// Where the record's last "102 }" stands; 0 when it has none.
std::size_t lastGroupClose(const Record& rec) {
    // Counts down from the last group. A result of 0 means either none or a close at the first
    // group; in both cases no later opening group can use it.
    for (std::size_t k = rec.tags.size(); k-- > 0;)
        if (rec.tags[k].code == 102 && rec.tags[k].value == "}") return k;
    return 0;
}

}  // namespace

void ReaderContext::readCommon(AcDbObject& obj, const Record& rec, AcDbHandle& handle, AcDbHandle& owner,
                               const std::function<bool(const std::string& sub, const Tag&)>& take) {
    std::string sub;
    bool inXdata = false, zeroHandle = false;
    std::optional<std::size_t> lastClose;  // found at the first application group
    for (std::size_t i = 0; i < rec.tags.size(); ++i) {
        const Tag& t = rec.tags[i];
        // Once a group of code 1000 or more appears, every group after it counts as extended data,
        // whatever its code.
        if (inXdata || t.code >= 1000) {
            inXdata = true;
            obj.foreign().xdata().push_back({t.code, std::string(t.value)});
            continue;
        }
        if (t.code == 100) {
            sub = std::string(t.value);
            continue;
        }
        // Handles and owners count only before the first subclass marker. DIMSTYLE records carry
        // their handle in group 105.
        if (sub.empty() && (t.code == 5 || (t.code == 105 && rec.type == "DIMSTYLE"))) {
            handle = handleOf(t.value);
            zeroHandle = handle.isNull();
            continue;
        }
        // Only the first such group counts, and only when the caller has not already set the
        // owner.
        if (sub.empty() && t.code == 330 && owner.isNull()) {
            owner = handleOf(t.value);
            continue;
        }
        if (t.code == 102 && t.value == "{ACAD_XDICTIONARY") {
            // The 360 handles are queued as fixups because the dictionary may come later in the
            // file. The loop stops on the closing 102, which the outer ++i then steps past.
            for (++i; i < rec.tags.size() && rec.tags[i].code != 102; ++i)
                if (rec.tags[i].code == 360) {
                    const AcDbHandle h = handleOf(rec.tags[i].value);
                    AcDbObject* self = &obj;
                    m_fixups.push_back([this, self, h] { self->setExtensionDictionary(m_db.idFromHandle(h)); });
                }
            continue;
        }
        if (t.code == 102) {
            // Other application groups are kept as they are. One that nothing closes (a
            // damaged file's) is kept alone: run to the record's end, it would swallow
            // the record's own groups, its name among them.
            if (!lastClose) lastClose = lastGroupClose(rec);
            auto& items = obj.foreign().chunk(sub);
            // Example: groups "102 {APP" at 3, "1 x" at 4 and "102 }" at 5 give lastClose 5, so
            // groups 3 to 5 are copied together. A "102 {X" at 7 is kept alone.
            if (i >= *lastClose || t.value == "}") {
                items.push_back({t.code, std::string(t.value)});
                continue;
            }
            for (; i < rec.tags.size(); ++i) {
                items.push_back({rec.tags[i].code, std::string(rec.tags[i].value)});
                if (rec.tags[i].code == 102 && rec.tags[i].value == "}") break;
            }
            continue;
        }
        if (take && take(sub, t)) continue;
        obj.foreign().chunk(sub).push_back({t.code, std::string(t.value)});
    }
    // zeroHandle tells an explicit handle 0 apart from a record with no handle at all.
    if (handle.isNull()) checkHandle(rec, zeroHandle);
}

// From the 2000 release on, every object of a file with handles has one, and never 0:
// the object then gets a new one, as one made here would.
void ReaderContext::checkHandle(const Record& rec, bool zero) {
    // Releases are compared as strings, for example "AC1012" < "AC1015".
    if (!m_hasHandles || m_version < "AC1015") return;
    repair("line " + std::to_string(rec.line) + ": a " + rec.type + " record has " + (zero ? "handle 0" : "no handle"),
           "it got a new handle");
}

AcDbObjectId ReaderContext::symbolId(AcDbObjectId tableId, std::string_view name) { return symbolId(tableId, wide(name)); }

AcDbObjectId ReaderContext::symbolId(AcDbObjectId tableId, const std::wstring& name) {
    // A null table id, or an object that is not a symbol table, gives a null id.
    auto* table = tableId.isNull() ? nullptr : AcDbSymbolTable::cast(tableId.slot()->object);
    AcDbObjectId id;
    if (table) table->getAt(name.c_str(), id);
    return id;
}

AcDbObjectId ReaderContext::layerId(std::string_view name) {
    const std::string key(name);
    // Keyed by the name as given, so "" and "0" are separate entries that both resolve to layer 0.
    // A null id is cached as well, so a layer that could not be made is not tried again.
    if (const auto it = m_layers.find(key); it != m_layers.end()) return it->second;
    AcDbObjectId id = symbolId(m_db.layerTableId(), name.empty() ? "0" : name);
    if (id.isNull()) {
        // Entities may name layers that the table lacks; they are made as the
        // drawing programs make them.
        auto* table = m_db.layerTableId().isNull() ? nullptr : AcDbLayerTable::cast(m_db.layerTableId().slot()->object);
        if (table) {
            auto* layer = new AcDbLayerTableRecord();
            layer->setName(wide(name.empty() ? "0" : name).c_str());
            table->setOpen(AcDb::kForWrite, 1);
            if (table->add(id, layer) == Acad::eOk) {
                layer->close();
            } else {
                delete layer;
            }
            table->close();
        }
    }
    m_layers.emplace(key, id);
    return id;
}

void ReaderContext::finishReferences() {
    // Order matters: extension dictionaries first, then owners, then block names. Each queue is
    // cleared, so a second call does nothing.
    for (auto& fix : m_fixups) fix();
    m_fixups.clear();
    for (const auto& note : m_owners) settleOwner(note.id, note.owner, note.adopt);
    m_owners.clear();
    for (const auto& [id, name] : m_blockNames) {
        const AcDbObjectId blockId = symbolId(m_db.blockTableId(), name);
        AcDbObject* obj = id.slot()->object;
        if (auto* ref = AcDbBlockReference::cast(obj)) {
            // A reference to a missing block keeps the block it had. A dimension gets the
            // looked-up id even when it is null.
            if (blockId.isNull())
                repair("reference " + id.handle().toString() + " names block \"" + name + "\", which the drawing does not define",
                       "it was kept, showing nothing");
            else ref->setOpen(AcDb::kForWrite, 0), ref->setBlockTableRecord(blockId), ref->setOpen(AcDb::kForRead, 0);
        } else if (auto* dim = AcDbDimension::cast(obj)) {
            dim->setDimBlockId(blockId);
        }
    }
    m_blockNames.clear();
}

void ReaderContext::settleOwner(AcDbObjectId id, AcDbHandle owner, bool adopt) {
    // Owners are table records and dictionaries, resident in every read: the plain
    // lookup, which may make deferred contents, is for the rare miss.
    AcDbObjectId ownerId = m_db.residentIdFromHandle(owner);
    if (ownerId.isNull()) ownerId = m_db.idFromHandle(owner);
    AcDbObject* obj = id.slot()->object;
    // An erased object owns nothing: a block's begin and end markers, whose handles a
    // damaged file may give an owner, are never saved.
    if (!ownerId.isNull() && !ownerId.isErased()) {
        if (adopt) obj->setOwnerId(ownerId);
        return;
    }
    const std::string what = hostrx::wideToUtf8(AcDbDatabase::describe(id)) + " " + id.handle().toString();
    // A checked owner that resolves to nothing is only noted. An adopted one is moved under the
    // root object only when reading goes on, so in a strict whole-file read the object keeps its
    // owner.
    if (!adopt) {
        repair("the owner " + owner.toString() + " of " + what + " is no object", "it stays where the file places it");
    } else if (repair("the owner " + owner.toString() + " of " + what + " is no object",
                      "it was given to the named objects dictionary")) {
        obj->setOwnerId(m_rootObject);
    }
}

const std::vector<std::string>* ReaderContext::deferredReferences(AcDbObjectId blockId) const {
    // Keyed by the block's slot, so any id that shares the slot finds the same names.
    const auto names = m_deferredReferences.find(blockId.slot());
    return names == m_deferredReferences.end() ? nullptr : &names->second;
}

}  // namespace hostdxf::reading
