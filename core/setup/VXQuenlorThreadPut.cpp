/*
 * Sends a workout's metadata to the service and settles the local workout afterwards. putMetaData
 * puts the pass's body, and applyPutReply then writes the reply back into the workout: the values
 * a later merge compares against, and the notes. finishMetaData stamps, marks and announces the
 * workout once something has changed. The steps share a MetaDataPass, whose result flag stops both
 * of them after a failure and whose localChange flag tells finishMetaData that there is something
 * to record.
 */
#include "setup/VXQuenlorThread.h"

#include "athlete/VXAthleteDocument.h"
#include "workout/VXDocumentHost.h"
#include "runtime/VXHints.h"
#include "service/Quenlor.h"
#include "sync/VXSyncValues.h"
#include "runtime/VXNumbers.h"
#include "vocabulary/VXUnits.h"
#include "workout/VXDocumentWrapper.h"
#include "workout/VXWorkoutDocument.h"
#include "workout/VXWorkoutNote.h"

using namespace syncvalues;
using vxunits::kNA;

namespace {

// kNA passes through unscaled, so that a missing number still compares equal to kNA afterwards.
double times(double value, double factor)
{
    return value == kNA ? kNA : value * factor;
}

// The shadows after a put: the reply's values in the form the merge compares them.
void refreshShadows(VXWorkoutDocument* workout, json::Object const& reply)
{
    workout->setQlDateTime(text(reply, "workoutDay"));
    workout->setQlWorkoutTitle(text(reply, "title"));
    workout->setQlDescription(text(reply, "description"));
    workout->setQlCoachComments(text(reply, "coachComments"));
    workout->setQlSportType(integer(reply, "workoutTypeValueId", 2147483647));
    workout->setQlWorkoutCode(text(reply, "code"));
    workout->setQlPlannedTss(number(reply, "tssPlanned"));
    workout->setQlPlannedWork(roundedWithin(times(number(reply, "energyPlanned"), 1000), 3, 99999000));
    workout->setQlPlannedDuration(number(reply, "totalTimePlanned"));
    workout->setQlPlannedDistance(number(reply, "distancePlanned"));
    workout->setQlOverrideTss(roundedWithin(number(reply, "tssActual"), 0, 5000));
    workout->setQlOverrideWork(roundedWithin(times(number(reply, "energy"), 1000), 3, 99999000));
    // totalTime is scaled by 3600 before the cap, so 1.5 in the reply becomes 5400, whereas
    // totalTimePlanned above is kept in the reply's own unit.
    workout->setQlOverrideDuration(roundedWithin(times(number(reply, "totalTime"), 3600), 0, 359999));
    workout->setQlOverrideDistance(roundedWithin(times(number(reply, "distance"), 0.001), -1, 3000));
    workout->setQlLastModifiedDate(text(reply, "lastModifiedDate"));
}

// The notes as the service now holds them, when both sides speak of notes at all.
void notesFromReply(VXWorkoutDocument* workout, json::Object const& remote, json::Object const& reply)
{
    json::Value const& before = remote["workoutComments"];
    json::Value const& after = reply["workoutComments"];
    if (before.GetType() != json::ArrayVal || after.GetType() != json::ArrayVal)
        return;
    VXWorkoutDocument::NoteList notes;
    for (json::Value const& element : after.ToArray()) {
        if (element.GetType() != json::ObjectVal || element.size() == 0)
            continue;
        notes.push_back(serviceNote(element.ToObject()));
    }
    // An empty array in the reply therefore clears the workout's notes, while a missing one has
    // left them alone above.
    workout->setNotes(notes);
}

} // namespace

// remoteWorkout is consulted only for whether it carried notes; the values themselves come from
// reply.
void VXQuenlorThread::applyPutReply(VXWorkoutDocument* workout, json::Object const& remoteWorkout,
                                    json::Object const& reply)
{
    refreshShadows(workout, reply);
    notesFromReply(workout, remoteWorkout, reply);
}

void VXQuenlorThread::putMetaData(MetaDataPass& pass, std::string& error)
{
    if (!pass.result || isQuit() || !uploadAllowed || pass.body.size() == 0 || pass.blank)
        return;
    VXDocumentHost* app = theDocumentHost();
    if (!service) {
        error = Quenlor::connectionFailureMessage();
        pass.result = false;
        return;
    }
    int const athleteId = pass.athlete->qlLinkedAthleteId();
    if (pass.remote->size() == 1) {
        // A workout just created holds only its id; a put replaces the whole service workout, so
        // without the rest the put would clear what the body lacks. The next pass retries.
        json::Object full;
        if (!service->getWorkout(athleteId, pass.workoutId, full, error)) {
            app->log("[SYNC]                ERROR: Unable to download workout %d before the put: %s", pass.workoutId,
                     forLog(error).c_str());
            pass.result = false;
            return;
        }
        // Members the body already has win, so a changed title stays and only what the body lacks
        // is filled from the downloaded workout.
        for (auto const& member : full)
            if (!pass.body.HasKey(member.first))
                pass.body[member.first] = member.second;
    }
    json::Object reply;
    if (!service->putWorkout(athleteId, pass.body, reply, error)) {
        pass.result = false;
        return;
    }
    app->log("[SYNC]                Put workoutId %d (%s) to Quenlor.", pass.workoutId,
             pass.workout->dateTime().displayDateTime().c_str());
    // A workout just created has no workoutComments in pass.remote, which the fill above leaves
    // unchanged, so its notes are not taken from the reply.
    applyPutReply(pass.workout, *pass.remote, reply);
    pass.localChange = true;
}

void VXQuenlorThread::finishMetaData(MetaDataPass& pass)
{
    if (!pass.result || isQuit())
        return;
    VXWorkoutDocument* workout = pass.workout;
    // A date that equals the stored one is no change, so a pass with nothing else to record ends
    // without marking the workout modified.
    if (isText(*pass.remote, "lastModifiedDate")) {
        std::string const modified = (*pass.remote)["lastModifiedDate"].ToString();
        if (modified != workout->qlLastModifiedDate()) {
            workout->setQlLastModifiedDate(modified);
            pass.localChange = true;
        }
    }
    if (!pass.localChange)
        return;
    workout->setQlLastSync(VXDateTime::currentDateTime());
    workout->setDocumentModified(true);
    workout->setNeedsUpdate(true);
    // Without a host the stamps and flags above are still set; only the notification is dropped.
    if (VXDocumentHost* app = theDocumentHost())
        app->postUpdateWidgets(workout, HINT_DOCUMENTCHANGED, new VXDocumentWrapper(workout));
}
