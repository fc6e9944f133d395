#pragma once

#include "PlainDocument.h"

#include "athlete/VXAthleteDocument.h"
#include "athlete/VXWorkoutCacheItem.h"
#include "runtime/VXDateTime.h"
#include "vocabulary/VXGlobals.h"
#include "workout/VXRangeItemBase.h"

#include <memory>
#include <string>

// An athlete with 5,000 cached workouts over about twelve years (two in three rides, one in three
// runs, each an hour with a training stress of 40 to 119), shared by the athlete benchmarks.
struct BenchAthleteHistory {
    BenchAthleteHistory()
    {
        VXDate const first(2012, 1, 1);
        for (unsigned int n = 0; n < 5000; ++n) {
            auto* item = new VXWorkoutCacheItem();
            item->setDateTime(VXDateTime(first + static_cast<int>(n * 9 / 10), VXTime(7 + n % 12, 0, 0, 0)));
            item->setSportType(n % 3 ? "Road Bike" : "Run");
            item->setRelativePath("w" + std::to_string(n) + ".zyl4");
            item->setAllRangeLength(3600);
            item->setAllRangeMetric(vTSS, 40 + n % 80);
            athlete.workoutCache().append(item);
        }
        athlete.updateAthleteRangeList();
        whole = std::unique_ptr<VXRangeItemBase>(athlete.copyRangeByTag(rALL));
    }
    // Made once, on first use, and kept for the program's run.
    static BenchAthleteHistory& shared()
    {
        static BenchAthleteHistory* const instance = new BenchAthleteHistory;
        return *instance;
    }

    PlainDocument<VXAthleteDocument> athlete;
    std::unique_ptr<VXRangeItemBase> whole;
};
