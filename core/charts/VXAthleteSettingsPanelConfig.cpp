/*
 * Titles the athlete details panel and makes its copies, blank instances and widget. VXPanelViews
 * is given the class name as text and this configuration, and returns the widget.
 */
#include "charts/VXAthleteSettingsPanelConfig.h"

#include "charts/VXPanelViews.h"

VXAthleteSettingsPanelConfig::VXAthleteSettingsPanelConfig() = default;

VXAthleteSettingsPanelConfig::VXAthleteSettingsPanelConfig(VXAthleteSettingsPanelConfig const& other) = default;

VXAthleteSettingsPanelConfig::~VXAthleteSettingsPanelConfig() = default;

std::string VXAthleteSettingsPanelConfig::defaultTitle() const
{
    return "Athlete Details";
}

VXPanelConfig* VXAthleteSettingsPanelConfig::clone() const
{
    // The copy keeps the concrete type, so a holder of a VXPanelConfig pointer need not know the
    // class.
    return new VXAthleteSettingsPanelConfig(*this);
}

VXCustomWidget* VXAthleteSettingsPanelConfig::createWidget(VXCustomWidget* parent)
{
    return VXPanelViews::makeWidget("VXAthleteSettingsPanelConfig", *this, parent);
}

VXObject* VXAthleteSettingsPanelConfig::createObject()
{
    return new VXAthleteSettingsPanelConfig;
}
