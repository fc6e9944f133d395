#pragma once

#include "data/VXMeanMaxEntry.h"

#include <vector>

// A grid of window sizes for the mean-maximal searches, ascending by target.
struct VXMeanMaxEntries {
    static unsigned int const otherDurations[22];
    static double const otherDistances[11];

    VXMeanMaxEntries() = default;

    // Durations round(1.05^k) s up to the maximum, plus the fixed durations, ascending.
    void setMaxDuration(double maxDuration);
    // Distances of about 5 % steps from 0.01 up to the maximum, plus the fixed distances.
    void setMaxDistance(double maxDistance);

    std::vector<VXMeanMaxEntry> entries;
};
