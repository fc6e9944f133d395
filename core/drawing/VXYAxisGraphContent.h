#pragma once

#include "drawing/VXSelectableGraphContent.h"
#include "runtime/VXColor.h"
#include "runtime/VXRect.h"

#include <cfloat>
#include <cstddef>
#include <vector>

class VXPlotContent;
class VXTickContent;
class VXUnits;

// A vertical value axis beside a facet's plot area, on its left or its right: its range in one
// units of measure, the linear mapping of values to pixel rows (optionally inverted, larger
// values lower, as for paces), round tick values with labels, the rotated units caption and the
// cursor marker. A proxy axis (made with a delegate) follows another facet's axis.
class VXYAxisGraphContent : public VXSelectableGraphContent {
public:
    enum ScaleFunction : int { ScaleLinear = 0, ScaleLogarithmic = 1 };
    enum AlignAxis : int { AlignLeft = 0, AlignRight = 1 };

    VXYAxisGraphContent(VXContent* parent, VXUnits const& units);
    VXYAxisGraphContent(VXContent* parent, VXContent* delegate);
    ~VXYAxisGraphContent() override;

    void layoutContent() override;
    VXYAxisGraphContent* delegate() const override;
    VXRect const& drawingRect() override;
    void onUpdateColors() override;
    void setHover(bool hover) override;
    void setColorForState() override;
    VXRect contentRect() override;

    void setAlign(AlignAxis align);
    AlignAxis align() const { return _align; }
    void setShowBorder(bool show);
    void setDisplayLabel(bool display);
    VXUnits const* units() const;
    void addPlot(VXPlotContent* plot);
    bool hasVisibleDataSeries() const;

    float scale(double value) const;
    double unscale(float position) const;
    // scale of (value + shift) for each value, in one pass.
    void scaleValues(double const* values, size_t count, double shift, float* out) const;
    void setHighlight(double value);

    double minScale() const { return _minimum; }
    double maxScale() const { return _maximum; }
    void setMinScale(double value) { _minimum = value; }
    void setMaxScale(double value) { _maximum = value; }
    // Kept for the chart builder; the axis itself always scales linearly.
    void setScaleFunction(ScaleFunction function) { _scaleFunction = function; }
    ScaleFunction scaleFunction() const { return _scaleFunction; }
    void setInvert(bool invert) { _invert = invert; }
    bool invert() const { return _invert; }
    double scaleMultiplier() const { return _multiplier; }
    void setColor(VXColor const& color);
    VXColor color() const { return _color; }
    double highlight() const { return _highlight; }
    std::vector<VXPlotContent*>::const_iterator beginPlot() const { return _plots.begin(); }
    std::vector<VXPlotContent*>::const_iterator endPlot() const { return _plots.end(); }

private:
    // The end of the chain of followed axes.
    VXYAxisGraphContent const* target() const;
    void doBorder();

    VXUnits const* _units;
    double _minimum = DBL_MAX;
    double _maximum = DBL_MAX;
    ScaleFunction _scaleFunction = ScaleLinear;
    double _multiplier = 1.0;
    bool _invert = false;
    double _highlight = DBL_MAX;
    VXTickContent* _marker = nullptr;
    AlignAxis _align = AlignLeft;
    bool _showBorder = true;
    std::vector<VXPlotContent*> _plots;
    VXColor _color;
    float _endPadding = 1.0f;
    bool _displayLabel = true;
    VXRect _layoutRect;
};
