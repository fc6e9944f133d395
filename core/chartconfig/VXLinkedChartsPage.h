#pragma once

#include "chartconfig/VXChartPageBase.h"

#include <string>

class VXGridWidget;
class VXRootWidget;

// The chart's linked charts: the ordered list of further charts shown in the window's lower
// view. Charts are linked from the data store's chart library (copied into the athlete's chart
// folder first), unlinked and moved; every edit is stored at once.
class VXLinkedChartsPage : public VXChartPageBase {
public:
    // The modal chart picker: (window, document level, out chosen chart file name) -> the closing
    // action, "checkout" when a chart was chosen.
    using ChartPicker = std::string (*)(VXRootWidget* window, std::string const& level, std::string& chosen);
    // The picker the page runs; a picker that never chooses until one is set.
    static void setChartPicker(ChartPicker picker);
    static ChartPicker chartPicker();

    VXLinkedChartsPage(VXCustomWidget* parent, std::string const& tag, VXChartDocument* chart);
    ~VXLinkedChartsPage() override;

    VX_DECLARE_ACTIONMAP()
    void onUpdateWidgets(unsigned int hints, VXObject* extra) override;

    void updateLinkedChartsWidget();
    void selectChart(std::string const& name);
    VXGridWidget* grid() const { return _grid; }

    void onInitialUpdate(std::string const& extra);
    void onSelectionChanged(std::string const& extra);
    void onAddButtonClicked(std::string const& extra);
    void onDeleteButtonClicked(std::string const& extra);
    void onMoveUpButtonClicked(std::string const& extra);
    void onMoveDownButtonClicked(std::string const& extra);

private:
    void listChanged();
    void moveChart(std::string const& name, bool up);

    VXGridWidget* _grid = nullptr;
};
