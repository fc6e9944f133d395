/*
 * Lays the channel series of VXRideGraphConfig over one another in a single plot and names the
 * chart when it has no name yet.
 */
#include "charts/VXWorkoutHorizontalPanelConfig.h"

#include "charts/VXChartDocument.h"

VXWorkoutHorizontalPanelConfig::VXWorkoutHorizontalPanelConfig() = default;

VXWorkoutHorizontalPanelConfig::VXWorkoutHorizontalPanelConfig(VXWorkoutHorizontalPanelConfig const& other) = default;

VXWorkoutHorizontalPanelConfig::~VXWorkoutHorizontalPanelConfig() = default;

std::string VXWorkoutHorizontalPanelConfig::defaultTitle() const
{
    return "Horizontal";
}

std::string VXWorkoutHorizontalPanelConfig::mainPage() const
{
    return "horzmain";
}

VXPanelConfig* VXWorkoutHorizontalPanelConfig::clone() const
{
    return new VXWorkoutHorizontalPanelConfig(*this);
}

void VXWorkoutHorizontalPanelConfig::updateFromDocument(VXDocumentBase* document)
{
    VXRideGraphConfig::updateFromDocument(document);
    // Both modes are set again at every update, so a different mode stored in the chart does not
    // last.
    setDataSeriesMode(SeriesOverlap);
    setRangesMode(RangesHighlight);
    // Only an unnamed chart is named, as "Horizontal." and the extension.
    if (tag().empty())
        setTag(defaultTitle() + "." + VXChartDocument::defaultExtension());
}

VXObject* VXWorkoutHorizontalPanelConfig::createObject()
{
    return new VXWorkoutHorizontalPanelConfig;
}
