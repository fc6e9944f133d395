/*
 * Registers the segmented control's peer and gives it the standard control height when the layout
 * passes a height of about zero; any other height is kept.
 */
#include "BVNativeSegmentedWidget.h"

#include "app/VXApp.h"
#include "runtime/VXClass.h"
#include "runtime/VXNumbers.h"

namespace {

VXObject* makePeer()
{
    return new BVNativeSegmentedWidget();
}

VXClass const registration("BVNativeSegmentedWidget", &makePeer);

} // namespace

void BVNativeSegmentedWidget::setExteriorRect(VXRect rect)
{
    VXApp* app = theVXApp();
    if (app && almostEqual(double(rect.height()), 0.0))
        rect.setHeight(app->standardWidgetHeight());
    BVNativeCustomWidget::setExteriorRect(rect);
}
