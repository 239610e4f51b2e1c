/*
 * Keeps one process-wide list of entities drawn over the drawing view, and hands the whole list to
 * the view after each change. A null entity, or one already listed, is not added and gives false.
 * Updating redraws only for a listed entity, and erasing reports whether anything left the list.
 */
#include "ui/framework/transients.h"

#include "ui/framework/frame.h"
#include "ui/render/drawingview.h"

#include <algorithm>
#include <vector>

namespace {

std::vector<const AcDbEntity*>& shown() {
    static std::vector<const AcDbEntity*> entities;
    return entities;
}

// Without a drawing window, or when its widget is no drawing view, the list still changes but
// nothing is drawn; the next call that reaches a view carries the whole list.
void showOnView() {
    CWnd* window = acedGetAcadDwgView();
    if (auto* view = window ? dynamic_cast<hostui::DrawingView*>(window->widget()) : nullptr) view->setTransients(shown());
}

}  // namespace

bool AcGiTransientManager::addTransient(AcDbEntity* drawable, AcGiTransientDrawingMode, int, const AcArray<int>&) {
    if (!drawable || std::find(shown().begin(), shown().end(), drawable) != shown().end()) return false;
    shown().push_back(drawable);
    showOnView();
    return true;
}

void AcGiTransientManager::updateTransient(AcDbEntity* drawable, const AcArray<int>&) {
    if (std::find(shown().begin(), shown().end(), drawable) != shown().end()) showOnView();
}

bool AcGiTransientManager::eraseTransient(AcDbEntity* drawable, const AcArray<int>&) {
    const auto erased = std::erase(shown(), drawable);
    if (erased) showOnView();
    return erased > 0;
}

bool AcGiTransientManager::eraseTransients(AcGiTransientDrawingMode, int, const AcArray<int>&) {
    const bool any = !shown().empty();
    shown().clear();
    if (any) showOnView();
    return any;
}

AcGiTransientManager* acgiGetTransientManager() {
    static AcGiTransientManager manager;
    return &manager;
}
