#pragma once

#include <string>

class AcDbDatabase;

namespace hostdxf {

// Where a written drawing's preview comes from: drawn anew by the maker the program gave
// (previewmaker.h), or the one the drawing holds. A maker draws with the program's
// graphics system, which belongs to its GUI thread: a drawing written on any other
// thread keeps its own.
enum class Preview { drawn, kept };

// The drawing as the text of an ASCII drawing file of release 2018 (AC1032).
std::string writeDrawing(const AcDbDatabase& db, Preview preview = Preview::drawn);

}  // namespace hostdxf
