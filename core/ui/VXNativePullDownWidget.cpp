/*
 * Reports a pick to the owner with the selected tag as extra.
 */
#include "ui/VXNativePullDownWidget.h"

#include "widgets/VXWidgetBase.h"

void VXNativePullDownWidget::selectionChanged()
{
    if (VXWidgetBase* owner = widget()) {
        std::string const sender = owner->tag();
        owner->action(sender, "changed", selection());
    }
}
