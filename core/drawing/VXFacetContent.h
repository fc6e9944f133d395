#pragma once

#include "widgets/VXContent.h"

#include <string>
#include <vector>

class VXLegendGraphContent;
class VXPlotContent;
class VXUnits;
class VXXAxisGraphContent;
class VXYAxisGraphContent;

// One panel of a chart: its x axis, its y axes (one per units tag), plots, legend and
// annotations, and the plot rectangle its layout computes. The typed references follow the
// children as they are added and removed; the content tree owns everything.
class VXFacetContent : public VXContent {
public:
    using YAxisList = std::vector<VXYAxisGraphContent*>;

    explicit VXFacetContent(VXContent* parent);
    ~VXFacetContent() override;

    void layoutContent() override;
    void onUpdateColors() override;
    void add(VXContent* child) override;
    void remove(VXContent* child) override;

    // The first of the facet's y axes whose units carry the tag; null when none.
    VXYAxisGraphContent* facetYAxisByUnits(std::string const& unitsTag) const;
    YAxisList::const_iterator beginFacetYAxis() const { return _facetYAxes.begin(); }
    YAxisList::const_iterator endFacetYAxis() const { return _facetYAxes.end(); }
    VXXAxisGraphContent* facetXAxis() const { return _facetXAxis; }
    VXLegendGraphContent* legend() const { return _legend; }
    VXRect const& plotRect() const { return _plotRect; }
    // Rounded up to a whole pixel.
    void setMinimumPlotHeight(float height);
    float minimumPlotHeight() const { return _minimumPlotHeight; }

    void addPlotToLegend(VXPlotContent* plot, VXUnits const& units, int rounding, std::string const& seriesTitle,
                         std::string const& seriesTag, std::string const& rangeTitle, std::string const& rangeTag);

private:
    // Reduces the height of P by h, never below the minimum plot height.
    void reduce(VXRect& p, float h) const;
    bool hasData() const;
    void showBlankMessage();
    void layoutXAxesFirst(VXRect& p);
    int layoutYAxes(VXRect& p, float averageWidth);
    void layoutXAxesSecond(VXRect const& p);
    void layoutAnnotations(VXRect const& p);

    YAxisList _facetYAxes;
    VXXAxisGraphContent* _facetXAxis = nullptr;
    VXLegendGraphContent* _legend = nullptr;
    VXRect _plotRect;
    float _minimumPlotHeight = 0;
};
