/*
 * Draws lines, shapes, images and text through a QPainter, adding origin() to the coordinates it
 * is given. The setters only store state, which the next drawing call turns into a pen, a brush or
 * a text layout. Filled shapes use _currentFill, which setFillColor sets and strokePath overwrites
 * with the line colour, so the order of calls shows in the result. Without a painter nothing is
 * drawn, but textBounds still measures, through the same layoutText that drawText uses.
 * Coordinates that are not finite or lie too far out are dropped before they reach Qt.
 */
#include "BVDrawingContext.h"

#include "BVConvert.h"
#include "BVFont.h"
#include "BVImage.h"

#include "app/VXApp.h"
#include "runtime/VXClass.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <cmath>

namespace {

VXObject* makeContext()
{
    return new BVDrawingContext();
}

// Constructed during static initialisation, it ties the class name to makeContext. A context made
// that way has no painter and serves for measuring text.
VXClass const registration("BVDrawingContext", &makeContext);

bool finite(VXPoint const& p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

bool finite(VXRect const& r)
{
    return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) && std::isfinite(r.height());
}

// Beyond this Qt's raster engine loses precision; nothing on screen is that far out.
constexpr double maxCoordinate = 1.0e7;

// Sizes are tested by magnitude, so a negative width passes; a value of exactly maxCoordinate does
// not.
bool sane(VXRect const& r)
{
    return finite(r) && std::fabs(r.x()) < maxCoordinate && std::fabs(r.y()) < maxCoordinate &&
           std::fabs(r.width()) < maxCoordinate && std::fabs(r.height()) < maxCoordinate;
}

} // namespace

BVDrawingContext::BVDrawingContext()
{
    setTextDefaults();
}

BVDrawingContext::BVDrawingContext(QPainter* painter, VXRect const& contentRect, VXRect const& dirtyRect)
    : VXDrawingContext(contentRect, dirtyRect), _painter(painter)
{
    if (_painter) {
        // Paired with the restore in the destructor, so the painter must outlive this context and
        // its save and restore calls must balance in between.
        _painter->save();
        _painter->setRenderHint(QPainter::Antialiasing, true);
        _painter->setRenderHint(QPainter::TextAntialiasing, true);
        _painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
        // Scaling first makes the translation count in scaled units: with scale 2 and translation
        // 10, x = 5 lands at 2 * (5 + 10) = 30.
        _painter->scale(scale().x(), scale().y());
        _painter->translate(translation().x(), translation().y());
    }
    setTextDefaults();
    setDrawingDefaults();
}

BVDrawingContext::~BVDrawingContext()
{
    if (_painter)
        _painter->restore();
}

// With no application, or a font of another class, _font is null and _qfont keeps the value it
// had.
void BVDrawingContext::setTextDefaults()
{
    VXApp* app = theVXApp();
    _font = dynamic_cast<BVFont const*>(app ? app->font(100.0f, false, false, false) : nullptr);
    if (_font)
        _qfont = _font->qfont();
    _textColor = Qt::white;
}

QFont BVDrawingContext::currentFont() const
{
    return _qfont;
}

// --- Lines ---

