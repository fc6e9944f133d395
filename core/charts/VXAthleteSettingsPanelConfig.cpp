#include "charts/VXAthleteSettingsPanelConfig.h"

VXAthleteSettingsPanelConfig::VXAthleteSettingsPanelConfig() = default;

VXAthleteSettingsPanelConfig::VXAthleteSettingsPanelConfig(VXAthleteSettingsPanelConfig const& other) = default;

VXAthleteSettingsPanelConfig::~VXAthleteSettingsPanelConfig() = default;

std::string VXAthleteSettingsPanelConfig::defaultTitle() const
{
    return "Athlete Details";
}

VXPanelConfig* VXAthleteSettingsPanelConfig::clone() const
{
    return new VXAthleteSettingsPanelConfig(*this);
}

VXCustomWidget* VXAthleteSettingsPanelConfig::createWidget(VXCustomWidget*)
{
    // TODO(panel widgets): build the VXAthleteSettingsPage panel once its widget exists.
    return nullptr;
}

VXObject* VXAthleteSettingsPanelConfig::createObject()
{
    return new VXAthleteSettingsPanelConfig;
}
