#include "drawing/VXLabelContent.h"

#include "runtime/VXApp.h"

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
    VXApp::ColorEnum const role = selected() ? VXApp::ColorTextSelected
                                  : hover()  ? VXApp::ColorTextHover
                                             : VXApp::ColorText;
    setTextColorRecursive(theVXApp()->color(role));
    setBackgroundColor(colorClear, false);
}
