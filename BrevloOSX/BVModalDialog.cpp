#include "BVModalDialog.h"

#include "BVApp.h"

#include <QPointer>

void BVModalDialog::showDialog()
{
    if (_running)
        return;
    _running = true;
    setWindowModality(Qt::ApplicationModal);
    QPointer<BVModalDialog> self(this);
    // The loop is on the stack until exec returns, also once the dialog has gone: the quit waits
    // for that before it closes the windows.
    BVApp* app = theApp();
    app->beginModal();
    exec();
    app->endModal();
    if (!self)
        return;
    _running = false;
    hide();
}
