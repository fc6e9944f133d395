/*
 * Wraps the inherited sync steps so that each is followed by a round of deferred deletion on the
 * calling thread.
 */
#include "BVQuenlorThread.h"

#include "runtime/VXClass.h"

#include <QCoreApplication>
#include <QEvent>

namespace {

VXObject* makeQuenlorThread()
{
    return new BVQuenlorThread();
}

VXClass const registration("BVQuenlorThread", &makeQuenlorThread);

// Deletes what the unit of work handed to deleteLater on this thread.
void drainDeferredDeletes()
{
    // A null receiver means all objects with such events posted to the current thread, so this
    // must run on the thread that did the work.
    if (QCoreApplication::instance())
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

BVQuenlorThread::BVQuenlorThread() : VXQuenlorThread(Unstarted{}) {}

BVQuenlorThread::~BVQuenlorThread()
{
    quitAndWait();
}

bool BVQuenlorThread::syncWorkout(VXWorkoutDocument* workout, json::Object& remote, std::string& error)
{
    // The result is held until after the deletion, which therefore follows failed units as well.
    bool const result = VXQuenlorThread::syncWorkout(workout, remote, error);
    drainDeferredDeletes();
    return result;
}

bool BVQuenlorThread::syncAthlete(VXSyncedAthlete const& athlete, std::string& error)
{
    bool const result = VXQuenlorThread::syncAthlete(athlete, error);
    drainDeferredDeletes();
    return result;
}
