/*
 * Brings one athlete's workouts and the service's into step. syncAthleteWorkouts loads the service
 * list in date windows, copies the cached local entries of the same range, and then runs three
 * passes over the two lists: by id, by start time, by day. The passes share WorkoutLists, whose
 * two cursors walk the sorted lists like a merge, and matched entries are consumed so that later
 * passes see only what is left. Hence the order matters, strictest match first. A failed pair is
 * noted in lists.failed and the passes go on, unless ok turns false and stops them.
 */
#include "setup/VXQuenlorThreadWorkouts.h"

#include "athlete/VXAthleteDocument.h"
#include "workout/VXDocumentHost.h"
#include "runtime/VXLock.h"
#include "service/Quenlor.h"
#include "workout/VXSyncClaims.h"
#include "runtime/VXNumbers.h"
#include "runtime/VXStringHelpers.h"
#include "runtime/VXTranslate.h"
#include "workout/VXWorkoutDocument.h"

#include <set>

namespace {

// The id of a service workout; 0 for anything without an integer "workoutId".
int serviceIdOf(json::Value const& workout)
{
    if (workout.GetType() != json::ObjectVal)
        return 0;
    json::Value const& id = workout["workoutId"];
    return id.GetType() == json::IntVal ? id.ToInt() : 0;
}

VXDateTime startOf(json::Value const& workout)
{
    return workout.GetType() == json::ObjectVal ? workoutDateTimeFromJson(workout.ToObject()) : VXDateTime();
}

// Within one minute on the same day.
bool sameMinute(VXDateTime const& a, VXDateTime const& b)
{
    if (a.date() != b.date())
        return false;
    unsigned int const x = a.time().serial();
    unsigned int const y = b.time().serial();
    // The serials are subtracted larger first because they are unsigned and would wrap. A
    // difference of 59999 matches and 60000 does not; 23:59:50 and 00:00:10 of the next day have
    // already failed on the date.
    return (x > y ? x - y : y - x) < 60000;
}

} // namespace

bool sortZylById(VXWorkoutCacheItem const& a, VXWorkoutCacheItem const& b)
{
    return a.qlWorkoutId() < b.qlWorkoutId();
}

bool sortZylByDateTime(VXWorkoutCacheItem const& a, VXWorkoutCacheItem const& b)
{
    return a.dateTime() < b.dateTime();
}

bool sortQuenlorById(json::Value const& a, json::Value const& b)
{
    return serviceIdOf(a) < serviceIdOf(b);
}

bool sortQuenlorByDateTime(json::Value const& a, json::Value const& b)
{
    return startOf(a) < startOf(b);
}

bool sortQuenlorMetrics(json::Value const& a, json::Value const& b)
{
    return sortQuenlorById(a, b);
}

VXDateTime workoutDateTimeFromJson(json::Object const& workout)
{
    VXDateTime start;
    // The first member that is a string decides, so workoutDay counts only when startTime is
    // missing or not a string; with neither, a default date and time is returned.
    for (char const* name : {"startTime", "workoutDay"}) {
        json::Value const& value = workout[name];
        if (value.GetType() == json::StringVal) {
            start.setDateTimeFromISOString(value.ToString());
            return start;
        }
    }
    return start;
}

// The total is rebuilt from what is still open, so it follows the lists as they shrink: position 4
// with 10 open becomes 5 / 15. syncMatchedPair consumes its entries first, so that the finished
// pair is not counted twice.
void VXQuenlorThread::bumpWorkoutProgress(VXAthleteDocument* athlete, unsigned int open)
{
    progress.position = double(roundToUnsigned(progress.position + 1));
    progress.high = progress.position + open;
    progress.message = stringFormat("%s workouts... %u / %u", athlete->formattedName().c_str(),
                                    roundToUnsigned(progress.position), roundToUnsigned(progress.high));
    postProgress();
}

