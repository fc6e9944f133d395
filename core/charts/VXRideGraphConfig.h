#pragma once

#include "charts/VXWorkoutGraphConfig.h"

// The workout chart that builds one line per recorded channel of the workout it is shown for.
// Series it makes are tagged "series@" and their expression; other series are left alone.
class VXRideGraphConfig : public VXWorkoutGraphConfig {
public:
    VXRideGraphConfig();
    VXRideGraphConfig(VXRideGraphConfig const& other);
    VXRideGraphConfig& operator=(VXRideGraphConfig const& other) = default;
    ~VXRideGraphConfig() override;

    VXPanelConfig* clone() const override;

    void updateFromDocument(VXDocumentBase* document) override;
};
