#pragma once

#include "chartconfig/VXChartSeriesPage.h"

// The data series page of workout-level charts: validates against the window's workout and offers
// the workout expressions.
class VXWorkoutChartSeriesPage : public VXChartSeriesPage {
public:
    VXWorkoutChartSeriesPage(VXCustomWidget* parent, std::string const& tag, VXChartDocument* chart,
                          VXCustomWidget* chartWidget);
    ~VXWorkoutChartSeriesPage() override;

    VX_DECLARE_ACTIONMAP()
    void validateExpr(bool adopt) override;

    void onExprLabelClicked(std::string const& extra);
};
