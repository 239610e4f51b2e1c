/*
 * Bridges the platform-style drop target and drag source to Qt's drag and drop. A target
 * registered with acedStartOverrideDropTarget gets the drawing view's drag events through an event
 * filter when there is a display. Without a display, a drop that a script planned beforehand is
 * played through the same target methods by the host's own loop. DoDragDrop runs a planned drop
 * first if one is waiting, and otherwise runs Qt's drag loop. Both paths end in dropOnView, which
 * refuses the drop while a command waits for input, otherwise lets OnDropEx or OnDrop decide, and
 * clips the result to what the source allows.
 */
#include "ui/framework/dragdrop.h"

#include "ui/framework/frame.h"
#include "ui/framework/keymessages.h"
#include "ui/render/drawingview.h"

#include "ed/commandline.h"
#include "ed/editor.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>

#include <memory>

DROPEFFECT COleDropTarget::OnDragEnter(CWnd*, COleDataObject*, DWORD, CPoint) { return DROPEFFECT_NONE; }
DROPEFFECT COleDropTarget::OnDragOver(CWnd*, COleDataObject*, DWORD, CPoint) { return DROPEFFECT_NONE; }
BOOL COleDropTarget::OnDrop(CWnd*, COleDataObject*, DROPEFFECT, CPoint) { return FALSE; }
// The -1 answer is the marker dropOnView reads as not handled, so by default the drop falls
// through to OnDrop.
DROPEFFECT COleDropTarget::OnDropEx(CWnd*, COleDataObject*, DROPEFFECT, DROPEFFECT, CPoint) {
    return static_cast<DROPEFFECT>(-1);
}
void COleDropTarget::OnDragLeave(CWnd*) {}
DROPEFFECT COleDropTarget::OnDragScroll(CWnd*, DWORD, CPoint) { return DROPEFFECT_NONE; }

