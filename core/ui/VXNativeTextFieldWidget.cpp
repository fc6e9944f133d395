/*
 * Reports edits to the owner; the text goes along with "changed" only, and "completed" merely
 * marks the end of editing.
 */
#include "ui/VXNativeTextFieldWidget.h"

#include "widgets/VXWidgetBase.h"

void VXNativeTextFieldWidget::editChanged()
{
    if (VXWidgetBase* owner = widget()) {
        std::string const sender = owner->tag();
        owner->action(sender, "changed", text());
    }
}

void VXNativeTextFieldWidget::editCompleted()
{
    if (VXWidgetBase* owner = widget()) {
        std::string const sender = owner->tag();
        owner->action(sender, "completed", "");
    }
}
