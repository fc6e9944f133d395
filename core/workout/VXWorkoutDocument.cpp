/*
 * Implements the workout's reset, its titles, the values it takes from its athlete and the access
 * to its sample channels. Athlete values come from the parent document when that is an athlete,
 * else from the copies stored in the workout; changing a stored or an override number sets the
 * needs-update flag for a later update. Channel operations take the content lock themselves, so
 * they must not be called with it held.
 */
#include "workout/VXWorkoutDocument.h"

#include "data/VXDataFrame.h"
#include "data/VXVector.h"
#include "runtime/VXPlatform.h"
#include "vocabulary/VXChannelHelpers.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXNumbers.h"
#include "runtime/VXTranslate.h"

#include <cfloat>
#include <mutex>

VXWorkoutDocument::VXWorkoutDocument()
{
    // Also gives the planned, override, athlete and service numbers their first value, as their
    // declarations have no initializer.
    VXWorkoutDocument::clearDocument();
}

VXWorkoutDocument::~VXWorkoutDocument()
{
    // Frees the ranges, which the list holds as raw pointers.
    VXWorkoutDocument::clearDocument();
}

std::string VXWorkoutDocument::defaultExtension()
{
    return "zyl4";
}

bool VXWorkoutDocument::isChannel(std::string const& name)
{
    return isWorkoutChannel(name);
}

std::string VXWorkoutDocument::documentLevel() const
{
    return xWORKOUTLEVEL;
}

// Leaves _loadFailed as it is, so clearing after a failed load does not make the document writable
// again.
void VXWorkoutDocument::clearDocument()
{
    VXDocumentBase::clearDocument();
    // Read before the content lock is taken, so the platform call does not run under it.
    std::string const build = theVXPlatform()->applicationVersion();

    std::lock_guard<std::mutex> lock(_contentMutex);
    _dateTime = VXDateTime();
    _title.clear();
    _description.clear();
    _notes.clear();
    _sportType = sportOTHER;
    _workoutCode.clear();
    _plannedTss = _plannedDuration = _plannedDistance = _plannedWork = DBL_MAX;
    _overrideTss = _overrideDuration = _overrideDistance = _overrideWork = DBL_MAX;
    _tags.clear();
    _deviceMake.clear();
    _deviceModel.clear();
    _frames.clear();
    // Clearing the vector alone would leak the ranges. Pointers from findRangeByTag are dead after
    // this.
    for (VXWorkoutRangeItem* range : _ranges)
        delete range;
    _ranges.clear();
    _createdByBuild = build;
    _savedByBuild = build;
    _nextRangeNumber = 13;
    _calculationVersion = 0;
    _needsUpdate = true;
    _storedAthleteLastName.clear();
    _storedAthleteFirstName.clear();
    _storedAthleteWeight = _storedFtp = _storedMaxHeartRate = _storedThresholdHeartRate = DBL_MAX;
    _storedThresholdRunPace = _storedThresholdSwimPace = DBL_MAX;
    // Must come before the two clears: a compression still pending could otherwise put the old
    // file back into the emptied fields later.
    settleOriginalFile();
    _originalFile.clear();
    _originalFileType.clear();
    _qlWorkoutId = 0;
    _qlAthleteId = 0;
    _qlDateTime.clear();
    _qlWorkoutTitle.clear();
    _qlDescription.clear();
    _qlCoachComments.clear();
    _qlSportType = 100;
    _qlWorkoutCode.clear();
    _qlHasDeviceFile = false;
    _qlPlannedTss = _qlPlannedDuration = _qlPlannedDistance = _qlPlannedWork = DBL_MAX;
    _qlOverrideTss = _qlOverrideDuration = _qlOverrideDistance = _qlOverrideWork = DBL_MAX;
    _qlOriginalTss = _qlOriginalDuration = _qlOriginalDistance = _qlOriginalWork = DBL_MAX;
    _qlSpare = 0;
    _qlLastModifiedDate.clear();
    _qlLastSync = VXDateTime();

    // Reset in place rather than replaced, so pointers from transientRange() stay good across a
    // clear.
    _transientRange.clear();
    _transientRange.addTag(rTRANSIENT);
    _transientRange.setTag(rTRANSIENT);
    _transientRange.setDisplayName("Selection");
}

