#pragma once

#include "drawing/VXSelectableGraphContent.h"
#include "runtime/VXColor.h"
#include "runtime/VXRect.h"

#include <cfloat>
#include <cstddef>
#include <string>
#include <vector>

class VXPlotContent;
class VXTickContent;
class VXUnits;

// The horizontal axis of a chart facet: its range, the mapping of values to pixel columns
// (linear or logarithmic), the ticks and their labels, the units caption and the cursor marker.
// A proxy axis (made with a delegate) follows another facet's axis.
class VXXAxisGraphContent : public VXSelectableGraphContent {
public:
    enum ScaleFunction : int { ScaleLinear = 0, ScaleLogarithmic = 1 };

    VXXAxisGraphContent(VXContent* parent, VXUnits const& units);
    VXXAxisGraphContent(VXContent* parent, VXContent* delegate);
    ~VXXAxisGraphContent() override;

    void layoutContent() override;
    VXXAxisGraphContent* delegate() const override;
    VXRect const& drawingRect() override;
    void onUpdateColors() override;
    void setColorForState() override;
    VXRect contentRect() override;

    VXUnits const* units() const;
    void setDisplayLabel(bool display);
    void addPlot(VXPlotContent* plot);

    float scale(double value) const;
    double unscale(float position) const;
    // scale of (value + shift) for each value, in one pass.
    void scaleValues(double const* values, size_t count, double shift, float* out) const;
    double scaleMultiplier() const;
    bool setRectToScale(double multiplier);
    void setHighlight(double value, std::string const& text);

    double minScale() const { return _minimum; }
    double maxScale() const { return _maximum; }
    void setMinScale(double value) { _minimum = value; }
    void setMaxScale(double value) { _maximum = value; }
    ScaleFunction scaleFunction() const { return _scaleFunction; }
    void setScaleFunction(ScaleFunction function) { _scaleFunction = function; }
    void setScaleMultiplier(double multiplier) { _multiplier = multiplier; }
    void setEnableTicks(bool enable);
    double highlight() const { return _highlight; }
    std::vector<std::string> const& labels() const { return _labels; }
    void setLabel(unsigned int index, std::string const& text);
    void clearLabels() { _labels.clear(); }
    std::vector<VXPlotContent*>::const_iterator beginPlot() const { return _plots.begin(); }
    std::vector<VXPlotContent*>::const_iterator endPlot() const { return _plots.end(); }

private:
    // The end of the chain of followed axes.
    VXXAxisGraphContent const* target() const;
    double span() const;
    void layoutLinear();
    void layoutLogDuration();
    void layoutLogDistance();
    void layoutLogGeneric();
    // The fixed-size part shared by the logarithmic layouts; false when the range is too small.
    bool fitLogMultiplier();
    void deleteTicks();
    // The label box of a text in the axis font.
    VXRect labelBounds(std::string const& text) const;

    VXUnits const* _units;
    double _minimum = DBL_MAX;
    double _maximum = DBL_MAX;
    ScaleFunction _scaleFunction = ScaleLinear;
    double _multiplier = 1.0;
    double _offset = 0.0;
    double _highlight = DBL_MAX;
    VXTickContent* _marker = nullptr;
    bool _ticksEnabled = true;
    std::vector<VXPlotContent*> _plots;
    VXColor _color;
    float _endPadding = 1.0f;
    bool _displayLabel = true;
    VXRect _layoutRect;
    std::vector<std::string> _labels;
};
