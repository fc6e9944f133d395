/*
 * Fills in the metrics of workout ranges and drives the recalculation around them.
 * updateWorkoutCalculations makes sure that there is a whole-workout range, refreshes stale
 * derived channels, then renews the peak ranges and last runs updateRangeMetrics over the range
 * list; each stage uses what the earlier ones stored. Results go straight into the range item,
 * where NA stands for no result. The calculations here clear their fields first, so an early
 * return leaves no old values behind.
 */
#include "calculations/VXCalculationHelpers.h"
#include "calculations/VXWorkoutCalculations.h"

#include "runtime/VXPlatform.h"
#include "vocabulary/VXChannelHelpers.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXNumbers.h"
#include "runtime/VXStringHelpers.h"
#include "runtime/VXTranslate.h"
#include "workout/VXWorkoutDocument.h"

#include <cmath>

using namespace calchelpers;

namespace {

// Two miles per hour: slower rows are not moving, except in the water.
constexpr double kMovingSpeed = 3.218688996;

} // namespace

// Each duration is the sum of the time steps of the rows that pass its own test, so moving,
// pedalling and recording time can differ for the same range.
void calculateTimeAndDistanceMetrics(VXWorkoutDocument const& workout, VXWorkoutRangeItem* range)
{
    range->setStartDistance(NA);
    range->setDistance(NA);
    range->setRecordingDuration(NA);
    range->setMovingDuration(NA);
    range->setPedalingDuration(NA);

    double const from = range->from();
    double const length = range->length();
    // A zero-length range is handled like one without bounds unless its tag begins with
    // rTRANSIENT. The range's length is overwritten as well as its metrics, so later readers see
    // the override duration.
    if (from == NA || length == NA || (almostEqual(length, 0) && !startsWith(range->tag(), rTRANSIENT))) {
        double const d = workout.overrideDuration();
        range->setLength(d);
        range->setRecordingDuration(d);
        range->setMovingDuration(d);
        // The start is 0 only beside an override distance, so both values are present or both are
        // NA.
        range->setStartDistance(workout.overrideDistance() != NA ? 0 : NA);
        range->setDistance(workout.overrideDistance());
        return;
    }

    Slice slice = sliceChannel(workout, kDISTANCE, from, length);
    // Without a distance channel the time channel still gives a slice, from which the durations
    // can be summed.
    if (!slice)
        slice = sliceChannel(workout, kTIME, from, length);
    if (!slice)
        return;
    VXVector const* time = slice->vectorByName(kTIME);
    VXVector const* distance = slice->vectorByName(kDISTANCE);
    VXVector const* speed = slice->vectorByName(kSPEED);
    VXVector const* cadence = slice->vectorByName(kCADENCE);
    std::vector<double> steps;
    if (time)
        timeSteps(*time, steps);
    // Without a time channel steps stays empty and n is 0; the blocks that sum durations therefore
    // also test time.
    unsigned int const n = static_cast<unsigned int>(steps.size());
    // Steps that are not available add nothing.
    auto step = [&](unsigned int i) { return isAvailable(steps[i]) ? steps[i] : 0.0; };

    if (speed && time) {
        // A threshold of 0 lets every available speed count, so swim rows at speed 0 are moving
        // time. In other sports a row at 3.0 is left out and one at 3.5 counts.
        double const threshold = subsportToSport(workout.sportType()) == xSWIM ? 0 : kMovingSpeed;
        std::vector<double> v(n);
        speed->values(0, n, v.data());
        double moving = 0;
        for (unsigned int i = 0; i < n; ++i) {
            if (isAvailable(v[i]) && (threshold == 0 || v[i] >= threshold))
                moving += step(i);
        }
        range->setMovingDuration(moving);
    }

    if (distance) {
        // Distance is cumulative, so the first row's own step is taken off to find where the range
        // begins: a first value of 10.02 with a delta of 0.02 starts at 10.00, and a last value of
        // 15.00 then gives a distance of 5.00. Without a delta the start stays 0.
        double start = 0;
        if (distance->length() > 0 && distance->delta(0) != NA)
            start = distance->value(0) - distance->delta(0);
        range->setStartDistance(start);
        double const last = lastAvailable(*distance);
        range->setDistance(last != NA ? last - start : NA);
        // When speed gave no moving time, a row counts as moving if its distance differs from the
        // row before. From a start of 1, the values 2, 2, 3 count the first and third steps.
        if (range->movingDuration() == NA && time) {
            std::vector<double> d(n);
            distance->values(0, n, d.data());
            double moving = 0;
            double previous = start;
            for (unsigned int i = 0; i < n; ++i) {
                if (!almostEqual(d[i], previous))
                    moving += step(i);
                previous = d[i];
            }
            range->setMovingDuration(moving);
        }
    }

    if (cadence && time) {
        std::vector<double> c(n);
        cadence->values(0, n, c.data());
        double pedalling = 0;
        for (unsigned int i = 0; i < n; ++i) {
            if (isAvailable(c[i]) && !almostEqual(c[i], 0))
                pedalling += step(i);
        }
        range->setPedalingDuration(pedalling);
    }

    if (time) {
        // One flag per row, shared by all channels, so a row counts once however many channels
        // have a value there. Time and distance do not count as recorded data; a slice with
        // nothing else gets a duration of 0.
        std::vector<unsigned char> recorded(n, 0);
        std::vector<double> values(n);
        for (auto it = slice->beginVector(); it != slice->endVector(); ++it) {
            if (it->first == kTIME || it->first == kDISTANCE || !it->second->hasNumbers())
                continue;
            it->second->values(0, n, values.data());
            for (unsigned int i = 0; i < n; ++i)
                recorded[i] |= isAvailable(values[i]);
        }
        double duration = 0;
        for (unsigned int i = 0; i < n; ++i) {
            if (recorded[i])
                duration += step(i);
        }
        range->setRecordingDuration(duration);
    }
}

