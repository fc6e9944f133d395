/*
 * Shows the window without blocking: showDialog returns while the dialog stays open.
 */
#include "BVModelessDialog.h"

void BVModelessDialog::showDialog()
{
    setWindowModality(Qt::NonModal);
    show();
    raise();
    activateWindow();
}
