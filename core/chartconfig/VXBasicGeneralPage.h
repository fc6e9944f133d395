#pragma once

#include "chartconfig/VXChartGeneralPage.h"

// The general page of panels that are not charts of data series: title and tags.
class VXBasicGeneralPage : public VXChartGeneralPage {
public:
    VXBasicGeneralPage(VXCustomWidget* parent, std::string const& tag, VXChartDocument* chart);
    ~VXBasicGeneralPage() override;
};
