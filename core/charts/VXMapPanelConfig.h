#pragma once

#include "charts/VXPanelConfig.h"

// The panel that shows the workout's route over map tiles; it adds nothing to the base but its title and widget.
class VXMapPanelConfig : public VXPanelConfig {
public:
    VXMapPanelConfig();
    VXMapPanelConfig(VXMapPanelConfig const& other);
    VXMapPanelConfig& operator=(VXMapPanelConfig const& other) = default;
    ~VXMapPanelConfig() override;

    std::string defaultTitle() const override;
    VXPanelConfig* clone() const override;
    VXCustomWidget* createWidget(VXCustomWidget* parent) override;

    static VXObject* createObject();
};
