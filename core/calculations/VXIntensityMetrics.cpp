/*
 * Works out training stress, intensity and related figures for a range of a workout and writes
 * them into the range. The power, running and swimming functions return at once for another sport.
 * A range without a start takes its stress from the workout's override values, while a range with
 * a window is measured from the recorded channels. calculateHeartrateStress has no sport test and
 * sets the same stress and intensity fields, so the order in which it is called with the others
 * decides which result stays.
 */
#include "calculations/VXCalculationHelpers.h"
#include "calculations/VXDerivedChannelKernels.h"
#include "calculations/VXWorkoutCalculations.h"

#include "vocabulary/VXChannelHelpers.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXNumbers.h"
#include "workout/VXWorkoutDocument.h"

#include <cmath>

using namespace calchelpers;

namespace {

// Ratio of the averages of a channel and of heart rate over a half of the window; NA when the
// channel has no value there or the heart rate none or only zeros.
double halfRatio(VXWorkoutDocument const& workout, std::string const& channel, double from, double length, double scale)
{
    double const value = averageOver(workout, channel, from, length);
    double const heartRate = averageOver(workout, kHEARTRATE, from, length);
    if (value == NA || heartRate == NA || almostEqual(heartRate, 0))
        return NA;
    return value * scale / heartRate;
}

// Decoupling of a channel against heart rate between the window's halves; NA when the first half
// gives no ratio.
double decoupling(VXWorkoutDocument const& workout, VXWorkoutRangeItem const* range, std::string const& channel,
                  double scale)
{
    double const from = range->from();
    double const length = range->length();
    double const r1 = halfRatio(workout, channel, from, length / 2, scale);
    if (r1 == NA || almostEqual(r1, 0))
        return NA;
    double const r2 = halfRatio(workout, channel, from + length / 2, length - length / 2, scale);
    // Positive when the second half yields less per heartbeat. A steady 200 W at 140 and then 150
    // beats gives ratios of 1.429 and 1.333, so about 0.067. The scale cancels out here.
    return r2 == NA ? NA : (r1 - r2) / r1;
}

bool sportIs(VXWorkoutDocument const& workout, std::string const& sport)
{
    return subsportToSport(workout.sportType()) == sport;
}

} // namespace

// Sets work for any window with power and time, but the normalised figures only when there is also
// a threshold and a rolling power channel.
void calculatePowerMetrics(VXWorkoutDocument const& workout, VXWorkoutRangeItem* range, double ftp)
{
    if (!sportIs(workout, xBIKE))
        return;
    // With no start there is no window to slice, so the normalised power is worked back from the
    // entered stress.
    if (range->from() == NA) {
        double const tss = workout.overrideTss();
        double const duration = workout.overrideDuration();
        range->setTss(tss);
        if (ftp == NA || ftp == 0 || tss == NA || duration == NA || !(duration > 0))
            return;
        // The stress formula further down, solved for np. A stress of 100 over 3600 s with an ftp
        // of 250 gives 250, an intensity of 1.
        double const np = std::sqrt(tss * ftp * ftp * 36 / duration);
        range->setNp(np);
        range->setIntensity(np / ftp);
        return;
    }
    if (!hasWindow(range))
        return;
    double const from = range->from();
    double const length = range->length();

    double averagePower = 0;
    std::vector<double> p, t;
    if (Slice slice = sliceChannel(workout, kPOWER, from, length)) {
        VXVector const* power = slice->vectorByName(kPOWER);
        VXVector const* time = slice->vectorByName(kTIME);
        averagePower = slice->weightedAverage(kPOWER).value(0);
        if (power && time) {
            unsigned int const n = time->length();
            p.resize(n);
            t.resize(n);
            power->values(0, n, p.data());
            time->values(0, n, t.data());
            double work = 0;
            // Each sample's power counts for the time since the sample before it, and the first
            // one for the time since the window's start. With a start of 100, 200 W at 101 and at
            // 102 adds up to 400.
            double previous = from;
            for (unsigned int i = 0; i < n; ++i) {
                if (isAvailable(p[i]) && isAvailable(t[i]) && isAvailable(previous))
                    work += p[i] * (t[i] - previous);
                // Also taken over when it is not available, so the sample after a missing stamp
                // adds no work rather than bridging the gap.
                previous = t[i];
            }
            range->setWork(work);
        }
    }
    double const averageHeartRate = averageOver(workout, kHEARTRATE, from, length);

    // p is empty when the window has no power or no time. A not-available ftp is the largest
    // double and passes this test, which is why haveFtp is still needed below.
    if (!workout.findVector(kRAPOWER4) || !(ftp > 0) || p.empty())
        return;
    // A window without a rolling value (no power, or only zeros) has no normalised power.
    Slice rolling = sliceChannel(workout, kRAPOWER4, from, length);
    VXVector const* power4 = rolling ? rolling->vectorByName(kRAPOWER4) : nullptr;
    if (!power4 || firstAvailable(*power4) == NA)
        return;
    // The rolling average of the range's own power: its window starts with the range, as the
    // workout's does at the start, and never reaches back into the effort before it (which
    // made a 5 s peak of 1076 W show an NP of 317 W). Over the whole workout this is the
    // workout's own rolling channel.
    for (double& time : t)
        time = isAvailable(time) ? time - from : NA;
    std::vector<double> rollingTime, values;
    derivedkernels::rollingPower4(t.data(), p.data(), t.size(), rollingTime, values);
    size_t count = 0, nonZero = 0;
    double np = derivedkernels::normalisedPower(values.data(), values.size(), count, nonZero);
    if (count == 0)
        return;
    // A quartic mean is never below the plain one; partial windows at a short range's start can
    // leave it just below the range's average power.
    if (averagePower != NA && np < averagePower)
        np = averagePower;
    bool const haveFtp = ftp != NA && ftp != 0;
    // The rolling values lie a second apart, so the count of those that are not zero serves as the
    // duration in seconds. Time with a rolling average of zero thus adds no stress.
    double const m = static_cast<double>(nonZero);
    range->setNp(np);
    range->setIntensity(haveFtp ? np / ftp : NA);
    range->setTssDuration(m);
    // An np of 200 against an ftp of 250 for 3600 s gives 64, the square of the intensity 0.8
    // times 100 for one hour.
    range->setTss(haveFtp ? np * np * m / (ftp * ftp * 36) : NA);
    if (averagePower != NA && !almostEqual(averagePower, 0))
        range->setVi(np / averagePower);
    if (averageHeartRate != NA && !almostEqual(averageHeartRate, 0))
        range->setEf(np / averageHeartRate);
    range->setPowerPulse(decoupling(workout, range, kPOWER, 1));
}