bool BVDrawingContext::clipSegment(double& x0, double& y0, double& x1, double& y1, double left, double top,
                                   double right, double bottom)
{
    // Comparisons with NaN are false, so such a point would slip through the tests below.
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1))
        return false;
    // Liang-Barsky.
    double const dx = x1 - x0;
    double const dy = y1 - y0;
    double t0 = 0.0, t1 = 1.0;
    // One entry per edge: left, right, top, bottom. A negative p means the segment enters across
    // that edge, a positive one that it leaves. From x = -10 to 30 with edges 0 and 20, dx is 40:
    // the left edge gives t0 = -10 / -40 = 0.25, the right one t1 = 30 / 40 = 0.75, and the cut
    // segment runs from 0 to 20.
    double const p[4] = {-dx, dx, -dy, dy};
    double const q[4] = {x0 - left, right - x0, y0 - top, bottom - y0};
    for (int i = 0; i < 4; ++i) {
        // Parallel to this edge: either wholly outside it, or not limited by it. Skipping it also
        // avoids a division by zero.
        if (p[i] == 0.0) {
            if (q[i] < 0.0)
                return false;
            continue;
        }
        double const t = q[i] / p[i];
        if (p[i] < 0.0) {
            if (t > t1)
                return false;
            t0 = std::max(t0, t);
        } else {
            if (t < t0)
                return false;
            t1 = std::min(t1, t);
        }
    }
    double const nx0 = x0 + t0 * dx, ny0 = y0 + t0 * dy;
    double const nx1 = x0 + t1 * dx, ny1 = y0 + t1 * dy;
    x0 = nx0;
    y0 = ny0;
    x1 = nx1;
    y1 = ny1;
    return true;
}

void BVDrawingContext::strokePath(QPainterPath const& path)
{
    QPen pen(_lineColor);
    pen.setWidthF(_lineWidth);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    // Qt measures dashes in pen widths.
    double const unit = _lineWidth > 0 ? _lineWidth : 1.0;
    // Dividing by the width keeps the pattern the same length for thick and thin lines: at width 2
    // the dashes are {6, 2} pen widths, still 12 and 4 units.
    if (_lineStyle == LineStyleDashed)
        pen.setDashPattern({12.0 / unit, 4.0 / unit});
    else if (_lineStyle == LineStyleDotted)
        pen.setDashPattern({2.0 / unit, 2.0 / unit});
    _painter->strokePath(path, pen);
    // A later fill takes the line colour until setFillColor or setFillGradient is called again.
    _currentFill = _lineColor;
}

void BVDrawingContext::fillPath(QPainterPath const& path)
{
    _painter->fillPath(path, _currentFill);
}

void BVDrawingContext::drawLine(VXPoint from, VXPoint to)
{
    if (!_painter)
        return;
    // Half the width is added so that the given coordinates name the top and left side of the
    // stroke: a horizontal line of width 1 at y = 10 is centred on 10.5 and covers 10 to 11.
    double const shiftX = origin().x() + _lineWidth / 2.0;
    double const shiftY = origin().y() + _lineWidth / 2.0;
    double x0 = from.x() + shiftX, y0 = from.y() + shiftY;
    double x1 = to.x() + shiftX, y1 = to.y() + shiftY;
    // Only what can show is drawn: the segment is cut to the view (plus the pen's reach).
    VXRect area = contentRect();
    // The margin is wider than half the pen, so the round caps at a cut end stay out of view.
    double const reach = _lineWidth + 2.0;
    double const left = std::min(0.0, double(area.x())) - reach;
    double const top = std::min(0.0, double(area.y())) - reach;
    double const right = double(area.x()) + area.width() + reach;
    double const bottom = double(area.y()) + area.height() + reach;
    if (!clipSegment(x0, y0, x1, y1, left, top, right, bottom))
        return;
    QPainterPath path(QPointF(x0, y0));
    path.lineTo(x1, y1);
    strokePath(path);
}

void BVDrawingContext::drawLines(std::vector<VXPoint> const& points)
{
    if (points.empty())
        return;
    double const shiftX = origin().x() + _lineWidth / 2.0;
    double const shiftY = origin().y() + _lineWidth / 2.0;
    QPainterPath path;
    bool startNew = true;
    for (VXPoint const& point : points) {
        // maxPoint in the list lifts the pen: A, B, maxPoint, C, D draws A to B and C to D. A
        // point that is not finite or is out of range breaks the line in the same way.
        if (point == maxPoint) {
            startNew = true;
            continue;
        }
        if (!finite(point) || std::fabs(point.x()) > maxCoordinate || std::fabs(point.y()) > maxCoordinate) {
            startNew = true;
            continue;
        }
        QPointF const p(point.x() + shiftX, point.y() + shiftY);
        if (startNew)
            path.moveTo(p);
        else
            path.lineTo(p);
        startNew = false;
    }
    if (_painter)
        strokePath(path);
    VXPoint const last = points.back();
    // Done with or without a painter, and without the half-width shift used for the stroke.
    setPen(VXPoint(last.x() + origin().x(), last.y() + origin().y()));
}

