#pragma once

#include "widgets/VXTableContent.h"

#include <string>
#include <vector>

class VXLegendItem;
class VXPlotContent;
class VXUnits;

// A facet's legend: a table naming every plotted series and range, with one entry per pair that
// shows the series' value at the chart cursor. The legend owns its entries; each layout rebuilds
// the table around them.
class VXLegendGraphContent : public VXTableContent {
public:
    struct VXLegendSeries {
        std::string title;
        std::string tag;
        std::string unitsTag;
        int rounding = 0;
    };
    struct VXLegendRange {
        std::string title;
        std::string tag;
    };

    explicit VXLegendGraphContent(VXContent* parent);
    ~VXLegendGraphContent() override;

    void layoutContent() override;
    void onUpdateColors() override;

    void addPlot(VXPlotContent* plot, VXUnits const& units, int rounding, std::string const& seriesTitle,
                 std::string const& seriesTag, std::string const& rangeTitle, std::string const& rangeTag);

    std::vector<VXLegendSeries> const& series() const { return _series; }
    std::vector<VXLegendRange> const& ranges() const { return _ranges; }
    // The entry of a pair of series and range, or null.
    VXLegendItem* item(unsigned int series, unsigned int range) const;

    // Called by an entry that is being destroyed: its slots become empty.
    void forgetItem(VXLegendItem const* item);

private:
    struct Cell {
        unsigned int row, column;
        VXContent* node;
    };

    void resetTable();
    void placeEntry(unsigned int row, unsigned int column, VXLegendItem* entry, std::string const& format,
                    bool columnPadding);
    VXContent* placeLabel(unsigned int row, unsigned int column, std::string const& tag, std::string const& title);
    void placeUnits(unsigned int row, unsigned int column, unsigned int series);
    void place(unsigned int row, unsigned int column, VXContent* node);
    float columnPadding();
    std::string unitsName(unsigned int series) const;
    void stretchCells();
    void wrapRow(float available);

    std::vector<VXLegendSeries> _series;
    std::vector<VXLegendRange> _ranges;
    std::vector<std::vector<VXLegendItem*>> _items;
    std::vector<Cell> _cells; // what the last layout put into the table
};
