/*
 * Turns events of the platform's tab strip into calls on its owner. Clicks, selection and order
 * changes become actions, while menu requests need an answer and so call the owner directly.
 */
#include "widgets/VXNativeMenubarWidget.h"

#include "widgets/VXMenubarWidget.h"

void VXNativeMenubarWidget::setSuppressSelectAction(bool suppress)
{
    _suppressSelectAction = suppress;
}

void VXNativeMenubarWidget::onOptionsClicked()
{
    if (VXWidgetBase* owner = widget())
        owner->action(owner->tag(), "clicked", "");
}

void VXNativeMenubarWidget::onSelectionChanged(std::string const& itemTag)
{
    // Set the flag around selections made by code to keep them from being reported as "changed";
    // the other reports ignore it.
    if (_suppressSelectAction)
        return;
    if (VXWidgetBase* owner = widget())
        owner->action(owner->tag(), "changed", itemTag);
}

void VXNativeMenubarWidget::onOrderChanged(std::vector<std::string> const&)
{
    // The new order is not passed on; the action only says that it changed.
    if (VXWidgetBase* owner = widget())
        owner->action(owner->tag(), "order", "");
}

VXPopupMenu* VXNativeMenubarWidget::onMenuForItem(std::string const& itemTag)
{
    // onMenuForItem is declared by VXMenubarWidget, so a plain VXWidgetBase owner is not enough
    // here and gives no menu.
    auto* owner = dynamic_cast<VXMenubarWidget*>(widget());
    return owner ? owner->onMenuForItem(itemTag) : nullptr;
}

VXPopupMenu* VXNativeMenubarWidget::onMenuForAddButton()
{
    auto* owner = dynamic_cast<VXMenubarWidget*>(widget());
    return owner ? owner->onMenuForButton() : nullptr;
}
