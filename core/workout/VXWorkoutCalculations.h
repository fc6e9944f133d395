#pragma once

#include <string>

class VXWorkoutDocument;
class VXWorkoutRangeItem;

// What the workout's update cycle and its recalculate command ask of the workout calculations,
// which register their entry points here once, at start-up. A slot left empty does nothing
// (and reports no change), so a workout works, without derived results, where none are set.
//
// The entries run on the thread that updates the workout, never under its content lock: they
// read and change the workout through its own operations (findVector, addFrame, deleteVector,
// addWorkoutRange, deleteRangeByTag), which take that lock themselves. rangeMetrics fills the
// range it is given, which is a private copy that the workout puts in place afterwards.
struct VXWorkoutCalculations {
    // Creates the whole-workout range when it is missing; true when it did.
    bool (*workoutRangeList)(VXWorkoutDocument& workout) = nullptr;
    // Computes or deletes the derived channels; true when it changed any.
    bool (*derivedChannels)(VXWorkoutDocument& workout) = nullptr;
    // Replaces the peak ranges of one channel.
    void (*peakRanges)(VXWorkoutDocument& workout, std::string const& channel) = nullptr;
    // Every metric of one range, by the workout's sport.
    void (*rangeMetrics)(VXWorkoutDocument const& workout, VXWorkoutRangeItem& range) = nullptr;
    void (*rollingAveragePowerVector)(VXWorkoutDocument& workout) = nullptr;
    void (*rollingAveragePaceVector)(VXWorkoutDocument& workout) = nullptr;

    // The table in force; every slot empty until one is set. Any thread.
    static VXWorkoutCalculations current();
    // Replaces the table; the previous one is returned so that a caller (a test) can put it back.
    static VXWorkoutCalculations install(VXWorkoutCalculations const& calculations);
};
