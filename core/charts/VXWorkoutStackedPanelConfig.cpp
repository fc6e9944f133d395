/*
 * Supplies a preset ride graph whose title and modes are fixed in code and applied again each time
 * it is updated from a document.
 */
#include "charts/VXWorkoutStackedPanelConfig.h"

#include "charts/VXChartDocument.h"

VXWorkoutStackedPanelConfig::VXWorkoutStackedPanelConfig() = default;

VXWorkoutStackedPanelConfig::VXWorkoutStackedPanelConfig(VXWorkoutStackedPanelConfig const& other) = default;

VXWorkoutStackedPanelConfig::~VXWorkoutStackedPanelConfig() = default;

std::string VXWorkoutStackedPanelConfig::defaultTitle() const
{
    return "Stacked";
}

std::string VXWorkoutStackedPanelConfig::mainPage() const
{
    return "stackedmain";
}

VXPanelConfig* VXWorkoutStackedPanelConfig::clone() const
{
    return new VXWorkoutStackedPanelConfig(*this);
}

void VXWorkoutStackedPanelConfig::updateFromDocument(VXDocumentBase* document)
{
    VXRideGraphConfig::updateFromDocument(document);
    // Set after the base update, so these modes win over whatever it assigned.
    setDataSeriesMode(SeriesOverlap);
    setRangesMode(RangesHighlight);
    setLayoutMode(LayoutStacked);
    // Only an empty tag is filled, so one given earlier survives repeated updates; the default is
    // "Stacked." plus the extension.
    if (tag().empty())
        setTag(defaultTitle() + "." + VXChartDocument::defaultExtension());
}

VXObject* VXWorkoutStackedPanelConfig::createObject()
{
    return new VXWorkoutStackedPanelConfig;
}
