#pragma once

#include "data/VXVector.h"
#include "drawing/VXPlotExtents.h"
#include "runtime/VXColor.h"
#include "runtime/VXPoint.h"
#include "widgets/VXContent.h"

#include <string>

class VXLegendItem;
class VXXAxisGraphContent;
class VXYAxisGraphContent;

// One data series over one range in a chart facet: its x and y values, the axes that place them,
// its colour and shift, and the extents from which the axes take their ranges. Subclasses lay out
// and draw; this class answers where a sample is and which sample is nearest to a position or a
// value. Indexes are unsigned; notFound (all bits set) means none.
class VXPlotContent : public VXContent {
public:
    static constexpr unsigned int notFound = VXVector::notFound;

    VXPlotContent(VXContent* parent, std::string const& seriesTag, std::string const& rangeTag,
                  VXColor const& color, VXVector const& x, VXVector const& y, VXPoint const& shift);
    ~VXPlotContent() override;

    // --- Searches (the chart widget's questions) ---
    virtual bool isScatter() const;
    // In plot-area pixels. The distance is in pixels in scatter mode and in x data units in
    // line mode; it is left untouched when the axes are not usable or no category is there.
    virtual unsigned int indexClosestToPoint(bool scatter, VXPoint const& point, unsigned int hint,
                                             double& distance) const;
    // Values in data units of the named units, without the shift.
    virtual unsigned int indexClosestToValue(double x, std::string const& xUnitsTag, double y,
                                             std::string const& yUnitsTag) const;
    // The sample at x; on a date axis, failing that, the first sample of x's day.
    virtual unsigned int indexMatchingValue(double x, std::string const& xUnitsTag, double y,
                                            std::string const& yUnitsTag) const;

    // Where sample i is drawn, in plot-area pixels; maxPoint past the shorter vector.
    VXPoint pointAtIndex(unsigned int i) const;
    // The values of sample i without the shift, and the units tags of the axes.
    bool valueAtIndex(unsigned int i, double& x, std::string& xUnitsTag, double& y, std::string& yUnitsTag) const;

    bool empty() const;

    // --- Data ---
    std::string seriesTag() const { return _seriesTag; }
    std::string rangeTag() const { return _rangeTag; }
    VXVector xV() const { return _x; }
    VXVector yV() const { return _y; }
    // Both recompute the extents and the ascending flag from the new values.
    void setX(VXVector const& x);
    void setY(VXVector const& y);

    double minX() const { return _extents.minX; }
    double minLogX() const { return _extents.minLogX; }
    double maxX() const { return _extents.maxX; }
    double minY() const { return _extents.minY; }
    double maxY() const { return _extents.maxY; }
    bool xAscending() const { return _extents.xAscending; }

    VXColor const& plotColor() const { return _plotColor; }
    VXPoint shift() const { return _shift; }

    VXXAxisGraphContent* xAxis() const { return _xAxis; }
    VXYAxisGraphContent* yAxis() const { return _yAxis; }
    VXLegendItem* legend() const { return _legend; }
    void setXAxis(VXXAxisGraphContent* axis) { _xAxis = axis; }
    void setYAxis(VXYAxisGraphContent* axis) { _yAxis = axis; }
    void setLegend(VXLegendItem* legend) { _legend = legend; }

protected:
    // Both axes set, with units that are known.
    bool hasUsableAxes() const;
    std::string xUnitsTag() const;
    std::string yUnitsTag() const;

private:
    void computeXExtents();
    void computeYExtents();
    unsigned int scatterClosestToPoint(VXPoint const& point, double& distance) const;
    unsigned int lineClosestToPoint(VXPoint const& point, unsigned int hint, double& distance) const;
    // The first sample whose date lies on the day (a whole day number).
    unsigned int indexOnDay(double day) const;

    std::string _seriesTag;
    std::string _rangeTag;
    VXVector _x;
    VXXAxisGraphContent* _xAxis = nullptr;
    VXVector _y;
    VXYAxisGraphContent* _yAxis = nullptr;
    VXPlotExtents _extents;
    VXLegendItem* _legend = nullptr;
    VXColor _plotColor;
    VXPoint _shift;
};
