#include "charts/VXWorkoutConsolePanelConfig.h"

#include "mainwindow/VXWorkoutConsolePanel.h"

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

VXCustomWidget* VXWorkoutConsolePanelConfig::createWidget(VXCustomWidget* parent)
{
    auto* panel = new VXWorkoutConsolePanel(parent);
    panel->setPanelConfig(this);
    panel->addLine(title());
    panel->ready();
    return panel;
}

VXObject* VXWorkoutConsolePanelConfig::createObject()
{
    return new VXWorkoutConsolePanelConfig;
}
