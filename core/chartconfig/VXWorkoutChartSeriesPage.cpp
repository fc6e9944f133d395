/*
 * Gives the data series page what depends on the workout: the parser for its expression and the
 * menu of ready-made ones. The checking itself is done by validateWith in the base class.
 */
#include "chartconfig/VXWorkoutChartSeriesPage.h"

#include "evaluators/VXWorkoutExpressionParser.h"
#include "ui/VXMenuItem.h"
#include "workout/VXWorkoutDocument.h"

#include <vector>

VX_BEGIN_ACTIONMAP(VXWorkoutChartSeriesPage, VXChartSeriesPage)
VX_ACTION("exprlabel", "clicked", onExprLabelClicked)
VX_END_ACTIONMAP()

VXWorkoutChartSeriesPage::VXWorkoutChartSeriesPage(VXCustomWidget* parent, std::string const& tag,
                                                   VXChartDocument* chart, VXCustomWidget* chartWidget)
    : VXChartSeriesPage(parent, tag, chart, chartWidget)
{
}

VXWorkoutChartSeriesPage::~VXWorkoutChartSeriesPage() = default;

void VXWorkoutChartSeriesPage::validateExpr(bool adopt)
{
    // A window that shows no workout leaves the expression unchecked and the earlier error text in
    // place.
    auto* workout = dynamic_cast<VXWorkoutDocument*>(windowDocument());
    if (!workout)
        return;
    VXWorkoutExpressionParser parser(nullptr);
    validateWith(parser, workout, adopt);
}

void VXWorkoutChartSeriesPage::onExprLabelClicked(std::string const&)
{
    // Each entry's tag carries the expression after "expr|", and the second text is its label. As
    // examples of the formulas, 60/speed gives 5 at speed 12, and ^0.25 takes a fourth root,
    // turning 16 into 2.
    VXMenuItem np("", "Normalized Power", 0);
    np.addItem("expr|meanmax(_rapower4)^0.25", "Mean maximal curve", 0);
    np.addItem("expr|meanmax(_rapower4,3600)^0.25", "Mean maximal 60 minutes", 0);
    VXMenuItem power("", "Average Power", 0);
    power.addItem("expr|meanmax(power, 3600)", "Mean maximal 1 hour power", 0);
    power.addItem("expr|meanmax((elapseddistance,power),40\"km\")", "Mean maximal 40km power", 0);
    VXMenuItem pace("", "Pace", 0);
    pace.addItem("expr|60/speed", "Pace", 0);
    pace.addItem("expr|duration/distance", "Average pace", 0);
    pace.addItem("expr|60/max(speed)", "Maximum pace", 0);
    showExpressionMenu({np, power, pace});
}
