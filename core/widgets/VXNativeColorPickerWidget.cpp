/*
 * Reports a pick without its value; a handler reads the colour through color().
 */
#include "widgets/VXNativeColorPickerWidget.h"

#include "widgets/VXWidgetBase.h"

void VXNativeColorPickerWidget::colorChanged()
{
    if (VXWidgetBase* owner = widget())
        owner->action(owner->tag(), "changed", "");
}
