/*
 * Passes range and value straight to the native bar and keeps no copy, so a value set while there
 * is no peer is lost and is not applied later.
 */
#include "ui/VXProgressWidget.h"

VXProgressWidget::VXProgressWidget(VXWidgetBase* parent) : VXCustomWidget("BVNativeProgressWidget", parent) {}

VXProgressWidget::~VXProgressWidget() = default;

VXNativeProgressWidget* VXProgressWidget::nativeWidget() const
{
    return dynamic_cast<VXNativeProgressWidget*>(VXWidgetBase::nativeWidget());
}

void VXProgressWidget::setValue(float value)
{
    if (VXNativeProgressWidget* peer = nativeWidget())
        peer->setValue(value);
}

void VXProgressWidget::setRange(float minimum, float maximum)
{
    if (VXNativeProgressWidget* peer = nativeWidget())
        peer->setRange(minimum, maximum);
}
