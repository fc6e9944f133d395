/*
 * Chooses a label's colours by its own enabled flag first, then by hover, and leaves the remaining
 * case to the base class. Changing the flag, or the mouse entering or leaving, runs that choice
 * again.
 */
#include "ui/VXStaticTextFieldWidget.h"

#include "widgets/VXContent.h"

// While the base constructor runs, its colour update reaches only the base setColorForState.
VXStaticTextFieldWidget::VXStaticTextFieldWidget(VXWidgetBase* parent)
    : VXStaticWidget("BVNativeStaticTextFieldWidget", parent)
{
}

VXStaticTextFieldWidget::~VXStaticTextFieldWidget() = default;

void VXStaticTextFieldWidget::setEnabled(bool enabled)
{
    _enabled = enabled;
    setColorForState();
}

bool VXStaticTextFieldWidget::enabled() const
{
    return _enabled;
}

void VXStaticTextFieldWidget::onMouseEnterContent(VXContent* node)
{
    VXStaticWidget::onMouseEnterContent(node);
    onUpdateColors();
}

void VXStaticTextFieldWidget::onMouseLeaveContent(VXContent* node)
{
    VXStaticWidget::onMouseLeaveContent(node);
    onUpdateColors();
}

void VXStaticTextFieldWidget::setColorForState()
{
    VXContent* root = content();
    VXPlatform* app = theVXPlatform();
    if (!root || !app)
        return;
    // Tested before hover, so a disabled label does not light up under the mouse.
    if (!_enabled) {
        root->setBackgroundColor(colorClear, false);
        root->setTextColor(app->color(VXPlatform::ColorCellText));
    } else if (root->hover()) {
        root->setBackgroundColor(colorClear, false);
        root->setTextColor(app->color(_mouseoverColor));
    } else {
        VXStaticWidget::setColorForState();
    }
}
