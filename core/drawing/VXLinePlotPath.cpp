/*
 * Turns runs of samples into drawable pieces of line. startRun opens a run, a step to another
 * column writes out what the column before it gathered, and flushColumn has to end the run, or the
 * extent of its last column is lost. Between samples the object remembers the last sample
 * unclipped, the last visible end and the lowest and highest y of the current column.
 */
#include "drawing/VXLinePlotPath.h"
#include "runtime/VXTargetClones.h"

#include "runtime/VXLine.h"
#include "runtime/VXNumbers.h"

#include <algorithm>
#include <cmath>

void VXLinePlotPath::reset(float width, float height)
{
    _points.clear();
    _bounds = VXRect(0, 0, width, height);
    startRun();
}

void VXLinePlotPath::startRun()
{
    // Reversed limits, so that whichever y comes first replaces both.
    _columnMinY = FLT_MAX;
    _columnMaxY = -FLT_MAX;
    _columnCount = 0;
    _lastPoint = maxPoint;
    _lastVisibleEnd = maxPoint;
}

void VXLinePlotPath::appendBreak()
{
    if (!_points.empty() && _points.back() != maxPoint)
        _points.push_back(maxPoint);
}

void VXLinePlotPath::emitColumn(float x)
{
    // A single step within the column joins the line that already leads here. After more steps the
    // extent stands alone between two breaks, and the caller then pushes the point from which the
    // line goes on.
    if (_columnCount == 1) {
        _points.emplace_back(x, _columnMinY);
        _points.emplace_back(x, _columnMaxY);
        return;
    }
    appendBreak();
    _points.emplace_back(x, _columnMinY);
    _points.emplace_back(x, _columnMaxY);
    _points.push_back(maxPoint);
}

void VXLinePlotPath::flushColumn()
{
    if (_columnCount == 0 || _columnMinY == _columnMaxY)
        return;
    if (_columnCount == 1) {
        _points.push_back(_lastPoint);
    } else {
        appendBreak();
        _points.emplace_back(_lastPoint.x(), _columnMinY);
        _points.emplace_back(_lastPoint.x(), _columnMaxY);
    }
    _columnCount = 0;
}

namespace {

// A free function: clang builds no clones of member functions.
VX_TARGET_CLONES void roundFloatsToPixels(float* values, size_t count)
{
    // Far outside the plot only the direction matters; a bound keeps the clipping arithmetic finite.
    constexpr double bound = 1e15;
    for (size_t i = 0; i < count; ++i) {
        double x = values[i];
        // Both comparisons are false for NaN, which therefore passes through unchanged.
        x = x > bound ? bound : x < -bound ? -bound : x;
        values[i] = static_cast<float>(x > 0 ? std::floor(x + 0.5) : std::ceil(x - 0.5));
    }
}

} // namespace

void VXLinePlotPath::roundToPixels(float* values, size_t count)
{
    roundFloatsToPixels(values, count);
}

void VXLinePlotPath::addPointSlowly(VXPoint const& p)
{
    VXPoint const last = _lastPoint;
    // The first sample of a run is only remembered, as a segment needs two ends; a repeated one
    // adds nothing to the column.
    if (last == maxPoint || p == last) {
        _lastPoint = p;
        return;
    }

    VXLine segment(last, p);
    if (!_bounds.clipLine(segment)) {
        // Leaving the plot: draw what the column gathered and continue from the nearer edge.
        if (_columnCount > 0 && _columnMinY != _columnMaxY && last.x() != p.x()) {
            emitColumn(last.x());
            _points.push_back(_lastVisibleEnd);
            float const edge = p.y() >= _bounds.height() / 2 ? _bounds.height() : 0.0f;
            _columnMinY = edge;
            _columnMaxY = edge;
            _columnCount = 0;
        }
        _lastPoint = p;
        return;
    }

    VXPoint const a = segment.pt1();
    VXPoint const b = segment.pt2();
    // The segment entered the plot from outside, so it must not be joined to the piece before it.
    if (a != last)
        appendBreak();

    if (almostEqual(a.x(), b.x())) {
        _columnMinY = std::min(_columnMinY, b.y());
        _columnMaxY = std::max(_columnMaxY, b.y());
        ++_columnCount;
    } else {
        if (_columnCount > 0 && _columnMinY != _columnMaxY) {
            emitColumn(last.x());
            _points.push_back(a);
        }
        // Equal limits mark a column with nothing to draw yet; the line itself already reaches b.
        _columnMinY = b.y();
        _columnMaxY = b.y();
        _columnCount = 0;
        if (!_points.empty() && _points.back() == a) {
            size_t const n = _points.size();
            // Points (0,5), (1,5), (2,5) are stored as (0,5), (2,5).
            if (n >= 2 && _points[n - 2].y() == a.y() && a.y() == b.y())
                _points.back() = b; // a horizontal run grows in place
            else
                _points.push_back(b);
        } else {
            appendBreak();
            _points.push_back(a);
            _points.push_back(b);
        }
    }
    _lastVisibleEnd = b;
    // The unclipped sample is kept, so the next segment has its true slope.
    _lastPoint = p;
}
