/*
 * Paints a node and its subtree and finds the node under a point. Rectangles are in parent
 * coordinates, so painting moves the context origin down level by level and puts it back
 * afterwards, while hit testing moves the point instead. Children are painted from tail to head
 * and hit from head to tail, so the one painted last is hit first.
 */
#include "widgets/VXContent.h"

void VXContent::draw(VXDrawingContext* context)
{
    if (!context || !_visible)
        return;
    if (_delegate) {
        VXRect const& own = rect();
        // Shifts the delegate, which draws at its own position, onto the proxy: a proxy at (50,
        // 10) and a delegate at (5, 5) give (45, 5).
        VXPoint const offset = own.origin() - _delegate->rect().origin();
        VXPoint const previous = context->setContextOrigin(context->origin() + offset);
        _delegate->draw(context);
        context->setContextOrigin(previous);
        return;
    }
    drawNode(context);
}

void VXContent::drawNode(VXDrawingContext* context)
{
    VXRect area = drawingRect();
    // The context origin brings the area into the space of the dirty rectangle. A miss skips the
    // children too, even those reaching outside this area.
    area.offset(context->origin());
    if (!area.intersects(context->dirtyRect()))
        return;

    if (_backgroundColor.alpha() > 0) {
        if (_backgroundColor.red() == _gradientColor.red() && _backgroundColor.green() == _gradientColor.green() &&
            _backgroundColor.blue() == _gradientColor.blue() && _backgroundColor.alpha() == _gradientColor.alpha())
            context->setFillColor(_backgroundColor);
        else
            context->setFillGradient(_backgroundColor, _gradientColor, _gradientAngle);
        context->drawSolidRect(_rect);
    }
    if (_borderColor.alpha() > 0) {
        context->setLineColor(_borderColor);
        context->drawInnerRect(_rect, _border);
    }
    if (_textColor.alpha() > 0 && !_text.empty()) {
        VXRect box(_rect.x() + _padding[Left], _rect.y() + _padding[Top], 0, 0);
        box.setWidth(_rect.width() - _padding[Left] - _padding[Right]);
        box.setHeight(_rect.height() - _padding[Top] - _padding[Bottom]);
        context->setTextColor(_textColor);
        context->setHorzAlign(_horzAlign);
        context->setVertAlign(_vertAlign);
        context->setFont(_font);
        context->setLineBreak(_lineBreak);
        context->drawText(box, _text, _textAngle);
    }
    drawChildren(context);
}

void VXContent::drawChildren(VXDrawingContext* context)
{
    VXPoint const previous = context->setContextOrigin(context->origin() + _rect.origin());
    for (auto it = _children.rbegin(); it != _children.rend(); ++it)
        (*it)->draw(context);
    context->setContextOrigin(previous);
}

VXContent* VXContent::hitTest(VXPoint point)
{
    if (!_rect.hasPoint(point))
        return nullptr;
    // Children outside this rectangle are never reached. For a node at (10, 5), the point (12, 7)
    // becomes (2, 2).
    VXPoint const inner = point - _rect.origin();
    for (VXContent* child : _children) {
        if (VXContent* hit = child->hitTest(inner))
            return hit;
    }
    return this;
}
