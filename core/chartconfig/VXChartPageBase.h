#pragma once

#include "dialogs/VXDialogPageBase.h"

#include <string>

class VXChartDocument;
class VXDocumentBase;
class VXGraphConfig;
class VXPanelConfig;

// What every page of the chart configuration dialog shares: the chart document it edits in place,
// the chart widget the dialog was opened from, and the report of a stored edit. The document the
// edits are announced to is the one the window shows now, never one remembered from earlier: the
// window may have moved on to another document while the dialog stayed open.
class VXChartPageBase : public VXDialogPageBase {
public:
    VXChartPageBase(VXCustomWidget* parent, std::string const& tag, VXChartDocument* chart, VXCustomWidget* chartWidget);
    ~VXChartPageBase() override;

    bool validatePage() override;

    VXChartDocument* chartDocument() const { return _chartDocument; }
    VXCustomWidget* chartWidget() const { return _chartWidget; }
    // Null without a chart document or configuration.
    VXPanelConfig* panelConfig() const;
    // Null unless the configuration is a graph.
    VXGraphConfig* graphConfig() const;
    // The document the page's window shows now; null outside a window.
    VXDocumentBase* windowDocument();

    // The chart and its widget are about to go: every handler does nothing from now on.
    virtual void forgetChart();

    // Marks the chart modified and tells the window document's views that its configuration changed.
    void changed();

protected:
    // A typed child, or null when the page has none of that class.
    template <class Widget>
    Widget* child(std::string const& tag)
    {
        return dynamic_cast<Widget*>(childWithTag(tag));
    }

private:
    VXChartDocument* _chartDocument;
    VXCustomWidget* _chartWidget;
};
