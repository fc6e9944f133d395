/*
 * Reuses the line plot for stepped drawing: the constructor ignores the shift it is given and
 * hands nullPoint to the base class, so samples stay at their data positions, and layout differs
 * only in the true passed to layoutSamples.
 */
#include "drawing/VXSquareLinePlotContent.h"

VXSquareLinePlotContent::VXSquareLinePlotContent(VXContent* parent, std::string const& seriesTag,
                                                 std::string const& rangeTag, VXColor const& color,
                                                 std::string const& lineStyle, std::string const& lineWeight,
                                                 std::string const& symbolStyle, std::string const& symbolSize,
                                                 VXVector const& x, VXVector const& y, VXPoint const& /*shift*/)
    : VXLinePlotContent(parent, seriesTag, rangeTag, color, lineStyle, lineWeight, symbolStyle, symbolSize, x, y,
                        nullPoint)
{
}

VXSquareLinePlotContent::~VXSquareLinePlotContent() = default;

void VXSquareLinePlotContent::layoutContent()
{
    layoutSamples(true);
}
