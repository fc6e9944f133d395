#pragma once

#include "runtime/VXDateRange.h"
#include "runtime/VXObject.h"
#include "runtime/VXStringHelpers.h"
#include "widgets/VXContent.h"

#include <cstdint>
#include <string>

class VXAthleteRangeItem;

// One row of the athlete range list: a copy of a range's days, name and sort key, with its
// workout count and totals summed over the sports given. The tag is the range's tag.
class VXAthleteRangeListItem : public VXObject {
public:
    VXAthleteRangeListItem(VXAthleteRangeItem const& range, VXTagSet const& sports);
    ~VXAthleteRangeListItem() override;

    VXDateRange dateRange;
    std::string displayName;
    uint32_t workoutCount = 0;
    double totalTss = 0;
    double totalDuration = 0;
    double totalDistance = 0;
    VXContent content;
    std::string sortKey;
};

// The transient range first, then by sort key, descending.
bool sortAthleteRanges(VXAthleteRangeListItem const* a, VXAthleteRangeListItem const* b);
