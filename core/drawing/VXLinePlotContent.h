#pragma once

#include "drawing/VXLinePlotPath.h"
#include "drawing/VXPlotContent.h"

#include <string>
#include <vector>

// A data series drawn as a line through its samples, with an optional dash style and optional
// symbols at the samples. The layout reduces the samples to a polyline with at most one vertical
// extent per pixel column, clipped to the plot and broken at missing values.
class VXLinePlotContent : public VXPlotContent {
public:
    // Style names as stored in a chart: line "none", "solid", "dash", "dot"; weight "thin",
    // "medium", "thick"; symbol "none", "circle", "square", "triangle"; size "small", "medium",
    // "large". Unknown names take the last choice of each list's table (solid, thin, circle, small).
    VXLinePlotContent(VXContent* parent, std::string const& seriesTag, std::string const& rangeTag,
                      VXColor const& color, std::string const& lineStyle, std::string const& lineWeight,
                      std::string const& symbolStyle, std::string const& symbolSize, VXVector const& x,
                      VXVector const& y, VXPoint const& shift);
    ~VXLinePlotContent() override;

    void layoutContent() override;
    void draw(VXDrawingContext* dc) override;

    // Adds one point in plot-area pixels to the polyline being built.
    void layoutLinePoint(VXPoint const& point) { _path.addPoint(point); }

    std::vector<VXPoint> const& linePoints() const { return _path.points(); }
    int lineStyle() const { return _lineStyle; }
    float lineWidth() const { return _lineWidth; }
    int symbolStyle() const { return _symbolStyle; }
    float symbolSize() const { return _symbolSize; }

protected:
    // The shared layout; steps holds each value until the next sample's x.
    void layoutSamples(bool steps);

private:
    void drawReferenceLines(VXDrawingContext* dc, float width, float height);
    void drawSymbols(VXDrawingContext* dc, float width, float height);

    VXLinePlotPath _path;
    int _lineStyle;
    float _lineWidth;
    int _symbolStyle;
    float _symbolSize;
};
