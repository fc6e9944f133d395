#include "widgets/VXTableCellContent.h"

#include "runtime/VXApp.h"

VXTableCellContent::VXTableCellContent(VXContent* parent) : VXContent(parent) {}

VXTableCellContent::~VXTableCellContent() = default;

void VXTableCellContent::onUpdateColors()
{
    setColorForState();
}

void VXTableCellContent::setColorForState()
{
    if (delegate()) {
        delegate()->setColorForState();
        return;
    }
    VXApp::ColorEnum index;
    if (selected())
        index = _hero ? VXApp::ColorTextSelected : VXApp::ColorCellTextSelected;
    else if (_highlight)
        index = VXApp::ColorTextSelected;
    else
        index = _hero ? VXApp::ColorText : VXApp::ColorCellText;
    VXApp* app = theVXApp();
    setTextColor(app ? app->color(index) : colorBlack);
}
