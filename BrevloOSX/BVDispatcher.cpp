#include "BVDispatcher.h"

#include "BVApp.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

BVDispatcher::BVDispatcher(QObject* parent) : QObject(parent) {}

void BVDispatcher::scheduleDrain()
{
    if (_drainScheduled)
        return;
    _drainScheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            _drainScheduled = false;
            if (BVApp* app = theApp())
                app->drainHeldWork();
        },
        Qt::QueuedConnection);
}

bool BVDispatcher::eventFilter(QObject* watched, QEvent* event)
{
    // A window becomes usable again, or a popup or dialog closes: the modal loop may have ended.
    switch (event->type()) {
    case QEvent::WindowUnblocked:
    case QEvent::Hide:
    case QEvent::Close:
        if (watched->isWidgetType())
            scheduleDrain();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
