/*
 * Turns a slider movement into a "changed" action on the owner widget.
 */
#include "widgets/VXNativeSliderWidget.h"

#include "widgets/VXWidgetBase.h"

void VXNativeSliderWidget::sliderChanged()
{
    if (VXWidgetBase* owner = widget())
        owner->action(owner->tag(), "changed", "");
}
