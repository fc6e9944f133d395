/*
 * Draws a progress bar from three content nodes: a framed root, a text label and a filled bar.
 * Changes to range or position are stored and followed at once by layoutThis(), which turns them
 * into the bar's width. Set the range before the position, because setPos() checks against the
 * range in force.
 */
#include "widgets/VXStatusProgressWidget.h"

#include "runtime/VXPlatform.h"
#include "widgets/VXContent.h"
#include "widgets/VXFont.h"

#include <algorithm>

VXStatusProgressWidget::VXStatusProgressWidget(VXCustomWidget* parent) : VXCustomWidget("BVNativeCustomWidget", parent)
{
    auto* root = new VXContent(nullptr);
    root->setBorder(1, 1, 1, 1);
    _label = new VXContent(root);
    _label->setVertAlign(VertAlignMiddle);
    _label->setHorzAlign(HorzAlignLeft);
    _bar = new VXContent(root);
    // The widget gets only the root; the label and the bar hang below it as children.
    setContent(root);
}

VXStatusProgressWidget::~VXStatusProgressWidget() = default;

void VXStatusProgressWidget::setExteriorRect(VXRect rect)
{
    VXRect const copy = rect;
    VXCustomWidget::setExteriorRect(copy);
}

void VXStatusProgressWidget::setText(std::string const& text)
{
    _label->setText(text, 0);
}

void VXStatusProgressWidget::setRange(double minimum, double maximum)
{
    _minimum = minimum;
    _maximum = maximum;
    layoutThis();
}

void VXStatusProgressWidget::setPos(double position)
{
    // A rejected position leaves the old one in place: with the initial range of 0 to 100,
    // setPos(250) changes nothing.
    if (!(_minimum <= position && position <= _maximum))
        return;
    _position = position;
    layoutThis();
}

void VXStatusProgressWidget::onUpdateColors()
{
    VXPlatform* app = theVXPlatform();
    VXColor const colour = app ? app->color(VXPlatform::ColorText) : colorBlack;
    _label->setTextColor(colour);
    if (content())
        content()->setBorderColor(colour);
    _bar->setBackgroundColor(colour, false);
}

void VXStatusProgressWidget::layoutThis()
{
    VXCustomWidget::layoutThis();
    VXContent* root = content();
    if (!root)
        return;
    VXPlatform* app = theVXPlatform();
    VXFont const* standard = app ? app->font(100, false, false, false) : nullptr;
    float const average = standard ? standard->averageWidth() : 0.0f;

    VXRect label = root->rect();
    label.setX(average);
    // The label is inset by one average character width on both sides: width 200 and average 6
    // give 188.
    label.setWidth(label.width() - 2 * average);
    _label->setRect(label);

    // An empty or reversed range would divide by zero or break std::clamp's precondition, so the
    // bar then keeps its last rectangle.
    if (_maximum > _minimum) {
        VXRect bar = root->rect();
        // setRange() does not adjust the stored position, so it can lie outside: position 80 with
        // a new range of 0 to 50 draws a full bar.
        double const p = std::clamp(_position, _minimum, _maximum);
        // A root 200 wide with range 0 to 50 and position 20 gives a bar 80 wide.
        bar.setWidth(static_cast<float>(bar.width() * (p - _minimum) / (_maximum - _minimum)));
        _bar->setRect(bar);
    }
    invalidateContentRect(root);
}
