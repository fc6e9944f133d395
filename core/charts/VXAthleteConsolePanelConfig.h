#pragma once

#include "charts/VXPanelConfig.h"

// The panel that shows the athlete's expression console; it adds nothing to the base but its title and widget.
class VXAthleteConsolePanelConfig : public VXPanelConfig {
public:
    VXAthleteConsolePanelConfig();
    VXAthleteConsolePanelConfig(VXAthleteConsolePanelConfig const& other);
    VXAthleteConsolePanelConfig& operator=(VXAthleteConsolePanelConfig const& other) = default;
    ~VXAthleteConsolePanelConfig() override;

    std::string defaultTitle() const override;
    VXPanelConfig* clone() const override;
    VXCustomWidget* createWidget(VXCustomWidget* parent) override;

    static VXObject* createObject();
};