bool VXQuenlorThread::syncPair(VXWorkoutDocument* workout, json::Object& remote, WorkoutLists& lists,
                               std::string& error)
{
    // Reset for each pair, since a transfer left over from the previous one would otherwise mark
    // this pair as failed too.
    transferLeftForLater = false;
    bool const synced = syncWorkout(workout, remote, error);
    if (!synced || transferLeftForLater)
        lists.failed = true;
    return synced;
}

bool VXQuenlorThread::stopsOnError() const
{
    return passSaves.refused || (service && service->stopOnError());
}

void VXQuenlorThread::takeRefreshFailures()
{
    VXAthleteDocument::UnsavedWorkouts const unsaved = VXAthleteDocument::takeUnsavedWorkouts();
    // A workout the pass itself also failed to save is one workout left.
    passSaves.failures.add(unsaved.failures);
    // Joined with the earlier value, so a refusal already noted in this pass is not lost when the
    // refresh had none.
    passSaves.refused = passSaves.refused || unsaved.storeRefused;
}

void VXQuenlorThread::saveFailed(std::string const& error, int cause, std::string const& path, bool workout)
{
    // A workout whose save already failed in this pass is counted once.
    if (workout)
        passSaves.failures.add(path, error);
    // The cause is tested for other documents as well, because a store that keeps refusing ends
    // the pass whatever was being saved.
    if (VXAthleteDocument::saveFailureRepeats(cause))
        passSaves.refused = true;
}

unsigned int readServiceWorkoutList(json::Value const& reply, VXDate const& from, VXDate const& to,
                                    std::set<int>& seen, std::list<VXQuenlorServiceWorkout>& out)
{
    if (reply.GetType() != json::ArrayVal)
        return 0;
    unsigned int dropped = 0;
    for (json::Value const& element : reply.ToArray()) {
        int const id = serviceIdOf(element);
        if (id <= 0 || seen.count(id)) {
            ++dropped;
            continue;
        }
        VXDateTime const start = startOf(element);
        // Both bounds belong to the window. An entry outside it is neither counted as dropped nor
        // entered in seen, so the window that does cover its date can still take it.
        if (start.date() < from || to < start.date())
            continue;
        seen.insert(id);
        out.push_back(VXQuenlorServiceWorkout{element.ToObject(), id, start});
    }
    return dropped;
}

bool VXQuenlorThread::discoverServiceWorkouts(VXAthleteDocument* athlete, bool fullSync, WorkoutLists& lists,
                                              std::string& error)
{
    VXDocumentHost* app = theDocumentHost();
    VXDate const today = VXDate::currentDate();
    lists.rangeStart = firstValidWorkoutDate;
    if (!fullSync)
        lists.rangeStart = std::max(firstValidWorkoutDate, today - 30);
    lists.rangeEnd = today + 90;
    app->log("[SYNC]    Date range is %s to %s.", lists.rangeStart.displayDate().c_str(),
             lists.rangeEnd.displayDate().c_str());

    // Each id once: a list that names a workout twice would otherwise pair or download it twice.
    std::set<int> seen;
    VXDate cursor = lists.rangeEnd;
    while (cursor >= lists.rangeStart && !isQuit()) {
        // Windows run backwards from the newest day and do not overlap, because the next one ends
        // the day before windowStart. Without fullSync, and with firstValidWorkoutDate further
        // back, two requests cover the range: today to today + 90, then today - 30 to today - 1.
        VXDate const windowStart = std::max(lists.rangeStart, cursor - 90);
        json::Value reply;
        if (!service->discoverWorkouts(athlete->qlLinkedAthleteId(), windowStart, cursor, reply, error)) {
            app->log("[SYNC]        ERROR ATTEMPTING TO GET WORKOUTS BETWEEN %s AND %s. %s",
                     windowStart.displayDateShort().c_str(), cursor.displayDateShort().c_str(), error.c_str());
            return false;
        }
        // A quit leaves the list incomplete, yet the method returns true, so the caller has to
        // test isQuit before it uses the lists; a missing service entry would make pairById take
        // its local workout for gone.
        if (isQuit())
            break;
        size_t const before = lists.service.size();
        unsigned int const dropped = readServiceWorkoutList(reply, windowStart, cursor, seen, lists.service);
        unsigned int const kept = static_cast<unsigned int>(lists.service.size() - before);
        size_t const count = reply.GetType() == json::ArrayVal ? reply.size() : 0;
        if (dropped)
            app->log("[SYNC]        Dropped %u listed workouts without a usable or with a repeated workoutId.",
                     dropped);
        app->log("[SYNC]        Received list of %u workouts between %s and %s. (%u)", kept,
                 windowStart.displayDateShort().c_str(), cursor.displayDateShort().c_str(),
                 static_cast<unsigned int>(count));
        cursor = windowStart - 1;
    }
    return true;
}

