#pragma once

#include "BVDialogWindow.h"
#include "BVView.h"

#include "dialogs/VXDialogFrameBase.h"
#include "dialogs/VXDialogPageBase.h"

#include <QApplication>
#include <QTimer>

#include <functional>

// Runs the work on the first page of the next dialog window that shows, from the event loop,
// so that the dialog's own modal loop serves it.
inline void onNextDialogPage(std::function<void(VXDialogFrameBase&, VXDialogPageBase&)> work)
{
    auto* timer = new QTimer();
    QObject::connect(timer, &QTimer::timeout, timer, [timer, work] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (!qobject_cast<BVDialogWindow*>(top) || !top->isVisible())
                continue;
            for (BVView* view : top->findChildren<BVView*>())
                if (auto* frame = dynamic_cast<VXDialogFrameBase*>(view->owner()))
                    if (auto* page = dynamic_cast<VXDialogPageBase*>(frame->currentPage())) {
                        timer->stop();
                        timer->deleteLater();
                        work(*frame, *page);
                        return;
                    }
        }
    });
    timer->start(20);
}
