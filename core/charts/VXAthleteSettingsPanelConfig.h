#pragma once

#include "charts/VXPanelConfig.h"

// The panel that shows the athlete settings page; it adds nothing to the base but its title and widget.
class VXAthleteSettingsPanelConfig : public VXPanelConfig {
public:
    VXAthleteSettingsPanelConfig();
    VXAthleteSettingsPanelConfig(VXAthleteSettingsPanelConfig const& other);
    VXAthleteSettingsPanelConfig& operator=(VXAthleteSettingsPanelConfig const& other) = default;
    ~VXAthleteSettingsPanelConfig() override;

    std::string defaultTitle() const override;
    VXPanelConfig* clone() const override;
    VXCustomWidget* createWidget(VXCustomWidget* parent) override;

    static VXObject* createObject();
};
