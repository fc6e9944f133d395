/*
 * Turns the peer's two edit events into actions sent from the owner's tag with the current text;
 * without an owner they vanish.
 */
#include "ui/VXNativeComboWidget.h"

#include "widgets/VXWidgetBase.h"

void VXNativeComboWidget::editChanged()
{
    if (VXWidgetBase* owner = widget()) {
        std::string const sender = owner->tag();
        owner->action(sender, "changed", text());
    }
}

void VXNativeComboWidget::editCompleted()
{
    if (VXWidgetBase* owner = widget()) {
        std::string const sender = owner->tag();
        owner->action(sender, "completed", text());
    }
}
