#include "BVImportFilesThread.h"

#include "runtime/VXClass.h"

#include <QCoreApplication>
#include <QEvent>

namespace {

VXObject* makeImportFilesThread()
{
    return new BVImportFilesThread();
}

VXClass const registration("BVImportFilesThread", &makeImportFilesThread);

// Deletes what the unit of work handed to deleteLater on this thread.
void drainDeferredDeletes()
{
    if (QCoreApplication::instance())
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

bool BVImportFilesThread::importWorkoutFile(VXAthleteDocument* athlete, std::string const& path)
{
    bool const result = VXImportFilesThread::importWorkoutFile(athlete, path);
    drainDeferredDeletes();
    return result;
}

bool BVImportFilesThread::importBatch()
{
    bool const result = VXImportFilesThread::importBatch();
    drainDeferredDeletes();
    return result;
}
