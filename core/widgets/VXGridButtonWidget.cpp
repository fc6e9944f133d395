/*
 * Forwards a colour update to the native peer alone; VXButtonWidget's own onUpdateColors is not
 * called.
 */
#include "widgets/VXGridButtonWidget.h"

VXGridButtonWidget::VXGridButtonWidget(VXWidgetBase* parent) : VXButtonWidget(parent) {}

VXGridButtonWidget::~VXGridButtonWidget() = default;

void VXGridButtonWidget::onUpdateColors()
{
    if (VXNativeWidgetBase* peer = VXWidgetBase::nativeWidget())
        peer->onUpdateColors();
}
