/*
 * Shows the channel series of VXRideGraphConfig as separate facets, differing from the horizontal
 * layout in series mode, title and page.
 */
#include "charts/VXWorkoutLanesPanelConfig.h"

#include "charts/VXChartDocument.h"

VXWorkoutLanesPanelConfig::VXWorkoutLanesPanelConfig() = default;

VXWorkoutLanesPanelConfig::VXWorkoutLanesPanelConfig(VXWorkoutLanesPanelConfig const& other) = default;

VXWorkoutLanesPanelConfig::~VXWorkoutLanesPanelConfig() = default;

std::string VXWorkoutLanesPanelConfig::defaultTitle() const
{
    return "Lanes";
}

std::string VXWorkoutLanesPanelConfig::mainPage() const
{
    return "lanesmain";
}

VXPanelConfig* VXWorkoutLanesPanelConfig::clone() const
{
    return new VXWorkoutLanesPanelConfig(*this);
}

void VXWorkoutLanesPanelConfig::updateFromDocument(VXDocumentBase* document)
{
    VXRideGraphConfig::updateFromDocument(document);
    // Set after the base has built the series, and again at every update, whatever mode the chart
    // held.
    setDataSeriesMode(SeriesFacet);
    setRangesMode(RangesHighlight);
    // A chart that already has a name keeps it.
    if (tag().empty())
        setTag(defaultTitle() + "." + VXChartDocument::defaultExtension());
}

VXObject* VXWorkoutLanesPanelConfig::createObject()
{
    return new VXWorkoutLanesPanelConfig;
}
