#pragma once

#include "runtime/VXPoint.h"
#include "runtime/VXRect.h"

#include <cfloat>
#include <cstddef>
#include <vector>

// Builds a line plot's polyline from sample points in plot-area pixels. Every pixel column keeps
// at most one vertical extent, so a long series costs about one point per column while every
// peak and trough stays; segments are clipped to the plot and horizontal runs collapse into
// their two ends. An entry equal to maxPoint is a break.
class VXLinePlotPath {
public:
    // Empties the polyline for a plot of this size.
    void reset(float width, float height);
    // Forgets the previous point, so the next point starts a new piece of line.
    void startRun();
    // Adds one point (whole pixels) to the polyline.
    void addPoint(VXPoint const& p)
    {
        // The common case of a dense series: a step inside the plot within one pixel column
        // only widens the column's extent (what the clipping path does for it, without the clip).
        VXPoint const last = _lastPoint;
        if (last.x() == p.x() && last.y() != p.y() && contains(last) && contains(p)) {
            _columnMinY = p.y() < _columnMinY ? p.y() : _columnMinY;
            _columnMaxY = p.y() > _columnMaxY ? p.y() : _columnMaxY;
            ++_columnCount;
            _lastVisibleEnd = p;
            _lastPoint = p;
            return;
        }
        addPointSlowly(p);
    }

    // Rounds positions to whole pixels, halves away from zero, in bulk; positions beyond 1e15
    // pixels stop there, and NaN stays NaN.
    static void roundToPixels(float* values, size_t count);
    // Draws the extent still pending in the last column; called at the end of a run.
    void flushColumn();

    std::vector<VXPoint> const& points() const { return _points; }
    std::vector<VXPoint>& points() { return _points; }

private:
    void addPointSlowly(VXPoint const& p);
    void appendBreak();
    bool contains(VXPoint const& p) const
    {
        return p.x() >= 0 && p.x() <= _bounds.width() && p.y() >= 0 && p.y() <= _bounds.height();
    }
    void emitColumn(float x);

    std::vector<VXPoint> _points;
    VXRect _bounds;
    VXPoint _lastPoint = maxPoint;
    VXPoint _lastVisibleEnd = maxPoint;
    float _columnMinY = FLT_MAX;
    float _columnMaxY = -FLT_MAX;
    unsigned int _columnCount = 0;
};