// --- Titles ---

std::string VXWorkoutDocument::documentTitle() const
{
    // A translation of this format must keep both %s, parent title first, then date.
    if (VXDocumentBase const* parent = parentDocument())
        return stringFormat(translate("%s on %s"), parent->documentTitle().c_str(),
                            _dateTime.displayDateTime().c_str());
    return theVXPlatform()->lastPathComponent(absolutePath());
}

std::string VXWorkoutDocument::workoutTitle() const
{
    if (!_title.empty())
        return _title;
    if (!_workoutCode.empty())
        return _workoutCode;
    return _sportType;
}

std::string VXWorkoutDocument::formattedName() const
{
    if (VXDocumentBase const* athlete = athleteParent())
        return athlete->athleteDisplayName();
    std::string name = _storedAthleteFirstName;
    if (!_storedAthleteLastName.empty()) {
        // The blank goes in only between two names, so a last name alone has none in front.
        if (!name.empty())
            name += ' ';
        name += _storedAthleteLastName;
    }
    return name;
}

void VXWorkoutDocument::setDateTimeX(VXDateTime const& dateTime)
{
    _dateTime = dateTime;
    // Times count in milliseconds, so 1000 is one second past midnight. Only an exact zero is
    // moved.
    if (_dateTime.time().serial() == 0)
        _dateTime.setTime(1000u);
}

// --- Stale-making setters ---

void VXWorkoutDocument::setStale(double& field, double value)
{
    // A NaN on either side counts as a change.
    if (field == value)
        return;
    field = value;
    // Raised here but never lowered: an FTP set from 250 to 260 and back to 250 leaves the workout
    // stale.
    _needsUpdate = true;
}

void VXWorkoutDocument::setOverrideTss(double v)
{
    setStale(_overrideTss, v);
}

void VXWorkoutDocument::setOverrideDuration(double v)
{
    setStale(_overrideDuration, v);
}

void VXWorkoutDocument::setOverrideDistance(double v)
{
    setStale(_overrideDistance, v);
}

void VXWorkoutDocument::setOverrideWork(double v)
{
    setStale(_overrideWork, v);
}

void VXWorkoutDocument::setAthleteWeight(double v)
{
    setStale(_storedAthleteWeight, v);
}

void VXWorkoutDocument::setFtp(double v)
{
    setStale(_storedFtp, v);
}

void VXWorkoutDocument::setMaxHeartRate(double v)
{
    setStale(_storedMaxHeartRate, v);
}

void VXWorkoutDocument::setThresholdHeartRate(double v)
{
    setStale(_storedThresholdHeartRate, v);
}

void VXWorkoutDocument::setThresholdRunPace(double v)
{
    setStale(_storedThresholdRunPace, v);
}

void VXWorkoutDocument::setThresholdSwimPace(double v)
{
    setStale(_storedThresholdSwimPace, v);
}

// --- Athlete values ---

VXAthleteDocument* VXWorkoutDocument::athleteDocument() const
{
    VXDocumentBase* parent = parentDocument();
    return parent ? parent->asAthleteDocument() : nullptr;
}

VXDocumentBase const* VXWorkoutDocument::athleteParent() const
{
    VXDocumentBase const* parent = parentDocument();
    return parent && parent->documentLevel() == xATHLETELEVEL ? parent : nullptr;
}

double VXWorkoutDocument::athleteValue(std::string const& variable, double stored) const
{
    // With an athlete parent the stored copy is not consulted at all, so setFtp, for one, does not
    // change what ftp() returns then. Only the date counts, not the time of day.
    if (VXDocumentBase const* athlete = athleteParent())
        return athlete->athleteValueOnDate(variable, _dateTime.date(), false);
    return stored;
}

std::string VXWorkoutDocument::athleteLastName() const
{
    VXDocumentBase const* athlete = athleteParent();
    return athlete ? athlete->athleteFamilyName() : _storedAthleteLastName;
}

std::string VXWorkoutDocument::athleteFirstName() const
{
    VXDocumentBase const* athlete = athleteParent();
    return athlete ? athlete->athleteGivenName() : _storedAthleteFirstName;
}

double VXWorkoutDocument::athleteWeight() const
{
    return athleteValue(vWEIGHT, _storedAthleteWeight);
}

