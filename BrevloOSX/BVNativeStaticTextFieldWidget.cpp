/*
 * Registers the static text line's peer and, while the app exists, replaces whatever height the
 * layout asks for with the standard control height.
 */
#include "BVNativeStaticTextFieldWidget.h"

#include "app/VXApp.h"
#include "runtime/VXClass.h"

namespace {

VXObject* makePeer()
{
    return new BVNativeStaticTextFieldWidget();
}

VXClass const registration("BVNativeStaticTextFieldWidget", &makePeer);

} // namespace

void BVNativeStaticTextFieldWidget::setExteriorRect(VXRect rect)
{
    if (VXApp* app = theVXApp())
        rect.setHeight(app->standardWidgetHeight());
    BVNativeCustomWidget::setExteriorRect(rect);
}
