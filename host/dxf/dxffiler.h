#pragma once

#include "../db/drawingfiler.h"

namespace hostdxf {

// The host's drawing filer: drawings kept as DXF files, saved through a temporary file
// renamed over the old one; a save keeps the file it replaces as NAME.bak (a hard link
// to it made before the rename, renamed into place after it), so that the drawing's name
// never stands without a whole drawing, and a failed save leaves both as they were. A program that reads or saves drawings hands it to the
// database at start-up: hostdb::setDrawingFiler(&hostdxf::dxfFiler()).
hostdb::DrawingFiler& dxfFiler();

}  // namespace hostdxf
