#include "charts/VXAthleteConsolePanelConfig.h"

VXAthleteConsolePanelConfig::VXAthleteConsolePanelConfig() = default;

VXAthleteConsolePanelConfig::VXAthleteConsolePanelConfig(VXAthleteConsolePanelConfig const& other) = default;

VXAthleteConsolePanelConfig::~VXAthleteConsolePanelConfig() = default;

std::string VXAthleteConsolePanelConfig::defaultTitle() const
{
    return "Athlete Console";
}

VXPanelConfig* VXAthleteConsolePanelConfig::clone() const
{
    return new VXAthleteConsolePanelConfig(*this);
}

VXCustomWidget* VXAthleteConsolePanelConfig::createWidget(VXCustomWidget*)
{
    // TODO(panel widgets): build the VXAthleteConsolePanel panel once its widget exists.
    return nullptr;
}

VXObject* VXAthleteConsolePanelConfig::createObject()
{
    return new VXAthleteConsolePanelConfig;
}
