#pragma once

#include "runtime/VXObject.h"

#include <cstdint>

// One window size of a mean-maximal grid: the size sought, the running state of its window
// and the best window found. A bestMean of DBL_MAX means no window of that size was found.
// A best window covers the positions after bestStart up to and including bestEnd.
class VXMeanMaxEntry : public VXObject {
public:
    explicit VXMeanMaxEntry(double target);
    VXMeanMaxEntry(VXMeanMaxEntry const&) = default;
    VXMeanMaxEntry(VXMeanMaxEntry&&) = default;
    VXMeanMaxEntry& operator=(VXMeanMaxEntry const&) = default;
    VXMeanMaxEntry& operator=(VXMeanMaxEntry&&) = default;
    ~VXMeanMaxEntry() override;

    double target;         // seconds, distance units or days
    double windowExtent;   // x extent of the current window
    double windowWeight;   // time of the window's samples; days in the date search
    double validWeight;    // time of the window's samples that have a value
    double windowSum;      // value times time over the samples with a value; value sum by day
    int32_t endIndex;      // -1 until the entry's first window is complete
    double lastDay;        // date search: last day of the window
    double bestMean;
    double bestStart;      // position just before the best window
    double bestEnd;        // position of the best window's last sample, or its last day
};
