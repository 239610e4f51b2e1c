#pragma once

#include "db/acarray.h"

class AcDbEntity;

// How a transient is drawn. The host draws every kind alike: over the drawing, in the
// drawing's own colours, until it is erased.
enum AcGiTransientDrawingMode { kAcGiMain = 0, kAcGiSprite, kAcGiDirectShortTerm, kAcGiHighlight, kAcGiDirectTopmost };

// Entities shown over the drawing view that are no part of the drawing: what a drag from
// a palette shows of what it will place. The caller keeps each entity alive until it has
// erased it; an entity changed in place is shown anew by updateTransient. The viewport
// numbers are the platform's; the host has one view.
class AcGiTransientManager {
public:
    bool addTransient(AcDbEntity* drawable, AcGiTransientDrawingMode mode, int subDrawingMode,
                      const AcArray<int>& viewportNumbers);
    void updateTransient(AcDbEntity* drawable, const AcArray<int>& viewportNumbers);
    bool eraseTransient(AcDbEntity* drawable, const AcArray<int>& viewportNumbers);
    bool eraseTransients(AcGiTransientDrawingMode mode, int subDrawingMode, const AcArray<int>& viewportNumbers);
};

AcGiTransientManager* acgiGetTransientManager();
