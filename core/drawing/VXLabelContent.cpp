#include "drawing/VXLabelContent.h"

#include "workout/VXDocumentHost.h"

VXLabelContent::VXLabelContent(VXContent* parent) : VXSelectableGraphContent(parent) {}

VXLabelContent::~VXLabelContent() = default;

void VXLabelContent::onUpdateColors()
{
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
    setTextColorRecursive(theDocumentHost()->color(role));
    setBackgroundColor(colorClear, false);
}
