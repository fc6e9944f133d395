#pragma once

#include "chartconfig/VXChartAxisPage.h"

// The page of one x axis unit: label, bounds and a logarithmic scale. Compact durations are
// shown and typed in the hours:minutes:seconds form.
class VXChartXAxisPage : public VXChartAxisPage {
public:
    VXChartXAxisPage(VXCustomWidget* parent, std::string const& tag, VXChartDocument* chart, std::string const& unitTag,
                     VXCustomWidget* chartWidget);
    ~VXChartXAxisPage() override;

    VX_DECLARE_ACTIONMAP()
    VXAxisConfig* axisConfig() override;
    void drawnBounds(double& lower, double& upper) override;
    VXUnits const* unitsForEditing() const override;
    void update() override;

    void onLogScale(std::string const& extra);
};
