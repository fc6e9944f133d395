#pragma once

#include "widgets/VXCustomWidget.h"
#include "widgets/VXVirtualGridWidget.h"

// The chart picker's grid: two thumbnails to a row, each with its title and a line of its last
// use and use count, the selected chart framed. Its source is a VXChartGridSource, not owned.
class VXChartGridWidget : public VXVirtualGridWidget {
public:
    explicit VXChartGridWidget(VXCustomWidget* parent);
    ~VXChartGridWidget() override;

    VX_DECLARE_ACTIONMAP()

    void onUpdateColors() override;
    void onDrawCell(VXDrawingContext* context, unsigned int row, std::string const& tag, unsigned int selected) override;

    void onCellClicked(std::string const& extra);
    void onSelectionChanged(std::string const& extra);
};
