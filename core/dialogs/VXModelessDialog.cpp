/*
 * Shows a dialog through its native peer without handing back a result; ending it records the tag,
 * closes the peer and queues the frame's deletion.
 */
#include "dialogs/VXModelessDialog.h"

#include "dialogs/VXDeferredDeletion.h"
#include "widgets/VXNativeWidgetBase.h"

VXModelessDialog::VXModelessDialog(std::string const& title, VXCustomWidget* parent)
    : VXDialogFrameBase("BVNativeModelessDialogWidget", title, parent)
{
}

VXModelessDialog::~VXModelessDialog() = default;

void VXModelessDialog::endDialog(std::string const& result)
{
    VXNativeWidgetBase* peer = VXWidgetBase::nativeWidget();
    // A second "enddialog" (Cancel and then the close box) finds the frame already ending.
    if (!peer || _ended)
        return;
    // Set before the peer is called, so that a nested endDialog stops at the test above.
    _ended = true;
    _result = result;
    peer->endDialog();
    VXDeferredDeletion::deleteLater(this);
}

void VXModelessDialog::showDialog()
{
    prepareDialog();
    if (VXNativeWidgetBase* peer = VXWidgetBase::nativeWidget())
        peer->showDialog();
}
