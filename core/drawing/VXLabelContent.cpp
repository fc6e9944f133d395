/*
 * Colours a chart label by its state: selected wins over hover, and hover over plain, on a clear
 * background.
 */
#include "drawing/VXLabelContent.h"

#include "runtime/VXPlatform.h"

VXLabelContent::VXLabelContent(VXContent* parent) : VXSelectableGraphContent(parent) {}

VXLabelContent::~VXLabelContent() = default;

void VXLabelContent::onUpdateColors()
{
    // With a delegate, a colour update does nothing here; only a direct setColorForState call is
    // passed on to it.
    if (!delegate())
        setColorForState();
}

void VXLabelContent::setColorForState()
{
    if (VXContent* target = delegate()) {
        target->setColorForState();
        return;
    }
    VXPlatform::ColorEnum const role = selected() ? VXPlatform::ColorTextSelected
                                  : hover()  ? VXPlatform::ColorTextHover
                                             : VXPlatform::ColorText;
    setTextColorRecursive(theVXPlatform()->color(role));
    setBackgroundColor(colorClear, false);
}
