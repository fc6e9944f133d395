#pragma once

#include "chartconfig/VXChartMainPage.h"

// The main page of athlete-level charts: its data series pages validate against the athlete.
class VXAthleteChartMainPage : public VXChartMainPage {
public:
    VXAthleteChartMainPage(VXCustomWidget* parent, VXCustomWidget* chartWidget, VXChartDocument* chart,
                        std::string const& initialPage);
    ~VXAthleteChartMainPage() override;

    VX_DECLARE_ACTIONMAP()
    VXDialogPageBase* createPage(std::string const& tag) override;
};
