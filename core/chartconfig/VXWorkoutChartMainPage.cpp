/*
 * Supplies the workout version of the data series page and leaves the other pages to the base
 * class.
 */
#include "chartconfig/VXWorkoutChartMainPage.h"

#include "chartconfig/VXWorkoutChartSeriesPage.h"

VX_BEGIN_ACTIONMAP(VXWorkoutChartMainPage, VXChartMainPage)
VX_END_ACTIONMAP()

VXWorkoutChartMainPage::VXWorkoutChartMainPage(VXCustomWidget* parent, VXCustomWidget* chartWidget,
                                         VXChartDocument* chart, std::string const& initialPage)
    : VXChartMainPage(parent, chartWidget, chart, initialPage)
{
}

VXWorkoutChartMainPage::~VXWorkoutChartMainPage() = default;

VXDialogPageBase* VXWorkoutChartMainPage::createPage(std::string const& tag)
{
    // Only the beginning of the tag counts, so "series@..." matches as well. The full tag is
    // passed on, since it tells the page which series to edit.
    if (tag.size() >= 6 && tag.compare(0, 6, "series") == 0)
        return registerPage(tag, new VXWorkoutChartSeriesPage(this, tag, chartDocument(), chartWidget()));
    return VXChartMainPage::createPage(tag);
}
