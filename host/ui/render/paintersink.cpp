/*
 * Draws the renderer's primitives at once onto a QPainter, mapping drawing units to pixels through
 * a ViewMapping: x is scaled and offset, and y is scaled and flipped because pixel rows run down.
 * ViewMapping::fit picks the mapping that shows a box inside an area. The sink reuses one pixel
 * buffer, which map() fills just before each draw call. It remembers the last stroke, so a run of
 * primitives with the same look sets the pen once. text() lays a run out from the font measures; a
 * run too small to read becomes a line.
 */
#include "ui/render/paintersink.h"

#include "ui/render/textmetrics.h"

#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace hostui {

namespace {
// Below this height in pixels a text is a line: glyphs would be an unreadable smudge
// and cost far more than the line.
constexpr double kSmallestReadableText = 4.0;
}

ViewMapping ViewMapping::fit(const QRectF& box, const QRectF& area, double margin) {
    ViewMapping m;
    // The box's sides are floored so the ratios below never divide by zero.
    const double w = std::max(box.width(), 1e-9), h = std::max(box.height(), 1e-9);
    // Pixel centres: a pixel's ink lands on the pixel whose centre the point is nearest,
    // so the last row and column are reached at size - 1.
    const double aw = std::max(area.width() - 1 - 2 * margin, 1.0), ah = std::max(area.height() - 1 - 2 * margin, 1.0);
    // The smaller ratio makes the box fit both ways. For example, a box of 100 by 50 in a 201 by
    // 101 area with no margin gives aw 200, ah 100 and a scale of min(2, 2) = 2.
    m.scale = std::min(aw / w, ah / h);
    // A box with no extent at all would get a ratio of about 1e9, so it gets 1 instead. A box with
    // only one zero side keeps the ratio of its other side, which is the smaller one.
    if (box.width() <= 0 && box.height() <= 0) m.scale = 1.0;
    const QPointF c = box.center();
    // The box centre lands on the area centre. For example, centre (10, 5), area centre (100, 50)
    // and scale 2 give an origin of (80, 60), and (10, 5) maps to (100, 50).
    m.originX = area.center().x() - c.x() * m.scale;
    m.originY = area.center().y() + c.y() * m.scale;
    return m;
}

PainterSink::PainterSink(QPainter& painter, const ViewMapping& mapping)
    : m_painter(painter), m_mapping(mapping), m_antialiasText(true) {
    m_painter.setBrush(Qt::NoBrush);
}

void PainterSink::usePen(const Stroke& stroke) {
    // An unchanged stroke keeps the painter's current pen.
    if (stroke.color == m_pen.color && stroke.width == m_pen.width) return;
    m_pen = stroke;
    const double px = stroke.width * m_mapping.scale;
    // A width under 1.5 pixels becomes 0, Qt's cosmetic pen, which is one pixel wide however the
    // painter is transformed. For example, 0.5 units at scale 2 is 1 pixel, so it is drawn
    // cosmetic.
    QPen pen(QColor::fromRgba(stroke.color), px >= 1.5 ? px : 0.0);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    m_painter.setPen(pen);
}

void PainterSink::map(std::span<const QPointF> points) {
    // Each map() overwrites the shared buffer, so every draw call uses it before it maps again.
    m_pixels.resize(points.size());
    const double s = m_mapping.scale, ox = m_mapping.originX, oy = m_mapping.originY;
    for (std::size_t i = 0; i < points.size(); ++i) m_pixels[i] = {ox + points[i].x() * s, oy - points[i].y() * s};
}

void PainterSink::polyline(std::span<const QPointF> points, bool closed, const Stroke& stroke) {
    usePen(stroke);
    map(points);
    if (closed && !m_pixels.empty()) m_pixels.push_back(m_pixels.front());
    m_painter.drawPolyline(m_pixels.data(), static_cast<int>(m_pixels.size()));
}

