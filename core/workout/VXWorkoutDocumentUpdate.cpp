/*
 * Decides when a workout's calculated data is stale and brings it up to date. updateDocument does
 * the full pass: it copies the athlete's values, then runs the range list, the derived channels,
 * the peaks and the range metrics in that order; fastUpdateDocument does a shorter pass and leaves
 * the full one due. The calculations themselves are functions fetched from
 * VXWorkoutCalculationHooks, and a step whose function is not set does nothing. _contentMutex
 * guards the ranges and frames and is held only for short copies and swaps, not while a
 * calculation runs.
 */
#include "workout/VXWorkoutDocument.h"

#include "data/VXDataFrame.h"
#include "workout/VXDocumentHost.h"
#include "runtime/VXHints.h"
#include "runtime/VXLock.h"
#include "vocabulary/VXChannelHelpers.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXNumbers.h"
#include "workout/VXDocumentWrapper.h"
#include "workout/VXWorkoutCalculationHooks.h"

#include <algorithm>
#include <mutex>

namespace {

// Stores the value when it differs exactly; true when it did.
template <class T>
bool storeChanged(T& stored, T const& value)
{
    // The test is exact, unlike almostEqual in outOfStepWithAthlete, so a difference too small to
    // make the workout stale is still stored and reported once an update runs.
    if (stored == value)
        return false;
    stored = value;
    return true;
}

} // namespace

// --- Staleness ---

bool VXWorkoutDocument::needsUpdateDocument()
{
    return outOfStepWithAthlete() || _needsUpdate;
}

// True when the calculations have another version or one of six athlete values has moved away from
// its stored copy. Names are not compared, so a renamed athlete alone does not make the workout
// stale. Without an athlete only the version counts.
bool VXWorkoutDocument::outOfStepWithAthlete()
{
    if (_calculationVersion != currentCalculationVersion)
        return true;
    if (athleteParent()) {
        double const athlete[] = {ftp(), athleteWeight(), thresholdHeartRate(), maxHeartRate(), thresholdRunPace(),
                                  thresholdSwimPace()};
        // Must keep the same order and length as the array above, since the loop compares them
        // index by index.
        double const stored[] = {_storedFtp, _storedAthleteWeight, _storedThresholdHeartRate, _storedMaxHeartRate,
                                 _storedThresholdRunPace, _storedThresholdSwimPace};
        for (std::size_t i = 0; i < std::size(athlete); ++i) {
            if (!almostEqual(athlete[i], stored[i]))
                return true;
        }
    }
    return false;
}

// The flag and version are settled only after the calculations have run, and only if something
// changed; otherwise the document is not marked modified and no widget is told.
void VXWorkoutDocument::updateDocument()
{
    VXLock lock("updateDocument", this);
    bool changed = false;

    if (athleteParent()) {
        // Each is read before it is stored: the accessors answer from the athlete, not the copy.
        std::string const lastName = athleteLastName();
        std::string const firstName = athleteFirstName();
        double const weight = athleteWeight(), sftp = ftp(), mhr = maxHeartRate(), thr = thresholdHeartRate();
        double const runPace = thresholdRunPace(), swimPace = thresholdSwimPace();
        changed |= storeChanged(_storedAthleteLastName, lastName);
        changed |= storeChanged(_storedAthleteFirstName, firstName);
        changed |= storeChanged(_storedAthleteWeight, weight);
        changed |= storeChanged(_storedFtp, sftp);
        changed |= storeChanged(_storedMaxHeartRate, mhr);
        changed |= storeChanged(_storedThresholdHeartRate, thr);
        changed |= storeChanged(_storedThresholdRunPace, runPace);
        changed |= storeChanged(_storedThresholdSwimPace, swimPace);
    }

    if (updateWorkoutRangeList())
        changed = true;

    // Derived channels are rebuilt only for a raised flag or another version. A changed athlete
    // value or range list leads straight to the peaks and metrics below.
    bool const stale = _needsUpdate || _calculationVersion != currentCalculationVersion;
    if (stale) {
        updateDerivedChannels();
        changed = true;
    }

    if (changed || stale) {
        updatePeakRangesForSport();
        // The snapshot is taken after the peak step, so it holds the list as that step left it.
        updateRangeMetrics(rangeSnapshot());
        changed = true;
    }

    if (changed) {
        _calculationVersion = currentCalculationVersion;
        _needsUpdate = false;
        setModifiedByProgram();
        postUpdateWidgets(HINT_DOCUMENTCHANGED | HINT_RANGECHANGED, new VXDocumentWrapper(this));
    }
}

