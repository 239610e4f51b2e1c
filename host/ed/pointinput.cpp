/*
 * askPoint reads one point answer through the editor and maps it to the ADS return codes. The rest
 * writes a point back as text in one shared layout, using either shortest round-trip numbers or
 * the drawing's own units.
 */
#include "ed/pointinput.h"

#include "ed/editor.h"
#include "ed/unitformat.h"

#include <charconv>
#include <system_error>

namespace hosted {

int askPoint(const ACHAR* prompt, const wchar_t* expected, Request request, PointAnswer& answer) {
    Editor& editor = Editor::instance();
    const auto line = editor.ask(prompt ? prompt : L"", request);
    if (!line || Editor::isCancel(*line)) return RTCAN;
    // Empty input is tested before parsing, so Enter gives RTNONE rather than a rejection.
    if (line->text.empty()) return RTNONE;
    const auto answered = parsePoint(line->text);
    if (!answered) {
        editor.reject(*line, expected);
        return RTCAN;
    }
    answer = {*answered, line->aperture, line->sample};
    return RTNORM;
}

namespace {

void appendNumber(std::wstring& out, double value) {
    // Enough for the longest shortest-round-trip double ("-2.2250738585072014e-308").
    char digits[32];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
    // If to_chars fails, nothing is appended for this number.
    if (ec != std::errc()) return;
    out.append(digits, end);
}

void appendInUnits(std::wstring& out, double value) {
    ACHAR shown[64];
    // A unit and precision of -1 take the working drawing's settings; if the call fails, the exact
    // shortest text is written instead.
    if (acdbRToS(value, -1, -1, shown) == RTNORM) out += shown;
    else appendNumber(out, value);
}

// The one layout of a point's text; how each number is written is the caller's.
template <class Append>
std::wstring pointWith(const AcGePoint3d& point, Append append) {
    std::wstring out;
    append(out, point.x);
    out += L',';
    append(out, point.y);
    // Zero z is left out: (1.5,2,0) gives "1.5,2", while (1,2,3) gives "1,2,3".
    if (point.z != 0.0) {
        out += L',';
        append(out, point.z);
    }
    return out;
}

}  // namespace

std::wstring pointInDrawingUnits(const AcGePoint3d& point) { return pointWith(point, &appendInUnits); }

std::wstring pointText(const AcGePoint3d& point) { return pointWith(point, &appendNumber); }

}  // namespace hosted
