/*
 * Copies what a row shows out of a range, adding up the metrics of each given sport, and ranks the
 * finished rows. With no sports given the totals stay at zero.
 */
#include "explorer/VXAthleteRangeListItem.h"

#include "athlete/VXAthleteRangeItem.h"
#include "athlete/VXAthleteRangeMetrics.h"
#include "vocabulary/VXGlobals.h"

VXAthleteRangeListItem::VXAthleteRangeListItem(VXAthleteRangeItem const& range, VXTagSet const& sports)
    : VXObject(range), dateRange(range.dateRange()), displayName(range.displayName()), content(nullptr),
      sortKey(range.sortKey())
{
    for (std::string const& sport : sports) {
        VXAthleteRangeMetrics const metrics = range.metricsBySportType(sport);
        workoutCount += static_cast<uint32_t>(metrics.workoutCount);
        totalTss += metrics.tss;
        totalDuration += metrics.duration;
        totalDistance += metrics.distance;
    }
}

VXAthleteRangeListItem::~VXAthleteRangeListItem()
{
    content.setDestroyContent();
}

bool sortAthleteRanges(VXAthleteRangeListItem const* a, VXAthleteRangeListItem const* b)
{
    // Two transient rows, or two others, fall through to the key, so equal rows compare false both
    // ways, as std::sort requires.
    bool const aTransient = a->tag() == rTRANSIENT;
    bool const bTransient = b->tag() == rTRANSIENT;
    if (aTransient != bTransient)
        return aTransient;
    // std::string compares bytes as unsigned characters, the shorter key first on a tie.
    return b->sortKey < a->sortKey;
}