// The pace is in minutes per kilometre, so 1000 / pace is a speed in metres per minute, the unit
// of the rolling channel.
void calculateRunningMetrics(VXWorkoutDocument const& workout, VXWorkoutRangeItem* range, double pace)
{
    if (!sportIs(workout, xRUN))
        return;
    // Without a threshold pace there is no intensity to speak of; the heart rate fills in.
    bool const havePace = pace != NA && pace > 0;
    if (range->from() == NA) {
        double const tss = workout.overrideTss();
        double const duration = workout.overrideDuration();
        range->setTss(tss);
        if (!havePace || tss == NA || duration == NA || !(duration > 0))
            return;
        // The stress formula below, solved for the intensity. The exponent makes long runs count
        // for more than their share: an hour at intensity 1 gives about 110.8, not 100.
        double const intensity = std::sqrt(tss / (std::pow(duration / 60, 1.025) / 60 * 100));
        range->setIntensity(intensity);
        // From intensity to speed and back to a pace. At a threshold of 5, an intensity of 0.8 is
        // 160 metres per minute, a pace of 6.25.
        double const graded = intensity * 1000 / pace;
        range->setNgp(1000 / graded);
        return;
    }
    if (!hasWindow(range))
        return;
    double const from = range->from();
    double const length = range->length();
    double const averageHeartRate = averageOver(workout, kHEARTRATE, from, length);
    // The average needs the rolling channel. A not-available pace passes the second test, so
    // havePace guards what depends on it.
    if (!workout.findVector(kRAGPACE) || !(pace > 0))
        return;
    Slice slice = sliceChannel(workout, kRAGPACE, from, length);
    VXVector const* graded = slice ? slice->vectorByName(kRAGPACE) : nullptr;
    VXVector const* time = slice ? slice->vectorByName(kTIME) : nullptr;
    if (!graded || !time)
        return;
    std::vector<double> steps;
    timeSteps(*time, steps);
    std::vector<double> a(steps.size());
    graded->values(0, static_cast<unsigned int>(a.size()), a.data());
    double sum = 0, t = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        // A row without a value or a step is left out of both sums, so gaps do not pull the
        // average down.
        if (isAvailable(a[i]) && isAvailable(steps[i])) {
            sum += a[i] * steps[i];
            t += steps[i];
        }
    }
    // Keeps the average from being divided by zero when no row counted.
    if (!(t > 0))
        return;
    double const average = sum / t;
    range->setNgp(1000 / average);
    if (havePace) {
        // The stress is computed from this rounded intensity, so a change to the rounding also
        // moves the stress.
        double const intensity = roundToDouble(average / (1000 / pace), -2);
        range->setIntensity(intensity);
        range->setTss(roundToDouble(intensity * intensity * std::pow(t / 60, 1.025) / 60 * 100, -1));
    }
    if (averageHeartRate != NA && !almostEqual(averageHeartRate, 0))
        range->setEf(roundToDouble(average / averageHeartRate, -2));
    // Uses the recorded speed, not the graded one. The factor turns km/h into metres per minute:
    // 12 km/h becomes 200.
    double const pahr = decoupling(workout, range, kSPEED, 1000.0 / 60.0);
    range->setPacePulse(pahr == NA ? NA : roundToDouble(pahr, -4));
}

