/*
 * Adds workouts to running totals and leaves out values that are NaN, infinite or plus or minus
 * DBL_MAX, since one of them would spoil the sum for good.
 */
#include "athlete/VXAthleteRangeMetrics.h"

#include <cfloat>
#include <cmath>

namespace {

bool available(double value)
{
    return std::isfinite(value) && value != DBL_MAX && value != -DBL_MAX;
}

} // namespace

void VXAthleteRangeMetrics::addWorkout(double workoutTss, double workoutDuration, double workoutDistance)
{
    // The count stops at INT32_MAX, as one more would overflow a signed integer.
    if (workoutCount < INT32_MAX)
        ++workoutCount;
    if (available(workoutTss))
        tss += workoutTss;
    if (available(workoutDuration))
        duration += workoutDuration;
    if (available(workoutDistance))
        distance += workoutDistance;
}
