#pragma once

#include "runtime/VXDateTime.h"
#include "runtime/VXJSON.h"
#include "runtime/VXProgressHint.h"
#include "runtime/VXThread.h"
#include "sync/VXSyncedAthlete.h"
#include "workout/VXSaveFailures.h"

#include <set>
#include <string>

class Quenlor;
class VXAthleteDocument;
class VXWorkoutCacheItem;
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

    // --- workout discovery, pairs, sensor data and one-sided workouts ---
    // Advances progress by one workout and posts it; open is what is still to do.
    void bumpWorkoutProgress(VXAthleteDocument* athlete, unsigned int open);
    // Moves device files between the pair in the directions the account allows; for a workout
    // new to the service it creates the service workout and leaves its id in remote.
    bool syncWorkoutSensorData(VXWorkoutDocument* workout, json::Object& remote, std::string& error);
    // Creates an empty service workout for a local one without sensor data and links the two.
    bool createWorkout(VXWorkoutDocument* workout, json::Object& request, std::string& error);
    // --- end workout discovery, pairs, sensor data and one-sided workouts ---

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

    // --- workout step internals ---
    struct WorkoutLists;
    bool discoverServiceWorkouts(VXAthleteDocument* athlete, bool fullSync, WorkoutLists& lists, std::string& error);
    void pairById(VXAthleteDocument* athlete, WorkoutLists& lists, bool& ok, std::string& error);
    void pairByDateTime(VXAthleteDocument* athlete, WorkoutLists& lists, bool& ok, std::string& error);
    void pairByDate(VXAthleteDocument* athlete, WorkoutLists& lists, bool& ok, std::string& error);
    // The local workout of a cache item, open and claimed for the sync; null when it cannot be
    // opened or another holder has it, a window above all (a later pass syncs it then).
    VXWorkoutDocument* openLocalWorkout(VXAthleteDocument* athlete, VXWorkoutCacheItem const& item,
                                        WorkoutLists& lists, std::string& error);
    // Claims a workout the sync alone has open, so that no window opens it until the sync lets
    // go of it (VXSyncClaims::releaseAndClose); false when another holder has it.
    bool claimWorkout(VXWorkoutDocument* workout);
    // The virtual syncWorkout for the pair under both cursors (linked to the service workout
    // first when asked; nothing when the local workout could not be taken), then both leave the
    // lists; false when the pair failed.
    bool syncMatchedPair(VXAthleteDocument* athlete, WorkoutLists& lists, VXWorkoutDocument* workout, bool link,
                         bool& ok, std::string& error);
    // The service stops passes at a failure, or a save failed as every further one would.
    bool stopsOnError() const;
    // The virtual syncWorkout for one pair; a failure or a transfer left for later marks lists.
    bool syncPair(VXWorkoutDocument* workout, json::Object& remote, WorkoutLists& lists, std::string& error);
    // Set by the sensor data step when a device file did not move and a later pass must retry.
    bool transferLeftForLater = false;
    // The saves of one pass: the workouts it could not save, each with its failure, and whether
    // a failure would meet every further save (no space, a quota, a store that takes no writes).
    // Then the pass moves nothing more, as nothing it brings could be stored; what it left stays
    // where it was, for a later pass. A file that alone cannot be written stops nothing else.
    struct PassSaves {
        VXSaveFailures failures;
        bool refused = false;
    };
    PassSaves passSaves;
    // Notes a failed save, of a workout or of the athlete, with the system's cause of a failed
    // write (0 for any other failure) and the file, when known.
    void saveFailed(std::string const& error, int cause, std::string const& path, bool workout);
    // Takes the workouts that the athletes' refreshes on this thread could not save into the
    // pass's saves, to be told with them.
    void takeRefreshFailures();
    void localWorkoutGone(VXAthleteDocument* athlete, WorkoutLists& lists);
    void serviceWorkoutDeletedLocally(VXAthleteDocument* athlete, WorkoutLists& lists, std::string& error);
    void newServiceWorkout(VXAthleteDocument* athlete, WorkoutLists& lists, bool& ok, std::string& error);
    void newLocalWorkout(VXAthleteDocument* athlete, WorkoutLists& lists, VXWorkoutDocument* workout, bool& ok,
                         std::string& error);
    bool syncNewWorkoutSensorData(VXWorkoutDocument* workout, VXAthleteDocument* athlete, json::Object& remote,
                                  std::string& error);
    bool syncPairedWorkoutSensorData(VXWorkoutDocument* workout, VXAthleteDocument* athlete,
                                     json::Object const& remote, std::string& error);
    bool downloadSensorData(VXWorkoutDocument* workout, VXAthleteDocument* athlete, json::Object const& remote,
                            json::Array const& files, std::string& error);
    // --- end workout step internals ---
};

// The service's metric type as a metric variable name; empty for types without one.
std::string metricToVariable(int type);

// --- workout ordering and start of a service workout ---
bool sortZylById(VXWorkoutCacheItem const& a, VXWorkoutCacheItem const& b);
bool sortZylByDateTime(VXWorkoutCacheItem const& a, VXWorkoutCacheItem const& b);
// Both take service workouts that discovery kept, which always hold an integer "workoutId".
bool sortQuenlorById(json::Value const& a, json::Value const& b);
bool sortQuenlorByDateTime(json::Value const& a, json::Value const& b);
bool sortQuenlorMetrics(json::Value const& a, json::Value const& b);
// The start of a service workout from "startTime", else "workoutDay"; 1901-01-01 when unreadable.
VXDateTime workoutDateTimeFromJson(json::Object const& workout);
// --- end workout ordering ---
