#pragma once

#include "widgets/VXContent.h"

#include <map>
#include <string>
#include <utility>

class VXFacetContent;
class VXUnits;
class VXXAxisGraphContent;
class VXYAxisGraphContent;

// The root of one chart's drawing tree: its children are the facets, laid out side by side or
// stacked, and it keeps the chart's master axes so that facets showing the same quantity share
// one scale (y axes by units tag, x axes by units tag and key). Used by one thread at a time:
// the chart thread while it builds, the main thread after the hand-over.
class VXGraphContent : public VXContent {
public:
    using XAxisKey = std::pair<std::string, std::string>;
    using XAxes = std::map<XAxisKey, VXXAxisGraphContent*>;
    using YAxes = std::map<std::string, VXYAxisGraphContent*>;

    explicit VXGraphContent(VXContent* parent);
    ~VXGraphContent() override;

    void layoutContent() override;

    void setFacetDirection(std::string const& direction) { _facetDirection = direction; }
    std::string const& facetDirection() const { return _facetDirection; }
    void setFacetHeight(float height) { _facetHeight = height; }
    float facetHeight() const { return _facetHeight; }
    float minimumPlotHeight() const { return _minimumPlotHeight; }

    // A new y axis in the facet, without border, registered under the units' tag.
    VXYAxisGraphContent* createYAxis(VXFacetContent* facet, VXUnits const& units);
    VXYAxisGraphContent* findYAxis(std::string const& unitsTag);
    VXYAxisGraphContent const* findYAxis(std::string const& unitsTag) const;
    // A new x axis in the facet, registered under (units tag, key).
    VXXAxisGraphContent* createXAxis(VXFacetContent* facet, VXUnits const& units, std::string const& key);
    VXXAxisGraphContent* findXAxis(std::string const& unitsTag, std::string const& key);
    VXXAxisGraphContent const* findXAxis(std::string const& unitsTag, std::string const& key) const;

    XAxes::const_iterator beginXAxis() const { return _xAxes.begin(); }
    XAxes::const_iterator endXAxis() const { return _xAxes.end(); }
    YAxes::const_iterator beginYAxis() const { return _yAxes.begin(); }
    YAxes::const_iterator endYAxis() const { return _yAxes.end(); }

private:
    void layoutHorizontal(VXRect r);
    void layoutVertical(VXRect r);

    float _facetHeight = 0;
    std::string _facetDirection;
    float _minimumPlotHeight = 0;
    YAxes _yAxes;
    XAxes _xAxes;
};
