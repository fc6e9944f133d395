/*
 * Paints three filled circles about the middle of the rectangle, each covering the centre of the
 * one before, so the order white, route colour, white is what leaves the ring.
 */
#include "drawing/VXMapCursorContent.h"

#include "runtime/VXPlatform.h"

#include <algorithm>

VXMapCursorContent::VXMapCursorContent(VXContent* parent) : VXContent(parent) {}

VXMapCursorContent::~VXMapCursorContent() = default;

void VXMapCursorContent::draw(VXDrawingContext* context)
{
    if (!context || !visible())
        return;
    VXRect const r = rect();
    VXPoint const centre(r.x() + r.width() / 2, r.y() + r.height() / 2);
    // The shorter side decides: a 13 by 13 rectangle gives radii of 6.5, 4.5 and 2.5.
    float const radius = std::min(r.width(), r.height()) / 2;
    VXColor const route = theVXPlatform() ? theVXPlatform()->color(VXPlatform::ColorRoute) : VXColor();
    context->setFillColor(colorWhite);
    context->drawSolidCircle(centre, radius);
    context->setFillColor(route);
    context->drawSolidCircle(centre, radius - 2);
    context->setFillColor(colorWhite);
    context->drawSolidCircle(centre, radius - 4);
}
