/*
 * Rebuilds the channels that are computed from a workout's recorded ones. updateDerivedChannels
 * decides from the sport, the channels present and the calculation version which of them to
 * calculate or delete. Each calculate function copies its inputs into plain arrays, runs a kernel
 * on them and stores the result. Smoothed altitude goes back into the altitude's own frame, row
 * for row, while the two rolling channels have their own time grid and get a frame of their own.
 * Altitude has to be handled before the running pace, which reads the smoothed altitude.
 */
#include "calculations/VXDerivedChannelKernels.h"
#include "calculations/VXWorkoutCalculations.h"

#include "data/VXDataFrame.h"
#include "vocabulary/VXChannelHelpers.h"
#include "vocabulary/VXGlobals.h"
#include "workout/VXWorkoutDocument.h"

#include <vector>

namespace {

std::vector<double> valuesOf(VXVector const& vector)
{
    return vector.values();
}

// A new frame of elapsed time and one channel, handed to the workout; false (and the frame
// freed) when the workout refuses it.
bool addChannelFrame(VXWorkoutDocument& workout, std::string const& name, std::vector<double> const& time,
                     std::vector<double> const& values)
{
    auto* frame = new VXDataFrame;
    // The row count comes from time alone, so values must hold at least as many entries.
    auto const n = static_cast<unsigned int>(time.size());
    VXVector* t = frame->createVector(kTIME, n, n);
    VXVector* v = frame->createVector(name, n, n);
    // With no rows the copies are skipped, but the empty frame is still offered to the workout.
    if (n) {
        t->setValues(0, n, time.data());
        v->setValues(0, n, values.data());
    }
    if (!workout.addFrame(frame)) {
        delete frame;
        return false;
    }
    return true;
}

} // namespace

// Smooths the recorded altitude, then tilts the result so that its ends meet the recording again.
void calculateSmoothedAltitudeVector(VXWorkoutDocument& workout)
{
    VXDataFrame* frame = workout.findVector(kALTITUDE);
    VXDataFrame* old = workout.findVector(kSMOOTHEDALTITUDE);
    // The result is written to the altitude's frame, so a smoothed channel in another frame has to
    // go. One in the same frame is left for replaceChannel.
    if (old && old != frame)
        workout.deleteVector(kSMOOTHEDALTITUDE);
    VXVector const* time = frame ? frame->vectorByName(kTIME) : nullptr;
    VXVector const* elevation = frame ? frame->vectorByName(kALTITUDE) : nullptr;
    if (!time || !elevation || elevation->firstV().value(0) == VXVector::notAvailable) {
        // Without usable altitude a smoothed channel in the same frame would be stale, so it is
        // removed too.
        if (old == frame && frame)
            workout.deleteVector(kSMOOTHEDALTITUDE);
        return;
    }
    std::vector<double> const recorded = valuesOf(*elevation);
    size_t const n = recorded.size();
    std::vector<double> t = valuesOf(*time);
    // The kernel reads n entries of both arrays, so a shorter time is padded with stamps it leaves
    // out.
    t.resize(n, VXVector::notAvailable);

    // Every write passes through the channel's storage, so values are held to its resolution.
    double multiplier = 1;
    VXVectorStorageBase::StorageType const type = VXDataFrame::storageTypeForName(kSMOOTHEDALTITUDE, multiplier);
    auto const count = static_cast<unsigned int>(n);
    VXVector scratch(count, count, type, multiplier);
    // Writes the array to scratch storage and reads it back in place. The size passed in is
    // ignored in favour of count, so this only suits arrays of n values.
    auto hold = [&scratch, count](double* values, size_t) {
        scratch.setValues(0, count, values);
        scratch.values(0, count, values);
    };
    std::vector<double> e = recorded;
    hold(e.data(), n);
    // Shorter recordings keep their rounded values. The limit also keeps the divisor n - 1 below
    // from being zero.
    if (n >= 3) {
        derivedkernels::smoothElevation(t.data(), e.data(), n, hold);
        // Pin the ends to the recorded first and last elevation.
        auto first = [](std::vector<double> const& x) {
            for (double v : x) {
                if (derivedkernels::available(v))
                    return v;
            }
            return VXVector::notAvailable;
        };
        auto last = [](std::vector<double> const& x) {
            for (size_t i = x.size(); i-- > 0;) {
                if (derivedkernels::available(x[i]))
                    return x[i];
            }
            return VXVector::notAvailable;
        };
        // The correction runs linearly by row from s to d. With n = 5, s = -2 and d = 3, the rows
        // shift by -2, -0.75, 0.5, 1.75 and 3.
        double const s = first(recorded) - first(e);
        double const d = last(recorded) - last(e);
        for (size_t i = 0; i < n; ++i) {
            // A row without a recorded altitude stays empty, even if smoothing produced a number
            // there.
            if (!derivedkernels::available(recorded[i]) || !derivedkernels::available(e[i]))
                e[i] = VXVector::notAvailable;
            else
                e[i] = e[i] + s + (d - s) / static_cast<double>(n - 1) * static_cast<double>(i);
        }
    }
    workout.replaceChannel(frame, kSMOOTHEDALTITUDE, e);
}

