#pragma once

#include "dialogs/VXDialogPageBase.h"
#include "homepages/VXChartGridSource.h"

#include <string>

class VXChartGridWidget;
class VXRootWidget;

// The modal chart picker over the chart library of one level: search, sort, a grid of
// thumbnails; a double click picks a chart ("checkout"), "More Charts" leads to the online
// exchange ("chartexchange"), the delete key removes the clicked chart after a confirmation.
// Main thread only.
class VXChartPickerDialog : public VXDialogPageBase {
public:
    VXChartPickerDialog(VXCustomWidget* parent, std::string const& level);
    ~VXChartPickerDialog() override;

    VX_DECLARE_ACTIONMAP()

    static std::string run(VXRootWidget* root, std::string const& level, std::string& picked);
    static std::string layoutText();

    std::string selection() const { return pickedName; }
    VXChartGridWidget* chartGrid() const { return grid; }
    VXChartGridSource& chartSource() { return source; }
    void updateCharts();

    void onInitialUpdate(std::string const& extra);
    void onSearchChanged(std::string const& extra);
    void onSortChanged(std::string const& extra);
    void onGridDoubleClicked(std::string const& extra);
    void onDeleteChart(std::string const& extra);
    void onExchangeClicked(std::string const& extra);

private:
    VXChartGridWidget* grid = nullptr;
    VXChartGridSource source;
    std::string level;
    std::string pickedName;
};
