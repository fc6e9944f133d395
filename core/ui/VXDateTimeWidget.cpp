/*
 * Forwards the picker's calls to a native peer. The value and the date limits live in the peer
 * alone, so setting them without one has no effect. The type is also kept here, and the colours
 * are fetched from the platform again at each update.
 */
#include "ui/VXDateTimeWidget.h"

#include "runtime/VXPlatform.h"

VXDateTimeWidget::VXDateTimeWidget(VXWidgetBase* parent) : VXWidgetBase("BVNativeDateTimeWidget", parent)
{
    VXNativeDateTimeWidget* peer = nativeWidget();
    VXPlatform* app = theVXPlatform();
    if (peer && app)
        peer->setFont(app->font(100, false, false, false));
}

VXDateTimeWidget::~VXDateTimeWidget() = default;

VXNativeDateTimeWidget* VXDateTimeWidget::nativeWidget() const
{
    // A peer of another kind gives null and is treated as missing.
    return dynamic_cast<VXNativeDateTimeWidget*>(VXWidgetBase::nativeWidget());
}

void VXDateTimeWidget::onUpdateColors()
{
    VXWidgetBase::onUpdateColors();
    VXNativeDateTimeWidget* peer = nativeWidget();
    VXPlatform* app = theVXPlatform();
    if (!peer || !app)
        return;
    peer->setBackgroundColor(app->color(VXPlatform::ColorInputBackground));
    peer->setTextColor(app->color(VXPlatform::ColorInputText));
}

void VXDateTimeWidget::setType(unsigned int type)
{
    // Recorded before the peer is looked up, so type() returns the last requested value even
    // without a peer. The starting value of the member is not sent to the peer by the constructor.
    _type = type;
    if (VXNativeDateTimeWidget* peer = nativeWidget())
        peer->setType(type);
}

void VXDateTimeWidget::setDateTime(VXDateTime const& value)
{
    if (VXNativeDateTimeWidget* peer = nativeWidget())
        peer->setDateTime(value);
}

VXDateTime VXDateTimeWidget::dateTime() const
{
    VXNativeDateTimeWidget* peer = nativeWidget();
    return peer ? peer->dateTime() : nullDateTime;
}

void VXDateTimeWidget::setMinDate(VXDate const& date)
{
    if (VXNativeDateTimeWidget* peer = nativeWidget())
        peer->setMinDate(date);
}

void VXDateTimeWidget::setMaxDate(VXDate const& date)
{
    if (VXNativeDateTimeWidget* peer = nativeWidget())
        peer->setMaxDate(date);
}
