/*
 * Fills the node through the base draw, then strokes two edge lines over that fill.
 */
#include "widgets/VXBevelContent.h"

#include "runtime/VXPlatform.h"

VXBevelContent::VXBevelContent(VXContent* parent) : VXContent(parent) {}

VXBevelContent::~VXBevelContent() = default;

void VXBevelContent::draw(VXDrawingContext* context)
{
    if (!context || !visible())
        return;
    VXPlatform* app = theVXPlatform();
    // Set again on each draw, so a background given from outside lasts only until the next one.
    setBackgroundColor(app ? app->color(VXPlatform::ColorBarBackground) : colorBlack, false);
    VXContent::draw(context);
    context->setLineColor(app ? app->color(VXPlatform::ColorBevelShade) : colorBlack);
    VXRect const& r = rect();
    float const x = r.x(), y = r.y(), w = r.width(), h = r.height();
    if (_orientation == 0) {
        context->moveTo(VXPoint(x, y));
        context->drawLineTo(VXPoint(x + w, y));
        // One unit inside the far edge: y 10 and height 20 put the line at 29.
        context->moveTo(VXPoint(x, y + h - 1));
        context->drawLineTo(VXPoint(x + w, y + h - 1));
    } else {
        context->moveTo(VXPoint(x, y));
        context->drawLineTo(VXPoint(x, y + h));
        context->moveTo(VXPoint(x + w - 1, y));
        context->drawLineTo(VXPoint(x + w - 1, y + h));
    }
}
