#pragma once

#include "chartconfig/VXChartSeriesPage.h"

// The data series page of athlete-level charts: validates against the window's athlete and offers
// the athlete expressions.
class VXAthleteChartSeriesPage : public VXChartSeriesPage {
public:
    VXAthleteChartSeriesPage(VXCustomWidget* parent, std::string const& tag, VXChartDocument* chart,
                          VXCustomWidget* chartWidget);
    ~VXAthleteChartSeriesPage() override;

    VX_DECLARE_ACTIONMAP()
    void validateExpr(bool adopt) override;

    void onExprLabelClicked(std::string const& extra);
};
