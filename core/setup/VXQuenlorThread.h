#pragma once

#include "runtime/VXJSON.h"
#include "runtime/VXProgressHint.h"
#include "runtime/VXThread.h"
#include "sync/VXSyncedAthlete.h"

#include <string>

class Quenlor;
class VXAthleteDocument;
class VXWorkoutDocument;

class VXWorkoutNote;
// Orderings of the notes merge: by service id then date-time, and by text then date-time.
bool sortNoteById(VXWorkoutNote const& a, VXWorkoutNote const& b);
bool sortNoteByBody(VXWorkoutNote const& a, VXWorkoutNote const& b);

// The online-service sync: one pass over the linked athletes, then it finishes. The host
// registers its subclass under "BVQuenlorThread"; the sync operations are virtual so that it can
// wrap each of them.
class VXQuenlorThread : public VXThread {
public:
    // Named "quenlor" and started at once.
    VXQuenlorThread();
    ~VXQuenlorThread() override;

    unsigned int thread() override;

    virtual bool syncWorkout(VXWorkoutDocument* workout, json::Object& remote, std::string& error);
    virtual bool syncAthlete(VXSyncedAthlete const& athlete, std::string& error);

    json::Object getActiveUser() const { return activeUser; }

    // The profile, metrics and equipment steps of one athlete.
    bool syncAthleteInfo(VXAthleteDocument* athlete, std::string& error);
    bool syncAthleteMetrics(VXAthleteDocument* athlete, bool fullSync, std::string& error);
    bool syncAthleteEquipment(VXAthleteDocument* athlete, std::string& error);
    bool syncAthleteWorkouts(VXAthleteDocument* athlete, bool fullSync, std::string& error);

    // --- workout metadata and notes ---
    // Merges the descriptive fields of one paired workout both ways, runs the notes step and puts
    // the collected changes; remoteWorkout is the service's workout of the pair.
    bool syncWorkoutMetaData(VXWorkoutDocument* workout, json::Object const& remoteWorkout, std::string& error);
    // Merges the notes of the pair; notes to send go into putBody under "workoutComments".
    void syncWorkoutNotes(VXWorkoutDocument* workout, json::Object const& remoteWorkout, json::Object& putBody);
    // After a successful put: the shadows from the reply, and the notes when both the service
    // workout and the reply list them.
    static void applyPutReply(VXWorkoutDocument* workout, json::Object const& remoteWorkout, json::Object const& reply);
    // --- end workout metadata and notes ---

protected:
    // For a subclass with work of its own: named only. Its own constructor, or whoever made it,
    // calls run() once it is whole, since the worker may call thread() at once.
    struct Unstarted {};
    explicit VXQuenlorThread(Unstarted);

    // Logs in through service and keeps the user record in activeUser.
    bool authenticate(std::string const& userName, std::string const& password, std::string& error);
    // Posts a copy of progress.
    void postProgress();

    Quenlor* service = nullptr;
    VXProgressHint progress;
    json::Object activeUser;
    bool uploadAllowed = false;
    bool downloadAllowed = false;

private:
    // --- workout metadata and notes ---
    // What the steps of one metadata pass share.
    struct MetaDataPass {
        VXWorkoutDocument* workout = nullptr;
        json::Object const* remote = nullptr;
        VXAthleteDocument* athlete = nullptr;
        int workoutId = 0;
        bool result = true;
        bool localChange = false;
        bool blank = false;
        json::Object body;
        // Copies the service workout into the body before the first upload of the pass.
        json::Object& upload();
    };
    void fillServiceTotals(MetaDataPass& pass, std::string& error);
    void mergeDateTime(MetaDataPass& pass);
    void mergeTitle(MetaDataPass& pass);
    void mergeDescription(MetaDataPass& pass);
    void mergeSportType(MetaDataPass& pass);
    void mergeWorkoutCode(MetaDataPass& pass);
    void mergePlannedAndOverrides(MetaDataPass& pass);
    void putMetaData(MetaDataPass& pass, std::string& error);
    void finishMetaData(MetaDataPass& pass);
    // --- end workout metadata and notes ---

    bool findLink(VXAthleteDocument* athlete, int accountUserType, json::Array const& serviceAthletes);
    void fetchProfilePhoto(VXAthleteDocument* athlete, std::string const& address);
    void refreshCacheItem(VXAthleteDocument* athlete);
};

// The service's metric type as a metric variable name; empty for types without one.
std::string metricToVariable(int type);
