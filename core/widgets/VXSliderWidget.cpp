/*
 * Forwards the slider's state to its native peer and keeps no copy here. A setting made while
 * there is no peer is therefore lost, and the getters return fallback values.
 */
#include "widgets/VXSliderWidget.h"

#include <cfloat>

VXSliderWidget::VXSliderWidget(VXWidgetBase* parent) : VXWidgetBase("BVNativeSliderWidget", parent)
{
    onUpdateColors();
}

VXSliderWidget::~VXSliderWidget() = default;

VXNativeSliderWidget* VXSliderWidget::nativeWidget() const
{
    // Null both when there is no peer and when the peer is of another kind, so the callers need
    // just one check.
    return dynamic_cast<VXNativeSliderWidget*>(VXWidgetBase::nativeWidget());
}

void VXSliderWidget::setEnabled(bool enabled)
{
    if (VXNativeSliderWidget* peer = nativeWidget())
        peer->setEnabled(enabled);
}

bool VXSliderWidget::enabled() const
{
    VXNativeSliderWidget* peer = nativeWidget();
    return peer ? peer->enabled() : false;
}

void VXSliderWidget::onUpdateColors()
{
    if (VXNativeSliderWidget* peer = nativeWidget())
        peer->onUpdateColors();
}

void VXSliderWidget::setRange(double minimum, double maximum, double alternateIncrement)
{
    if (VXNativeSliderWidget* peer = nativeWidget())
        peer->setRange(minimum, maximum, alternateIncrement);
}

void VXSliderWidget::setPos(double pos)
{
    if (VXNativeSliderWidget* peer = nativeWidget())
        peer->setPos(pos);
}

double VXSliderWidget::pos() const
{
    VXNativeSliderWidget* peer = nativeWidget();
    // DBL_MAX cannot be mistaken for an ordinary position, whereas 0 could be.
    return peer ? peer->pos() : DBL_MAX;
}
