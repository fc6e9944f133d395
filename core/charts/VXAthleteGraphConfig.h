/*
 * Declares the athlete-level graph configuration, which redefines how it is copied, created and
 * shown and leaves its title to VXGraphConfig.
 */
#pragma once

#include "charts/VXGraphConfig.h"

// A chart over an athlete's workouts.
class VXAthleteGraphConfig : public VXGraphConfig {
public:
    VXAthleteGraphConfig();
    VXAthleteGraphConfig(VXAthleteGraphConfig const& other);
    VXAthleteGraphConfig& operator=(VXAthleteGraphConfig const& other) = default;
    ~VXAthleteGraphConfig() override;

    VXPanelConfig* clone() const override;
    VXCustomWidget* createWidget(VXCustomWidget* parent) override;

    static VXObject* createObject();
};
