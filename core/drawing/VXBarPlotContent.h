#pragma once

#include "drawing/VXPlotContent.h"

// A data series drawn as bars from the zero line of its y axis, one per sample and centred on
// the sample's x position; a single y value without x values draws a band across the plot. The
// bars are child nodes remade by every layout.
class VXBarPlotContent : public VXPlotContent {
public:
    VXBarPlotContent(VXContent* parent, std::string const& seriesTag, std::string const& rangeTag,
                     VXColor const& color, VXVector const& x, VXVector const& y, VXPoint const& shift);
    ~VXBarPlotContent() override;

    void layoutContent() override;
    void draw(VXDrawingContext* dc) override;

private:
    void addBar(VXRect bar, float width, float height);
};
