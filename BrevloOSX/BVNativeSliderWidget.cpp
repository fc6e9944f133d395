/*
 * Passes the core's slider calls on to the BVSlider that create makes and attaches. While there is
 * no control, the setters do nothing and pos reads 0.
 */
#include "BVNativeSliderWidget.h"

#include "BVSlider.h"

#include "runtime/VXClass.h"

namespace {

VXObject* makePeer()
{
    return new BVNativeSliderWidget();
}

VXClass const registration("BVNativeSliderWidget", &makePeer);

} // namespace

BVNativeSliderWidget::~BVNativeSliderWidget()
{
    // Clears the control's pointer back to this peer, so a control that outlives it does not call
    // into freed memory.
    if (BVSlider* made = slider())
        made->setNativeWidget(nullptr);
}

BVSlider* BVNativeSliderWidget::slider() const
{
    return static_cast<BVSlider*>(control());
}

bool BVNativeSliderWidget::create(VXWidgetBase* owner, VXNativeWidgetBase* parent)
{
    useStandardHeight();
    if (!attach(owner, parent, new BVSlider(this)))
        return false;
    setRange(0, 10, 1);
    setPos(0);
    return true;
}

void BVNativeSliderWidget::setFont(VXFont const*) {}

void BVNativeSliderWidget::setRange(double minimum, double maximum, double alternateIncrement)
{
    if (BVSlider* made = slider())
        made->setRange(minimum, maximum, alternateIncrement);
}

void BVNativeSliderWidget::setPos(double pos)
{
    // Shown as a 32-bit float, as the core reads it back.
    if (BVSlider* made = slider())
        made->setValue(double(float(pos)));
}

double BVNativeSliderWidget::pos() const
{
    BVSlider* made = slider();
    // Narrowed as in setPos, so 0.1 reads back as about 0.1000000015 whichever side set it.
    return made ? double(float(made->value())) : 0.0;
}
