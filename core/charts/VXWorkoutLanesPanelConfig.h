#pragma once

#include "charts/VXRideGraphConfig.h"

// The default workout chart laid out lanes: a facet per series, the selected ranges highlighted.
class VXWorkoutLanesPanelConfig : public VXRideGraphConfig {
public:
    VXWorkoutLanesPanelConfig();
    VXWorkoutLanesPanelConfig(VXWorkoutLanesPanelConfig const& other);
    VXWorkoutLanesPanelConfig& operator=(VXWorkoutLanesPanelConfig const& other) = default;
    ~VXWorkoutLanesPanelConfig() override;

    std::string defaultTitle() const override;
    std::string mainPage() const override;
    VXPanelConfig* clone() const override;
    void updateFromDocument(VXDocumentBase* document) override;

    static VXObject* createObject();
};
