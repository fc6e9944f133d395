#pragma once

#include "charts/VXRideGraphConfig.h"

// The default workout chart laid out horizontal: the series overlaid, the selected ranges highlighted.
class VXWorkoutHorizontalPanelConfig : public VXRideGraphConfig {
public:
    VXWorkoutHorizontalPanelConfig();
    VXWorkoutHorizontalPanelConfig(VXWorkoutHorizontalPanelConfig const& other);
    VXWorkoutHorizontalPanelConfig& operator=(VXWorkoutHorizontalPanelConfig const& other) = default;
    ~VXWorkoutHorizontalPanelConfig() override;

    std::string defaultTitle() const override;
    std::string mainPage() const override;
    VXPanelConfig* clone() const override;
    void updateFromDocument(VXDocumentBase* document) override;

    static VXObject* createObject();
};
