#pragma once

#include "drawing/VXLinePlotContent.h"

// A data series drawn as a step line: each value holds until the next sample. Never shifted.
class VXSquareLinePlotContent : public VXLinePlotContent {
public:
    VXSquareLinePlotContent(VXContent* parent, std::string const& seriesTag, std::string const& rangeTag,
                            VXColor const& color, std::string const& lineStyle, std::string const& lineWeight,
                            std::string const& symbolStyle, std::string const& symbolSize, VXVector const& x,
                            VXVector const& y, VXPoint const& shift);
    ~VXSquareLinePlotContent() override;

    void layoutContent() override;
};