bool VXQuenlorThread::syncAthleteWorkouts(VXAthleteDocument* athlete, bool fullSync, std::string& error)
{
    VXDocumentHost* app = theDocumentHost();
    if (!app || !app->isInternetReachable()) {
        error = Quenlor::connectionFailureMessage();
        return false;
    }
    app->log("[SYNC]    Syncing workouts for athlete %s", athlete->documentTitle().c_str());
    progress.message = stringFormat("%s workouts...checking", athlete->formattedName().c_str());
    progress.low = 0;
    progress.high = 100;
    progress.position = 0;
    postProgress();

    WorkoutLists lists;
    bool ok = discoverServiceWorkouts(athlete, fullSync, lists, error);
    if (ok)
        app->log("[SYNC]        Received a total of %u workouts.", static_cast<unsigned int>(lists.service.size()));
    if (ok && !isQuit()) {
        athlete->updateDocument();
        // Its failed saves are the pass's: told with them, and a store that refused them ends it.
        takeRefreshFailures();
        // Entries are copied under the lock, which ends with this block, so the long network
        // passes run on the copies without holding up the cache.
        VXLock lock("workout cache", athlete->workoutCacheMutex());
        for (auto item = athlete->beginWorkout(); item != athlete->endWorkout() && !isQuit(); ++item) {
            VXDate const date = (*item)->dateTime().date();
            if (lists.rangeStart <= date && date <= lists.rangeEnd)
                lists.local.push_back(**item);
        }
    }
    if (ok && !isQuit()) {
        progress.high = progress.position + lists.open();
        progress.message = stringFormat("%s workouts...%u / %u", athlete->formattedName().c_str(),
                                        roundToUnsigned(progress.position), roundToUnsigned(progress.high));
        postProgress();
    }
    pairById(athlete, lists, ok, error);
    pairByDateTime(athlete, lists, ok, error);
    pairByDate(athlete, lists, ok, error);
    // Single failures did not stop the passes, so the other pairs have had their turn by now;
    // false reports the athlete as incomplete.
    if (ok && lists.failed) {
        app->log("[SYNC]    Some workouts of %s were not synced; the next sync tries them again.",
                 athlete->formattedName().c_str());
        return false;
    }
    return ok;
}

// Returns a workout that is open and claimed, which the caller has to hand to
// VXSyncClaims::releaseAndClose, or null, in which case there is nothing for the caller to close.
VXWorkoutDocument* VXQuenlorThread::openLocalWorkout(VXAthleteDocument* athlete, VXWorkoutCacheItem const& item,
                                                     WorkoutLists& lists, std::string& error)
{
    VXDocumentHost* app = theDocumentHost();
    std::string const path = app->appendToPath(athlete->absoluteDirectory(), item.relativePath());
    VXDocumentBase* document = app->safeOpenDocument(path, error);
    auto* workout = dynamic_cast<VXWorkoutDocument*>(document);
    if (!workout) {
        if (document)
            document->safeCloseDocument();
        app->log("[SYNC]    ERROR OPENING WORKOUT %s (%s)", path.c_str(), error.c_str());
        return nullptr;
    }
    if (!claimWorkout(workout)) {
        app->log("[SYNC]    Leaving %s for a later sync: it is open in a window.", path.c_str());
        workout->safeCloseDocument();
        lists.failed = true;
        return nullptr;
    }
    return workout;
}

