#include "BVNativeModelessDialogWidget.h"

#include "BVModelessDialog.h"

#include "runtime/VXClass.h"

namespace {

VXObject* makePeer()
{
    return new BVNativeModelessDialogWidget();
}

VXClass const registration("BVNativeModelessDialogWidget", &makePeer);

} // namespace

BVDialogWindow* BVNativeModelessDialogWidget::makeWindow(QWidget* parentWindow)
{
    // Stays with the window that made it.
    auto* window = new BVModelessDialog(parentWindow);
    window->setWindowOpacity(0.95);
    return window;
}

void BVNativeModelessDialogWidget::endDialog()
{
    // A field being edited reports its text before the window goes.
    if (BVDialogWindow* shown = window()) {
        if (QWidget* focused = shown->focusWidget())
            focused->clearFocus();
    }
    BVNativeDialogWidget::endDialog();
}