namespace {

// Holds at most one override target; it is null when no override is on, and the start, end, filter
// and planned drag all read it.
COleDropTarget*& overrideTarget() {
    static COleDropTarget* target = nullptr;
    return target;
}

// Consumed by the next DoDragDrop, which clears it before playing it.
std::optional<hostui::PlannedDrop>& plannedDrop() {
    static std::optional<hostui::PlannedDrop> drop;
    return drop;
}

// Truncates toward zero, so a pointer at (10.7, 3.2) gives pixel (10, 3).
CPoint pointOf(QPointF p) { return {static_cast<int>(p.x()), static_cast<int>(p.y())}; }

DWORD oleKeys(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    return static_cast<DWORD>(hostui::keyState(buttons, modifiers));
}

// The release over the drawing view: the target's say, limited to what the source allows.
DROPEFFECT dropOnView(COleDropTarget& target, CPoint at, DROPEFFECT effect, DROPEFFECT allowed) {
    CWnd* view = acedGetAcadDwgView();
    COleDataObject data;
    // A command asking for input owns the drawing; the target would be refused its lock and
    // drop nothing, so the user is told why instead of seeing nothing happen.
    if (hosted::Editor::instance().isWaitingForInput()) {
        target.OnDragLeave(view);
        acutPrintf(L"\nThe drawing is busy with a command.");
        return DROPEFFECT_NONE;
    }
    DROPEFFECT done = target.OnDropEx(view, &data, effect, allowed, at);
    // When OnDropEx answers -1, OnDrop decides instead: TRUE means the proposed effect was done,
    // FALSE means none was.
    if (done == static_cast<DROPEFFECT>(-1)) done = target.OnDrop(view, &data, effect, at) ? effect : DROPEFFECT_NONE;
    // Clipped so that no effect the source forbade is reported; for example, MOVE answered when
    // only COPY is allowed gives NONE.
    return done & allowed;
}

// The host's own drag loop, steered by a planned drop.
DROPEFFECT runPlannedDrag(const hostui::PlannedDrop& drop, DROPEFFECT allowed) {
    COleDropTarget* target = overrideTarget();
    CWnd* view = acedGetAcadDwgView();
    // Only a drop planned to end over the view reaches a target; an outside or cancel end answers
    // NONE without calling the target at all.
    if (drop.end != hostui::PlannedDrop::End::view || !target || !view) return DROPEFFECT_NONE;
    COleDataObject data;
    const CPoint at{drop.viewPixel.x(), drop.viewPixel.y()};
    // A planned drag always plays as the left button held with no modifier keys.
    const DWORD keys = static_cast<DWORD>(MK_LBUTTON);
    // Enter and then one move at the same point, as a real pointer arrives; the move's answer,
    // clipped to the allowed effects, becomes the proposed effect.
    target->OnDragEnter(view, &data, keys, at);
    const DROPEFFECT effect = target->OnDragOver(view, &data, keys, at) & allowed;
    if (effect == DROPEFFECT_NONE) {
        // A target that refuses gets a leave, as on a real release over it, and drop is never
        // called.
        target->OnDragLeave(view);
        return DROPEFFECT_NONE;
    }
    return dropOnView(*target, at, effect, allowed);
}

Qt::DropActions qtActions(DROPEFFECT effects) {
    Qt::DropActions actions;
    if (effects & DROPEFFECT_MOVE) actions |= Qt::MoveAction;
    if (effects & DROPEFFECT_COPY) actions |= Qt::CopyAction;
    if (effects & DROPEFFECT_LINK) actions |= Qt::LinkAction;
    return actions;
}

// Picks one action from possibly several flags, preferring move, then copy, then link: COPY|MOVE
// gives MoveAction.
Qt::DropAction qtAction(DROPEFFECT effect) {
    if (effect & DROPEFFECT_MOVE) return Qt::MoveAction;
    if (effect & DROPEFFECT_COPY) return Qt::CopyAction;
    if (effect & DROPEFFECT_LINK) return Qt::LinkAction;
    return Qt::IgnoreAction;
}

DROPEFFECT effectOf(Qt::DropAction action) {
    switch (action) {
        case Qt::MoveAction: return DROPEFFECT_MOVE;
        case Qt::CopyAction: return DROPEFFECT_COPY;
        case Qt::LinkAction: return DROPEFFECT_LINK;
        default: return DROPEFFECT_NONE;
    }
}

DROPEFFECT allowedOf(Qt::DropActions actions) {
    DROPEFFECT e = DROPEFFECT_NONE;
    if (actions & Qt::MoveAction) e |= DROPEFFECT_MOVE;
    if (actions & Qt::CopyAction) e |= DROPEFFECT_COPY;
    if (actions & Qt::LinkAction) e |= DROPEFFECT_LINK;
    return e;
}

// Real drags under a display: the drawing view's drag events go to the override target.
class ViewDropFilter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        COleDropTarget* target = overrideTarget();
        CWnd* view = acedGetAcadDwgView();
        // Events for other objects, or any event while no override is on, pass through untouched.
        if (!target || !view || watched != view->widget()) return false;
        COleDataObject data;
        switch (event->type()) {
            case QEvent::DragEnter:
            case QEvent::DragMove: {
                // One cast serves both events, since Qt's enter event is a kind of move event.
                auto* e = static_cast<QDragMoveEvent*>(event);
                const DWORD keys = oleKeys(e->buttons(), e->modifiers());
                const DROPEFFECT effect = (event->type() == QEvent::DragEnter
                                               ? target->OnDragEnter(view, &data, keys, pointOf(e->position()))
                                               : target->OnDragOver(view, &data, keys, pointOf(e->position()))) &
                                          allowedOf(e->possibleActions());
                if (effect == DROPEFFECT_NONE) {
                    // Ignoring marks the spot as refusing, so Qt shows no drop there.
                    e->ignore();
                } else {
                    e->setDropAction(qtAction(effect));
                    e->accept();
                }
                // Answering true keeps the view's own drag handling from seeing events the target
                // has handled.
                return true;
            }
            case QEvent::DragLeave: target->OnDragLeave(view); return true;
            case QEvent::Drop: {
                auto* e = static_cast<QDropEvent*>(event);
                const DROPEFFECT allowed = allowedOf(e->possibleActions());
                // Qt's chosen drop action becomes the proposed effect passed to the target.
                const DROPEFFECT done = dropOnView(*target, pointOf(e->position()), effectOf(e->dropAction()), allowed);
                if (done == DROPEFFECT_NONE) {
                    e->ignore();
                } else {
                    e->setDropAction(qtAction(done));
                    e->accept();
                }
                return true;
            }
            default: return false;
        }
    }
};

