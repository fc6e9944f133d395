#pragma once

#include "drawing/VXPlotContent.h"

// The horizontal grid lines of one y axis across the plot area, at the rows of the axis's ticks.
// It holds no values and never answers a search.
class VXGridlinePlotContent : public VXPlotContent {
public:
    explicit VXGridlinePlotContent(VXContent* parent);
    ~VXGridlinePlotContent() override;

    void draw(VXDrawingContext* dc) override;
};
