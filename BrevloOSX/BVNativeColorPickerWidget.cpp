/*
 * Shows a colour choice as a BVColorWell that works with a colour panel shared between wells.
 * Creating a peer asks for that panel and destroying one closes it. The colour lives in the well
 * alone; the peer converts it on the way in and out.
 */
#include "BVNativeColorPickerWidget.h"

#include "BVColorWell.h"

#include "runtime/VXClass.h"

namespace {

VXObject* makePeer()
{
    return new BVNativeColorPickerWidget();
}

VXClass const registration("BVNativeColorPickerWidget", &makePeer);

} // namespace

BVNativeColorPickerWidget::~BVNativeColorPickerWidget()
{
    if (BVColorWell* made = well()) {
        // Cut off first, so that nothing deactivate sets off can reach a peer being destroyed.
        made->setNativeWidget(nullptr);
        made->deactivate();
    }
    // Closes the panel even when another well opened it.
    BVColorWell::closeSharedColorPanel();
}

BVColorWell* BVNativeColorPickerWidget::well() const
{
    return static_cast<BVColorWell*>(control());
}

bool BVNativeColorPickerWidget::create(VXWidgetBase* owner, VXNativeWidgetBase* parent)
{
    if (!attach(owner, parent, new BVColorWell(this)))
        return false;
    BVColorWell::sharedColorPanel(true);
    return true;
}

void BVNativeColorPickerWidget::setExteriorRect(VXRect rect)
{
    // The height passed in gives way to the standard one.
    if (VXApp* app = theVXApp())
        rect.setHeight(app->standardWidgetHeight());
    BVControlPeer<VXNativeColorPickerWidget>::setExteriorRect(rect);
}

VXColor BVNativeColorPickerWidget::color() const
{
    BVColorWell* made = well();
    return made ? toVXColor(made->color()) : VXColor();
}

void BVNativeColorPickerWidget::setColor(VXColor const& color)
{
    if (BVColorWell* made = well())
        made->setColor(toQColor(color));
}
