/*
 * Finds the stretches of a workout with the best mean of a channel, over durations and distances
 * fixed for each sport, and stores them as tagged ranges. updatePeakRanges first deletes the
 * channel's former peaks, then searches by time and after that by distance. Distance results are
 * turned back into elapsed time before they are stored, since a range is held as a start and a
 * length in time. The result is false only when the workout refuses a range; a missing channel or
 * a sport without targets counts as success.
 */
#include "calculations/VXWorkoutCalculations.h"

#include "data/VXDataFrame.h"
#include "data/VXMeanMaxEntries.h"
#include "data/VXMeanMaxSearch.h"
#include "workout/VXDocumentHost.h"
#include "vocabulary/VXChannelHelpers.h"
#include "vocabulary/VXDecimalText.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXNumbers.h"
#include "runtime/VXTranslate.h"
#include "vocabulary/VXUnits.h"
#include "workout/VXWorkoutDocument.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

namespace {

// Durations are in seconds and distances in kilometres.
struct PeakTargets {
    std::vector<double> durations;
    std::vector<double> distances;
};

PeakTargets targetsForSport(std::string const& sport)
{
    if (sport == xBIKE)
        return {{5, 30, 60, 300, 1200, 3600}, {40}};
    if (sport == xRUN)
        return {{30, 60, 300, 1800, 3600}, {5, 10}};
    if (sport == xROW)
        return {{60, 240, 1800, 3600}, {0.5, 1, 2, 5, 6, 10}};
    // Other sports have no targets, so their old peaks are removed and none are added.
    return {};
}

VXMeanMaxEntries entriesFor(std::vector<double> const& targets)
{
    VXMeanMaxEntries entries;
    for (double target : targets)
        entries.entries.emplace_back(target);
    return entries;
}

// An entry still at the largest double got no result, and a mean of zero is not worth a peak.
bool found(VXMeanMaxEntry const& entry)
{
    return entry.bestMean != DBL_MAX && !almostEqual(entry.bestMean, 0);
}

std::string formatted(VXUnits const* units, double value)
{
    return units ? units->scaleAndFormatWithUnits(value, VXUnits::kUnitsRounding) : stringFormat("%f", value);
}

VXUnits const* kilometres(VXWorkoutDocument& workout)
{
    // The document host's units come first, and the workout's own serve when there is no host.
    if (VXDocumentHost* app = theDocumentHost())
        return app->unitsWithTag(uKM);
    return workout.unitsWithTag(uKM);
}

// Hands a new peak range to the workout; a refused one is freed and counted as a failure.
bool addPeak(VXWorkoutDocument& workout, std::string const& title, std::string const& tag, double from, double length,
             std::string const& marker)
{
    auto* range = new VXWorkoutRangeItem(title, tag, from, length, false);
    range->setSportType(workout.sportType());
    range->addTag(marker);
    if (workout.addWorkoutRange(range))
        return true;
    delete range;
    if (VXDocumentHost* app = theDocumentHost())
        app->log("The peak range %s could not be added to %s.", tag.c_str(), workout.absolutePath().c_str());
    return false;
}

// The elapsed time at the row whose distance is closest to the distance, over the rows where both
// are available (rows without a distance would otherwise be taken as infinitely far).
class DistanceToTime {
public:
    DistanceToTime(VXVector const& distance, VXVector const& time)
    {
        std::vector<double> const d = distance.values();
        std::vector<double> const t = time.values();
        for (size_t i = 0; i < d.size() && i < t.size(); ++i) {
            // Distance and time are kept or dropped together, so that one index fits both arrays.
            if (d[i] != DBL_MAX && t[i] != DBL_MAX && std::isfinite(d[i]) && std::isfinite(t[i])) {
                _distance.push_back(d[i]);
                _time.push_back(t[i]);
            }
        }
    }
    double timeAt(double distance) const
    {
        if (_distance.empty() || distance == DBL_MAX)
            return DBL_MAX;
        // The binary search needs distances that never fall. Requests before the first or past the
        // last row get the time of that end row.
        size_t const upper = std::lower_bound(_distance.begin(), _distance.end(), distance) - _distance.begin();
        if (upper == 0)
            return _time.front();
        if (upper == _distance.size())
            return _time.back();
        // Picks the nearer neighbour, the earlier one on a tie. With rows at 0, 10 and 20, a
        // request for 14 is 4 from 10 and 6 from 20, so it takes the row at 10.
        bool const lower = distance - _distance[upper - 1] <= _distance[upper] - distance;
        return _time[lower ? upper - 1 : upper];
    }

private:
    std::vector<double> _distance;
    std::vector<double> _time;
};

// The channel against the distance on their common elapsed time, as the workout's expressions
// pair two channels: rows of equal elapsed time where both hold a value.
struct DistancePairs {
    std::vector<double> distance, values, time;
};

// Walks both time arrays once in step, which needs both in rising order. Times 0, 1, 2, 4 against
// 1, 2, 3, 4 pair up at 1, 2 and 4.
DistancePairs pairedOnTime(VXVector const& distance, VXVector const& distanceTime, VXVector const& values,
                           VXVector const& valuesTime)
{
    std::vector<double> const d = distance.values();
    std::vector<double> const td = distanceTime.values();
    std::vector<double> const v = values.values();
    std::vector<double> const tv = valuesTime.values();
    DistancePairs pairs;
    size_t i = 0, j = 0;
    while (i < td.size() && j < tv.size()) {
        // The comparison is exact: stamps that differ by any fraction do not pair, and nothing is
        // interpolated.
        if (td[i] == tv[j]) {
            if (i < d.size() && j < v.size() && d[i] != DBL_MAX && v[j] != DBL_MAX) {
                pairs.distance.push_back(d[i]);
                pairs.values.push_back(v[j]);
                pairs.time.push_back(td[i]);
            }
            ++i;
            ++j;
        } else if (tv[j] > td[i]) {
            // Only the side that lags moves on, so a later match is not skipped.
            ++i;
        } else {
            ++j;
        }
    }
    return pairs;
}

} // namespace

