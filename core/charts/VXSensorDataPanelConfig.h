#pragma once

#include "charts/VXPanelConfig.h"

// The panel that shows the grid of the workout's raw samples; it adds nothing to the base but its title and widget.
class VXSensorDataPanelConfig : public VXPanelConfig {
public:
    VXSensorDataPanelConfig();
    VXSensorDataPanelConfig(VXSensorDataPanelConfig const& other);
    VXSensorDataPanelConfig& operator=(VXSensorDataPanelConfig const& other) = default;
    ~VXSensorDataPanelConfig() override;

    std::string defaultTitle() const override;
    VXPanelConfig* clone() const override;
    VXCustomWidget* createWidget(VXCustomWidget* parent) override;

    static VXObject* createObject();
};
