/*
 * Writes the parts that every record of a drawing file shares and puts back the groups the host
 * keeps without modelling them. begin clears the set of class sections already written, then
 * writes the type, handle, kept head groups, extension dictionary and owner. chunk writes one
 * section's kept groups in place and marks it done. endRecord then writes each unmarked kept
 * section under its 100 group, followed by the extended data, so begin must come first for each
 * record.
 */
#include "writercontext.h"

#include "../db/symboltable.h"

namespace hostdxf::writing {

std::wstring nameOf(AcDbObjectId id) {
    if (id.isNull() || !id.slot()->object) return {};
    const auto* rec = AcDbSymbolTableRecord::cast(id.slot()->object);
    return rec ? rec->name() : std::wstring();
}

void WriterContext::begin(const AcDbObject& obj, std::string_view type, std::uint64_t handle, std::uint64_t owner) {
    m_chunkDone.clear();
    m_w.text(0, type);
    // DIMSTYLE carries its handle under code 105; every other type uses 5.
    m_w.handle(type == "DIMSTYLE" ? 105 : 5, handle);
    if (const auto* f = obj.foreignData())
        if (const auto* head = f->find("")) writeHead(*head);
    // Marking the head (empty name) done keeps endRecord from writing it a second time.
    m_chunkDone.insert("");
    if (!obj.extensionDictionary().isNull() && !obj.extensionDictionary().isErased()) {
        m_w.text(102, "{ACAD_XDICTIONARY");
        m_w.handle(360, handleOf(obj.extensionDictionary()));
        m_w.text(102, "}");
    }
    m_w.handle(330, owner);
}

// The owner is written from the object: a 330 group that a damaged file left in a
// record's head outside any 102 group would be read back as the owner in its place.
void WriterContext::writeHead(const hostdb::FilerItems& head) {
    bool inGroup = false;
    for (const auto& item : head) {
        // A 102 starting with '{' opens a group and any other 102 closes it, so "102
        // {ACAD_REACTORS, 330, 102 }" keeps its 330, while a 330 after the closing 102 is dropped.
        if (item.code == 102) inGroup = item.value.starts_with('{');
        else if (item.code == 330 && !inGroup) continue;
        m_w.text(item.code, item.value);
    }
}

void WriterContext::chunk(const AcDbObject& obj, const std::string& subclass) {
    m_chunkDone.insert(subclass);
    if (const auto* f = obj.foreignData())
        if (const auto* items = f->find(subclass)) m_w.items(*items);
}

void WriterContext::endRecord(const AcDbObject& obj) {
    if (const auto* f = obj.foreignData()) {
        for (const auto& c : f->chunks()) {
            if (m_chunkDone.count(c.subclass)) continue;
            m_w.text(100, c.subclass);
            m_w.items(c.items);
        }
        m_w.items(f->xdata());
    }
}

}  // namespace hostdxf::writing
