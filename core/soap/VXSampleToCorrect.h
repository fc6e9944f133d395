#pragma once

#include <cfloat>

// One sample sent to the elevation service: its row, time and position, and the elevation
// answered for it (not available until then).
struct VXSampleToCorrect {
    double time = 0;
    double latitude = 0;
    double longitude = 0;
    double elevation = DBL_MAX;
    unsigned int row = 0;
};
