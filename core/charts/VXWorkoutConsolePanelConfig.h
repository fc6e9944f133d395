#pragma once

#include "charts/VXPanelConfig.h"

// The panel that shows the workout's expression console; it adds nothing to the base but its title and widget.
class VXWorkoutConsolePanelConfig : public VXPanelConfig {
public:
    VXWorkoutConsolePanelConfig();
    VXWorkoutConsolePanelConfig(VXWorkoutConsolePanelConfig const& other);
    VXWorkoutConsolePanelConfig& operator=(VXWorkoutConsolePanelConfig const& other) = default;
    ~VXWorkoutConsolePanelConfig() override;

    std::string defaultTitle() const override;
    VXPanelConfig* clone() const override;
    VXCustomWidget* createWidget(VXCustomWidget* parent) override;

    static VXObject* createObject();
};
