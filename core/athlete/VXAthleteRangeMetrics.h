#pragma once

#include <cstdint>

// Totals of the workouts of one sport within an athlete range.
class VXAthleteRangeMetrics {
public:
    VXAthleteRangeMetrics() = default;
    VXAthleteRangeMetrics(int32_t count, double tss, double duration, double distance)
        : workoutCount(count), tss(tss), duration(duration), distance(distance)
    {
    }

    // Counts one workout; values that are not available add nothing.
    void addWorkout(double workoutTss, double workoutDuration, double workoutDistance);

    int32_t workoutCount = 0;
    double tss = 0;
    double duration = 0;
    double distance = 0;
};
