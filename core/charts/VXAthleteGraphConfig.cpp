#include "charts/VXAthleteGraphConfig.h"

VXAthleteGraphConfig::VXAthleteGraphConfig() = default;

VXAthleteGraphConfig::VXAthleteGraphConfig(VXAthleteGraphConfig const& other) = default;

VXAthleteGraphConfig::~VXAthleteGraphConfig() = default;

VXPanelConfig* VXAthleteGraphConfig::clone() const
{
    return new VXAthleteGraphConfig(*this);
}

VXCustomWidget* VXAthleteGraphConfig::createWidget(VXCustomWidget*)
{
    // TODO(chart widgets): a VXAthleteGraphWidget with a minimum plot height of 12 standard lines, given a
    // copy of this configuration, once the chart widgets exist.
    return nullptr;
}

VXObject* VXAthleteGraphConfig::createObject()
{
    return new VXAthleteGraphConfig;
}
