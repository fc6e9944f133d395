#pragma once

#include "setup/VXQuenlorThread.h"

#include <string>

// The platform's sync thread: each athlete and each workout pair runs as one unit of work,
// after which the Qt objects that the unit left for deferred deletion on this worker thread are
// deleted (a worker has no event loop that would ever do it). The application starts it once it
// is whole.
class BVQuenlorThread : public VXQuenlorThread {
public:
    BVQuenlorThread();
    // Ends the pass before this object's part is gone, since the pass calls its overrides.
    ~BVQuenlorThread() override;

    bool syncWorkout(VXWorkoutDocument* workout, json::Object& remote, std::string& error) override;
    bool syncAthlete(VXSyncedAthlete const& athlete, std::string& error) override;
};
