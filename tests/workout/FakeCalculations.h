/*
 * Swaps the installed table of workout calculations for recording ones while one object lives, so
 * a test can check which calculations ran, in what order, and whether two ran at once. The entries
 * are static functions, so they reach the object through one static pointer, and two instances
 * must not live at the same time. Each entry opens a guard that logs its name under the mutex and
 * counts itself in until it returns. The object must outlive every calculation still running.
 */
#pragma once

#include "data/VXDataFrame.h"
#include "runtime/VXHints.h"
#include "vocabulary/VXGlobals.h"
#include "workout/VXDocumentBase.h"
#include "workout/VXDocumentWrapper.h"
#include "workout/VXWorkoutCalculationHooks.h"
#include "workout/VXWorkoutDocument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <mutex>
#include <string>
#include <vector>

namespace workouttest {

// Stand-ins for the workout calculations with effects a test can see: the whole-workout range
// from the last elapsed time, a derived channel, one peak range per channel, and as the "metric"
// of a range the workout's FTP in its TSS. Every call is recorded in order.
class FakeCalculations {
public:
    FakeCalculations()
    {
        // Set before the table goes in, because an entry called right after the install already
        // needs the pointer.
        current() = this;
        VXWorkoutCalculationHooks table;
        table.workoutRangeList = &workoutRangeList;
        table.derivedChannels = &derivedChannels;
        table.peakRanges = &peakRanges;
        table.rangeMetrics = &rangeMetrics;
        table.rollingAveragePowerVector = &rollingPower;
        table.rollingAveragePaceVector = &rollingPace;
        _previous = VXWorkoutCalculationHooks::install(table);
    }
    ~FakeCalculations()
    {
        // The old table returns first; an entry reached once the pointer is null would dereference
        // it.
        VXWorkoutCalculationHooks::install(_previous);
        current() = nullptr;
    }

    // Returns a copy, so a test can walk it while other threads go on appending.
    std::vector<std::string> calls() const
    {
        std::lock_guard<std::mutex> lock(_mutex);
        return _calls;
    }
    void clear()
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _calls.clear();
    }
    bool called(std::string const& what) const
    {
        std::lock_guard<std::mutex> lock(_mutex);
        return std::find(_calls.begin(), _calls.end(), what) != _calls.end();
    }

    // Set when two entries ran at the same time on one workout.
    std::atomic<bool> overlapped{false};

private:
    static FakeCalculations*& current()
    {
        static FakeCalculations* instance = nullptr;
        return instance;
    }
    // Records a call and notes when another one is still running.
    struct Running {
        explicit Running(std::string const& what)
        {
            FakeCalculations* self = current();
            {
                std::lock_guard<std::mutex> lock(self->_mutex);
                self->_calls.push_back(what);
            }
            // fetch_add gives the count before the call: 0 for a lone entry, 1 when another is
            // still inside, which sets the flag. The count does not tell workouts apart.
            if (self->_inside.fetch_add(1) != 0)
                self->overlapped = true;
        }
        ~Running() { current()->_inside.fetch_sub(1); }
    };

    static bool workoutRangeList(VXWorkoutDocument& workout)
    {
        Running running("rangeList");
        if (workout.findRangeByTag(rALL))
            return false;
        VXDataFrame const* frame = workout.findVector(kTIME);
        // Times 1, 2, 3 give a length of 3. Without a frame, or with no rows, the length is
        // DBL_MAX and so is the start.
        double const length = frame && frame->vectorByName(kTIME)->length()
                                  ? frame->vectorByName(kTIME)->value(frame->vectorByName(kTIME)->length() - 1)
                                  : DBL_MAX;
        auto* all = new VXWorkoutRangeItem("Entire Workout", rALL, length == DBL_MAX ? DBL_MAX : 0, length, true);
        // The workout owns the range only once it has accepted it; a refused one is deleted here.
        if (!workout.addWorkoutRange(all))
            delete all;
        return true;
    }
    static bool derivedChannels(VXWorkoutDocument& workout)
    {
        Running running("derived");
        (void)workout;
        return true;
    }
    static void peakRanges(VXWorkoutDocument& workout, std::string const& channel)
    {
        Running running("peaks:" + channel);
        std::string const key = "best " + channel;
        // Removing the earlier range first leaves one peak per channel however often this runs.
        workout.deleteRangeByTag(key);
        auto* peak = new VXWorkoutRangeItem("Peak " + channel, key, 0, 1, true);
        peak->addTag("\tbest" + channel);
        if (!workout.addWorkoutRange(peak))
            delete peak;
    }
    static void rangeMetrics(VXWorkoutDocument& workout, VXWorkoutRangeItem& range)
    {
        Running running("metrics:" + range.tag());
        range.setTss(workout.ftp());
        // Counts the runs: DBL_MAX becomes 1, the next run makes it 2.
        range.setWork(range.work() == DBL_MAX ? 1 : range.work() + 1);
    }
    static void rollingPower(VXWorkoutDocument&)
    {
        Running running("rollingPower");
    }
    static void rollingPace(VXWorkoutDocument&)
    {
        Running running("rollingPace");
    }

    VXWorkoutCalculationHooks _previous;
    mutable std::mutex _mutex;
    std::vector<std::string> _calls;
    std::atomic<int> _inside{0};
};

} // namespace workouttest
