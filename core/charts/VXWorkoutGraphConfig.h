/*
 * Declares the graph configuration that adds a widget of its own kind to VXGraphConfig and serves
 * as base of the per-channel charts.
 */
#pragma once

#include "charts/VXGraphConfig.h"

// A chart of one workout.
class VXWorkoutGraphConfig : public VXGraphConfig {
public:
    VXWorkoutGraphConfig();
    VXWorkoutGraphConfig(VXWorkoutGraphConfig const& other);
    VXWorkoutGraphConfig& operator=(VXWorkoutGraphConfig const& other) = default;
    ~VXWorkoutGraphConfig() override;

    VXPanelConfig* clone() const override;
    VXCustomWidget* createWidget(VXCustomWidget* parent) override;

    static VXObject* createObject();
};
