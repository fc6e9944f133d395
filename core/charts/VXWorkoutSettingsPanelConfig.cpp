#include "charts/VXWorkoutSettingsPanelConfig.h"

VXWorkoutSettingsPanelConfig::VXWorkoutSettingsPanelConfig() = default;

VXWorkoutSettingsPanelConfig::VXWorkoutSettingsPanelConfig(VXWorkoutSettingsPanelConfig const& other) = default;

VXWorkoutSettingsPanelConfig::~VXWorkoutSettingsPanelConfig() = default;

std::string VXWorkoutSettingsPanelConfig::defaultTitle() const
{
    return "Workout Details";
}

VXPanelConfig* VXWorkoutSettingsPanelConfig::clone() const
{
    return new VXWorkoutSettingsPanelConfig(*this);
}

VXCustomWidget* VXWorkoutSettingsPanelConfig::createWidget(VXCustomWidget*)
{
    // TODO(panel widgets): build the VXWorkoutSettingsPage panel once its widget exists.
    return nullptr;
}

VXObject* VXWorkoutSettingsPanelConfig::createObject()
{
    return new VXWorkoutSettingsPanelConfig;
}
