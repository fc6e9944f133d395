#pragma once

#include "chartconfig/VXChartGeneralPage.h"

// The general page of the horizontal, stacked and lanes workout presets: title, tags, smoothing.
class VXSpecialChartGeneralPage : public VXChartGeneralPage {
public:
    VXSpecialChartGeneralPage(VXCustomWidget* parent, std::string const& tag, VXChartDocument* chart);
    ~VXSpecialChartGeneralPage() override;
};
