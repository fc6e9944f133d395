/*
 * Merges the descriptive fields of one workout with the service's record of it.
 * syncWorkoutMetaData fills a MetaDataPass, which the steps share: the workout, the remote record,
 * the upload body, and the localChange and result flags. fillServiceTotals runs first and can stop
 * the pass before any field is merged. The merge steps then change the workout or ask upload() for
 * a body to write into, and putMetaData and finishMetaData close the pass.
 */
#include "setup/VXQuenlorThread.h"

#include "athlete/VXAthleteDocument.h"
#include "runtime/VXPlatform.h"
#include "service/Quenlor.h"
#include "sync/VXSyncValues.h"
#include "vocabulary/VXGlobals.h"
#include "vocabulary/VXUnits.h"
#include "workout/VXWorkoutDocument.h"
#include "workout/VXWorkoutRangeItem.h"

#include <cmath>

using namespace syncvalues;
using vxunits::kNA;

namespace {

// Nothing in the workout would be worth sending: no sport, no planned or override value, no text.
bool isBlankWorkout(VXWorkoutDocument const* workout)
{
    // One value other than kNA is enough to make the workout worth sending. The merge steps read
    // the answer from pass.blank and hold back their uploads for a blank workout.
    double const values[] = {workout->plannedDuration(),  workout->plannedDistance(),  workout->plannedTss(),
                             workout->plannedWork(),      workout->overrideDuration(), workout->overrideDistance(),
                             workout->overrideTss(),      workout->overrideWork()};
    for (double value : values)
        if (value != kNA)
            return false;
    return workout->sportType() == sportOTHER && workout->description().empty() &&
           workout->workoutTitleNoDefault().empty();
}

// The service duration is trusted unless it strays from the recording by a tenth of it or more.
double serviceDuration(double recording, json::Object const& remote)
{
    // Without a usable recording there is nothing to check the service against, so the total stays
    // unknown.
    if (recording == kNA || std::isnan(recording))
        return kNA;
    double const hours = number(remote, "totalTime");
    double const service = hours == kNA ? kNA : roundedWithin(hours * 3600, 0, 359999);
    double chosen = service;
    // A range without recording time has nothing to compare with; dividing would give NaN.
    if (service == kNA || recording == 0 || std::fabs(recording - service) / recording >= 0.1)
        chosen = recording;
    return roundedWithin(chosen, 0, 359999);
}

} // namespace

json::Object& VXQuenlorThread::MetaDataPass::upload()
{
    // The first call copies the whole remote record, so the body carries the unchanged fields
    // along with the edited ones. Later calls return the same body with the edits made so far. The
    // copy leaves remote untouched for the comparisons still to come, and a body that stays empty
    // means no step asked for an upload.
    if (body.size() == 0)
        body = *remote;
    return body;
}

bool VXQuenlorThread::syncWorkoutMetaData(VXWorkoutDocument* workout, json::Object const& remoteWorkout,
                                          std::string& error)
{
    VXPlatform* app = theVXPlatform();
    if (!app || !app->isInternetReachable()) {
        error = Quenlor::connectionFailureMessage();
        return false;
    }
    if (!workout)
        return false;
    MetaDataPass pass;
    pass.workout = workout;
    pass.remote = &remoteWorkout;
    pass.blank = isBlankWorkout(workout);
    // Without an integer id the record cannot be tied to a workout; the pass ends with false and
    // leaves error as it was.
    if (!isInteger(remoteWorkout, "workoutId"))
        return false;
    pass.workoutId = remoteWorkout["workoutId"].ToInt();
    app->log("[SYNC]            Syncing metadata for workoutId %d (%s)", pass.workoutId,
             forLog(workout->documentTitle()).c_str());
    pass.athlete = dynamic_cast<VXAthleteDocument*>(workout->parentDocument());
    if (!pass.athlete) {
        error = "No athlete document.";
        return false;
    }
    fillServiceTotals(pass, error);
    if (pass.result && !isQuit()) {
        // The ids are stored before the merging, so the workout is tied to the service's record
        // even if no other field differs.
        if (workout->qlWorkoutId() != pass.workoutId) {
            workout->setQlWorkoutId(pass.workoutId);
            workout->setQlAthleteId(pass.athlete->qlLinkedAthleteId());
            pass.localChange = true;
        }
        mergeDateTime(pass);
        mergeTitle(pass);
        mergeDescription(pass);
        mergeSportType(pass);
        if (!isQuit()) {
            mergeWorkoutCode(pass);
            mergePlannedAndOverrides(pass);
        }
        if (pass.result && !isQuit())
            syncWorkoutNotes(workout, remoteWorkout, pass.body);
        // Both closing calls are made after a quit too, once merging has begun, so they must cope
        // with a pass whose later steps were left out.
        putMetaData(pass, error);
        finishMetaData(pass);
    }
    return pass.result;
}

// Fills the service's distance, work, stress score and duration where they are still kNA, and
// leaves known ones alone. The detail request is made only while at least one is missing. A total
// the service does not give stays kNA, so the next pass asks again.
void VXQuenlorThread::fillServiceTotals(MetaDataPass& pass, std::string& error)
{
    VXWorkoutDocument* workout = pass.workout;
    auto const* all = dynamic_cast<VXWorkoutRangeItem const*>(workout->findRangeByTag(rALL));
    // Without the range for the whole workout the totals are reset and no request is made; the
    // pass itself goes on.
    if (!all) {
        workout->setQlOriginalDistance(kNA);
        workout->setQlOriginalWork(kNA);
        workout->setQlOriginalTss(kNA);
        workout->setQlOriginalDuration(kNA);
        return;
    }
    if (workout->qlOriginalDistance() != kNA && workout->qlOriginalWork() != kNA &&
        workout->qlOriginalTss() != kNA && workout->qlOriginalDuration() != kNA)
        return;
    json::Object data;
    if (!service) {
        error = Quenlor::connectionFailureMessage();
        pass.result = false;
        return;
    }
    if (!service->getWorkoutDetailData(pass.athlete->qlLinkedAthleteId(), pass.workoutId, data, error)) {
        pass.result = false;
        theVXPlatform()->log("[SYNC]                ERROR: Unable to download detail data: %s", forLog(error).c_str());
        return;
    }
    json::Value const& stats = data["totalStats"];
    // A reply without totals is no failure: the merging still takes place.
    if (stats.GetType() != json::ObjectVal)
        return;
    json::Object const& totals = stats.ToObject();
    workout->setDocumentModified(true);
    if (workout->qlOriginalDistance() == kNA) {
        // Distance is divided by 1000 and energy multiplied by it: 42195 becomes 42.195 and 850
        // becomes 850000, before rounding.
        double const metres = anyNumber(totals, "distance");
        if (metres != kNA)
            workout->setQlOriginalDistance(roundedWithin(metres / 1000, -1, 3000));
    }
    if (workout->qlOriginalWork() == kNA) {
        double const kilojoules = anyNumber(totals, "energy");
        if (kilojoules != kNA)
            workout->setQlOriginalWork(roundedWithin(kilojoules * 1000, 3, 99999000));
    }
    if (workout->qlOriginalTss() == kNA) {
        double const tss = anyNumber(totals, "trainingStressScoreActual");
        if (tss != kNA)
            workout->setQlOriginalTss(roundedWithin(tss, 0, 5000));
    }
    if (workout->qlOriginalDuration() == kNA)
        workout->setQlOriginalDuration(serviceDuration(all->recordingDuration(), *pass.remote));
}