// --- Shapes ---

void BVDrawingContext::drawSolidRect(VXRect rect)
{
    if (!_painter || !sane(rect))
        return;
    QRectF const area(rect.x() + origin().x(), rect.y() + origin().y(), rect.width(), rect.height());
    // A negative angle stands for no gradient; see setFillGradient.
    if (_gradientAngle < 0) {
        _painter->fillRect(area, _currentFill);
        return;
    }
    double const radians = _gradientAngle * 3.141592653589793 / 180.0;
    QPointF const centre = area.center();
    double const dx = std::cos(radians), dy = std::sin(radians);
    // Half the rectangle's extent along the gradient's direction, so the end colours fall on its
    // outermost edges or corners. For 100 by 50 it is 50 at angle 0, 25 at 90 and about 53 at 45.
    double const half = std::fabs(dx) * area.width() / 2 + std::fabs(dy) * area.height() / 2;
    QLinearGradient gradient(centre - QPointF(dx * half, dy * half), centre + QPointF(dx * half, dy * half));
    // Starts from _fillColor rather than _currentFill, so a line drawn in between does not change
    // the gradient.
    gradient.setColorAt(0, _fillColor);
    gradient.setColorAt(1, _gradientEnd);
    _painter->fillRect(area, gradient);
}

void BVDrawingContext::drawOutlineRect(VXRect rect)
{
    if (!_painter || !sane(rect))
        return;
    // The pen is centred on the rectangle's edge, with no half-width shift as in drawLine, so half
    // of it falls outside; drawInnerRect insets for this. The line style is not applied.
    QPen pen(_lineColor);
    pen.setWidthF(_lineWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    _painter->setPen(pen);
    _painter->setBrush(Qt::NoBrush);
    _painter->drawRect(QRectF(rect.x() + origin().x(), rect.y() + origin().y(), rect.width(), rect.height()));
}

void BVDrawingContext::drawRoundedRect(VXRect rect, float topLeft, float topRight, float bottomRight,
                                       float bottomLeft)
{
    if (!_painter || !sane(rect))
        return;
    double const shift = _lineWidth / 2.0;
    double const x = rect.x() + origin().x() + shift;
    double const y = rect.y() + origin().y() + shift;
    // Leaves room for the outline of width 1: with a line width of 1, a 10 by 10 rectangle at 0
    // has its path from 0.5 to 9.5, and the stroke covers 0 to 10.
    double const w = rect.width() - 1.0;
    double const h = rect.height() - 1.0;
    if (w <= 0 || h <= 0)
        return;
    // Each corner its own radius, never more than half a side.
    auto radius = [&](float r) { return std::isfinite(r) && r > 0 ? std::min(double(r), std::min(w, h) / 2) : 0.0; };
    // A 40 by 20 rectangle has h = 19 here, so a radius of 50 becomes 9.5.
    double const tl = radius(topLeft), tr = radius(topRight), br = radius(bottomRight), bl = radius(bottomLeft);
    // Runs clockwise from the left side, just below the top left corner. Qt counts arc angles
    // counter-clockwise from three o'clock, hence the start at 180 and the sweeps of -90. A zero
    // radius skips its arc and leaves a square corner.
    QPainterPath path(QPointF(x, y + tl));
    if (tl > 0)
        path.arcTo(QRectF(x, y, 2 * tl, 2 * tl), 180, -90);
    path.lineTo(x + w - tr, y);
    if (tr > 0)
        path.arcTo(QRectF(x + w - 2 * tr, y, 2 * tr, 2 * tr), 90, -90);
    path.lineTo(x + w, y + h - br);
    if (br > 0)
        path.arcTo(QRectF(x + w - 2 * br, y + h - 2 * br, 2 * br, 2 * br), 0, -90);
    path.lineTo(x + bl, y + h);
    if (bl > 0)
        path.arcTo(QRectF(x, y + h - 2 * bl, 2 * bl, 2 * bl), 270, -90);
    path.closeSubpath();
    fillPath(path);
    // Stroked here rather than through strokePath, so _currentFill keeps the fill colour, and line
    // width and style do not affect the outline.
    QPen pen(_lineColor);
    pen.setWidthF(1.0);
    _painter->strokePath(path, pen);
}

void BVDrawingContext::drawSolidCircle(VXPoint centre, float radius)
{
    if (!_painter || !finite(centre) || !std::isfinite(radius) || radius <= 0 || radius > maxCoordinate)
        return;
    double const cx = centre.x() + origin().x(), cy = centre.y() + origin().y();
    QPainterPath path;
    // The half unit moves the centre as a line of width 1 is moved: centre 10 and radius 3 span
    // 7.5 to 13.5.
    path.addEllipse(QRectF(cx - radius + 0.5, cy - radius + 0.5, 2.0 * radius, 2.0 * radius));
    fillPath(path);
}

void BVDrawingContext::drawSolidSquare(VXPoint centre, float halfSide)
{
    if (!_painter || !finite(centre) || !std::isfinite(halfSide) || halfSide <= 0 || halfSide > maxCoordinate)
        return;
    double const cx = centre.x() + origin().x(), cy = centre.y() + origin().y();
    _painter->fillRect(QRectF(cx - halfSide + 0.5, cy - halfSide + 0.5, 2.0 * halfSide, 2.0 * halfSide), _currentFill);
}

void BVDrawingContext::drawSolidTriangle(VXPoint centre, float size)
{
    if (!_painter || !finite(centre) || !std::isfinite(size) || std::fabs(size) > maxCoordinate)
        return;
    double const cx = centre.x() + origin().x(), cy = centre.y() + origin().y();
    // The tip lies size above the centre and the base size below: for (10, 10) and size 4 the
    // corners are (10, 6), (6, 14) and (14, 14). A negative size turns it upside down.
    QPainterPath path(QPointF(cx, cy - size));
    path.lineTo(cx - size, cy + size);
    path.lineTo(cx + size, cy + size);
    path.closeSubpath();
    fillPath(path);
}

void BVDrawingContext::drawInnerRect(VXRect rect, float const* widths)
{
    if (!widths || !sane(rect))
        return;
    // The array must hold four widths, in this order.
    float const left = widths[0], top = widths[1], right = widths[2], bottom = widths[3];
    if (left == top && top == right && right == bottom && left > 0) {
        setLineWidth(left);
        // Inset by half the width, because the outline's pen is centred on its edge: a 10 by 10
        // rectangle with width 2 is outlined at 1, 1, 8, 8 and the stroke fills 0 to 10.
        drawOutlineRect(VXRect(rect.x() + left / 2, rect.y() + left / 2, rect.width() - left, rect.height() - left));
        return;
    }
    float const x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
    // Each side is a drawLine, whose half-width shift puts the stroke inside the rectangle. With
    // height 10 and width 2 the centre line runs from 1 to 9, and the round caps reach 0 and 10.
    // The line width stays at that of the last side drawn.
    if (left > 0) {
        setLineWidth(left);
        drawLine(VXPoint(x, y), VXPoint(x, y + h - left));
    }
    if (top > 0) {
        setLineWidth(top);
        drawLine(VXPoint(x, y), VXPoint(x + w - top, y));
    }
    if (right > 0) {
        setLineWidth(right);
        drawLine(VXPoint(x + w - right, y), VXPoint(x + w - right, y + h - right));
    }
    if (bottom > 0) {
        setLineWidth(bottom);
        drawLine(VXPoint(x, y + h - bottom), VXPoint(x + w - bottom, y + h - bottom));
    }
}

void BVDrawingContext::drawImage(VXImage const* image, VXRect rect)
{
    // Null, or an image of another class, gives null here and draws nothing.
    auto const* picture = dynamic_cast<BVImage const*>(image);
    if (!_painter || !picture || !sane(rect))
        return;
    QImage const source = picture->image();
    if (source.isNull())
        return;
    _painter->drawImage(QRectF(rect.x() + origin().x(), rect.y() + origin().y(), rect.width(), rect.height()), source);
}

// --- Text ---

QSizeF BVDrawingContext::layoutText(QTextLayout& layout, QString& text, double width, double height) const
{
    // A size that is not finite counts as unlimited, up to maxLayoutExtent; a negative one becomes
    // 0.
    auto clampExtent = [](double v) {
        if (!std::isfinite(v) || v > BVFont::maxLayoutExtent)
            return BVFont::maxLayoutExtent;
        return std::max(0.0, v);
    };
    double const w = clampExtent(width);
    double const h = clampExtent(height);
    QFont const font = currentFont();
    bool const wrap = _lineBreak == LineBreakWordWrap;
    if (_lineBreak == LineBreakTruncateTail || _lineBreak == LineBreakTruncateMiddle) {
        // Truncation works per line of the text.
        QFontMetricsF const metrics(font);
        // elidedText handles a single line, so each is shortened to the width by itself. The
        // result goes back into the caller's string. QTextLayout breaks lines at LineSeparator,
        // not at a newline character, hence the replacement in both branches.
        QStringList lines = text.split(QLatin1Char('\n'));
        for (QString& line : lines)
            line = metrics.elidedText(line, _lineBreak == LineBreakTruncateTail ? Qt::ElideRight : Qt::ElideMiddle, w);
        text = lines.join(QChar::LineSeparator);
    } else {
        text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    }
    layout.setText(text);
    layout.setFont(font);
    QTextOption option(_textAlignment);
    option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout.setTextOption(option);
    double usedW = 0, usedH = 0;
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // The width must be set before the line's height and natural width are read, since it
        // decides which text the line holds.
        line.setLineWidth(w);
        // The first line is kept even if it is taller than the box. With h = 50 and lines of 20,
        // two fit and the third would need 60. The small allowance absorbs rounding.
        if (usedH > 0 && usedH + line.height() > h + 0.01) {
            // Lines that do not fit are laid out off the box and clipped away.
            line.setPosition(QPointF(0, BVFont::maxLayoutExtent));
            continue;
        }
        line.setPosition(QPointF(0, usedH));
        usedW = std::max(usedW, std::min(double(line.naturalTextWidth()), w));
        usedH += line.height();
    }
    layout.endLayout();
    return QSizeF(usedW, std::min(usedH, h));
}

