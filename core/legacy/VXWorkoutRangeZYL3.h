#pragma once

#include <cfloat>

#include <cstdint>
#include <string>

// A range of a previous-edition workout file: sample-record positions, turned into times while
// the samples are decoded.
struct VXWorkoutRangeZYL3 {
    int kind = 0;
    std::string name;
    std::string text;
    bool visible = false;
    std::uint32_t linked = 0;
    int startIndex = 0;
    int endIndex = 0;
    double startTime = DBL_MAX; // not available
    double endTime = DBL_MAX; // not available
};
