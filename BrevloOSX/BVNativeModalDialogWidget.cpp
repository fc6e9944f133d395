#include "BVNativeModalDialogWidget.h"

#include "BVModalDialog.h"

#include "runtime/VXClass.h"

namespace {

VXObject* makePeer()
{
    return new BVNativeModalDialogWidget();
}

VXClass const registration("BVNativeModalDialogWidget", &makePeer);

} // namespace

BVDialogWindow* BVNativeModalDialogWidget::makeWindow(QWidget*)
{
    // Centred over the creating window, but not owned by it: the modal loop is the application's.
    return new BVModalDialog();
}
