/*
 * Draws one chart cursor line along the longer side of the content's rectangle, in the platform's
 * cursor colour, and draws nothing when either side is zero.
 */
#include "chartviews/VXCursorContent.h"

#include "runtime/VXPlatform.h"
#include "widgets/VXDrawingContext.h"

VXCursorContent::VXCursorContent(VXContent* parent) : VXContent(parent)
{
    onUpdateColors();
}

VXCursorContent::~VXCursorContent() = default;

void VXCursorContent::onUpdateColors()
{
    VXContent::onUpdateColors();
    if (VXPlatform* app = theVXPlatform())
        setBackgroundColor(app->color(VXPlatform::ColorCursor), false);
}

void VXCursorContent::draw(VXDrawingContext* context)
{
    VXRect const r = rect();
    if (!context || !visible() || r.width() == 0 || r.height() == 0)
        return;
    VXPlatform* app = theVXPlatform();
    // The colour is read at every drawing, so a new scheme shows without a rebuild.
    context->setLineWidth(1.0f);
    context->setLineStyle(_trackingMouse ? VXDrawingContext::LineStyleDotted : VXDrawingContext::LineStyleSolid);
    context->setLineColor(app ? app->color(VXPlatform::ColorCursor) : backgroundColor());
    // A square counts as horizontal, since only a greater height gives the vertical line.
    if (r.height() > r.width())
        context->drawLine(VXPoint(r.x(), r.y()), VXPoint(r.x(), r.y() + r.height()));
    else
        context->drawLine(VXPoint(r.x(), r.y()), VXPoint(r.x() + r.width(), r.y()));
    // Later drawing uses the same context, so the dotted style must not stay set.
    context->setLineWidth(1.0f);
    context->setLineStyle(VXDrawingContext::LineStyleSolid);
}
