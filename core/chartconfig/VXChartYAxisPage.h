#pragma once

#include "chartconfig/VXChartAxisPage.h"

// The page of one y axis unit: label, bounds, grid lines and inversion.
class VXChartYAxisPage : public VXChartAxisPage {
public:
    VXChartYAxisPage(VXCustomWidget* parent, std::string const& tag, VXChartDocument* chart, std::string const& unitTag,
                     VXCustomWidget* chartWidget);
    ~VXChartYAxisPage() override;

    VX_DECLARE_ACTIONMAP()
    VXAxisConfig* axisConfig() override;
    void drawnBounds(double& lower, double& upper) override;
    void update() override;

    void onGridlines(std::string const& extra);
    void onInvert(std::string const& extra);
};
