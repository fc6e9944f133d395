#include "ui/VXButtonWidget.h"

VXButtonWidget::VXButtonWidget(VXWidgetBase* parent) : VXWidgetBase("BVNativeButtonWidget", parent) {}

VXButtonWidget::~VXButtonWidget() = default;

VXNativeButtonWidget* VXButtonWidget::nativeWidget() const
{
    return dynamic_cast<VXNativeButtonWidget*>(VXWidgetBase::nativeWidget());
}

void VXButtonWidget::onUpdateColors()
{
    VXWidgetBase::onUpdateColors();
    VXNativeButtonWidget* peer = nativeWidget();
    VXApp* app = theVXApp();
    if (peer && app)
        peer->setColors(app->color(_plain), app->color(_pushed), app->color(_disabled), app->color(_mouseover));
}

void VXButtonWidget::setBorderMask(unsigned int mask)
{
    if (VXNativeButtonWidget* peer = nativeWidget())
        peer->setBorderMask(mask);
}

bool VXButtonWidget::setImageUsingResource(std::string const& name)
{
    VXNativeButtonWidget* peer = nativeWidget();
    return peer ? peer->setImageUsingResource(name) : false;
}
