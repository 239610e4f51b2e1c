#pragma once

#include "frame/hostapi.h"

#include <memory>
#include <string>

// What a drag from the Block Manager shows over the drawing view: the block, or the whole
// library drawing, as it would be placed (the page's scale and rotation, the units
// factor), following the pointer. The library is read when the drag first comes over the
// view; one that cannot be read shows nothing, as the insertion then reports.
class DropOutline {
public:
    // An empty blockName stands for the whole drawing.
    DropOutline(std::wstring libraryPath, std::wstring blockName, double scale, double rotation);
    ~DropOutline();
    DropOutline(const DropOutline&) = delete;
    DropOutline& operator=(const DropOutline&) = delete;

    // Over the view at this pixel; null when the drag has left the view or ended.
    void follow(const CPoint* pixel);
    bool shown() const { return m_shown; }

private:
    bool load();
    void hide();

    std::wstring m_path;
    std::wstring m_blockName;
    double m_scale;
    double m_rotation;
    bool m_tried = false;
    bool m_shown = false;
    // Declared before the reference: the library's block must outlive the reference to it.
    std::unique_ptr<AcDbDatabase> m_library;
    std::unique_ptr<AcDbBlockReference> m_reference;
};
