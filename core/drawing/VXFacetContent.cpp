/*
 * Keeps typed shortcuts to a facet's axes and legend beside the general child list, so that
 * lookups need not search the tree. Adding and removing children updates the axis shortcuts, and
 * the legend is made when the first plot is entered in it.
 */
#include "drawing/VXFacetContent.h"

#include "drawing/VXLegendGraphContent.h"
#include "drawing/VXXAxisGraphContent.h"
#include "drawing/VXYAxisGraphContent.h"
#include "runtime/VXPlatform.h"
#include "runtime/VXNumbers.h"
#include "vocabulary/VXUnits.h"

#include <algorithm>

VXFacetContent::VXFacetContent(VXContent* parent) : VXContent(parent)
{
    // Within a constructor this call runs this class's version, even for a derived object.
    onUpdateColors();
}

VXFacetContent::~VXFacetContent() = default;

// The y axes keep their order of arrival, which decides their side in the layout; of several x
// axes the last one added is remembered.
void VXFacetContent::add(VXContent* child)
{
    VXContent::add(child);
    if (auto* y = dynamic_cast<VXYAxisGraphContent*>(child))
        _facetYAxes.push_back(y);
    else if (auto* x = dynamic_cast<VXXAxisGraphContent*>(child))
        _facetXAxis = x;
}

void VXFacetContent::remove(VXContent* child)
{
    // The shortcut is dropped before the child. A child that is no axis matches nothing in the
    // list.
    if (child && child == _facetXAxis)
        _facetXAxis = nullptr;
    else
        _facetYAxes.erase(std::remove(_facetYAxes.begin(), _facetYAxes.end(), child), _facetYAxes.end());
    VXContent::remove(child);
}

VXYAxisGraphContent* VXFacetContent::facetYAxisByUnits(std::string const& unitsTag) const
{
    for (VXYAxisGraphContent* axis : _facetYAxes) {
        VXUnits const* units = axis->units();
        if (units && units->tag() == unitsTag)
            return axis;
    }
    return nullptr;
}

void VXFacetContent::setMinimumPlotHeight(float height)
{
    _minimumPlotHeight = roundUpToFloat(height);
}

void VXFacetContent::addPlotToLegend(VXPlotContent* plot, VXUnits const& units, int rounding,
                                     std::string const& seriesTitle, std::string const& seriesTag,
                                     std::string const& rangeTitle, std::string const& rangeTag)
{
    if (!_legend)
        _legend = new VXLegendGraphContent(this);
    _legend->addPlot(plot, units, rounding, seriesTitle, seriesTag, rangeTitle, rangeTag);
}

void VXFacetContent::onUpdateColors()
{
    VXContent::onUpdateColors();
    if (VXPlatform* app = theVXPlatform())
        setBackgroundColor(app->color(VXPlatform::ColorBackground), false);
}
