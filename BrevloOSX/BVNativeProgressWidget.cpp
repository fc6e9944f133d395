/*
 * Drives a progress bar for the core's progress widget, converting between the core's float and
 * the control's double. The control holds value and range; without it the setters do nothing and
 * the value reads 0. Disabling is ignored, so enabled answers true throughout.
 */
#include "BVNativeProgressWidget.h"

#include "BVProgressIndicator.h"

#include "runtime/VXClass.h"

#include <cmath>

namespace {

VXObject* makePeer()
{
    return new BVNativeProgressWidget();
}

VXClass const registration("BVNativeProgressWidget", &makePeer);

} // namespace

BVProgressIndicator* BVNativeProgressWidget::indicator() const
{
    return static_cast<BVProgressIndicator*>(control());
}

bool BVNativeProgressWidget::create(VXWidgetBase* owner, VXNativeWidgetBase* parent)
{
    return attach(owner, parent, new BVProgressIndicator());
}

void BVNativeProgressWidget::setExteriorRect(VXRect rect)
{
    BVProgressIndicator* bar = indicator();
    if (!bar || !bar->parentWidget())
        return;
    // The bar keeps its own thickness, centred in the rectangle.
    float const height = float(BVProgressIndicator::naturalHeight);
    // Half the spare height goes above the bar. Were it 20 thick, a rectangle at y 10 and 40 high
    // would put it at 10 + (40 - 20) / 2 = 20. In a lower rectangle it sticks out equally above
    // and below.
    VXRect const placed(rect.x(), rect.y() + (rect.height() - height) * 0.5f, rect.width(), height);
    bar->setGeometry(toPixelRect(makeAlignedRect(placed, float(bar->devicePixelRatioF()))));
}

void BVNativeProgressWidget::setEnabled(bool) {}

bool BVNativeProgressWidget::enabled() const
{
    return true;
}

float BVNativeProgressWidget::value() const
{
    BVProgressIndicator* bar = indicator();
    return bar ? float(bar->value()) : 0.0f;
}

void BVNativeProgressWidget::setValue(float value)
{
    if (BVProgressIndicator* bar = indicator())
        bar->setValue(double(value));
}

void BVNativeProgressWidget::setRange(float minimum, float maximum)
{
    if (BVProgressIndicator* bar = indicator())
        bar->setRange(double(minimum), double(maximum));
}
