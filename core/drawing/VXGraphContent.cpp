/*
 * Shares a chart's area out among its facets and keeps a lookup of its axes. An axis is created
 * inside one facet but also entered here by its units, so that it can be found from elsewhere; the
 * maps hold plain pointers and own nothing. After layout the graph takes on the size its facets
 * really used.
 */
#include "drawing/VXGraphContent.h"

#include "drawing/VXFacetContent.h"
#include "drawing/VXXAxisGraphContent.h"
#include "drawing/VXYAxisGraphContent.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXNumbers.h"
#include "vocabulary/VXUnits.h"
#include "widgets/VXFont.h"

VXGraphContent::VXGraphContent(VXContent* parent) : VXContent(parent), _facetDirection(xFACETVERT) {}

VXGraphContent::~VXGraphContent() = default;

VXYAxisGraphContent* VXGraphContent::createYAxis(VXFacetContent* facet, VXUnits const& units)
{
    auto* axis = new VXYAxisGraphContent(facet, units);
    axis->setShowBorder(false);
    // An axis entered earlier under the same tag is replaced in the map but not removed from its
    // facet.
    _yAxes[units.tag()] = axis;
    return axis;
}

VXYAxisGraphContent* VXGraphContent::findYAxis(std::string const& unitsTag)
{
    auto it = _yAxes.find(unitsTag);
    return it == _yAxes.end() ? nullptr : it->second;
}

VXYAxisGraphContent const* VXGraphContent::findYAxis(std::string const& unitsTag) const
{
    auto it = _yAxes.find(unitsTag);
    return it == _yAxes.end() ? nullptr : it->second;
}

VXXAxisGraphContent* VXGraphContent::createXAxis(VXFacetContent* facet, VXUnits const& units, std::string const& key)
{
    auto* axis = new VXXAxisGraphContent(facet, units);
    _xAxes[XAxisKey(units.tag(), key)] = axis;
    return axis;
}

VXXAxisGraphContent* VXGraphContent::findXAxis(std::string const& unitsTag, std::string const& key)
{
    auto it = _xAxes.find(XAxisKey(unitsTag, key));
    return it == _xAxes.end() ? nullptr : it->second;
}

VXXAxisGraphContent const* VXGraphContent::findXAxis(std::string const& unitsTag, std::string const& key) const
{
    auto it = _xAxes.find(XAxisKey(unitsTag, key));
    return it == _xAxes.end() ? nullptr : it->second;
}

void VXGraphContent::layoutContent()
{
    VXRect r = alignToPixel(rect());
    // Any word other than xFACETHORZ stacks the facets.
    if (_facetDirection == xFACETHORZ)
        layoutHorizontal(r);
    else
        layoutVertical(r);
}

void VXGraphContent::layoutHorizontal(VXRect r)
{
    int const n = countChildren();
    // Without facets there is nothing to share out: the graph keeps R's start and height.
    if (n > 0) {
        // Widths are whole pixels: 1000 shared by 3 gives 333 each, so a graph starting at 0 ends
        // up 999 wide.
        r.setWidth(roundToFloat(r.width() / static_cast<float>(n), 0));
        for (auto it = firstChild(); it != lastChild(); ++it) {
            (*it)->setRect(r);
            (*it)->layoutContent();
            r.setX(r.x() + r.width());
        }
    }
    setRect(VXRect(0, 0, r.x(), r.height()));
}

void VXGraphContent::layoutVertical(VXRect r)
{
    float h = _facetHeight;
    if (h == 0) {
        int const n = countChildren();
        float const share = n > 0 ? r.height() / static_cast<float>(n) : 0.0f;
        // Without a set height a facet gets at least twelve lines: 900 pixels for 5 facets with
        // lines of 20 give 240 each, not 180, and the graph grows past the height it was given.
        float const least = 12.0f * font()->lineHeight();
        h = share >= least ? share : least;
    }
    r.setHeight(roundToFloat(h, 0));
    for (auto it = firstChild(); it != lastChild(); ++it) {
        auto* facet = dynamic_cast<VXFacetContent*>(*it);
        if (!facet)
            continue;
        facet->setRect(r);
        facet->setMinimumPlotHeight(_minimumPlotHeight);
        facet->layoutContent();
        // A facet may have grown in its layout, so the next one starts below its real bottom edge.
        r = facet->rect();
        r.setY(r.y() + r.height());
    }
    setRect(VXRect(0, 0, r.width(), r.y()));
}
