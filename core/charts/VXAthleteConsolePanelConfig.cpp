#include "charts/VXAthleteConsolePanelConfig.h"

#include "mainwindow/VXAthleteConsolePanel.h"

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

VXCustomWidget* VXAthleteConsolePanelConfig::createWidget(VXCustomWidget* parent)
{
    auto* panel = new VXAthleteConsolePanel(parent);
    panel->setPanelConfig(this);
    panel->addLine(title());
    panel->ready();
    return panel;
}

VXObject* VXAthleteConsolePanelConfig::createObject()
{
    return new VXAthleteConsolePanelConfig;
}
