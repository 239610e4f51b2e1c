#pragma once

#include "frame/hostapi.h"

#include <functional>
#include <optional>
#include <string>

// The palette's drop target over the drawing view for one drag: it takes every drag
// as a move, whatever is dragged and wherever the pointer is, and keeps the pixel it was
// released at.
class CMyFileDropTarget : public COleDropTarget {
public:
    DROPEFFECT OnDragEnter(CWnd* window, COleDataObject* data, DWORD keyState, CPoint point) override;
    DROPEFFECT OnDragOver(CWnd* window, COleDataObject* data, DWORD keyState, CPoint point) override;
    BOOL OnDrop(CWnd* window, COleDataObject* data, DROPEFFECT effect, CPoint point) override;
    DROPEFFECT OnDropEx(CWnd* window, COleDataObject* data, DROPEFFECT dropDefault, DROPEFFECT dropList,
                        CPoint point) override;
    void OnDragLeave(CWnd* window) override;

    std::optional<CPoint> droppedAt;
    // Told the pixel under the pointer while the drag is over the view, and null once it
    // has left the view or ended there.
    std::function<void(const CPoint*)> onPointer;

private:
    void tell(const CPoint* pixel) const {
        if (onPointer) onPointer(pixel);
    }
};

// Runs one drag from a palette list; true when it was released over the drawing view.
// The drag carries nothing: the source knows what it dragged and acts afterwards. When
// asked, dropPoint is set to the drawing point released at, as a point prompt's answer
// ("x,y"): of the points the release pixel covers, the one with the fewest decimals, so
// that a drop names the point a person aimed at rather than the pixel's exact middle.
// onPointer, when given, follows the pointer over the view (CMyFileDropTarget::onPointer).
bool dragToDrawing(std::wstring* dropPoint = nullptr, std::function<void(const CPoint*)> onPointer = {});

// The answer "x,y" for a pixel of the drawing view: of the points within half a pixel of
// the pixel's middle, the one with the fewest decimals (at most eight). Empty when there
// is no view.
std::wstring pixelPointText(CPoint pixel);
