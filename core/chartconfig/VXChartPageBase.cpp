/*
 * Gives the chart pages their access to the chart and its configuration, and turns a stored edit
 * into a notification. A page edits the configuration in place and then calls changed(), which
 * marks the chart and informs the window's current document. After forgetChart() the configuration
 * getters return null and changed() does nothing.
 */
#include "chartconfig/VXChartPageBase.h"

#include "charts/VXChartDocument.h"
#include "charts/VXGraphConfig.h"
#include "mainwindow/VXRootWidget.h"
#include "runtime/VXHints.h"
#include "runtime/VXStringObject.h"

#include <climits>

VXChartPageBase::VXChartPageBase(VXCustomWidget* parent, std::string const& tag, VXChartDocument* chart,
                                 VXCustomWidget* chartWidget)
    : VXDialogPageBase("BVNativeCustomWidget", parent, tag, std::string(), UINT_MAX),
      _chartDocument(chart),
      _chartWidget(chartWidget)
{
}

VXChartPageBase::~VXChartPageBase() = default;

bool VXChartPageBase::validatePage()
{
    pageValid = true;
    return true;
}

VXPanelConfig* VXChartPageBase::panelConfig() const
{
    return _chartDocument ? _chartDocument->config() : nullptr;
}

VXGraphConfig* VXChartPageBase::graphConfig() const
{
    // The cast of a null configuration is null too, so callers need a single test.
    return dynamic_cast<VXGraphConfig*>(panelConfig());
}

VXDocumentBase* VXChartPageBase::windowDocument()
{
    auto* window = dynamic_cast<VXRootWidget*>(root());
    return window ? window->document() : nullptr;
}

void VXChartPageBase::forgetChart()
{
    _chartDocument = nullptr;
    _chartWidget = nullptr;
}

void VXChartPageBase::changed()
{
    if (!_chartDocument)
        return;
    // Set first, so the edit is marked even when the page is in no window.
    _chartDocument->setDocumentModified(true);
    if (VXDocumentBase* document = windowDocument()) {
        // Listeners compare this file name with their own chart's. The object lives on the stack
        // and is valid only during the call.
        VXStringObject name(_chartDocument->filename());
        document->onUpdateWidgets(HINT_CHARTCONFIGCHANGED, &name);
    }
}
