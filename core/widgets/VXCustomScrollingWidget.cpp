/*
 * Passes the content size to and from the native peer, keeping no copy here, and fills the
 * background with its own colour, which starts out clear.
 */
#include "widgets/VXCustomScrollingWidget.h"

#include "runtime/VXNumbers.h"
#include "widgets/VXDrawingContext.h"
#include "widgets/VXNativeWidgetBase.h"

VXCustomScrollingWidget::VXCustomScrollingWidget(char const* nativeClassName, VXCustomWidget* parent)
    : VXCustomWidget(nativeClassName, parent), _backgroundColor(colorClear)
{
}

VXCustomScrollingWidget::~VXCustomScrollingWidget() = default;

VXSize VXCustomScrollingWidget::contentSize() const
{
    VXNativeWidgetBase* peer = VXWidgetBase::nativeWidget();
    return peer ? peer->contentSize() : nullSize;
}

void VXCustomScrollingWidget::setContentSize(VXSize size)
{
    // Without a peer the new size is dropped, not kept for later.
    if (VXNativeWidgetBase* peer = VXWidgetBase::nativeWidget())
        peer->setContentSize(size);
}

void VXCustomScrollingWidget::drawBackground(VXDrawingContext* context)
{
    // An alpha close to 0 counts as transparent, so nothing is painted.
    if (!context || almostEqual(_backgroundColor.alpha(), 0.0))
        return;
    context->setFillColor(_backgroundColor);
    context->drawSolidRect(context->dirtyRect());
}