void calculateRollingAveragePowerVector(VXWorkoutDocument& workout)
{
    VXDataFrame* frame = workout.findVector(kPOWER);
    VXVector const* power = frame ? frame->vectorByName(kPOWER) : nullptr;
    VXVector const* time = frame ? frame->vectorByName(kTIME) : nullptr;
    // Deleted before the inputs are checked, so that no old result outlives a power channel that
    // is gone.
    if (workout.findVector(kRAPOWER4))
        workout.deleteVector(kRAPOWER4);
    if (!power || !time)
        return;
    std::vector<double> const t = valuesOf(*time);
    std::vector<double> p = valuesOf(*power);
    p.resize(t.size(), VXVector::notAvailable);
    std::vector<double> outTime, outValue;
    derivedkernels::rollingPower4(t.data(), p.data(), t.size(), outTime, outValue);
    if (!outTime.empty())
        addChannelFrame(workout, kRAPOWER4, outTime, outValue);
}

// Needs time, smoothed altitude and speed in the altitude's frame, so that one index means the
// same sample in all three.
void calculateRollingAveragePaceVector(VXWorkoutDocument& workout)
{
    if (subsportToSport(workout.sportType()) != xRUN)
        return;
    VXDataFrame* frame = workout.findVector(kALTITUDE);
    VXVector const* time = frame ? frame->vectorByName(kTIME) : nullptr;
    VXVector const* smoothed = frame ? frame->vectorByName(kSMOOTHEDALTITUDE) : nullptr;
    VXVector const* speed = frame ? frame->vectorByName(kSPEED) : nullptr;
    if (!time || !smoothed || !speed || time->length() == 0)
        return;
    std::vector<double> const t = valuesOf(*time);
    std::vector<double> h = valuesOf(*smoothed);
    std::vector<double> v = valuesOf(*speed);
    h.resize(t.size(), VXVector::notAvailable);
    v.resize(t.size(), VXVector::notAvailable);
    // The old channel is given up only once every input has been found.
    if (workout.findVector(kRAGPACE))
        workout.deleteVector(kRAGPACE);
    std::vector<double> outTime, outValue;
    derivedkernels::rollingGradedPace(t.data(), h.data(), v.data(), t.size(), outTime, outValue);
    addChannelFrame(workout, kRAGPACE, outTime, outValue);
}

// Returns true when a calculation was run or a channel deleted, which does not prove that a new
// channel was added.
bool updateDerivedChannels(VXWorkoutDocument& workout)
{
    bool changed = false;
    // A different version forces a recalculation even of channels that exist. The version is only
    // read here, not brought up to date.
    bool const current = workout.calculationVersion() == kCalculationVersion;
    if (workout.findVector(kALTITUDE)) {
        if (!workout.findVector(kSMOOTHEDALTITUDE) || !current) {
            calculateSmoothedAltitudeVector(workout);
            changed = true;
        }
    } else if (workout.findVector(kSMOOTHEDALTITUDE)) {
        workout.deleteVector(kSMOOTHEDALTITUDE);
        changed = true;
    }
    std::string const& sport = subsportToSport(workout.sportType());
    if (sport == xBIKE) {
        if (!workout.findVector(kRAPOWER4) || !current) {
            calculateRollingAveragePowerVector(workout);
            changed = true;
        }
    } else if (workout.findVector(kRAPOWER4)) {
        workout.deleteVector(kRAPOWER4);
        changed = true;
    }
    if (sport == xRUN) {
        if (!workout.findVector(kRAGPACE) || !current) {
            calculateRollingAveragePaceVector(workout);
            changed = true;
        }
    } else if (workout.findVector(kRAGPACE)) {
        workout.deleteVector(kRAGPACE);
        changed = true;
    }
    return changed;
}
