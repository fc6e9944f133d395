#include "charts/VXSensorDataPanelConfig.h"

#include "ui/VXSensorDataPanel.h"

VXSensorDataPanelConfig::VXSensorDataPanelConfig() = default;

VXSensorDataPanelConfig::VXSensorDataPanelConfig(VXSensorDataPanelConfig const& other) = default;

VXSensorDataPanelConfig::~VXSensorDataPanelConfig() = default;

std::string VXSensorDataPanelConfig::defaultTitle() const
{
    return "Sensor Data";
}

VXPanelConfig* VXSensorDataPanelConfig::clone() const
{
    return new VXSensorDataPanelConfig(*this);
}

VXCustomWidget* VXSensorDataPanelConfig::createWidget(VXCustomWidget* parent)
{
    auto* panel = new VXSensorDataPanel(parent);
    panel->setPanelConfig(this);
    return panel;
}

VXObject* VXSensorDataPanelConfig::createObject()
{
    return new VXSensorDataPanelConfig;
}
