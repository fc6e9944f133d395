/*
 * Reports edits to the owner with an empty extra, so a handler that wants the text has to ask the
 * widget for it.
 */
#include "ui/VXNativeTextEditWidget.h"

#include "widgets/VXWidgetBase.h"

void VXNativeTextEditWidget::editChanged()
{
    if (VXWidgetBase* owner = widget()) {
        std::string const sender = owner->tag();
        owner->action(sender, "changed", "");
    }
}

void VXNativeTextEditWidget::editCompleted()
{
    if (VXWidgetBase* owner = widget()) {
        std::string const sender = owner->tag();
        owner->action(sender, "completed", "");
    }
}
