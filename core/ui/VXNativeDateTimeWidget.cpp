/*
 * Reports a new date to the owner without the value.
 */
#include "ui/VXNativeDateTimeWidget.h"

#include "widgets/VXWidgetBase.h"

void VXNativeDateTimeWidget::dateChanged()
{
    if (VXWidgetBase* owner = widget()) {
        std::string const sender = owner->tag();
        owner->action(sender, "changed", "");
    }
}
