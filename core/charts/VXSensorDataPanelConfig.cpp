/*
 * Supplies the title, copy and widget of the sensor data panel, leaving all stored state to
 * VXPanelConfig.
 */
#include "charts/VXSensorDataPanelConfig.h"

#include "charts/VXPanelViews.h"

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
    // The string must equal the kind under which the widget maker is registered; otherwise the
    // result is null.
    return VXPanelViews::makeWidget("VXSensorDataPanelConfig", *this, parent);
}

VXObject* VXSensorDataPanelConfig::createObject()
{
    return new VXSensorDataPanelConfig;
}
