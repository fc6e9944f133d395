/*
 * Edits the axis that the chart's graph configuration holds for the page's unit, and adds a
 * logarithmic choice to the layout shared by axis pages. The shared base reaches this axis through
 * the overrides for its configuration, drawn bounds and editing unit. The axis is looked up again
 * on each call, so a missing graph or unit makes the methods do nothing.
 */
#include "chartconfig/VXChartXAxisPage.h"

#include "chartviews/VXGraphWidget.h"
#include "charts/VXAxisConfig.h"
#include "charts/VXGraphConfig.h"
#include "drawing/VXXAxisGraphContent.h"
#include "workout/VXDocumentHost.h"
#include "ui/VXButtonWidget.h"
#include "vocabulary/VXGlobals.h"
#include "vocabulary/VXUnits.h"

VX_BEGIN_ACTIONMAP(VXChartXAxisPage, VXChartAxisPage)
VX_ACTION("logscale", "clicked", onLogScale)
VX_END_ACTIONMAP()

VXChartXAxisPage::VXChartXAxisPage(VXCustomWidget* parent, std::string const& tag, VXChartDocument* chart,
                                   std::string const& unitTag, VXCustomWidget* chartWidget)
    : VXChartAxisPage(parent, tag, chart, unitTag, chartWidget)
{
    config = commonLayout("X") + "logscale, VXButtonWidget, 1, 9.5, 40, 1, check, \"Logarithmic scale\"\n";
}

VXChartXAxisPage::~VXChartXAxisPage() = default;

VXAxisConfig* VXChartXAxisPage::axisConfig()
{
    VXGraphConfig* graph = graphConfig();
    return graph && pageUnits() ? graph->xAxisConfig(pageUnits()->tag()) : nullptr;
}

// Only the texts use the longer form. axisConfig and drawnBounds keep looking up by the page's own
// unit tag, under which the axis is stored.
VXUnits const* VXChartXAxisPage::unitsForEditing() const
{
    VXDocumentHost* app = theDocumentHost();
    if (pageUnits() && pageUnits()->tag() == uHMSSHORT && app)
        return app->unitsWithTag(uHHMMSS);
    return pageUnits();
}

// Leaves both outputs untouched when no such axis is drawn, so the caller must set them
// beforehand.
void VXChartXAxisPage::drawnBounds(double& lower, double& upper)
{
    auto* widget = dynamic_cast<VXGraphWidget*>(chartWidget());
    VXXAxisGraphContent* axis = widget && pageUnits() ? widget->findXAxis(pageUnits()->tag()) : nullptr;
    if (!axis)
        return;
    lower = pageUnits()->unscale(axis->minScale());
    upper = pageUnits()->unscale(axis->maxScale());
}

void VXChartXAxisPage::update()
{
    VXAxisConfig* axis = axisConfig();
    if (!axis)
        return;
    VXChartAxisPage::update();
    setButtonSelected("logscale", axis->scaleFunction() == VXAxisConfig::Logarithmic);
}

void VXChartXAxisPage::onLogScale(std::string const&)
{
    VXAxisConfig* axis = axisConfig();
    auto* box = dynamic_cast<VXButtonWidget*>(childWithTag("logscale"));
    if (!axis || !box)
        return;
    bool const logarithmic = axis->scaleFunction() == VXAxisConfig::Logarithmic;
    // A box that already agrees with the stored scale ends here, so axisChanged runs only after a
    // real change.
    if (box->selected() == logarithmic)
        return;
    axis->setScaleFunction(box->selected() ? VXAxisConfig::Logarithmic : VXAxisConfig::Linear);
    axisChanged();
}
