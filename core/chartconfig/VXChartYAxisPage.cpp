/*
 * Edits the y axis that the graph configuration holds for the page's unit, adding two check boxes
 * to the shared axis layout. update copies the stored flags into the boxes, and a click sends the
 * box back through storeCheck with the matching setter. The configuration is fetched anew each
 * time and may be null.
 */
#include "chartconfig/VXChartYAxisPage.h"

#include "chartviews/VXGraphWidget.h"
#include "charts/VXAxisConfig.h"
#include "charts/VXGraphConfig.h"
#include "drawing/VXYAxisGraphContent.h"
#include "ui/VXButtonWidget.h"
#include "vocabulary/VXUnits.h"

VX_BEGIN_ACTIONMAP(VXChartYAxisPage, VXChartAxisPage)
VX_ACTION("gridlines", "clicked", onGridlines)
VX_ACTION("invert", "clicked", onInvert)
VX_END_ACTIONMAP()

VXChartYAxisPage::VXChartYAxisPage(VXCustomWidget* parent, std::string const& tag, VXChartDocument* chart,
                                   std::string const& unitTag, VXCustomWidget* chartWidget)
    : VXChartAxisPage(parent, tag, chart, unitTag, chartWidget)
{
    config = commonLayout("Y") + "gridlines, VXButtonWidget, 1, 9.5, 32, 1, check, \"Always Show Grid Lines\"\n"
                                 "invert, VXButtonWidget, 1, 11, 32, 1, check, \"Invert\"\n";
}

VXChartYAxisPage::~VXChartYAxisPage() = default;

VXAxisConfig* VXChartYAxisPage::axisConfig()
{
    VXGraphConfig* graph = graphConfig();
    return graph && pageUnits() ? graph->yAxisConfig(pageUnits()->tag()) : nullptr;
}

// Reads the scale limits of the axis as now drawn and converts them with the page's unit. With no
// graph widget, unit or drawn axis, the outputs keep the values the caller gave them.
void VXChartYAxisPage::drawnBounds(double& lower, double& upper)
{
    auto* widget = dynamic_cast<VXGraphWidget*>(chartWidget());
    VXYAxisGraphContent* axis = widget && pageUnits() ? widget->findYAxis(pageUnits()->tag()) : nullptr;
    if (!axis)
        return;
    lower = pageUnits()->unscale(axis->minScale());
    upper = pageUnits()->unscale(axis->maxScale());
}

void VXChartYAxisPage::update()
{
    // Checked before the base update, so without an axis neither the shared fields nor the boxes
    // are touched.
    VXAxisConfig* axis = axisConfig();
    if (!axis)
        return;
    VXChartAxisPage::update();
    setButtonSelected("gridlines", axis->gridlines());
    setButtonSelected("invert", axis->invert());
}

void VXChartYAxisPage::onGridlines(std::string const&)
{
    // The current flag goes along with the setter, giving storeCheck the old value to compare with
    // the box.
    if (VXAxisConfig* axis = axisConfig())
        storeCheck("gridlines", axis->gridlines(), &VXAxisConfig::setGridlines);
}

void VXChartYAxisPage::onInvert(std::string const&)
{
    if (VXAxisConfig* axis = axisConfig())
        storeCheck("invert", axis->invert(), &VXAxisConfig::setInvert);
}