void PainterSink::segments(std::span<const QPointF> points, const Stroke& stroke) {
    usePen(stroke);
    map(points);
    // Points are drawn in pairs; an odd last point is dropped by the integer division.
    m_painter.drawLines(m_pixels.data(), static_cast<int>(m_pixels.size() / 2));
}

void PainterSink::fill(std::span<const std::vector<QPointF>> rings, QRgb color) {
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    for (const auto& ring : rings) {
        map(ring);
        // Each ring is copied into the path before the next map() overwrites the buffer.
        path.addPolygon(QPolygonF(QList<QPointF>(m_pixels.begin(), m_pixels.end())));
        path.closeSubpath();
    }
    m_painter.fillPath(path, QColor::fromRgba(color));
}

void PainterSink::point(QPointF at, QRgb color) {
    usePen({color, 0.0});
    m_painter.drawPoint(m_mapping.toPixel(at));
}

void PainterSink::text(const TextRun& run) {
    const double heightPx = run.height * m_mapping.scale;
    // A zero or negative height, or an empty text, draws nothing.
    if (heightPx <= 0 || run.text.isEmpty()) return;
    const FontMeasures& font = fontMeasures(run.family);
    const double advance = textAdvance(run.family, run.text) * heightPx * run.widthFactor;
    double dx = 0, dy = 0;
    switch (run.hAlign) {
        case TextRun::HAlign::Left: break;
        case TextRun::HAlign::Center: dx = -advance / 2; break;
        case TextRun::HAlign::Right: dx = -advance; break;
    }
    switch (run.vAlign) {
        case TextRun::VAlign::Baseline: break;
        // Bottom lifts the baseline by the descent, so the descender's foot sits on the anchor.
        // Middle and Top lower the baseline by half or all of the cap height.
        case TextRun::VAlign::Bottom: dy = -font.descent * heightPx; break;
        case TextRun::VAlign::Middle: dy = heightPx / 2; break;
        case TextRun::VAlign::Top: dy = heightPx; break;
    }
    const QPointF anchor = m_mapping.toPixel(run.anchor);
    // Degrees are negated because y points down on the device, where Qt's positive rotation turns
    // clockwise on screen.
    const double angle = -run.rotation * 180.0 / std::numbers::pi;
    if (heightPx < kSmallestReadableText) {
        usePen({run.color, 0.0});
        const double c = std::cos(run.rotation), s = -std::sin(run.rotation);
        const QPointF along(c, s), down = QPointF(-s, c) * (run.mirrored ? -1.0 : 1.0);
        const QPointF start = anchor + along * dx + down * (dy - heightPx / 2);
        m_painter.drawLine(start, start + along * std::max(advance, 1.0));
        return;
    }
    // save()/restore() keep the transform, hints, font and the pen set below local to this run, so
    // the remembered stroke still matches the painter's pen afterwards.
    m_painter.save();
    m_painter.setRenderHint(QPainter::Antialiasing, m_antialiasText);
    m_painter.setRenderHint(QPainter::TextAntialiasing, m_antialiasText);
    m_painter.translate(anchor);
    m_painter.rotate(angle);
    // A mirror image turns its glyphs' up to the other side of the run; the alignment
    // and the slant then follow the text's own frame.
    if (run.mirrored) m_painter.scale(1, -1);
    m_painter.translate(dx, dy);
    // The font is scaled so that its cap height becomes heightPx. The width factor stretches x
    // only, and the shear leans the tops right for a positive oblique, since y is down.
    const double scale = heightPx / font.capHeight;
    QTransform glyphs;
    glyphs.scale(scale * run.widthFactor, scale);
    if (run.oblique != 0) glyphs.shear(-std::tan(run.oblique), 0);
    m_painter.setTransform(glyphs, true);
    QFont f = font.font;
    f.setUnderline(run.underline);
    f.setBold(run.bold);
    f.setItalic(run.italic);
    m_painter.setFont(f);
    m_painter.setPen(QColor::fromRgba(run.color));
    m_painter.drawText(QPointF(0, 0), run.text);
    m_painter.restore();
}

}  // namespace hostui
