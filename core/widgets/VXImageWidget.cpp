/*
 * Passes image requests to the native peer, looked up again on each call. Nothing is stored here,
 * so a request made without a peer is dropped and not repeated later.
 */
#include "widgets/VXImageWidget.h"

VXImageWidget::VXImageWidget(VXWidgetBase* parent) : VXWidgetBase("BVNativeImageWidget", parent) {}

VXImageWidget::~VXImageWidget() = default;

VXNativeImageWidget* VXImageWidget::nativeWidget() const
{
    // The qualified call reaches the base version; an unqualified one would call this override
    // again without end. A peer of another type gives null.
    return dynamic_cast<VXNativeImageWidget*>(VXWidgetBase::nativeWidget());
}

void VXImageWidget::setImageUsingGravatar(std::string const& address, unsigned int size)
{
    if (VXNativeImageWidget* peer = nativeWidget())
        peer->setImageUsingGravatar(address, size);
}

bool VXImageWidget::setImageUsingResource(std::string const& name, unsigned int width, unsigned int height)
{
    VXNativeImageWidget* peer = nativeWidget();
    return peer ? peer->setImageUsingResource(name, width, height) : false;
}
