/*
 * Adds athlete series pages to the pages that the chart main page can create.
 */
#include "chartconfig/VXAthleteChartMainPage.h"

#include "chartconfig/VXAthleteChartSeriesPage.h"

VX_BEGIN_ACTIONMAP(VXAthleteChartMainPage, VXChartMainPage)
VX_END_ACTIONMAP()

VXAthleteChartMainPage::VXAthleteChartMainPage(VXCustomWidget* parent, VXCustomWidget* chartWidget,
                                         VXChartDocument* chart, std::string const& initialPage)
    : VXChartMainPage(parent, chartWidget, chart, initialPage)
{
}

VXAthleteChartMainPage::~VXAthleteChartMainPage() = default;

VXDialogPageBase* VXAthleteChartMainPage::createPage(std::string const& tag)
{
    // Only the first six characters are compared, so "series" and "series2" both match. The page
    // is registered under its full tag; other tags go to the base class.
    if (tag.size() >= 6 && tag.compare(0, 6, "series") == 0)
        return registerPage(tag, new VXAthleteChartSeriesPage(this, tag, chartDocument(), chartWidget()));
    return VXChartMainPage::createPage(tag);
}
