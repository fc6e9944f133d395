/*
 * Ties the shared chart configuration dialog to the main page for workout charts. run passes both
 * types to the base's open template, which also gets the tag of the page to show; everything else
 * is inherited.
 */
#include "chartconfig/VXWorkoutChartConfigDialog.h"

#include "chartconfig/VXWorkoutChartMainPage.h"

void VXWorkoutChartConfigDialog::run(VXCustomWidget* view, VXCustomWidget* chartWidget, VXChartDocument* chart,
                                  std::string const& pageTag)
{
    open<VXWorkoutChartConfigDialog, VXWorkoutChartMainPage>(view, chartWidget, chart, pageTag);
}

VXWorkoutChartConfigDialog::VXWorkoutChartConfigDialog(std::string const& title, VXCustomWidget* parent,
                                                 VXChartDocument* chart, VXCustomWidget* chartWidget)
    : VXChartConfigDialogBase(title, parent, chart, chartWidget)
{
}

VXWorkoutChartConfigDialog::~VXWorkoutChartConfigDialog() = default;
