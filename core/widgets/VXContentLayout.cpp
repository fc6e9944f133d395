/*
 * Measures text and sizes nodes from the bottom up. layoutContent records the incoming rectangle
 * and lets defaultLayout lay out the children before a fitting node takes its size from them and
 * its text. contentRect computes a similar extent without changing any rectangle set for layout,
 * and also takes text alignment into account.
 */
#include "widgets/VXContent.h"

#include "runtime/VXPlatform.h"
#include "runtime/VXClass.h"
#include "runtime/VXNumbers.h"
#include "widgets/VXFont.h"

#include <memory>

float const VXContent::cellPadding[4] = {0.5f, 0.15f, 0.5f, 0.15f};

VXRect VXContent::textBounds(VXSize const& maximum)
{
    if (_delegate)
        return _delegate->textBounds(maximum);
    return textBounds(maximum, _text);
}

VXRect VXContent::textBounds(VXSize const& maximum, std::string const& text)
{
    if (_delegate)
        return _delegate->textBounds(maximum, _delegate->text());
    // Owned here, so the object is freed even when it turns out not to be a drawing context.
    std::unique_ptr<VXObject> made(VXClass::createObject("BVDrawingContext"));
    auto* context = dynamic_cast<VXDrawingContext*>(made.get());
    // Without a host context nothing can be measured.
    if (!context)
        return nullRect;
    context->setHorzAlign(_horzAlign);
    context->setVertAlign(_vertAlign);
    context->setFont(_font);
    context->setLineBreak(_lineBreak);
    return context->textBounds(maximum, text);
}

VXRect VXContent::textBounds(VXSize const& maximum, VXDrawingContext* context)
{
    if (_delegate)
        return _delegate->textBounds(maximum, context);
    if (_text.empty() || !context)
        return nullRect;
    context->setFont(_font);
    context->setLineBreak(_lineBreak);
    return context->textBounds(maximum, _text);
}

float VXContent::standardCellPadding(Side side)
{
    if (side < Left || side > Bottom)
        return 0.0f;
    VXPlatform* app = theVXPlatform();
    VXFont const* standard = app ? app->font(100, false, false, false) : nullptr;
    if (!standard)
        return 0.0f;
    float const metric = (side == Left || side == Right) ? standard->averageWidth() : standard->lineHeight();
    // An average width of 8 gives 4 at the left and right; a line height of 20 gives 3 at the top
    // and bottom.
    return roundToFloat(cellPadding[side] * metric, 0);
}

void VXContent::setStandardCellPadding()
{
    if (_delegate) {
        _delegate->setStandardCellPadding();
        return;
    }
    // Padding is measured from the rectangle's edge, so the border is added to keep text off it.
    // Set the border first; a later change does not update the padding.
    setPadding(standardCellPadding(Left) + _border[Left], standardCellPadding(Top) + _border[Top],
               standardCellPadding(Right) + _border[Right], standardCellPadding(Bottom) + _border[Bottom]);
}

void VXContent::layoutContent()
{
    if (_delegate)
        return;
    _layoutRect = _rect;
    defaultLayout();
}

void VXContent::defaultLayout()
{
    bool const fits = _autoSize == AutoSizeFit;
    // Opens the node to the maximum size, so that children that look at their parent during layout
    // are not held to the old size.
    if (fits)
        setRect(VXRect(_rect.origin(), maxSize));
    VXRect united = nullRect;
    for (VXContent* child : _children) {
        // Must come before the child's rectangle is read, as a fitting child changes its size
        // here.
        child->layoutContent();
        united.unionRect(child->rect());
    }
    if (fits) {
        VXRect const bounds = textBounds(maxSize);
        VXRect box(0, 0, 0, 0);
        box.setWidth(bounds.width() + _padding[Left] + _padding[Right]);
        box.setHeight(bounds.height() + _padding[Top] + _padding[Bottom]);
        // The box starts at the node's origin: text 40 wide with padding 5 on both sides reaches
        // 50, and a child from 30 to 60 widens the node to 60.
        united.unionRect(box);
        // Written to the field directly, so an override of setRect sees the maximum size but not
        // this final one.
        _rect.setWidth(united.width());
        _rect.setHeight(united.height());
    }
}

VXRect VXContent::contentRect()
{
    if (_delegate)
        return _delegate->contentRect();
    VXRect result = nullRect;
    auto merge = [&result](VXRect const& part) {
        // An empty result is replaced, not united, so its origin does not stretch the area.
        if (result.width() <= 0 || result.height() <= 0)
            result = part;
        else
            result.unionRect(part);
    };
    for (VXContent* child : _children)
        merge(child->contentRect());

    VXRect const bounds = textBounds(maxSize);
    float const boxWidth = bounds.width() + _padding[Left] + _padding[Right];
    float const boxHeight = bounds.height() + _padding[Top] + _padding[Bottom];
    // Text drawn at an angle is left out, as this box describes unrotated text only.
    if (boxWidth > 0 && boxHeight > 0 && _textAngle == 0.0f) {
        VXRect box(0, 0, boxWidth, boxHeight);
        // In a node 100 wide, a box of 40 starts at 60 when right-aligned and at 30 when centred.
        if (_horzAlign == HorzAlignRight)
            box.setX(_rect.width() - boxWidth);
        else if (_horzAlign == HorzAlignCenter)
            box.setX((_rect.width() - boxWidth) / 2);
        if (_vertAlign == VertAlignBottom)
            box.setY(_rect.height() - boxHeight);
        else if (_vertAlign == VertAlignMiddle)
            box.setY((_rect.height() - boxHeight) / 2);
        merge(box);
    }
    // Everything merged so far is relative to this node; the shift gives parent coordinates.
    result.offset(_rect.origin());
    return result;
}
