/*
 * Turns a data series into a pixel polyline at layout time and paints that line and its symbols at
 * draw time. layoutSamples scales the samples with both axes and feeds them run by run to the
 * path, whose points draw then hands to the context. Symbols are scaled afresh from the samples on
 * each draw, so they do not depend on the reduced path. If only one of x and y has samples, no
 * path is built and draw paints reference lines across the plot instead.
 */
#include "drawing/VXLinePlotContent.h"

#include "drawing/VXXAxisGraphContent.h"
#include "drawing/VXYAxisGraphContent.h"
#include "widgets/VXDrawingContext.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

constexpr double kNA = DBL_MAX;

// The results are line style codes: draw skips the line for 0 and casts the others to the drawing
// context's LineStyle.
int lineStyleFromName(std::string const& name)
{
    if (name == "none")
        return 0;
    if (name == "dash")
        return 2;
    if (name == "dot")
        return 3;
    return 1;
}

float lineWidthFromName(std::string const& name)
{
    if (name == "medium")
        return 2.0f;
    if (name == "thick")
        return 4.0f;
    return 1.0f;
}

int symbolStyleFromName(std::string const& name)
{
    if (name == "none")
        return 0;
    if (name == "square")
        return 2;
    if (name == "triangle")
        return 3;
    return 1;
}

float symbolSizeFromName(std::string const& name)
{
    if (name == "medium")
        return 3.5f;
    if (name == "large")
        return 4.5f;
    return 2.5f;
}

// Sample positions in data units: numbers as stored, texts by index ("--" not available).
std::vector<double> positionsOf(VXVector const& v)
{
    // Each slot starts as not available, so a vector with neither numbers nor texts yields only
    // gaps. The texts "a", "--", "c" give 0, not available, 2.
    unsigned int const n = v.length();
    std::vector<double> out(n, kNA);
    if (v.hasNumbers()) {
        v.values(0, n, out.data());
    } else if (v.hasStrings()) {
        for (unsigned int i = 0; i < n; ++i)
            out[i] = v.isNA(i) ? kNA : i;
    }
    return out;
}

} // namespace

VXLinePlotContent::VXLinePlotContent(VXContent* parent, std::string const& seriesTag, std::string const& rangeTag,
                                     VXColor const& color, std::string const& lineStyle,
                                     std::string const& lineWeight, std::string const& symbolStyle,
                                     std::string const& symbolSize, VXVector const& x, VXVector const& y,
                                     VXPoint const& shift)
    : VXPlotContent(parent, seriesTag, rangeTag, color, x, y, shift), _lineStyle(lineStyleFromName(lineStyle)),
      _lineWidth(lineWidthFromName(lineWeight)), _symbolStyle(symbolStyleFromName(symbolStyle)),
      _symbolSize(symbolSizeFromName(symbolSize))
{
}

VXLinePlotContent::~VXLinePlotContent() = default;

void VXLinePlotContent::layoutContent()
{
    layoutSamples(false);
}

void VXLinePlotContent::layoutSamples(bool steps)
{
    VXRect const r = rect();
    // The path is cleared before the checks below, so a plot that is hidden or has no samples
    // keeps no old line.
    _path.reset(r.width(), r.height());

    VXVector const x = xV();
    VXVector const y = yV();
    VXXAxisGraphContent const* xAxis = this->xAxis();
    VXYAxisGraphContent const* yAxis = this->yAxis();
    if (r.height() == 0 || r.width() == 0 || !visible() || x.length() == 0 || y.length() == 0 || !xAxis ||
        !yAxis || !(xAxis->minScale() < xAxis->maxScale()) || !y.hasNumbers() || x.length() != y.length())
        return;

    // Place every sample in one pass over raw arrays; text x values stand at their index.
    unsigned int const n = x.length();
    std::vector<double> const xs = positionsOf(x);
    std::vector<double> ys(n);
    y.values(0, n, ys.data());
    std::vector<float> px(n), py(n);
    // The shift is in data units, so it is left out for text x values, which stand at an index.
    xAxis->scaleValues(xs.data(), n, x.hasNumbers() ? shift().x() : 0.0, px.data());
    yAxis->scaleValues(ys.data(), n, shift().y(), py.data());
    // Whole pixels, halves away from zero, as the node's alignToPixel rounds.
    VXLinePlotPath::roundToPixels(px.data(), n);
    VXLinePlotPath::roundToPixels(py.data(), n);

    // Only an ascending series can stop at the first sample right of the plot; a scatter line
    // may come back.
    bool const stopAtRightEdge = xAscending();
    float const width = r.width();
    // Missing values break the line; so does a value that is not a number.
    auto const drawable = [&](unsigned int k) {
        // The marker for a missing value is looked for in the unscaled data, NaN in the scaled
        // pixels. Samples 1, missing, 3, 4 give two runs, the first with a single point.
        return xs[k] != kNA && ys[k] != kNA && !std::isnan(px[k]) && !std::isnan(py[k]);
    };
    unsigned int i = 0;
    while (i < n) {
        while (i < n && !drawable(i))
            ++i;
        if (i >= n)
            break;
        // What the previous run gathered in its last column is drawn before the gap.
        _path.flushColumn();
        _path.startRun();
        // maxPoint means that the run has no previous sample yet, so a step never starts from
        // before a gap.
        VXPoint q = maxPoint;
        for (; i < n && drawable(i); ++i) {
            VXPoint const p(px[i], py[i]);
            if (steps) {
                // A step goes level to the new x, then up or down. Samples at (0, 5), (10, 8) and
                // (20, 8) add (0, 5), (10, 5), (10, 8) and (20, 8); the last needs no second
                // point, as its height is unchanged.
                if (q.x() != FLT_MAX && q.y() != FLT_MAX)
                    _path.addPoint(VXPoint(p.x(), q.y()));
                if (q.y() != p.y())
                    _path.addPoint(p);
                q = p;
            } else {
                _path.addPoint(p);
            }
            // The first sample past the right edge is still added, so the line reaches the edge;
            // setting i to n ends the outer loop too.
            if (stopAtRightEdge && p.x() > width) {
                i = n;
                break;
            }
        }
    }
    _path.flushColumn();
}

