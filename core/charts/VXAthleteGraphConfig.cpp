/*
 * Copies and creates athlete graph configurations and gets their widget from VXPanelViews, which
 * is passed the class name as text together with the configuration itself.
 */
#include "charts/VXAthleteGraphConfig.h"

#include "charts/VXPanelViews.h"

VXAthleteGraphConfig::VXAthleteGraphConfig() = default;

VXAthleteGraphConfig::VXAthleteGraphConfig(VXAthleteGraphConfig const& other) = default;

VXAthleteGraphConfig::~VXAthleteGraphConfig() = default;

VXPanelConfig* VXAthleteGraphConfig::clone() const
{
    return new VXAthleteGraphConfig(*this);
}

VXCustomWidget* VXAthleteGraphConfig::createWidget(VXCustomWidget* parent)
{
    return VXPanelViews::makeWidget("VXAthleteGraphConfig", *this, parent);
}

VXObject* VXAthleteGraphConfig::createObject()
{
    return new VXAthleteGraphConfig;
}
