/*
 * Records undo steps for one database. beginStep opens a step and keeps the header and handle
 * seed. noteWrite keeps a state copy of an object the first time it is written in the step, and
 * noteAppend marks objects added in it. endStep drops a step that changed nothing and pushes any
 * other onto the undo stack. undo and redo swap each kept state with the slot's object and restore
 * the matching header and seed, then move the step to the other stack. Only the outermost begin
 * and end of nested steps count.
 */
#include "undorecord.h"

#include "blocktable.h"
#include "object.h"

#include <algorithm>

namespace hostdb {

HeaderState HeaderState::of(const AcDbDatabase& db) {
    HeaderState h;
    h.clayer = db.clayer();
    h.textstyle = db.textstyle();
    h.dimstyle = db.dimstyle();
    h.celtype = db.celtype();
    h.currentSpace = db.currentSpaceId();
    h.insunits = db.insunits();
    h.textsize = db.textsize();
    h.dimscale = db.dimscale();
    h.lunits = db.lunits();
    h.luprec = db.luprec();
    h.aunits = db.aunits();
    h.auprec = db.auprec();
    h.insbase = db.insbase();
    h.customProperties = db.customProperties();
    h.summaryFields.assign(db.summaryFields().begin(), db.summaryFields().end());
    // Sorted so that == compares the fields regardless of the order summaryFields() gives them.
    std::sort(h.summaryFields.begin(), h.summaryFields.end());
    return h;
}

void HeaderState::applyTo(AcDbDatabase& db) const {
    db.setClayer(clayer);
    db.setTextstyle(textstyle);
    db.setDimstyle(dimstyle);
    db.setCeltype(celtype);
    db.setCurrentSpaceId(currentSpace);
    db.setInsunits(insunits);
    db.setTextsize(textsize);
    db.setDimscale(dimscale);
    db.setLunits(lunits);
    db.setLuprec(luprec);
    db.setAunits(aunits);
    db.setAuprec(auprec);
    db.setInsbase(insbase);
    db.setCustomProperties(customProperties);
    // Only the fields held here are set; a field the database has and this state lacks is left
    // alone.
    for (const auto& [name, value] : summaryFields) db.summaryField(name) = value;
}

bool HeaderState::operator==(const HeaderState& o) const {
    return clayer == o.clayer && textstyle == o.textstyle && dimstyle == o.dimstyle && celtype == o.celtype &&
           currentSpace == o.currentSpace && insunits == o.insunits && textsize == o.textsize &&
           dimscale == o.dimscale && lunits == o.lunits && luprec == o.luprec && aunits == o.aunits &&
           auprec == o.auprec && insbase == o.insbase && customProperties == o.customProperties &&
           summaryFields == o.summaryFields;
}

UndoRecord::UndoRecord(AcDbDatabase& db) : m_db(db) {}

UndoRecord::~UndoRecord() = default;

void UndoRecord::beginStep(const std::wstring& name) {
    // Nested begins only raise the depth; the outer step takes in everything done inside them.
    if (m_depth++ > 0) return;
    m_open = std::make_unique<Step>();
    m_open->name = name;
    m_open->headerBefore = HeaderState::of(m_db);
    m_open->seedBefore = m_db.handseed();
    // Redo is kept until the step's first real change, so a step that changes nothing leaves it.
    m_recording = false;
    // Cleared so each object is copied once per step, with its state from before the step.
    m_seen.clear();
}

void UndoRecord::endStep() {
    // An end with no open step does nothing, and only the end that brings depth to zero closes the
    // step.
    if (m_depth == 0 || --m_depth > 0) return;
    std::unique_ptr<Step> step = std::move(m_open);
    m_seen.clear();
    step->headerAfter = HeaderState::of(m_db);
    // An object added and erased within the step (a field posted for a placement the
    // user cancelled) was never part of the drawing: it stays erased in its slot.
    std::erase_if(step->changes, [](const Change& c) { return c.added && c.slot->object && c.slot->object->isErased(); });
    // A step that left no change and an equal header is dropped, so it neither clears redo nor
    // moves state().
    if (step->changes.empty() && step->headerAfter == step->headerBefore) {
        m_recording = false;
        return;
    }
    // A step that only changed the header never reached noteWrite, so redo is discarded here
    // instead.
    startRecording();
    m_recording = false;
    step->seedAfter = m_db.handseed();
    // The serial names this step for state(), markSaved and modified.
    step->serial = m_nextSerial++;
    tell(*step);
    m_undo.push_back(std::move(step));
}

// The first change of a step: what was undone before can no longer come back.
void UndoRecord::startRecording() {
    if (m_recording) return;
    m_recording = true;
    discardRedo();
}

void UndoRecord::discardRedo() {
    // After undo, an added object lives only in change.other of a redo step, so its handle is
    // forgotten before the step is thrown away.
    for (auto& step : m_redo)
        for (auto& change : step->changes)
            if (change.added && change.other) m_db.forgetHandle(*change.slot);
    m_redo.clear();
}

void UndoRecord::noteWrite(ObjectSlot& slot) {
    // Nothing is kept outside a step, while paused, for an empty slot, or for a slot already kept
    // in this step.
    if (m_depth == 0 || m_paused > 0 || !slot.object || m_seen.count(&slot)) return;
    // A block whose entities the file layer has not made yet makes them now, so that
    // the state kept holds them and giving it back makes nothing twice.
    if (auto* block = AcDbBlockTableRecord::cast(slot.object); block && block->contentsDeferred())
        block->entityIds();
    std::unique_ptr<AcDbObject> before = slot.object->stateCopy();
    // An object that gives no state copy is left out of the step and does not start recording.
    if (!before) return;
    startRecording();
    m_seen.insert(&slot);
    m_open->changes.push_back({&slot, std::move(before), false});
}

void UndoRecord::noteAppend(ObjectSlot& slot) {
    if (m_depth == 0 || m_paused > 0) return;
    startRecording();
    m_seen.insert(&slot);  // added within the step: nothing earlier to keep
    // other stays null until undo takes the object out of the slot.
    m_open->changes.push_back({&slot, nullptr, true});
}

void UndoRecord::exchange(Change& change, bool undoing) {
    ObjectSlot& slot = *change.slot;
    m_db.noteChanged(slot);
    if (change.added) {
        // An added object leaves its slot on undo and comes back on redo. Any other change trades
        // the kept state for the slot's object, so one change serves undo and redo in turn.
        if (undoing) change.other.reset(std::exchange(slot.object, nullptr));
        else {
            slot.object = change.other.release();
            slot.object->takeSlot(&slot);
        }
        return;
    }
    std::unique_ptr<AcDbObject> current(slot.object);
    slot.object = change.other.release();
    slot.object->takeSlot(&slot);
    change.other = std::move(current);
}

Acad::ErrorStatus UndoRecord::checkClosed(const Step& step) const {
    // The first open object the step touches stops the whole undo or redo, and the error names its
    // open mode.
    for (const auto& change : step.changes)
        if (const AcDbObject* obj = change.slot->object; obj && obj->openCount() > 0)
            return obj->openMode() == AcDb::kForWrite ? Acad::eWasOpenForWrite : Acad::eWasOpenForRead;
    return Acad::eOk;
}

Acad::ErrorStatus UndoRecord::undo(std::wstring& name) {
    name.clear();
    // Refused while a step is open.
    if (inStep()) return Acad::eLockViolation;
    if (m_undo.empty()) return Acad::eNotApplicable;
    Step& step = *m_undo.back();
    if (const auto es = checkClosed(step); es != Acad::eOk) return es;
    for (auto it = step.changes.rbegin(); it != step.changes.rend(); ++it) exchange(*it, true);
    step.headerBefore.applyTo(m_db);
    m_db.m_handseed = step.seedBefore;
    name = step.name;
    // The step moves to the redo stack, and the listener hears of the objects it touched.
    m_redo.push_back(std::move(m_undo.back()));
    m_undo.pop_back();
    tell(*m_redo.back());
    return Acad::eOk;
}

Acad::ErrorStatus UndoRecord::redo(std::wstring& name) {
    name.clear();
    if (inStep()) return Acad::eLockViolation;
    if (m_redo.empty()) return Acad::eNotApplicable;
    Step& step = *m_redo.back();
    if (const auto es = checkClosed(step); es != Acad::eOk) return es;
    for (auto& change : step.changes) exchange(change, false);
    step.headerAfter.applyTo(m_db);
    m_db.m_handseed = step.seedAfter;
    name = step.name;
    m_undo.push_back(std::move(m_redo.back()));
    m_redo.pop_back();
    tell(*m_undo.back());
    return Acad::eOk;
}

std::wstring UndoRecord::undoName() const { return m_undo.empty() ? std::wstring() : m_undo.back()->name; }
std::wstring UndoRecord::redoName() const { return m_redo.empty() ? std::wstring() : m_redo.back()->name; }

// 0 when the undo stack is empty, else the top step's serial. If a save at serial 3 is followed by
// undo, state() becomes the step below, which is not 3, so modified() is true; redo brings back 3
// and modified() turns false.
std::uint64_t UndoRecord::state() const { return m_undo.empty() ? 0 : m_undo.back()->serial; }

void UndoRecord::markSaved() { m_savedSerial = state(); }

bool UndoRecord::modified() const { return state() != m_savedSerial; }

// Without a listener nothing is sent; otherwise it gets the id of each slot the step touched.
void UndoRecord::tell(const Step& step) {
    if (!m_listener) return;
    std::vector<AcDbObjectId> touched;
    touched.reserve(step.changes.size());
    for (const auto& change : step.changes) touched.emplace_back(change.slot);
    m_listener(touched);
}

}  // namespace hostdb
