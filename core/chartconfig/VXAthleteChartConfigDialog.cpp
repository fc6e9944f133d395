/*
 * Ties the shared dialog base to athlete charts: run hands open this dialog class and
 * VXAthleteChartMainPage as template arguments, along with the caller's view, chart and page tag,
 * and the constructor passes its arguments on unchanged.
 */
#include "chartconfig/VXAthleteChartConfigDialog.h"

#include "chartconfig/VXAthleteChartMainPage.h"

void VXAthleteChartConfigDialog::run(VXCustomWidget* view, VXCustomWidget* chartWidget, VXChartDocument* chart,
                                  std::string const& pageTag)
{
    open<VXAthleteChartConfigDialog, VXAthleteChartMainPage>(view, chartWidget, chart, pageTag);
}

VXAthleteChartConfigDialog::VXAthleteChartConfigDialog(std::string const& title, VXCustomWidget* parent,
                                                 VXChartDocument* chart, VXCustomWidget* chartWidget)
    : VXChartConfigDialogBase(title, parent, chart, chartWidget)
{
}

VXAthleteChartConfigDialog::~VXAthleteChartConfigDialog() = default;
