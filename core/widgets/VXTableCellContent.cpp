/*
 * Sets a table text cell's colour from the platform's scheme by state: selection wins over
 * highlight, and hero chooses between the two shades of each.
 */
#include "widgets/VXTableCellContent.h"

#include "runtime/VXPlatform.h"

VXTableCellContent::VXTableCellContent(VXContent* parent) : VXContent(parent) {}

VXTableCellContent::~VXTableCellContent() = default;

void VXTableCellContent::onUpdateColors()
{
    setColorForState();
}

void VXTableCellContent::setColorForState()
{
    // A delegate makes the whole choice, so the cell sets no colour itself.
    if (delegate()) {
        delegate()->setColorForState();
        return;
    }
    VXPlatform::ColorEnum index;
    if (selected())
        index = _hero ? VXPlatform::ColorTextSelected : VXPlatform::ColorCellTextSelected;
    else if (_highlight)
        index = VXPlatform::ColorTextSelected;
    else
        index = _hero ? VXPlatform::ColorText : VXPlatform::ColorCellText;
    VXPlatform* app = theVXPlatform();
    setTextColor(app ? app->color(index) : colorBlack);
}
