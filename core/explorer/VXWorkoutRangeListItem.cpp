/*
 * Copies what a row shows out of a workout range, so that the list can sort and lay out its rows
 * without going back to the range. The constructor takes the plain values first and then the
 * average and maximum of four channels. The comparison function at the end gives the rows their
 * order.
 */
#include "explorer/VXWorkoutRangeListItem.h"

#include "vocabulary/VXGlobals.h"
#include "workout/VXMinMaxAvg.h"
#include "workout/VXWorkoutRangeItem.h"

VXWorkoutRangeListItem::VXWorkoutRangeListItem(VXWorkoutRangeItem const& range)
    : VXObject(range), start(range.from()), displayName(range.displayName()), sortKey(range.sortKey()),
      sportType(range.sportType()), recordingDuration(range.recordingDuration()), distance(range.distance()),
      tss(range.tss()), intensity(range.intensity()), vi(range.vi()), work(range.work()), np(range.np()),
      ngp(range.ngp()), content(nullptr)
{
    VXMinMaxAvg const power = range.minMaxAvg(kPOWER);
    powerAverage = power.average();
    powerMaximum = power.maxval();
    VXMinMaxAvg const heartRate = range.minMaxAvg(kHEARTRATE);
    heartRateAverage = heartRate.average();
    heartRateMaximum = heartRate.maxval();
    VXMinMaxAvg const cadence = range.minMaxAvg(kCADENCE);
    cadenceAverage = cadence.average();
    cadenceMaximum = cadence.maxval();
    VXMinMaxAvg const speed = range.minMaxAvg(kSPEED);
    speedAverage = speed.average();
    speedMaximum = speed.maxval();
}

VXWorkoutRangeListItem::~VXWorkoutRangeListItem()
{
    content.setDestroyContent();
}

bool sortWorkoutRangesByMagicKey(VXWorkoutRangeListItem const* a, VXWorkoutRangeListItem const* b)
{
    bool const aTransient = a->tag() == rTRANSIENT;
    bool const bTransient = b->tag() == rTRANSIENT;
    // Only a pair with one transient range is decided here. Two of a kind fall through to the sort
    // key, and equal keys give false both ways, as std::sort requires. Keys compare as text, so
    // "10" comes before "9".
    if (aTransient != bTransient)
        return aTransient;
    return a->sortKey < b->sortKey;
}
