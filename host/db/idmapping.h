#pragma once

#include "objectid.h"

#include <cstddef>
#include <vector>

// Source id -> clone id, filled by a deep clone and used to translate references.
//
// An open-addressing table over the source ids' slots, not a node per pair: copying a
// whole drawing for its autosave (AcDbDatabase::copyForWriting) maps every object and
// looks up every reference on the GUI thread, where a node per pair cost a fifth of
// the copy's time at 100,000 entities.
class AcDbIdMapping {
public:
    void assign(AcDbObjectId source, AcDbObjectId clone);
    bool compute(AcDbObjectId source, AcDbObjectId& clone) const;
    // The clone of id when it was cloned, else id itself (a reference that stays).
    AcDbObjectId translate(AcDbObjectId id) const {
        AcDbObjectId out;
        return compute(id, out) ? out : id;
    }
    // Room for this many pairs without growing.
    void reserve(std::size_t pairs);
    std::size_t size() const { return m_count; }
    AcDbDatabase* destination() const { return m_destination; }
    void setDestination(AcDbDatabase* db) { m_destination = db; }

private:
    struct Entry {
        AcDbObjectId source, clone;
        bool used = false;
    };
    std::size_t slotFor(AcDbObjectId source) const;
    void grow(std::size_t capacity);

    std::vector<Entry> m_table;  // a power of two long, at most half full
    std::size_t m_count = 0;
    AcDbDatabase* m_destination = nullptr;
};
