/*
 * Adapts the data series page to charts that belong to an athlete. Expressions are checked by an
 * athlete parser against the document of the window, and a click on the expression label opens a
 * menu of ready-made athlete expressions.
 */
#include "chartconfig/VXAthleteChartSeriesPage.h"

#include "athlete/VXAthleteDocument.h"
#include "evaluators/VXAthleteExpressionParser.h"
#include "ui/VXMenuItem.h"

#include <vector>

VX_BEGIN_ACTIONMAP(VXAthleteChartSeriesPage, VXChartSeriesPage)
VX_ACTION("exprlabel", "clicked", onExprLabelClicked)
VX_END_ACTIONMAP()

VXAthleteChartSeriesPage::VXAthleteChartSeriesPage(VXCustomWidget* parent, std::string const& tag,
                                                   VXChartDocument* chart, VXCustomWidget* chartWidget)
    : VXChartSeriesPage(parent, tag, chart, chartWidget)
{
}

VXAthleteChartSeriesPage::~VXAthleteChartSeriesPage() = default;

void VXAthleteChartSeriesPage::validateExpr(bool adopt)
{
    // A window whose document is not an athlete has nothing to check against, so the expression is
    // then neither validated nor adopted.
    auto* athlete = dynamic_cast<VXAthleteDocument*>(windowDocument());
    if (!athlete)
        return;
    VXAthleteExpressionParser parser(nullptr);
    validateWith(parser, athlete, adopt);
}

void VXAthleteChartSeriesPage::onExprLabelClicked(std::string const&)
{
    // The tag of an entry holds the expression behind "expr|"; the second text is what the menu
    // shows. A window of 3600 is one hour in seconds.
    VXMenuItem np("", "Normalized Power", 0);
    np.addItem("expr|meanmax(_rapower4)^0.25", "Mean maximal curve", 0);
    np.addItem("expr|meanmax(_rapower4,3600)^0.25", "Mean maximal 60 minutes", 0);
    np.addItem("expr|max(meanmax(_rapower4,3600)^0.25,\"week\")", "Weekly best  mean maximal 60 minutes", 0);
    np.addItem("expr|max(meanmax(_rapower4,3600)^0.25,\"month\")", "Monthly best  mean maximal 60 minutes", 0);
    np.addItem("expr|max(meanmax(_rapower4,3600)^0.25)", "Overall best  mean maximal 60 minutes", 0);
    VXMenuItem power("", "Mean Maximal Power", 0);
    power.addItem("expr|meanmax(power, 3600)", "Mean maximal 1 hour power", 0);
    power.addItem("expr|meanmax((elapseddistance,power),40\"km\")", "Mean maximal 40km power", 0);
    // With sums of 100 and 3600 the formula gives sqrt(100 / 3600 * 36) = 1.
    VXMenuItem intensity("", "Intensity Factor", 0);
    intensity.addItem("expr|sqrt(sum(tss,\"week\")/sum(tssduration,\"week\")*36)", "Weekly average intensity", 0);
    intensity.addItem("expr|sqrt(sum(tss,\"month\")/sum(tssduration,\"month\")*36)", "Monthly average intensity", 0);
    showExpressionMenu({np, power, intensity});
}
