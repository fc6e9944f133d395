/*
 * Handles workouts that exist on only one side: gone from the service, deleted locally, new on the
 * service or new locally. Each handler works on the entry under a cursor of the shared
 * WorkoutLists, acts only if the direction it needs is allowed, and then consumes the entry so the
 * caller can go on. Problems are reported through lists.failed, the error text and ok, which turns
 * false only when stopsOnError() says so. Before a download, isDuplicateOfServiceWorkout checks
 * the athlete's cache for a workout that is already there.
 */
#include "setup/VXQuenlorThreadWorkouts.h"

#include "athlete/VXAthleteDocument.h"
#include "runtime/VXPlatform.h"
#include "runtime/VXLock.h"
#include "service/Quenlor.h"
#include "workout/VXSyncClaims.h"
#include "runtime/VXNumbers.h"
#include "runtime/VXStringHelpers.h"
#include "runtime/VXTranslate.h"
#include "workout/VXWorkoutDocument.h"

#include <cfloat>
#include <cmath>

bool isDuplicateOfServiceWorkout(VXWorkoutCacheItem const& item, VXQuenlorServiceWorkout const& remote)
{
    if (item.qlWorkoutId() != 0 && item.qlWorkoutId() == remote.id)
        return true;
    VXDateTime const& start = remote.start;
    if (item.dateTime().date() != start.date())
        return false;
    // The serials are unsigned, so the smaller is subtracted from the larger below; a negative
    // difference would wrap to a huge number.
    unsigned int const x = item.dateTime().time().serial();
    unsigned int const y = start.time().serial();
    if ((x > y ? x - y : y - x) >= 60000)
        return false;
    // Two starts of exactly 0 say nothing about the time of day, so only then does the duration
    // have to decide.
    if (x != 0 || y != 0)
        return true;
    json::Value const& hours = remote.object["totalTime"];
    double local = item.totalDuration();
    if (local == DBL_MAX)
        local = 0;
    // Without a totalTime held as a double, or without a local duration, there is nothing to
    // compare and the workouts count as different.
    if (hours.GetType() != json::DoubleVal || almostEqual(local, 0))
        return false;
    // A totalTime of 1.0 h is 3600 s: a local 3570 s is 30 s away and matches, while 3500 s is 100
    // s away and does not.
    return std::fabs(hours.ToDouble() * 3600.0 - local) < 60.0;
}

void VXQuenlorThread::localWorkoutGone(VXAthleteDocument* athlete, WorkoutLists& lists)
{
    VXPlatform* app = theVXPlatform();
    VXWorkoutCacheItem const& item = *lists.localCursor;
    std::string const when = item.dateTime().displayDateTime();
    app->log("[SYNC]        No matching Quenlor workout for ZYL4 workoutId %d (%s)", item.qlWorkoutId(),
             when.c_str());
    if (downloadAllowed) {
        json::Object probe;
        std::string probeError;
        // Absence from the list is not enough to discard a workout. It is asked for by id, and
        // only an error starting with "HTTP error 400" sends it to the trash; any other failure,
        // such as a lost connection, leaves it in place.
        if (!service->getWorkout(athlete->qlLinkedAthleteId(), item.qlWorkoutId(), probe, probeError) &&
            startsWith(probeError, "HTTP error 400") && athlete->moveWorkoutToTrash(item.relativePath(), probeError)) {
            app->log("[SYNC]        Moved ZYL4 workout to trash %d (%s)", item.qlWorkoutId(), when.c_str());
            bumpWorkoutProgress(athlete, lists.open());
        }
    }
    lists.consumeLocal();
}

void VXQuenlorThread::serviceWorkoutDeletedLocally(VXAthleteDocument* athlete, WorkoutLists& lists,
                                                   std::string& error)
{
    VXPlatform* app = theVXPlatform();
    VXQuenlorServiceWorkout const& remote = *lists.serviceCursor;
    std::string const when = remote.start.displayDateTime();
    app->log("[SYNC]        No matching ZYL4 workout for Quenlor workoutId %d (%s)", remote.id, when.c_str());
    if (uploadAllowed) {
        if (service->deleteWorkout(athlete->qlLinkedAthleteId(), remote.id, error)) {
            app->log("[SYNC]        Deleted Quenlor workout %d (%s)", remote.id, when.c_str());
            bumpWorkoutProgress(athlete, lists.open());
        } else {
            app->log("[SYNC]        ERROR ATTEMPTING TO DELETE QUENLOR WORKOUT %d (%s). %s", remote.id, when.c_str(),
                     error.c_str());
        }
    }
    // The entry is consumed even after a failed delete, which is logged and leaves its text in
    // error without ending the run.
    lists.consumeService();
}

