#include "BVNativeBusyWidget.h"

#include "runtime/VXClass.h"

namespace {

VXObject* makePeer()
{
    return new BVNativeBusyWidget();
}

VXClass const registration("BVNativeBusyWidget", &makePeer);

} // namespace

bool BVNativeBusyWidget::create(VXWidgetBase* owner, VXNativeWidgetBase* parent)
{
    if (!BVNativeCustomWidget::create(owner, parent))
        return false;
    // Drawn over whatever it covers, so the covered widget stays visible through it.
    if (BVView* busyView = view()) {
        busyView->setAttribute(Qt::WA_TranslucentBackground);
        busyView->raise();
    }
    return true;
}