bool updatePeakRanges(VXWorkoutDocument& workout, std::string const& channel)
{
    PeakTargets const targets = targetsForSport(subsportToSport(workout.sportType()));
    // Time and distance peaks of the channel both carry this marker, which is how the next update
    // finds them.
    std::string const marker = rBESTS + channel;

    // The old peaks of the channel are taken out and freed.
    std::vector<std::string> old;
    // Tags are collected first because deleting inside the loop would change the ranges being
    // walked.
    for (auto it = workout.beginRange(); it != workout.endRange(); ++it) {
        if ((*it)->hasTag(marker))
            old.push_back((*it)->tag());
    }
    for (std::string const& tag : old)
        workout.deleteRangeByTag(tag);

    bool allAdded = true;
    std::string const channelName = displayNameFromVariableName(channel);

    VXDataFrame const* frame = workout.findVector(channel);
    VXVector const* time = frame ? frame->vectorByName(kTIME) : nullptr;
    VXVector const* values = frame ? frame->vectorByName(channel) : nullptr;
    if (time && values && !targets.durations.empty()) {
        VXMeanMaxEntries entries = entriesFor(targets.durations);
        // Time serves as both the axis and the clock here, so targets and best starts are in
        // seconds.
        if (searchMeanMaximalTimeOrDistance(time, values, time, entries)) {
            VXUnits const* units = workout.unitsForVariable(vTOTALDURATION);
            for (VXMeanMaxEntry const& entry : entries.entries) {
                if (!found(entry))
                    continue;
                // Whole seconds with no unit, so 300 s ends in 300. Distance tags have decimals
                // and a unit name, which keeps the two kinds apart.
                std::string const tag =
                    stringFormat("%s%s%u", rBESTS.c_str(), channel.c_str(), static_cast<unsigned int>(roundToInt(entry.target)));
                std::string const title =
                    stringFormat("Peak %s %s", formatted(units, entry.target).c_str(), channelName.c_str());
                // addPeak stands before the && so that it still runs after an earlier peak has
                // been refused.
                allAdded = addPeak(workout, title, tag, entry.bestStart, entry.target, marker) && allAdded;
            }
        }
    }

    // Distance peaks pair the channel with the distance: row by row where one frame holds both,
    // else on the elapsed time the two frames share.
    VXDataFrame const* distanceFrame = workout.findVector(kDISTANCE);
    VXVector const* distance = distanceFrame ? distanceFrame->vectorByName(kDISTANCE) : nullptr;
    VXVector const* distanceTime = distanceFrame ? distanceFrame->vectorByName(kTIME) : nullptr;
    // The time peaks are already stored by now, so their outcome is returned when no distance
    // search is possible.
    if (!distance || !distanceTime || targets.distances.empty())
        return allAdded;
    VXMeanMaxEntries entries = entriesFor(targets.distances);
    // With the channel in the distance's own frame the rows already match, so no pairing by time
    // is needed.
    if (VXVector const* paired = distanceFrame->vectorByName(channel)) {
        if (!searchMeanMaximalTimeOrDistance(distance, paired, distanceTime, entries))
            return allAdded;
    } else {
        if (!values || !time)
            return allAdded;
        DistancePairs const pairs = pairedOnTime(*distance, *distanceTime, *values, *time);
        if (pairs.distance.empty())
            return allAdded;
        searchMeanMaximalTimeOrDistance(pairs.distance.data(), pairs.values.data(), pairs.time.data(),
                                        pairs.distance.size(), 0, 0, entries);
    }
    DistanceToTime const lookup(*distance, *distanceTime);
    VXUnits const* km = kilometres(workout);
    std::string const kmName = km ? km->name() : std::string("km");
    for (VXMeanMaxEntry const& entry : entries.entries) {
        if (!found(entry))
            continue;
        // A tag names the range in stored documents: the same in every locale.
        std::string const tag = rBESTS + channel + fixedDecimalText(entry.target, 3) + kmName;
        std::string const title = stringFormat("Peak %s %s", formatted(km, entry.target).c_str(), channelName.c_str());
        // The best start and end are distances here, so each is looked up as the time of its
        // nearest row.
        double const start = lookup.timeAt(entry.bestStart);
        double const end = lookup.timeAt(entry.bestEnd);
        // A peak without two usable ends in order is passed over and does not count as a failure.
        if (start == DBL_MAX || end == DBL_MAX || end < start)
            continue;
        // The length is the time taken for the stretch, not the target distance.
        double const length = end - start;
        allAdded = addPeak(workout, title, tag, start, length, marker) && allAdded;
    }
    return allAdded;
}