void VXLinePlotContent::draw(VXDrawingContext* dc)
{
    if (!visible())
        return;
    VXRect const r = rect();
    if (_lineStyle != 0) {
        VXPoint const previous = dc->setContextOrigin(dc->origin() + r.origin());
        dc->setLineWidth(_lineWidth);
        dc->setLineStyle(static_cast<VXDrawingContext::LineStyle>(_lineStyle));
        dc->setLineColor(plotColor());
        if ((yV().length() > 0 && xV().length() == 0) || (yV().length() == 0 && xV().length() > 0))
            drawReferenceLines(dc, r.width(), r.height());
        else if (!linePoints().empty())
            dc->drawLines(linePoints());
        dc->setContextOrigin(previous);
        // Width and style go back to 1, so this plot's dash and weight do not carry over to what
        // is drawn next.
        dc->setLineWidth(1);
        dc->setLineStyle(static_cast<VXDrawingContext::LineStyle>(1));
    }
    if (_symbolStyle != 0) {
        VXPoint const previous = dc->setContextOrigin(dc->origin() + r.origin());
        VXRect area(0, 0, r.width(), r.height());
        // The plot area is moved to the context's coordinates to compare it with the dirty rect;
        // symbols are skipped if the two do not meet.
        area.offset(dc->origin());
        if (area.intersects(dc->dirtyRect()))
            drawSymbols(dc, r.width(), r.height());
        dc->setContextOrigin(previous);
    }
}

void VXLinePlotContent::drawReferenceLines(VXDrawingContext* dc, float width, float height)
{
    VXVector const x = xV();
    VXVector const y = yV();
    if (x.length() == 0) {
        if (!yAxis() || !y.hasNumbers())
            return;
        // Each available y value becomes a level line across the full width; the other branch does
        // the same with x values and upright lines.
        for (double v : y.values()) {
            if (v == kNA)
                continue;
            float const level = yAxis()->scale(v + shift().y());
            dc->drawLine(VXPoint(0, level), VXPoint(width, level));
        }
    } else {
        if (!xAxis())
            return;
        std::vector<double> const xs = positionsOf(x);
        double const dx = x.hasNumbers() ? shift().x() : 0.0;
        for (double v : xs) {
            if (v == kNA)
                continue;
            float const at = xAxis()->scale(v + dx);
            dc->drawLine(VXPoint(at, 0), VXPoint(at, height));
        }
    }
}

void VXLinePlotContent::drawSymbols(VXDrawingContext* dc, float width, float height)
{
    VXVector const x = xV();
    VXVector const y = yV();
    unsigned int const n = std::min(x.length(), y.length());
    if (n == 0 || !xAxis() || !yAxis())
        return;
    std::vector<double> const xs = positionsOf(x);
    std::vector<double> const ys = positionsOf(y);
    std::vector<float> px(n), py(n);
    xAxis()->scaleValues(xs.data(), n, x.hasNumbers() ? shift().x() : 0.0, px.data());
    yAxis()->scaleValues(ys.data(), n, y.hasNumbers() ? shift().y() : 0.0, py.data());
    dc->setFillColor(plotColor());
    VXRect const area(0, 0, width, height);
    for (unsigned int i = 0; i < n; ++i) {
        // A missing coordinate becomes FLT_MAX, which lies outside the plot area, so the test
        // below skips the sample. That test looks at the symbol's centre alone.
        VXPoint const p(xs[i] == kNA ? FLT_MAX : px[i], ys[i] == kNA ? FLT_MAX : py[i]);
        if (!area.hasPoint(p))
            continue;
        if (_symbolStyle == 2)
            dc->drawSolidSquare(p, _symbolSize);
        else if (_symbolStyle == 3)
            dc->drawSolidTriangle(p, _symbolSize);
        else
            dc->drawSolidCircle(p, _symbolSize);
    }
}