bool VXQuenlorThread::claimWorkout(VXWorkoutDocument* workout)
{
    // Under the lock of every open: a window that opens the workout later waits for the release.
    VXDocumentHost* app = theDocumentHost();
    VXLock lock("claim " + workout->absolutePath(), app->documentMutex());
    return VXSyncClaims::claim(workout);
}

// Both cursors must stand on an entry. A null workout, one that could not be opened or claimed,
// still consumes both entries; otherwise a later pass could take the service workout for a new one
// although its local partner exists.
bool VXQuenlorThread::syncMatchedPair(VXAthleteDocument* athlete, WorkoutLists& lists, VXWorkoutDocument* workout,
                                      bool link, bool& ok, std::string& error)
{
    bool synced = true;
    if (workout) {
        if (link) {
            // The ids are set before the sync because the sensor upload addresses the service
            // workout by workout->qlWorkoutId().
            workout->setQlWorkoutId(lists.serviceCursor->id);
            workout->setQlAthleteId(athlete->qlLinkedAthleteId());
        }
        synced = syncPair(workout, lists.serviceCursor->object, lists, error);
        if (!synced) {
            lists.failed = true;
            if (stopsOnError())
                ok = false;
        }
    }
    lists.consumeLocal();
    lists.consumeService();
    bumpWorkoutProgress(athlete, lists.open());
    return synced;
}

// Steps through both lists in ascending id, treating the smaller one first. With local ids 0, 5, 9
// and service ids 5, 7: 0 is passed over, 5 matches, 7 stays for the later passes unless it was
// deleted locally, and 9, which the service lacks, goes to localWorkoutGone.
void VXQuenlorThread::pairById(VXAthleteDocument* athlete, WorkoutLists& lists, bool& ok, std::string& error)
{
    VXDocumentHost* app = theDocumentHost();
    if (!ok || isQuit())
        return;
    lists.local.sort(sortZylById);
    lists.localCursor = lists.local.begin();
    if (!ok || isQuit())
        return;
    lists.service.sort([](VXQuenlorServiceWorkout const& a, VXQuenlorServiceWorkout const& b) { return a.id < b.id; });
    lists.serviceCursor = lists.service.begin();

    while (ok && !isQuit() && !lists.bothAtEnd()) {
        if (lists.serviceAtEnd() ||
            (!lists.localAtEnd() && lists.localCursor->qlWorkoutId() < lists.serviceCursor->id)) {
            // Id 0 marks a workout not linked yet, so its absence from the service says nothing;
            // it stays for matching by time or day.
            if (lists.localCursor->qlWorkoutId() == 0)
                ++lists.localCursor;
            else
                localWorkoutGone(athlete, lists);
        } else if (lists.localAtEnd() || lists.serviceCursor->id < lists.localCursor->qlWorkoutId()) {
            if (!athlete->isDeletedQuenlorId(lists.serviceCursor->id))
                ++lists.serviceCursor;
            else
                serviceWorkoutDeletedLocally(athlete, lists, error);
        } else {
            VXWorkoutCacheItem const& item = *lists.localCursor;
            app->log("[SYNC]        Workouts match on workoutId %d (%s)", item.qlWorkoutId(),
                     item.dateTime().displayDateTime().c_str());
            // Built before syncMatchedPair, which consumes the entry that item refers to, so the
            // error line below must not read item.
            std::string const path = app->appendToPath(athlete->absoluteDirectory(), item.relativePath());
            VXWorkoutDocument* workout = openLocalWorkout(athlete, item, lists, error);
            if (!syncMatchedPair(athlete, lists, workout, false, ok, error))
                app->log("[SYNC]    ERROR SYNCING WORKOUT %s (%s)", path.c_str(), error.c_str());
            if (workout)
                VXSyncClaims::releaseAndClose(workout);
        }
    }
}

