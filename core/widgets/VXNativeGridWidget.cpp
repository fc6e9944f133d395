/*
 * Links the platform's grid control to its owner. Questions about cells go to the owner when it is
 * a VXVirtualGridWidget, and the answers return unchanged to the control. Double clicks go up as
 * actions instead.
 */
#include "widgets/VXNativeGridWidget.h"

#include "runtime/VXTranslate.h"
#include "widgets/VXVirtualGridWidget.h"

namespace {

VXVirtualGridWidget* ownerGrid(VXNativeGridWidget const* peer)
{
    // widget() gives the general base type, so the cast finds the grid; it is null both without an
    // owner and for an owner of another kind.
    return dynamic_cast<VXVirtualGridWidget*>(peer->widget());
}

} // namespace

void VXNativeGridWidget::setSuppressSelectAction(bool suppress)
{
    // Only stored here; the platform peer must test it before sending "changed".
    _suppressSelectAction = suppress;
}

std::string VXNativeGridWidget::displayTextForCell(unsigned int row, std::string const& tag)
{
    VXVirtualGridWidget* grid = ownerGrid(this);
    return grid ? grid->displayTextForCell(row, tag) : std::string();
}

std::string VXNativeGridWidget::textForCell(unsigned int row, std::string const& tag)
{
    VXVirtualGridWidget* grid = ownerGrid(this);
    return grid ? grid->textForCell(row, tag) : std::string();
}

bool VXNativeGridWidget::onEditCompleted(unsigned int row, std::string const& tag, std::string const& text)
{
    VXVirtualGridWidget* grid = ownerGrid(this);
    return grid ? grid->onEditCompleted(row, tag, text) : false;
}

bool VXNativeGridWidget::shouldEditCell(unsigned int row, std::string const& tag)
{
    VXVirtualGridWidget* grid = ownerGrid(this);
    return grid ? grid->shouldEditCell(row, tag) : false;
}

bool VXNativeGridWidget::onMouseDoubleClick(VXPoint, unsigned int modifiers)
{
    // action belongs to VXWidgetBase, so an owner that is not a grid is told as well. A modifier
    // mask of 5 is sent as "5".
    if (VXWidgetBase* owner = widget())
        owner->action(owner->tag(), "doubleclicked", stringFormat("%u", modifiers));
    return true;
}

// An empty hook, so a peer can call it on each change whether or not a subclass reacts.
void VXNativeGridWidget::onSelectionChanged() {}
