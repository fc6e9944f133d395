/*
 * Gives the athlete console panel its title, its copies and its widget. The widget comes from
 * VXPanelViews, which gets the class name as text and this configuration, so no widget class is
 * named here.
 */
#include "charts/VXAthleteConsolePanelConfig.h"

#include "charts/VXPanelViews.h"

VXAthleteConsolePanelConfig::VXAthleteConsolePanelConfig() = default;

VXAthleteConsolePanelConfig::VXAthleteConsolePanelConfig(VXAthleteConsolePanelConfig const& other) = default;

VXAthleteConsolePanelConfig::~VXAthleteConsolePanelConfig() = default;

std::string VXAthleteConsolePanelConfig::defaultTitle() const
{
    return "Athlete Console";
}

VXPanelConfig* VXAthleteConsolePanelConfig::clone() const
{
    // A copy made through a VXPanelConfig pointer keeps this class.
    return new VXAthleteConsolePanelConfig(*this);
}

VXCustomWidget* VXAthleteConsolePanelConfig::createWidget(VXCustomWidget* parent)
{
    return VXPanelViews::makeWidget("VXAthleteConsolePanelConfig", *this, parent);
}

VXObject* VXAthleteConsolePanelConfig::createObject()
{
    return new VXAthleteConsolePanelConfig;
}