void VXQuenlorThread::newServiceWorkout(VXAthleteDocument* athlete, WorkoutLists& lists, bool& ok,
                                        std::string& error)
{
    VXPlatform* app = theVXPlatform();
    VXQuenlorServiceWorkout& remote = *lists.serviceCursor;
    app->log("[SYNC]        Found a new QL workout to download workoutId %d (%s)", remote.id,
             remote.start.displayDateTime().c_str());
    bool duplicate = false;
    {
        // The lock covers only the scan of the cache and is released before the workout is added
        // and synced.
        VXLock lock("workout cache", athlete->workoutCacheMutex());
        for (auto item = athlete->beginWorkout(); item != athlete->endWorkout() && !duplicate; ++item)
            duplicate = isDuplicateOfServiceWorkout(**item, remote);
    }
    VXWorkoutDocument* workout = nullptr;
    std::string addError;
    int cause = 0;
    if (duplicate) {
        app->log("[SYNC]        Skipping duplicate workout %s.", remote.start.displayDateTime().c_str());
    } else if (!(workout = athlete->addWorkout(remote.start, addError, cause))) {
        // Nothing was stored for it: the next pass downloads it again.
        error = addError.empty() ? translate("The workout could not be written.") : addError;
        app->log("[SYNC]        ERROR: Unable to make a workout for Quenlor workoutId %d. %s", remote.id,
                 error.c_str());
        saveFailed(error, cause, "", true);
        lists.failed = true;
        if (stopsOnError())
            ok = false;
    } else if (!claimWorkout(workout)) {
        // A window took it the moment it appeared: the next pass pairs it by its start.
        app->log("[SYNC]        Leaving the new workout %s for a later sync: it is open in a window.",
                 workout->absolutePath().c_str());
        workout->safeCloseDocument();
        lists.failed = true;
    } else {
        // The ids are set before the sync so that the document is already linked to its service
        // workout while syncPair runs.
        workout->setQlWorkoutId(remote.id);
        workout->setQlAthleteId(athlete->qlLinkedAthleteId());
        bool const synced = syncPair(workout, remote.object, lists, error);
        // The path is read before the document is released and closed, because the delete below
        // needs it and the workout is not touched again.
        std::string const path = workout->relativePath();
        VXSyncClaims::releaseAndClose(workout);
        if (!synced) {
            app->log("[SYNC]        ERROR: ERROR ATTEMPTING TO SYNC A NEW WORKOUT FROM QUENLOR. %s",
                     error.c_str());
            athlete->setNeedsUpdate(true);
            // Its own text: the delete clears it, and the sync's failure must still be shown.
            std::string deleteError;
            // A leftover would carry the service's id, and the duplicate check would then skip
            // this workout on later passes instead of downloading it again.
            if (!athlete->permanentlyDeleteWorkout(path, deleteError))
                app->log("[SYNC]        ERROR: ERROR ATTEMPTING TO DELETE NEW WORKOUT FROM QUENLOR. %s",
                         deleteError.c_str());
            lists.failed = true;
            if (stopsOnError())
                ok = false;
        }
    }
    // After a stop or a quit the cursor stays on this entry and no progress is counted. A
    // duplicate, or a failure that does not stop the run, still moves on.
    if (ok && !isQuit()) {
        lists.consumeService();
        bumpWorkoutProgress(athlete, lists.open());
    }
}

void VXQuenlorThread::newLocalWorkout(VXAthleteDocument* athlete, WorkoutLists& lists, VXWorkoutDocument* workout,
                                      bool& ok, std::string& error)
{
    VXPlatform* app = theVXPlatform();
    if (uploadAllowed) {
        app->log("[SYNC]        Found a new ZYL4 workout to upload (%s)",
                 lists.localCursor->dateTime().displayDateTime().c_str());
        // The caller may pass no document; nothing is uploaded then, but the entry is still
        // consumed.
        if (workout) {
            // An empty object stands for the missing service side: it has no workoutId, which
            // syncWorkout takes as the sign of a new workout.
            json::Object remote;
            if (!syncPair(workout, remote, lists, error)) {
                app->log("[SYNC] ERROR ATTEMPTING TO SYNC WORKOUT TO QUENLOR. %s", error.c_str());
                lists.failed = true;
                if (stopsOnError())
                    ok = false;
            }
        }
    }
    // Unlike newServiceWorkout, this consumes the entry even when ok has just become false.
    lists.consumeLocal();
    bumpWorkoutProgress(athlete, lists.open());
}