VXRect BVDrawingContext::textBounds(VXSize const& available, char const* text)
{
    if (!text)
        return nullRect;
    QByteArray const bytes(text);
    QString content = QString::fromUtf8(bytes);
    // Decoding replaces malformed bytes, so text that does not encode back to the same bytes was
    // not valid UTF-8. It measures as nullRect, and drawText draws nothing for it.
    if (content.toUtf8() != bytes)
        return nullRect;
    QTextLayout layout;
    QSizeF const used = layoutText(layout, content, available.width(), available.height());
    return VXRect(0, 0, float(used.width()), float(used.height()));
}

void BVDrawingContext::drawText(VXRect rect, char const* text, float angle)
{
    if (!_painter || !text || !sane(rect) || !std::isfinite(angle))
        return;
    QByteArray const bytes(text);
    QString content = QString::fromUtf8(bytes);
    if (content.toUtf8() != bytes)
        return;
    double const x = rect.x() + origin().x();
    double const y = rect.y() + origin().y();
    // Only angles that round to 90 or 270 turn the text; any other is drawn level.
    long const rounded = std::lround(angle);
    bool const quarter = rounded == 90 || rounded == 270;
    // Turned text runs along the rectangle's height, so that is its line width, and the number of
    // lines is not held to the rectangle's width.
    double const boxW = quarter ? rect.height() : rect.width();
    double const boxH = quarter ? BVFont::maxLayoutExtent : rect.height();
    QTextLayout layout;
    QSizeF const used = layoutText(layout, content, boxW, boxH);

    _painter->save();
    _painter->translate(x, y);
    if (rounded == 270) {
        // From the bottom left corner the text reads upwards and further lines follow to the
        // right. For 90 it starts at the top right, reads downwards, and lines follow to the left.
        // Vertical alignment applies to neither.
        _painter->translate(0, rect.height());
        _painter->rotate(angle);
    } else if (rounded == 90) {
        _painter->translate(rect.width(), 0);
        _painter->rotate(angle);
    } else {
        // Clip-mode text stays inside its box.
        if (_lineBreak == LineBreakClip)
            _painter->setClipRect(QRectF(0, 0, rect.width(), rect.height()), Qt::IntersectClip);
        // The clip is set before this shift, so it stays on the box while the text moves. A box of
        // 30 with 20 used moves the text by 10 for bottom and 5 for middle.
        if (_vertAlign == VertAlignBottom)
            _painter->translate(0, rect.height() - used.height());
        else if (_vertAlign == VertAlignMiddle)
            _painter->translate(0, (rect.height() - used.height()) * 0.5);
    }
    _painter->setPen(_textColor);
    layout.draw(_painter, QPointF(0, 0));
    _painter->restore();
}

