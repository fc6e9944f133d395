#pragma once

#include "runtime/VXPoint.h"
#include "runtime/VXRect.h"

#include <cfloat>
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
    void addPoint(VXPoint const& p);
    // Draws the extent still pending in the last column; called at the end of a run.
    void flushColumn();

    std::vector<VXPoint> const& points() const { return _points; }
    std::vector<VXPoint>& points() { return _points; }

private:
    void appendBreak();
    void emitColumn(float x);

    std::vector<VXPoint> _points;
    VXRect _bounds;
    VXPoint _lastPoint = maxPoint;
    VXPoint _lastVisibleEnd = maxPoint;
    float _columnMinY = FLT_MAX;
    float _columnMaxY = -FLT_MAX;
    unsigned int _columnCount = 0;
};