// The filter is made once and kept, so later overrides install the same object.
std::unique_ptr<ViewDropFilter>& viewFilter() {
    static std::unique_ptr<ViewDropFilter> filter;
    return filter;
}

// Qt's offscreen and minimal platforms have no real pointer, and a drag loop there would end at
// once.
bool hasDisplay() {
    const QString platform = QGuiApplication::platformName();
    return platform != "offscreen" && platform != "minimal";
}

}  // namespace

DROPEFFECT COleDataSource::DoDragDrop(DWORD effects, const CRect*, void*) {
    // The plan is copied and then cleared before it runs, so dropIsPlanned turns false and a drag
    // started from inside the target cannot replay it.
    if (std::optional<hostui::PlannedDrop> drop = plannedDrop()) {
        plannedDrop().reset();
        return runPlannedDrag(*drop, effects);
    }
    if (!hasDisplay()) return DROPEFFECT_NONE;
    // QDrag needs a parent object: the widget under the pointer, else the active window; with
    // neither there is no drag.
    QObject* source = QApplication::widgetAt(QCursor::pos());
    if (!source) source = QApplication::activeWindow();
    if (!source) return DROPEFFECT_NONE;
    auto* drag = new QDrag(source);  // Qt deletes a drag once its loop has ended
    drag->setMimeData(new QMimeData);
    // Qt proposes move by default, and the outcome is clipped to the effects the caller offered.
    return effectOf(drag->exec(qtActions(effects), Qt::MoveAction)) & effects;
}

Adesk::Boolean acedCoordFromPixelToWorld(const CPoint& pixel, AcGePoint3d& world) {
    CWnd* window = acedGetAcadDwgView();
    // Only a DrawingView widget can convert pixels; any other view widget answers false.
    auto* view = window ? dynamic_cast<hostui::DrawingView*>(window->widget()) : nullptr;
    if (!view) return false;
    world = view->toDrawing(QPointF(pixel.x, pixel.y));
    return true;
}

BOOL acedStartOverrideDropTarget(COleDropTarget* target) {
    CWnd* view = acedGetAcadDwgView();
    // Refused while any override is on, even when the same target is started a second time.
    if (!target || !view || !view->widget() || overrideTarget()) return FALSE;
    overrideTarget() = target;
    if (!viewFilter()) viewFilter() = std::make_unique<ViewDropFilter>();
    view->widget()->installEventFilter(viewFilter().get());
    // Without accepting drops, Qt would send the view no drag events for the filter to see.
    view->widget()->setAcceptDrops(true);
    return TRUE;
}

BOOL acedEndOverrideDropTarget(COleDropTarget* target) {
    // Only the target that is currently on can end the override.
    if (!target || overrideTarget() != target) return FALSE;
    overrideTarget() = nullptr;
    // With no view left, the target is still cleared and TRUE is answered.
    if (CWnd* view = acedGetAcadDwgView(); view && view->widget()) {
        view->widget()->removeEventFilter(viewFilter().get());
        view->widget()->setAcceptDrops(false);
    }
    return TRUE;
}

namespace hostui {

// Passing nullopt cancels a plan that no drag has used yet.
void planNextDrop(std::optional<PlannedDrop> drop) { plannedDrop() = std::move(drop); }

bool dropIsPlanned() { return plannedDrop().has_value(); }

}  // namespace hostui
