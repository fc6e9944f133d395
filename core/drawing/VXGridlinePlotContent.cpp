/*
 * Draws thin lines across the plot at the middle of the left or right ticks of its y axis. It
 * reads the tick nodes while drawing, so the axis must have been laid out, and takes their rows as
 * offsets from the plot's top, which needs axis and plot to start at the same height.
 */
#include "drawing/VXGridlinePlotContent.h"

#include "drawing/VXTickContent.h"
#include "drawing/VXYAxisGraphContent.h"
#include "widgets/VXDrawingContext.h"

VXGridlinePlotContent::VXGridlinePlotContent(VXContent* parent)
    : VXPlotContent(parent, std::string(), std::string(), colorClear, VXVector(), VXVector(), nullPoint)
{
}

VXGridlinePlotContent::~VXGridlinePlotContent() = default;

void VXGridlinePlotContent::draw(VXDrawingContext* dc)
{
    if (!visible())
        return;
    dc->setLineWidth(1);
    VXYAxisGraphContent* axis = yAxis();
    if (!axis)
        return;
    VXRect const r = rect();
    VXPoint const origin = r.origin();
    VXColor color = axis->color();
    color.setAlpha(0.5f);
    dc->setLineColor(color);
    for (auto it = axis->firstChild(); it != axis->lastChild(); ++it) {
        auto const* tick = dynamic_cast<VXTickContent const*>(*it);
        if (!tick || (tick->tickAlign() != VXTickContent::TickRight && tick->tickAlign() != VXTickContent::TickLeft))
            continue;
        VXRect const t = (*it)->rect();
        float const level = t.y() + t.height() / 2;
        // A tick in the last pixel of the plot's height, or below it, gets no line.
        if (level < r.height() - 1) {
            dc->moveTo(origin + VXPoint(0, level));
            dc->drawLineTo(origin + VXPoint(r.width(), level));
        }
    }
}
