#pragma once

#include <string>

class VXWorkoutDocument;
class VXWorkoutRangeItem;

// What the workout's update cycle and its recalculate command ask of the workout calculations.
// The table starts out with the calculations themselves; a test installs stand-ins to see the
// cycle's calls and effects. A slot left empty does nothing and reports no change.
//
// The entries run on the thread that updates the workout, never under its content lock: they
// read and change the workout through its own operations (findVector, addFrame, deleteVector,
// addWorkoutRange, deleteRangeByTag), which take that lock themselves. rangeMetrics fills the
// range it is given, which is a private copy that the workout puts in place afterwards.
struct VXWorkoutCalculationHooks {
    // Creates the whole-workout range when it is missing; true when it did.
    bool (*workoutRangeList)(VXWorkoutDocument& workout) = nullptr;
    // Computes or deletes the derived channels; true when it changed any.
    bool (*derivedChannels)(VXWorkoutDocument& workout) = nullptr;
    // Replaces the peak ranges of one channel.
    void (*peakRanges)(VXWorkoutDocument& workout, std::string const& channel) = nullptr;
    // Every metric of one range, by the workout's sport.
    void (*rangeMetrics)(VXWorkoutDocument& workout, VXWorkoutRangeItem& range) = nullptr;
    void (*rollingAveragePowerVector)(VXWorkoutDocument& workout) = nullptr;
    void (*rollingAveragePaceVector)(VXWorkoutDocument& workout) = nullptr;

    // The workout calculations' own entry points.
    static VXWorkoutCalculationHooks calculations();
    // The table in force. Any thread.
    static VXWorkoutCalculationHooks current();
    // Replaces the table; the previous one is returned so that a caller (a test) can put it back.
    static VXWorkoutCalculationHooks install(VXWorkoutCalculationHooks const& calculations);
};
