#include "chartviews/VXCursorContent.h"

#include "runtime/VXApp.h"

#include <algorithm>
#include <vector>

VXCursorContent::VXCursorContent(VXContent* parent) : VXContent(parent)
{
    onUpdateColors();
}

VXCursorContent::~VXCursorContent() = default;

void VXCursorContent::onUpdateColors()
{
    VXContent::onUpdateColors();
    if (VXApp* app = theVXApp())
        setBackgroundColor(app->color(VXApp::ColorCursor), false);
}

void VXCursorContent::draw(VXDrawingContext* context)
{
    VXRect const r = rect();
    if (!context || !visible() || r.width() <= 0 || r.height() <= 0)
        return;
    VXApp* app = theVXApp();
    VXColor const colour = app ? app->color(VXApp::ColorCursor) : backgroundColor();
    context->setLineWidth(1);
    context->setLineColor(colour);
    bool const vertical = r.height() > r.width();
    // Bounded: a line never spans more than a screen or two.
    float const length = std::min(vertical ? r.height() : r.width(), 100000.0f);
    // Dotted: two pixels on, two off.
    float const step = _trackingMouse ? 4.0f : length;
    float const on = _trackingMouse ? 2.0f : length;
    for (float at = 0; at < length; at += step) {
        float const end = std::min(at + on, length);
        std::vector<VXPoint> line;
        if (vertical) {
            float const x = r.x() + 0.5f;
            line = {VXPoint(x, r.y() + at), VXPoint(x, r.y() + end)};
        } else {
            float const y = r.y() + 0.5f;
            line = {VXPoint(r.x() + at, y), VXPoint(r.x() + end, y)};
        }
        context->drawLines(line);
    }
}
