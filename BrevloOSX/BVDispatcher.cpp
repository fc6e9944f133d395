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

void BVDispatcher::post(std::function<void()> work)
{
    {
        std::lock_guard<std::mutex> guard(_postedMutex);
        _posted.push_back(std::move(work));
    }
    // By name: nothing of ours is built here for the main thread to read.
    QMetaObject::invokeMethod(this, "runPosted", Qt::QueuedConnection);
}

void BVDispatcher::postDrain()
{
    QMetaObject::invokeMethod(this, "drainHeld", Qt::QueuedConnection);
}

void BVDispatcher::runPosted()
{
    // One item per call: each post queued one call, so the order among other events stays.
    std::function<void()> work;
    {
        std::lock_guard<std::mutex> guard(_postedMutex);
        if (_posted.empty())
            return;
        work = std::move(_posted.front());
        _posted.pop_front();
    }
    if (work)
        work();
}

void BVDispatcher::drainHeld()
{
    if (BVApp* app = theApp())
        app->drainHeldWork();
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