// Calculates metrics for the rALL range alone and skips the peaks. It stores the athlete's values
// without comparing them, marks the document modified each time and posts no widget update.
void VXWorkoutDocument::fastUpdateDocument()
{
    // A full update on another thread (the sync) must not run through the same ranges.
    VXLock lock("fastUpdateDocument", this);

    if (athleteParent()) {
        std::string const lastName = athleteLastName();
        std::string const firstName = athleteFirstName();
        double const weight = athleteWeight(), sftp = ftp(), mhr = maxHeartRate(), thr = thresholdHeartRate();
        double const runPace = thresholdRunPace(), swimPace = thresholdSwimPace();
        _storedAthleteLastName = lastName;
        _storedAthleteFirstName = firstName;
        _storedAthleteWeight = weight;
        _storedFtp = sftp;
        _storedMaxHeartRate = mhr;
        _storedThresholdHeartRate = thr;
        _storedThresholdRunPace = runPace;
        _storedThresholdSwimPace = swimPace;
    }

    updateWorkoutRangeList();
    updateDerivedChannels();
    VXWorkoutRangeItem* all;
    {
        // The guard ends with this block because updateRangeMetrics locks the same mutex, and a
        // std::mutex must not be locked twice by one thread.
        std::lock_guard<std::mutex> guard(_contentMutex);
        all = findListedRange(rALL);
    }
    if (all)
        updateRangeMetrics(all);

    _calculationVersion = currentCalculationVersion;
    // Peaks and the metrics of the other ranges are still due, so the flag makes
    // needsUpdateDocument answer true until updateDocument has run.
    _needsUpdate = true;
    setModifiedByProgram();
}

// Replaces this workout's ranges and frames with deep copies of the source's and takes over its
// device. A null source gives false and changes nothing. The two content mutexes are never held
// together here, so two workouts copying from each other cannot block on them.
bool VXWorkoutDocument::updateSensorDataFrom(VXWorkoutDocument const* source)
{
    if (!source)
        return false;
    VXLock lock("updateSensorDataFrom", this);

    _deviceMake = source->_deviceMake;
    _deviceModel = source->_deviceModel;
    addDeviceTag();

    // Copies first, under the source's lock: its own thread may be changing it.
    RangeList ranges;
    std::vector<VXDataFrame*> frames;
    {
        std::lock_guard<std::mutex> guard(source->_contentMutex);
        ranges.reserve(source->_ranges.size());
        for (VXWorkoutRangeItem const* range : source->_ranges)
            ranges.push_back(new VXWorkoutRangeItem(*range));
        for (VXDataFrame const* frame : source->_frames) {
            // Frames of length 0 are not copied.
            if (frame->length() != 0)
                frames.push_back(new VXDataFrame(*frame));
        }
    }

    // Then swapped in under this workout's lock; what goes is freed after it.
    RangeList oldRanges;
    std::vector<VXDataFrame*> oldFrames;
    std::vector<VXDataFrame*> refused;
    {
        std::lock_guard<std::mutex> guard(_contentMutex);
        oldRanges.swap(_ranges);
        _ranges = std::move(ranges);
        // The loop below goes through this separate list because removeFrame changes _frames. The
        // old frames must be out before the new ones go in, or their channels could clash.
        oldFrames.assign(_frames.begin(), _frames.end());
        for (VXDataFrame* frame : oldFrames)
            _frames.removeFrame(frame);
        for (VXDataFrame* frame : frames) {
            // A refused frame does not join the workout, so it is kept aside to be logged and
            // deleted once the mutex is free.
            if (!_frames.addFrame(frame))
                refused.push_back(frame);
        }
    }
    for (VXWorkoutRangeItem* range : oldRanges)
        delete range;
    for (VXDataFrame* frame : oldFrames)
        delete frame;
    for (VXDataFrame* frame : refused) {
        std::string channels;
        for (auto it = frame->beginVector(); it != frame->endVector(); ++it)
            channels += (channels.empty() ? "" : ", ") + it->first;
        theDocumentHost()->log("[WORKOUT] %s: a copied frame (%s) clashes with a channel of another frame and is left out.",
                        absolutePath().c_str(), channels.c_str());
        delete frame;
    }

    // The copied data has not been through this workout's calculations yet.
    _needsUpdate = true;
    return true;
}

