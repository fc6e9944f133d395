#pragma once

#include "drawing/VXSelectableGraphContent.h"

#include <string>

class VXPlotContent;
class VXUnits;

// One entry of a chart legend: a value text with a bar two points high under it in the plot's
// colour. The value shows through the legend format, whose one "%s" receives it.
class VXLegendItem : public VXSelectableGraphContent {
public:
    // An entry for a plot; its tag is "legend|" + series tag + "|" + range tag.
    VXLegendItem(VXContent* parent, VXPlotContent* plot, std::string const& seriesTag,
                 std::string const& rangeTag, VXUnits const& units, int rounding);
    // An entry that only shows a text.
    VXLegendItem(VXContent* parent, std::string const& tag, std::string const& text);
    ~VXLegendItem() override;

    void layoutContent() override;
    void setColorForState() override;
    VXRect contentRect() override;

    VXPlotContent* plot() const { return _plot; }
    void setLegendFormat(std::string const& format) { _legendFormat = format; }
    std::string const& legendFormat() const { return _legendFormat; }
    void setLegendValue(std::string const& text);
    void setLegendValue(double value);

    VXContent* symbol() const { return _symbol; }
    VXContent* valueText() const { return _valueText; }

private:
    void makeParts(VXColor const& symbolColor);
    std::string formatted(std::string const& text) const;

    VXContent* _symbol = nullptr;
    VXContent* _valueText = nullptr;
    std::string _legendFormat;
    VXUnits const* _units;
    int _rounding;
    VXPlotContent* _plot;
};
