#pragma once

#include "chartconfig/VXChartMainPage.h"

// The main page of workout-level charts: its data series pages validate against the workout.
class VXWorkoutChartMainPage : public VXChartMainPage {
public:
    VXWorkoutChartMainPage(VXCustomWidget* parent, VXCustomWidget* chartWidget, VXChartDocument* chart,
                        std::string const& initialPage);
    ~VXWorkoutChartMainPage() override;

    VX_DECLARE_ACTIONMAP()
    VXDialogPageBase* createPage(std::string const& tag) override;
};
