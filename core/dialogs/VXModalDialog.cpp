/*
 * Shows a dialog through its native peer and carries the result tag from endDialog back to the
 * caller of showDialog.
 */
#include "dialogs/VXModalDialog.h"

#include "widgets/VXNativeWidgetBase.h"

VXModalDialog::VXModalDialog(std::string const& title, VXCustomWidget* parent)
    : VXDialogFrameBase("BVNativeModalDialogWidget", title, parent)
{
}

VXModalDialog::~VXModalDialog() = default;

void VXModalDialog::endDialog(std::string const& result)
{
    VXNativeWidgetBase* peer = VXWidgetBase::nativeWidget();
    if (!peer)
        return;
    // Stored before the peer ends the dialog, because showDialog reads it as soon as the peer's
    // call returns.
    _result = result;
    peer->endDialog();
}

std::string VXModalDialog::showDialog()
{
    prepareDialog();
    VXNativeWidgetBase* peer = VXWidgetBase::nativeWidget();
    if (!peer)
        return std::string();
    peer->showDialog();
    return _result;
}
