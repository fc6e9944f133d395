/*
 * Keeps one process-wide table of calculation functions, filled with the real ones at its first
 * use and read or replaced as a whole under a single mutex. Readers get a copy, so a later install
 * does not alter a table already taken.
 */
#include "workout/VXWorkoutCalculationHooks.h"

#include "calculations/VXWorkoutCalculations.h"
#include "workout/VXWorkoutDocument.h"

#include <mutex>

namespace {

std::mutex& tableMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Raising the version on one side alone stops the build here.
static_assert(kCalculationVersion == VXWorkoutDocument::currentCalculationVersion);

VXWorkoutCalculationHooks& table()
{
    static VXWorkoutCalculationHooks hooks = VXWorkoutCalculationHooks::calculations();
    return hooks;
}

} // namespace

VXWorkoutCalculationHooks VXWorkoutCalculationHooks::calculations()
{
    VXWorkoutCalculationHooks hooks;
    hooks.workoutRangeList = &::updateWorkoutRangeList;
    hooks.derivedChannels = &::updateDerivedChannels;
    // Capturing nothing, the lambda converts to the plain function pointer the slot holds.
    hooks.peakRanges = [](VXWorkoutDocument& workout, std::string const& channel) {
        // A refused peak range is reported and freed by the calculations themselves.
        ::updatePeakRanges(workout, channel);
    };
    hooks.rangeMetrics = [](VXWorkoutDocument& workout, VXWorkoutRangeItem& range) { ::updateRangeMetrics(workout, &range); };
    hooks.rollingAveragePowerVector = &::calculateRollingAveragePowerVector;
    hooks.rollingAveragePaceVector = &::calculateRollingAveragePaceVector;
    return hooks;
}

VXWorkoutCalculationHooks VXWorkoutCalculationHooks::current()
{
    std::lock_guard<std::mutex> lock(tableMutex());
    return table();
}

VXWorkoutCalculationHooks VXWorkoutCalculationHooks::install(VXWorkoutCalculationHooks const& calculations)
{
    std::lock_guard<std::mutex> lock(tableMutex());
    // Copied before the assignment, since table() returns a reference that would then show the new
    // entries.
    VXWorkoutCalculationHooks const previous = table();
    table() = calculations;
    return previous;
}