void calculateSwimmingMetrics(VXWorkoutDocument const& workout, VXWorkoutRangeItem* range, double pace)
{
    if (!sportIs(workout, xSWIM))
        return;
    if (range->from() == NA) {
        // An entered training stress says nothing of the pace without its duration and distance
        // being used, so it gives no intensity.
        range->setTss(workout.overrideTss());
        return;
    }
    if (!hasWindow(range))
        return;
    double const distance = range->distance();
    double const recording = range->recordingDuration();
    // The missing value is passed on by hand, since arithmetic on it would give a number that no
    // longer compares equal to NA.
    double const metres = distance != NA ? distance * 1000 : NA;
    double const minutes = recording != NA ? recording / 60 : NA;
    double speed = NA;
    // A speed of 200 metres per minute or more is taken as implausible and left not available. 1.5
    // km in 1800 s gives 50.
    if (metres != NA && minutes != NA && minutes > 0 && metres / minutes < 200)
        speed = metres / minutes;
    // The pace is in minutes per 100 metres: 1.6 gives 62.5 metres per minute, so a speed of 50
    // has an intensity of 0.8.
    double const thresholdSpeed = pace != NA && !almostEqual(pace, 0) ? 100 / pace : NA;
    double intensity = NA;
    if (speed != NA && thresholdSpeed != NA && thresholdSpeed > 0)
        intensity = speed / thresholdSpeed;
    range->setIntensity(intensity);
    // Stress grows with the cube of the intensity here, not the square. An intensity of 0.8 for 30
    // minutes gives 0.512 * 0.5 * 100 = 25.6. Where either figure is unknown, NA is written over
    // what the range held.
    range->setTss(intensity != NA && recording != NA && recording > 0 ? intensity * intensity * intensity * minutes / 60 * 100
                                                                         : NA);
}

// Adds up stress by the time spent in ten heart rate bands. The threshold is not checked here, so
// the caller has to pass an available, positive one.
void calculateHeartrateStress(VXWorkoutDocument const& workout, VXWorkoutRangeItem* range, double threshold)
{
    if (!hasWindow(range))
        return;
    Slice slice = sliceChannel(workout, kHEARTRATE, range->from(), range->length());
    if (!slice)
        return;
    // Lower bounds of the bands in falling order, paired by index with the rates below, which are
    // stress per hour brought down to a second. The last bound is 0 so that low heart rates still
    // find a band.
    static double const fractions[10] = {1.06, 1.03, 1.00, 0.94, 0.89, 0.855, 0.82, 0.82 * 2 / 3, 0.82 / 3, 0};
    static double const rates[10] = {140.0 / 3600, 120.0 / 3600, 100.0 / 3600, 80.0 / 3600, 70.0 / 3600,
                                     60.0 / 3600,  50.0 / 3600,  40.0 / 3600,  30.0 / 3600, 20.0 / 3600};
    double bounds[10];
    for (int r = 0; r < 10; ++r)
        bounds[r] = fractions[r] * threshold;
    VXVector const* heartRate = slice->vectorByName(kHEARTRATE);
    VXVector const* time = slice->vectorByName(kTIME);
    double stress = 0, t = 0;
    if (heartRate && time) {
        std::vector<double> steps;
        timeSteps(*time, steps);
        std::vector<double> hr(steps.size());
        heartRate->values(0, static_cast<unsigned int>(hr.size()), hr.data());
        for (size_t i = 0; i < hr.size(); ++i) {
            if (!isAvailable(hr[i]) || !isAvailable(steps[i]))
                continue;
            t += steps[i];
            for (int r = 0; r < 10; ++r) {
                // The first bound not above the heart rate wins, which relies on the falling
                // order. With a threshold of 160, a heart rate of 152 misses 160 and meets 150.4,
                // so it earns 80 an hour.
                if (bounds[r] <= hr[i]) {
                    stress += rates[r] * steps[i];
                    break;
                }
            }
        }
    }
    stress = trainingStressOrNA(stress);
    range->setTss(stress);
    // The running stress formula solved for intensity, where 0.6 is 60 / 100. A stress of 110.8 in
    // 60 minutes comes out at about 1.
    range->setIntensity(stress != NA && t > 0 && !almostEqual(t, 0) ? std::sqrt(0.6 * stress / std::pow(t / 60, 1.025)) : NA);
}
