#pragma once

#include "athlete/VXWorkoutCacheItem.h"
#include "runtime/VXDate.h"
#include "runtime/VXDateTime.h"
#include "runtime/VXJSON.h"
#include "setup/VXQuenlorThread.h"

#include <algorithm>
#include <list>
#include <set>

// One service workout of the workout step, with its id and start read once when discovered.
struct VXQuenlorServiceWorkout {
    json::Object object;
    int id = 0;
    VXDateTime start;
};

// The two sides of one athlete's workout step: what is still open, and where each merge stands.
struct VXQuenlorThread::WorkoutLists {
    VXDate rangeStart;
    VXDate rangeEnd;
    std::list<VXQuenlorServiceWorkout> service;
    std::list<VXWorkoutCacheItem> local;
    std::list<VXQuenlorServiceWorkout>::iterator serviceCursor;
    std::list<VXWorkoutCacheItem>::iterator localCursor;
    // A pair or a one-sided workout failed: the athlete is not stamped as synced, so the next
    // pass covers that workout again even when it lies outside a quick pass's range.
    bool failed = false;

    void rewind()
    {
        serviceCursor = service.begin();
        localCursor = local.begin();
    }
    bool serviceAtEnd() const { return serviceCursor == service.end(); }
    bool localAtEnd() const { return localCursor == local.end(); }
    bool bothAtEnd() const { return serviceAtEnd() && localAtEnd(); }
    void consumeService() { serviceCursor = service.erase(serviceCursor); }
    void consumeLocal() { localCursor = local.erase(localCursor); }
    unsigned int open() const { return static_cast<unsigned int>(std::max(service.size(), local.size())); }
};

// A cache item that already stands for the service workout: linked to its id, or starting within
// the same minute (two date-only workouts only when their durations agree within a minute).
bool isDuplicateOfServiceWorkout(VXWorkoutCacheItem const& item, VXQuenlorServiceWorkout const& remote);

// Appends the usable workouts of one list reply that start within from … to (both days
// included) to out; an element without an integer "workoutId" above 0, or with an id already
// seen, is dropped. Returns the number dropped.
unsigned int readServiceWorkoutList(json::Value const& reply, VXDate const& from, VXDate const& to,
                                    std::set<int>& seen, std::list<VXQuenlorServiceWorkout>& out);

// The service's device file of a workout to download, with its name without ".gz" and its rank
// (0 when none was chosen; below 2 when none is of a kind the sync can read).
struct VXQuenlorDeviceFileChoice {
    std::string id;
    std::string name;
    unsigned int rank = 0;
};
VXQuenlorDeviceFileChoice chooseQuenlorDeviceFile(json::Array const& files);

class VXWorkoutDocument;
// The service's totals from an upload's reply, converted and limited; only doubles count.
void takeQuenlorOriginalValues(VXWorkoutDocument* workout, json::Object const& reply);
