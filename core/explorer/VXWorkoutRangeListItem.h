#pragma once

#include "runtime/VXObject.h"
#include "widgets/VXContent.h"

#include <string>

class VXWorkoutRangeItem;

// One row of the workout range list: a copy of a range's start, name, sort key, sport and
// metrics, with its prepared card. The tag is the range's tag. Values not available hold DBL_MAX.
class VXWorkoutRangeListItem : public VXObject {
public:
    explicit VXWorkoutRangeListItem(VXWorkoutRangeItem const& range);
    ~VXWorkoutRangeListItem() override;

    double start;
    std::string displayName;
    std::string sortKey;
    std::string sportType;
    double recordingDuration;
    double distance;
    double tss;
    double intensity;
    double vi;
    double work;
    double np;
    double ngp;
    double powerAverage, powerMaximum;
    double heartRateAverage, heartRateMaximum;
    double cadenceAverage, cadenceMaximum;
    double speedAverage, speedMaximum;
    VXContent content;
};

// The transient range first, then by sort key, ascending.
bool sortWorkoutRangesByMagicKey(VXWorkoutRangeListItem const* a, VXWorkoutRangeListItem const* b);
