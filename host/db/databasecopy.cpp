// The copy of a drawing that an autosave writes on a thread of its own. Taking it is
// the only part of an autosave that holds up the user's thread, so it copies each object
// once and translates its references through one table, and does nothing else.

#include "database.h"

#include "idmapping.h"
#include "object.h"

std::unique_ptr<AcDbDatabase> AcDbDatabase::copyForWriting() const {
    // The copy must not share the deferred source: making contents later would run on
    // the writer's thread against this database's file.
    loadAllContents();
    auto copy = std::make_unique<AcDbDatabase>(false, true);
    AcDbIdMapping map;
    map.reserve(m_objectSlots.size() + 1);
    map.setDestination(copy.get());
    // A reference left empty stays empty (a dictionary drops what the map lacks).
    map.assign(AcDbObjectId(), AcDbObjectId());
    for (const hostdb::ObjectSlot& slot : m_objectSlots) {
        // No handle index: writing walks the objects and never looks one up by handle,
        // and filling it cost a fifth of the copy.
        hostdb::ObjectSlot& mine = copy->m_objectSlots.emplace_back(hostdb::ObjectSlot{copy.get(), slot.handle, nullptr});
        map.assign(AcDbObjectId(const_cast<hostdb::ObjectSlot*>(&slot)), AcDbObjectId(&mine));
        // A slot whose object was undone away stays empty, as here.
        if (!slot.object) continue;
        std::unique_ptr<AcDbObject> object = slot.object->stateCopy();
        // Every class the host keeps can be copied; one that could not would be lost.
        if (!object) return nullptr;
        mine.object = object.release();
        mine.object->attachToSlot(&mine, slot.object->isNewObject());
    }
    for (hostdb::ObjectSlot& slot : copy->m_objectSlots)
        if (slot.object) slot.object->remapIds(map);

    copy->m_handseed = m_handseed;
    copy->setTableIds(map.translate(m_blockTableId), map.translate(m_layerTableId), map.translate(m_textStyleTableId),
                      map.translate(m_dimStyleTableId), map.translate(m_linetypeTableId),
                      map.translate(m_viewportTableId), map.translate(m_viewTableId), map.translate(m_ucsTableId),
                      map.translate(m_regAppTableId));
    copy->m_namedObjectsDictId = map.translate(m_namedObjectsDictId);
    copy->m_currentSpaceId = map.translate(m_currentSpaceId);
    copy->m_clayer = map.translate(m_clayer);
    copy->m_textstyle = map.translate(m_textstyle);
    copy->m_dimstyle = map.translate(m_dimstyle);
    copy->m_celtype = map.translate(m_celtype);
    copy->m_insunits = m_insunits;
    copy->m_textsize = m_textsize;
    copy->m_dimscale = m_dimscale;
    copy->m_lunits = m_lunits, copy->m_luprec = m_luprec, copy->m_aunits = m_aunits, copy->m_auprec = m_auprec;
    copy->m_insbase = m_insbase;
    copy->m_headerVariables = m_headerVariables;
    copy->m_preservedSections = m_preservedSections;
    copy->m_classes = m_classes;
    copy->m_thumbnail = m_thumbnail;
    copy->m_customProperties = m_customProperties;
    copy->m_summaryFields = m_summaryFields;
    return copy;
}
