#pragma once

#include "charts/VXPanelConfig.h"

// The panel that shows the workout settings page; it adds nothing to the base but its title and widget.
class VXWorkoutSettingsPanelConfig : public VXPanelConfig {
public:
    VXWorkoutSettingsPanelConfig();
    VXWorkoutSettingsPanelConfig(VXWorkoutSettingsPanelConfig const& other);
    VXWorkoutSettingsPanelConfig& operator=(VXWorkoutSettingsPanelConfig const& other) = default;
    ~VXWorkoutSettingsPanelConfig() override;

    std::string defaultTitle() const override;
    VXPanelConfig* clone() const override;
    VXCustomWidget* createWidget(VXCustomWidget* parent) override;

    static VXObject* createObject();
};
