#pragma once

#include "runtime/VXColor.h"
#include "runtime/VXObject.h"

#include <string>

// One data series of a stored chart: its expression, look, units, rounding and legend place. The
// tag is the series' identity in its chart. A plain value; every copy is independent.
class VXDataSeriesConfig : public VXObject {
public:
    VXDataSeriesConfig();
    VXDataSeriesConfig(VXDataSeriesConfig const& other);
    VXDataSeriesConfig& operator=(VXDataSeriesConfig const& other);
    ~VXDataSeriesConfig() override;

    // Ignores the tag and the enabled flag.
    bool compareObjects(VXObject const& other) const override;
    // Opens struct 450 in the given encoder.
    void encode(VXEncoder* encoder) const override;
    // Reads the body of one struct 450, reading older forms too; never fails.
    bool decode(VXStructValue const& value) override;

    // Every field to its cleared value (which differs from the constructed one in symbol style
    // and colour), the tag included.
    void clear();

    std::string const& title() const { return _title; }
    void setTitle(std::string const& value) { _title = value; }
    std::string chartType() const { return _chartType; }
    void setChartType(std::string const& value) { _chartType = value; }
    std::string lineStyle() const { return _lineStyle; }
    void setLineStyle(std::string const& value) { _lineStyle = value; }
    std::string lineWeight() const { return _lineWeight; }
    void setLineWeight(std::string const& value) { _lineWeight = value; }
    std::string symbolStyle() const { return _symbolStyle; }
    void setSymbolStyle(std::string const& value) { _symbolStyle = value; }
    std::string symbolSize() const { return _symbolSize; }
    void setSymbolSize(std::string const& value) { _symbolSize = value; }
    VXColor const& color() const { return _color; }
    void setColor(VXColor const& value) { _color = value; }
    bool yaxisMatchesColor() const { return _yaxisMatchesColor; }
    void setYaxisMatchesColor(bool value) { _yaxisMatchesColor = value; }
    std::string const& expr() const { return _expr; }
    void setExpr(std::string const& value) { _expr = value; }
    std::string unitsxTag() const { return _unitsxTag; }
    void setUnitsxTag(std::string const& value) { _unitsxTag = value; }
    std::string unitsyTag() const { return _unitsyTag; }
    void setUnitsyTag(std::string const& value) { _unitsyTag = value; }
    int rounding() const { return _rounding; }
    void setRounding(int value) { _rounding = value; }
    double smoothing() const { return _smoothing; }
    bool showInLegend() const { return _showInLegend; }
    void setShowInLegend(bool value) { _showInLegend = value; }
    std::string annotation() const { return _annotation; }
    void setAnnotation(std::string const& value) { _annotation = value; }
    bool enabled() const { return _enabled; }
    void setEnabled(bool value) { _enabled = value; }

private:
    void copyFields(VXDataSeriesConfig const& other);

    std::string _title;
    std::string _chartType;
    std::string _lineStyle;
    std::string _lineWeight;
    std::string _symbolStyle;
    std::string _symbolSize;
    VXColor _color;
    bool _yaxisMatchesColor = false;
    std::string _expr;
    std::string _unitsxTag;
    std::string _unitsyTag;
    int _rounding = 0;
    std::string _reservedText;
    double _smoothing = 0.0;
    bool _showInLegend = true;
    std::string _annotation;
    bool _enabled = true;
};
