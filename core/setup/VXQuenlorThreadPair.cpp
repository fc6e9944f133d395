#include "setup/VXQuenlorThread.h"

#include "athlete/VXAthleteDocument.h"
#include "runtime/VXPlatform.h"
#include "runtime/VXTranslate.h"
#include "service/Quenlor.h"
#include "workout/VXWorkoutDocument.h"

namespace {

int integerId(json::Object const& remote)
{
    json::Value const& id = remote["workoutId"];
    return id.GetType() == json::IntVal ? id.ToInt() : 0;
}

} // namespace

bool VXQuenlorThread::syncWorkout(VXWorkoutDocument* workout, json::Object& remote, std::string& error)
{
    VXPlatform* app = theVXPlatform();
    if (!app || !app->isInternetReachable()) {
        error = Quenlor::connectionFailureMessage();
        return false;
    }
    if (!dynamic_cast<VXAthleteDocument*>(workout->parentDocument())) {
        error = "No athlete document.";
        return false;
    }
    // Edits the sync did not make keep their mark, so a failed or idle pass never hides them.
    bool const modifiedOnEntry = workout->documentModified();
    bool result = true;
    int const id = integerId(remote);
    std::string const title = workout->documentTitle();
    if (id != 0)
        app->log("[SYNC]        Syncing workoutId %d (%s)", id, title.c_str());
    else
        app->log("[SYNC]        Syncing new workout (%s)", title.c_str());

    if (result && !isQuit())
        result = syncWorkoutSensorData(workout, remote, error);
    if (result && !isQuit() && integerId(remote) != 0)
        result = syncWorkoutMetaData(workout, remote, error);
    if (result && !isQuit() && workout->needsUpdateDocument()) {
        workout->updateDocument();
        workout->setDocumentModified(true);
        std::string saveError;
        int cause = 0;
        if (!workout->saveDocumentNotingCause(saveError, cause)) {
            error = saveError.empty() ? translate("The workout could not be written.") : saveError;
            app->log("[SYNC]            Saving the workout %s failed: %s", workout->absolutePath().c_str(),
                     error.c_str());
            saveFailed(error, cause, workout->absolutePath(), true);
            result = false;
            // What the pass brought stays where it came from, the service or the file as it was,
            // and the next pass brings it again; the workout is not saved again as it closes,
            // each with an alert of its own. Edits of its own stay for their owner to save.
            if (!modifiedOnEntry)
                workout->setDocumentModified(false);
        }
    } else if (!modifiedOnEntry) {
        workout->setDocumentModified(false);
    }
    return result;
}

bool VXQuenlorThread::createWorkout(VXWorkoutDocument* workout, json::Object& request, std::string& error)
{
    auto* athlete = dynamic_cast<VXAthleteDocument*>(workout->parentDocument());
    if (!athlete) {
        error = "Unable to determine athlete for workout.";
        return false;
    }
    json::Object body;
    body["athleteId"] = athlete->qlLinkedAthleteId();
    body["startTime"] = workout->dateTime().displayISO();
    body["workoutDay"] = workout->dateTime().displayISO();
    body["completed"] = 0;
    json::Object reply;
    if (!service->createWorkout(athlete->qlLinkedAthleteId(), body, reply, error))
        return false;
    // A success without an integer id gives nothing to link to; the next pass tries again.
    json::Value const& id = reply["workoutId"];
    if (id.GetType() != json::IntVal || id.ToInt() <= 0) {
        error = "The service did not return an id for the new workout.";
        if (VXPlatform* app = theVXPlatform())
            app->log("[SYNC]                ERROR: %s", error.c_str());
        return false;
    }
    workout->setQlWorkoutId(id.ToInt());
    workout->setQlAthleteId(athlete->qlLinkedAthleteId());
    workout->setDocumentModified(true);
    request = body;
    request["workoutId"] = id;
    return true;
}
