#include "BVNativeSegmentedWidget.h"

#include "runtime/VXApp.h"
#include "runtime/VXClass.h"
#include "vocabulary/VXNumbers.h"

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