// --- Peaks ---

void VXWorkoutDocument::updatePeakRangesForSport()
{
    // Subsports are reduced to their sport first. Cycling gets power peaks, running and rowing get
    // speed peaks, and other sports get none.
    std::string const& sport = subsportToSport(_sportType);
    if (sport == xBIKE)
        updatePeakRanges(kPOWER);
    else if (sport == xRUN || sport == xROW)
        updatePeakRanges(kSPEED);
}

// Copies the pointers, not the ranges, so a range may leave the workout while the caller still
// holds the snapshot. updateRangeMetrics therefore looks each one up again before touching it.
VXWorkoutDocument::RangeList VXWorkoutDocument::rangeSnapshot() const
{
    std::lock_guard<std::mutex> lock(_contentMutex);
    return _ranges;
}

// --- The workout calculations ---

bool VXWorkoutDocument::updateWorkoutRangeList()
{
    // The set is fetched once into a local, so the test and the call use the same function.
    // Without one the result is false, which updateDocument reads as no change.
    VXWorkoutCalculationHooks const calculations = VXWorkoutCalculationHooks::current();
    return calculations.workoutRangeList && calculations.workoutRangeList(*this);
}

bool VXWorkoutDocument::updateDerivedChannels()
{
    VXWorkoutCalculationHooks const calculations = VXWorkoutCalculationHooks::current();
    return calculations.derivedChannels && calculations.derivedChannels(*this);
}

void VXWorkoutDocument::updatePeakRanges(std::string const& channel)
{
    VXWorkoutCalculationHooks const calculations = VXWorkoutCalculationHooks::current();
    if (calculations.peakRanges)
        calculations.peakRanges(*this, channel);
}

void VXWorkoutDocument::updateRangeMetrics(RangeList const& ranges)
{
    for (VXWorkoutRangeItem* range : ranges)
        updateRangeMetrics(range);
}

// Works on a copy so that the mutex is free during the calculation, then writes the result back
// under the lock. The range is looked up by address both before the copy and before the write, as
// it may have been removed and deleted in between.
void VXWorkoutDocument::updateRangeMetrics(VXWorkoutRangeItem* range)
{
    VXWorkoutCalculationHooks const calculations = VXWorkoutCalculationHooks::current();
    if (!range || !calculations.rangeMetrics)
        return;
    // The transient range is a member of the document and not in _ranges, so it is recognised by
    // its address and skips the lookup.
    bool const transient = range == &_transientRange;
    VXWorkoutRangeItem copy;
    {
        std::lock_guard<std::mutex> lock(_contentMutex);
        // A range that is no longer the workout's is left alone.
        if (!transient && std::find(_ranges.begin(), _ranges.end(), range) == _ranges.end())
            return;
        copy = *range;
    }
    // The window is noted before the calculation, to compare with the selection afterwards. If it
    // was 60 long from 100 and now starts at 200, the result is dropped.
    double const from = copy.from();
    double const length = copy.length();
    calculations.rangeMetrics(*this, copy);
    std::lock_guard<std::mutex> lock(_contentMutex);
    if (transient) {
        // The selection may have moved meanwhile: its new window gets its own update.
        if (_transientRange.from() == from && _transientRange.length() == length)
            _transientRange = copy;
    } else if (std::find(_ranges.begin(), _ranges.end(), range) != _ranges.end()) {
        *range = copy;
    }
}

void VXWorkoutDocument::calculateRollingAveragePowerVector()
{
    VXWorkoutCalculationHooks const calculations = VXWorkoutCalculationHooks::current();
    if (calculations.rollingAveragePowerVector)
        calculations.rollingAveragePowerVector(*this);
}

void VXWorkoutDocument::calculateRollingAveragePaceVector()
{
    VXWorkoutCalculationHooks const calculations = VXWorkoutCalculationHooks::current();
    if (calculations.rollingAveragePaceVector)
        calculations.rollingAveragePaceVector(*this);
}