void VXQuenlorThread::pairByDateTime(VXAthleteDocument* athlete, WorkoutLists& lists, bool& ok, std::string& error)
{
    VXDocumentHost* app = theDocumentHost();
    if (!ok || isQuit())
        return;
    lists.local.sort(sortZylByDateTime);
    lists.service.sort(
        [](VXQuenlorServiceWorkout const& a, VXQuenlorServiceWorkout const& b) { return a.start < b.start; });
    lists.rewind();

    // Unmatched entries are stepped over, not consumed, since pairByDate still has to see them.
    // The earlier of the two moves: local 08:00 and 10:00 against service 09:00 and 10:00:30
    // passes 08:00, then 09:00, and pairs the rest.
    while (ok && !isQuit() && !lists.bothAtEnd()) {
        bool const inside = !lists.localAtEnd() && !lists.serviceAtEnd();
        if (inside && sameMinute(lists.localCursor->dateTime(), lists.serviceCursor->start)) {
            VXWorkoutCacheItem const& item = *lists.localCursor;
            app->log("[SYNC]        Workout match date and time for workoutId %d (%s)", item.qlWorkoutId(),
                     item.dateTime().displayDateTime().c_str());
            VXWorkoutDocument* workout = openLocalWorkout(athlete, item, lists, error);
            if (!syncMatchedPair(athlete, lists, workout, true, ok, error))
                app->log("[SYNC]        ERROR: ERROR ATTEMPTING TO SYNC AN EXISTING WORKOUT. %s", error.c_str());
            if (workout)
                VXSyncClaims::releaseAndClose(workout);
        } else if (lists.localAtEnd() ||
                   (!lists.serviceAtEnd() && lists.serviceCursor->start < lists.localCursor->dateTime())) {
            ++lists.serviceCursor;
        } else {
            ++lists.localCursor;
        }
    }
}

void VXQuenlorThread::pairByDate(VXAthleteDocument* athlete, WorkoutLists& lists, bool& ok, std::string& error)
{
    VXDocumentHost* app = theDocumentHost();
    if (!ok || isQuit())
        return;
    // There is no sort here: the lists are still in the start order that pairByDateTime gave them,
    // and only the cursors go back to the front.
    lists.rewind();
    // This loop moves no cursor itself, so newServiceWorkout and newLocalWorkout, like
    // syncMatchedPair, have to move past their entry or it would not end.
    while (ok && !isQuit() && !lists.bothAtEnd()) {
        // Local days 3 and 5 against service days 4 and 5: 3 goes to newLocalWorkout, 4 to
        // newServiceWorkout, and 5 is paired whatever the times of day.
        if (lists.localAtEnd() ||
            (!lists.serviceAtEnd() && lists.serviceCursor->start.date() < lists.localCursor->dateTime().date())) {
            newServiceWorkout(athlete, lists, ok, error);
            continue;
        }
        VXWorkoutDocument* workout = openLocalWorkout(athlete, *lists.localCursor, lists, error);
        if (lists.serviceAtEnd() || lists.localCursor->dateTime().date() < lists.serviceCursor->start.date()) {
            newLocalWorkout(athlete, lists, workout, ok, error);
        } else {
            VXWorkoutCacheItem const& item = *lists.localCursor;
            app->log("[SYNC]        Workouts match on date %d (%s)", item.qlWorkoutId(),
                     item.dateTime().date().displayDate().c_str());
            if (!syncMatchedPair(athlete, lists, workout, true, ok, error))
                app->log("[SYNC]        ERROR: Unable to sync workout with Quenlor: %s", error.c_str());
        }
        if (workout)
            VXSyncClaims::releaseAndClose(workout);
    }
}