// --- State ---

void BVDrawingContext::setFillColor(VXColor const& color)
{
    _fillColor = toQColor(color);
    _currentFill = _fillColor;
    // A plain colour ends any gradient.
    _gradientAngle = -1.0f;
}

void BVDrawingContext::setFillGradient(VXColor const& start, VXColor const& end, float angle)
{
    // Must come first, since it resets the angle that is set below.
    setFillColor(start);
    _gradientEnd = toQColor(end);
    // An angle outside 0 up to 360, or NaN, leaves a plain fill in the start colour.
    _gradientAngle = (angle >= 0.0f && angle < 360.0f) ? angle : -1.0f;
}

void BVDrawingContext::setLineColor(VXColor const& color)
{
    _lineColor = toQColor(color);
}

void BVDrawingContext::setTextColor(VXColor const& color)
{
    _textColor = toQColor(color);
}

void BVDrawingContext::setLineWidth(float width)
{
    // Zero is kept; a negative or non-finite width becomes 1, and widths above 1000 are cut to
    // 1000.
    _lineWidth = std::isfinite(width) && width >= 0 ? std::min(width, 1000.0f) : 1.0f;
}

void BVDrawingContext::setLineStyle(LineStyle style)
{
    _lineStyle = style;
}

void BVDrawingContext::setHorzAlign(HorzAlign align)
{
    _textAlignment = align == HorzAlignRight ? Qt::AlignRight : (align == HorzAlignCenter ? Qt::AlignHCenter : Qt::AlignLeft);
}

void BVDrawingContext::setVertAlign(VertAlign align)
{
    _vertAlign = align;
}

void BVDrawingContext::setFont(VXFont const* font)
{
    if (!font) {
        // Only _font is cleared: text is still laid out and drawn with the last _qfont. A font of
        // another class has the same effect.
        _font = nullptr;
        return;
    }
    _font = dynamic_cast<BVFont const*>(font);
    if (_font)
        _qfont = _font->qfont();
}

void BVDrawingContext::setLineBreak(LineBreak mode)
{
    switch (mode) {
    case LineBreakWordWrap:
    case LineBreakTruncateTail:
    case LineBreakTruncateMiddle:
        _lineBreak = mode;
        break;
    default:
        // A mode not listed above falls back to clipping, so _lineBreak holds only modes that
        // layoutText and drawText handle.
        _lineBreak = LineBreakClip;
        break;
    }
}

VXFont const* BVDrawingContext::font() const
{
    return _font;
}
