#include "setup/VXQuenlorThread.h"

#include "athlete/VXAthleteDocument.h"
#include "runtime/VXApp.h"

// Workouts are not exchanged yet. The step reports failure without a message, so that no sync
// time is stored and the first pass that can exchange them is a full one.
bool VXQuenlorThread::syncAthleteWorkouts(VXAthleteDocument* athlete, bool, std::string&)
{
    if (VXApp* app = theVXApp())
        app->log("[SYNC]    Workouts of %s were not synced: workout sync is not available.",
                 athlete->formattedName().c_str());
    return false;
}

bool VXQuenlorThread::syncWorkout(VXWorkoutDocument*, json::Object&, std::string&)
{
    return false;
}
