#pragma once

#include "charts/VXRideGraphConfig.h"

// The default workout chart laid out stacked: one plot per series, the selected ranges highlighted.
class VXWorkoutStackedPanelConfig : public VXRideGraphConfig {
public:
    VXWorkoutStackedPanelConfig();
    VXWorkoutStackedPanelConfig(VXWorkoutStackedPanelConfig const& other);
    VXWorkoutStackedPanelConfig& operator=(VXWorkoutStackedPanelConfig const& other) = default;
    ~VXWorkoutStackedPanelConfig() override;

    std::string defaultTitle() const override;
    std::string mainPage() const override;
    VXPanelConfig* clone() const override;
    void updateFromDocument(VXDocumentBase* document) override;

    static VXObject* createObject();
};