void calculateAltitudeMetrics(VXWorkoutDocument const& workout, VXWorkoutRangeItem* range)
{
    range->setClimbing(NA);
    range->setVam(NA);
    range->setDescending(NA);
    range->setGrade(NA);
    range->setElevationChange(NA);
    if (!hasWindow(range))
        return;
    Slice slice = sliceChannel(workout, kSMOOTHEDALTITUDE, range->from(), range->length());
    VXVector const* elevation = slice ? slice->vectorByName(kSMOOTHEDALTITUDE) : nullptr;
    if (!elevation)
        return;
    double const first = firstAvailable(*elevation);
    double const last = lastAvailable(*elevation);
    double const change = first != NA && last != NA ? last - first : NA;
    range->setElevationChange(change);

    // The net gain is a lower limit for the climbing: if climbingV gives 110 but the range ends
    // 120 above its start, 120 is stored.
    double climbing = elevation->climbingV(0.5).value(0);
    if (change != NA && change > 0 && (climbing == NA || change > climbing))
        climbing = change;
    range->setClimbing(climbing);
    // The length is in seconds, so climbing 300 in 1800 gives 300 / 1800 * 3600 = 600 per hour. A
    // zero length would divide by zero.
    if (climbing != NA && !almostEqual(range->length(), 0))
        range->setVam(roundToDouble(climbing / range->length() * 60 * 60, 0));

    // Descending is kept as a positive number, with the net loss as its lower limit: a change of
    // -80 raises 75 to 80.
    double descending = elevation->descendingV(0).value(0);
    if (change != NA && change < 0 && (descending == NA || descending < -change))
        descending = -change;
    range->setDescending(descending);

    if (VXVector const* distance = slice->vectorByName(kDISTANCE)) {
        double const d0 = firstAvailable(*distance);
        double const d1 = lastAvailable(*distance);
        if (d0 != NA && d1 != NA && change != NA) {
            // The factor 1000 brings kilometres to the metres of the altitude.
            double const run = (d1 - d0) * 1000;
            // The run is taken as the length along the slope, so the horizontal part comes from
            // Pythagoras: 60 up over 1000 gives 60 / sqrt(1000000 - 3600), about 0.0601, a
            // fraction and not a percentage. The tests keep the root above zero and also rule out
            // a negative run.
            if (!almostEqual(run, 0) && change < run && std::fabs(run) > std::fabs(change))
                range->setGrade(change / std::sqrt(run * run - change * change));
        }
    }
}

void calculateMinMaxAvgMetrics(VXWorkoutDocument const& workout, VXWorkoutRangeItem* range)
{
    range->clearMinMaxAvg();
    if (!hasWindow(range))
        return;
    static char const* const skipped[] = {"elapseddistance", "elapsedtime", "latitude", "longitude", "_rapower4",
                                          "_ragpace"};
    // Channels can lie in several frames, so each frame that has a time channel is cut to the
    // range separately.
    for (auto frameIt = workout.beginFrame(); frameIt != workout.endFrame(); ++frameIt) {
        VXDataFrame const* frame = *frameIt;
        if (!frame->vectorByName(kTIME))
            continue;
        Slice slice = sliceFrame(frame, range->from(), range->length());
        if (!slice)
            continue;
        for (auto it = slice->beginVector(); it != slice->endVector(); ++it) {
            if (it->second->hasStrings())
                continue;
            // The names are matched as prefixes, so a longer channel name that begins with one of
            // them is left out too.
            bool skip = false;
            for (char const* prefix : skipped)
                skip = skip || startsWith(it->first, prefix);
            if (skip)
                continue;
            range->setMinMxAvg(it->first, slice->minval(it->first).value(0), slice->maxval(it->first).value(0),
                               slice->weightedAverage(it->first).value(0));
        }
    }
}

