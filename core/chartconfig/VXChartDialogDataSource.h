#pragma once

#include "widgets/VXGridDataSource.h"

#include <string>
#include <utility>
#include <vector>

class VXChartDocument;

// The rows of the chart configuration dialog's page list: the general page, the linked charts,
// then (for a chart of data series) one row per series and one per axis unit in use. Column
// "tag" names the page, column "object" is the shown text.
class VXChartDialogDataSource : public VXGridDataSource {
public:
    explicit VXChartDialogDataSource(VXChartDocument* chart);
    ~VXChartDialogDataSource() override;

    std::string textForCell(unsigned int row, std::string const& tag) override;
    unsigned int rowCount() override;

    void addPage(std::string const& tag, std::string const& text);
    // Rebuilds every row from the chart's current configuration.
    void refresh();
    // The first row of the tag; UINT_MAX when none.
    unsigned int rowForTag(std::string const& tag) const;
    void setChartDocument(VXChartDocument* chart) { _chartDocument = chart; }

private:
    VXChartDocument* _chartDocument;
    std::vector<std::pair<std::string, std::string>> _rows;
};
