#pragma once

#include "chartconfig/VXChartConfigDialogBase.h"

// The configuration dialog of athlete-level charts.
class VXAthleteChartConfigDialog : public VXChartConfigDialogBase {
public:
    // Opens the dialog for the chart shown by chartWidget in the view, on the page of pageTag
    // (the first when empty or not listed). Nothing without a chart.
    static void run(VXCustomWidget* view, VXCustomWidget* chartWidget, VXChartDocument* chart,
                    std::string const& pageTag);

    VXAthleteChartConfigDialog(std::string const& title, VXCustomWidget* parent, VXChartDocument* chart,
                            VXCustomWidget* chartWidget);
    ~VXAthleteChartConfigDialog() override;
};
