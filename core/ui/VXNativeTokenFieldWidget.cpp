/*
 * Reports a token edit to the owner, without the tokens themselves.
 */
#include "ui/VXNativeTokenFieldWidget.h"

#include "widgets/VXWidgetBase.h"

void VXNativeTokenFieldWidget::tokenChanged()
{
    if (VXWidgetBase* owner = widget()) {
        std::string const sender = owner->tag();
        owner->action(sender, "changed", "");
    }
}
