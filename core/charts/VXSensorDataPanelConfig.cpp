#include "charts/VXSensorDataPanelConfig.h"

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

VXCustomWidget* VXSensorDataPanelConfig::createWidget(VXCustomWidget*)
{
    // TODO(panel widgets): build the VXSensorDataPanel panel once its widget exists.
    return nullptr;
}

VXObject* VXSensorDataPanelConfig::createObject()
{
    return new VXSensorDataPanelConfig;
}