void updateRangeMetrics(VXWorkoutDocument& workout, VXWorkoutRangeItem* range)
{
    if (!range)
        return;
    SliceScope const slices;
    calculateMinMaxAvgMetrics(workout, range);
    calculateTimeAndDistanceMetrics(workout, range);
    // Cleared for every sport, because only one of the sport branches below runs, or none;
    // otherwise a workout whose sport was changed would keep the old sport's values.
    range->setNp(NA);
    range->setIntensity(NA);
    range->setVi(NA);
    range->setPowerPulse(NA);
    range->setNgp(NA);
    range->setPacePulse(NA);
    range->setTss(NA);
    range->setTssDuration(NA);
    range->setEf(NA);
    if (range->from() == NA)
        range->setWork(workout.overrideWork());
    std::string const& sport = subsportToSport(workout.sportType());
    if (sport == xBIKE)
        calculatePowerMetrics(workout, range, workout.ftp());
    else if (sport == xRUN)
        calculateRunningMetrics(workout, range, workout.thresholdRunPace());
    else if (sport == xSWIM)
        calculateSwimmingMetrics(workout, range, workout.thresholdSwimPace());
    // Heart rate is the fallback for the stress score, so this must follow the sport branches,
    // which may already have set it.
    if (range->tss() == NA)
        calculateHeartrateStress(workout, range, workout.thresholdHeartRate());
    calculateAltitudeMetrics(workout, range);
}

void updateAllRangeMetrics(VXWorkoutDocument& workout)
{
    for (auto it = workout.beginRange(); it != workout.endRange(); ++it)
        updateRangeMetrics(workout, *it);
}

bool updateWorkoutRangeList(VXWorkoutDocument& workout)
{
    if (workout.findRangeByTag(rALL))
        return false;
    VXDataFrame const* frame = workout.findVector(kTIME);
    VXVector const* time = frame ? frame->vectorByName(kTIME) : nullptr;
    double const last = time ? lastAvailable(*time) : 0;
    VXWorkoutRangeItem* range = nullptr;
    // Without a positive last time the range gets NA bounds, which makes
    // calculateTimeAndDistanceMetrics use the workout's override values.
    if (time && time->length() > 0 && last != NA && last > 0)
        range = new VXWorkoutRangeItem(xENTIREWORKOUT, rALL, 0, last, false);
    else
        range = new VXWorkoutRangeItem(xENTIREWORKOUT, rALL, NA, NA, false);
    range->setSportType(workout.sportType());
    // The workout keeps the range only when it accepts it; after a refusal it is still owned here
    // and must be deleted.
    if (!workout.addWorkoutRange(range)) {
        delete range;
        if (VXPlatform* app = theVXPlatform())
            app->log("The whole-workout range could not be added to %s.", workout.absolutePath().c_str());
        return false;
    }
    return true;
}

std::string peakChannelForSport(std::string const& sportType)
{
    std::string const& sport = subsportToSport(sportType);
    if (sport == xBIKE)
        return kPOWER;
    if (sport == xRUN || sport == xROW)
        return kSPEED;
    return std::string();
}

bool updateWorkoutCalculations(VXWorkoutDocument& workout, bool rebuild)
{
    bool const added = updateWorkoutRangeList(workout);
    bool const stale = rebuild || workout.calculationVersion() != kCalculationVersion;
    bool changed = added;
    // The call stands before the || so that it also runs when a range was just added.
    if (stale)
        changed = updateDerivedChannels(workout) || changed;
    if (!stale && !changed)
        return false;
    // Peaks are renewed before the metrics because the loop over the range list has to cover the
    // new ranges too. An empty channel name leaves the peak ranges as they are.
    std::string const channel = peakChannelForSport(workout.sportType());
    if (!channel.empty())
        updatePeakRanges(workout, channel);
    updateAllRangeMetrics(workout);
    return true;
}

void quickUpdateWorkoutCalculations(VXWorkoutDocument& workout)
{
    updateDerivedChannels(workout);
    // The cast gives null when the range is not found, and then no metrics are updated. Other
    // ranges keep their earlier metrics.
    if (auto* all = dynamic_cast<VXWorkoutRangeItem*>(workout.findRangeByTag(rALL)))
        updateRangeMetrics(workout, all);
}
