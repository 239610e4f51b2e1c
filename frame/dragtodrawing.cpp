/*
 * Runs an OLE drag from the palette onto the drawing view. dragToDrawing puts a drop target of its
 * own in the host's place for the length of DoDragDrop. The target passes the pointer on while it
 * enters and moves, and passes null once the drag is dropped or leaves. A dropped point is kept
 * and turned into world X,Y text, rounded to the fewest decimals that still tell one screen pixel
 * from the next.
 */
#include "frame/dragtodrawing.h"

#include "frame/commandlineprinter.h"

#include <array>
#include <utility>
#include <cmath>

// Every position over the view is passed on and answered as a move.
DROPEFFECT CMyFileDropTarget::OnDragEnter(CWnd*, COleDataObject*, DWORD, CPoint point) {
    tell(&point);
    return DROPEFFECT_MOVE;
}

DROPEFFECT CMyFileDropTarget::OnDragOver(CWnd*, COleDataObject*, DWORD, CPoint point) {
    tell(&point);
    return DROPEFFECT_MOVE;
}

BOOL CMyFileDropTarget::OnDrop(CWnd*, COleDataObject*, DROPEFFECT, CPoint point) {
    droppedAt = point;
    tell(nullptr);
    return TRUE;
}

DROPEFFECT CMyFileDropTarget::OnDropEx(CWnd*, COleDataObject*, DROPEFFECT, DROPEFFECT, CPoint point) {
    droppedAt = point;
    tell(nullptr);
    return DROPEFFECT_MOVE;
}

void CMyFileDropTarget::OnDragLeave(CWnd*) { tell(nullptr); }

namespace {

constexpr int kMostDecimals = 8;

// The value with the fewest decimals within tolerance of value, written as the drawing
// writes decimal numbers.
std::wstring roundestNumber(double value, double tolerance, int mostDecimals) {
    // A view zoomed beyond the last decimal shown names the point to that decimal.
    std::array<ACHAR, 64> text{};
    // Example: value 12.3049 with tolerance 0.005: 0 decimals misses by 0.3049, while 1 decimal
    // gives 12.3, off by 0.0049, so "12.3" is written. When no count below mostDecimals fits, the
    // value is written with mostDecimals decimals.
    for (int decimals = 0; decimals < mostDecimals; ++decimals) {
        const double scale = std::pow(10.0, decimals);
        if (std::abs(std::round(value * scale) / scale - value) <= tolerance) {
            acdbRToS(value, 2, decimals, text.data(), text.size());
            return text.data();
        }
    }
    acdbRToS(value, 2, mostDecimals, text.data(), text.size());
    return text.data();
}

}  // namespace

std::wstring pixelPointText(CPoint pixel) {
    AcGePoint3d middle, beside;
    // If either conversion fails, the text is empty.
    if (!acedCoordFromPixelToWorld(pixel, middle) || !acedCoordFromPixelToWorld(CPoint{pixel.x + 1, pixel.y}, beside))
        return {};
    // The tolerance is half of one pixel's world width, measured between neighbouring pixels, so
    // any value within it names the same pixel.
    const double halfPixel = std::abs(beside.x - middle.x) / 2;
    return roundestNumber(middle.x, halfPixel, kMostDecimals) + L"," + roundestNumber(middle.y, halfPixel, kMostDecimals);
}

bool dragToDrawing(std::wstring* dropPoint, std::function<void(const CPoint*)> onPointer) {
    COleDataSource source;
    CMyFileDropTarget target;
    target.onPointer = std::move(onPointer);
    // A failed override is reported, but the drag still runs.
    if (!acedStartOverrideDropTarget(&target)) printToCommandLine(L"Error in overriding Custom drop target!\n");
    const DROPEFFECT effect = source.DoDragDrop(DROPEFFECT_MOVE, nullptr, nullptr);
    if (!acedEndOverrideDropTarget(&target)) printToCommandLine(L"Error in ending override drop target\n");
    // A drag cancelled over the view ends without leaving it.
    if (target.onPointer) target.onPointer(nullptr);
    // Writes the point text only when a drop happened, the caller asked for it and a handler
    // recorded a point; otherwise *dropPoint keeps what it held.
    if (dropPoint && effect != DROPEFFECT_NONE && target.droppedAt) *dropPoint = pixelPointText(*target.droppedAt);
    return effect != DROPEFFECT_NONE;
}
