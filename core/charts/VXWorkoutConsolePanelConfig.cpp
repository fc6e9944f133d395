#include "charts/VXWorkoutConsolePanelConfig.h"

VXWorkoutConsolePanelConfig::VXWorkoutConsolePanelConfig() = default;

VXWorkoutConsolePanelConfig::VXWorkoutConsolePanelConfig(VXWorkoutConsolePanelConfig const& other) = default;

VXWorkoutConsolePanelConfig::~VXWorkoutConsolePanelConfig() = default;

std::string VXWorkoutConsolePanelConfig::defaultTitle() const
{
    return "Workout Console";
}

VXPanelConfig* VXWorkoutConsolePanelConfig::clone() const
{
    return new VXWorkoutConsolePanelConfig(*this);
}

VXCustomWidget* VXWorkoutConsolePanelConfig::createWidget(VXCustomWidget*)
{
    // TODO(panel widgets): build the VXWorkoutConsolePanel panel once its widget exists.
    return nullptr;
}

VXObject* VXWorkoutConsolePanelConfig::createObject()
{
    return new VXWorkoutConsolePanelConfig;
}
