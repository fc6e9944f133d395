#include "BVModalDialog.h"

#include <QPointer>

void BVModalDialog::showDialog()
{
    if (_running)
        return;
    _running = true;
    setWindowModality(Qt::ApplicationModal);
    QPointer<BVModalDialog> self(this);
    exec();
    if (!self)
        return;
    _running = false;
    hide();
}