double VXWorkoutDocument::ftp() const
{
    return athleteValue(vSFTP, _storedFtp);
}

double VXWorkoutDocument::maxHeartRate() const
{
    return athleteValue(vMHR, _storedMaxHeartRate);
}

double VXWorkoutDocument::thresholdHeartRate() const
{
    return athleteValue(vTHR, _storedThresholdHeartRate);
}

double VXWorkoutDocument::thresholdRunPace() const
{
    return athleteValue(vTRUNPACE, _storedThresholdRunPace);
}

double VXWorkoutDocument::thresholdSwimPace() const
{
    return athleteValue(vTSWIMPACE, _storedThresholdSwimPace);
}

// --- Frames and channels ---

bool VXWorkoutDocument::addFrame(VXDataFrame* frame)
{
    std::lock_guard<std::mutex> lock(_contentMutex);
    return _frames.addFrame(frame);
}

VXDataFrame* VXWorkoutDocument::findVector(std::string const& name)
{
    // The lock covers the search only and ends with the return; it does not protect the frame
    // behind the pointer.
    std::lock_guard<std::mutex> lock(_contentMutex);
    return _frames.findVector(name);
}

VXDataFrame const* VXWorkoutDocument::findVector(std::string const& name) const
{
    std::lock_guard<std::mutex> lock(_contentMutex);
    return _frames.findVector(name);
}

void VXWorkoutDocument::deleteVector(std::string const& name)
{
    std::lock_guard<std::mutex> lock(_contentMutex);
    // Searches the list directly, because the document's own findVector would lock the same
    // non-recursive mutex again and hang.
    VXDataFrame* frame = _frames.findVector(name);
    if (!frame)
        return;
    frame->deleteVector(name);
    // A frame left with nothing but its time channel goes too: deleting power from time and power
    // frees the frame, while time, power and heart rate keep it. Frame pointers held by the caller
    // may therefore be dead afterwards.
    if (frame->count() == 0 || (frame->count() == 1 && frame->vectorByName(kTIME))) {
        _frames.removeFrame(frame);
        delete frame;
    }
}

void VXWorkoutDocument::vectorNames(std::vector<std::string>& names) const
{
    names.clear();
    std::lock_guard<std::mutex> lock(_contentMutex);
    // A name is listed once for each frame that has it, so the time channel can appear several
    // times.
    for (VXDataFrame const* frame : _frames) {
        for (auto it = frame->beginVector(); it != frame->endVector(); ++it)
            names.push_back(it->first);
    }
}

VXDataFrame* VXWorkoutDocument::copyFrameWithVector(std::string const& name) const
{
    std::lock_guard<std::mutex> lock(_contentMutex);
    VXDataFrame const* frame = _frames.findVector(name);
    // The copy is made while the lock is still held, so the frame cannot be freed halfway through.
    return frame ? new VXDataFrame(*frame) : nullptr;
}

// Binary search for the first sample at or after the time; the time channel must be in ascending
// order. With samples at 0, 1, 2 and 5, time 3 gives index 3, and a time before the first sample
// gives 0. Of equal times the first one is found.
uint32_t VXWorkoutDocument::indexFromTime(VXDataFrame const* frame, double time)
{
    // Returned for a null frame, a missing or empty time channel and a time past the end; callers
    // must test for it before indexing.
    constexpr uint32_t none = 0xFFFFFFFFu;
    VXVector const* times = frame ? frame->vectorByName(kTIME) : nullptr;
    if (!times || times->length() == 0)
        return none;
    unsigned int const length = times->length();
    // If the comparison lets through a time slightly past the last sample, the search below ends
    // on that last sample.
    if (compareDouble(time, times->value(length - 1), -3) > 0)
        return none;
    unsigned int low = 0;
    unsigned int high = length - 1;
    unsigned int mid = (low + high) / 2;
    // The test for mid == 0 comes before any use of mid - 1, which would wrap around as an
    // unsigned number.
    while (low < high) {
        if (time > times->value(mid))
            low = mid + 1;
        else if (mid == 0 || time > times->value(mid - 1))
            low = high = mid;
        else
            high = mid - 1;
        mid = (low + high) / 2;
    }
    return mid;
}
