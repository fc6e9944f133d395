/*
 * Passes the colour straight to and from the native peer and keeps no copy of it, so a colour set
 * while there is no peer is dropped, not applied later.
 */
#include "widgets/VXColorPickerWidget.h"

VXColorPickerWidget::VXColorPickerWidget(VXWidgetBase* parent) : VXWidgetBase("BVNativeColorPickerWidget", parent) {}

VXColorPickerWidget::~VXColorPickerWidget() = default;

VXNativeColorPickerWidget* VXColorPickerWidget::nativeWidget() const
{
    return dynamic_cast<VXNativeColorPickerWidget*>(VXWidgetBase::nativeWidget());
}

void VXColorPickerWidget::setColor(VXColor const& color)
{
    if (VXNativeColorPickerWidget* peer = nativeWidget())
        peer->setColor(color);
}

VXColor VXColorPickerWidget::color() const
{
    VXNativeColorPickerWidget* peer = nativeWidget();
    return peer ? peer->color() : colorBlack;
}
