/*
 * Keeps one workout's cached values in memory and answers lookups by variable name. A name is
 * matched against a fixed table, and its position there picks the slot in a parallel array, so
 * table and array must stay in step. DBL_MAX marks a number that is not available throughout.
 * valueForVariable puts override values over the range metrics, and isPlanned and isCompleted
 * judge the workout from those results. clear() sets the empty state that both the constructor and
 * decoding start from.
 */
#include "athlete/VXWorkoutCacheItem.h"

#include "runtime/VXDate.h"
#include "runtime/VXFileAttributes.h"
#include "vocabulary/VXChannelHelpers.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXNumbers.h"

#include <cfloat>
#include <cmath>

namespace {

// A value that was given: neither the not-available value nor a number that stands for none.
bool available(double value)
{
    // DBL_MAX is itself finite, so isfinite catches only NaN and the infinities and the two limits
    // need their own test.
    return std::isfinite(value) && value != DBL_MAX && value != -DBL_MAX;
}

// A value that shows actual data: available and above zero.
bool present(double value)
{
    return available(value) && value > 0;
}

} // namespace

VXWorkoutCacheItem::VXWorkoutCacheItem()
{
    // The number arrays and the range length have no initializers in the class, so they would hold
    // indeterminate values without this call.
    clear();
}

VXWorkoutCacheItem::VXWorkoutCacheItem(VXWorkoutCacheItem const& other) = default;

VXWorkoutCacheItem& VXWorkoutCacheItem::operator=(VXWorkoutCacheItem const& other) = default;

VXWorkoutCacheItem::~VXWorkoutCacheItem() = default;

void VXWorkoutCacheItem::setFileState(VXFileAttributes const& file)
{
    _file = VXFileStamp(file);
}

bool VXWorkoutCacheItem::sameFileState(VXFileAttributes const& file) const
{
    return _file.matches(VXFileStamp(file));
}

void VXWorkoutCacheItem::clear()
{
    _relativePath.clear();
    _file = VXFileStamp();
    _dateTime = nullDateTime;
    _sportType.clear();
    _title.clear();
    _description.clear();
    _notes.clear();
    _workoutCode.clear();
    _compliance = xCOMPLIANCENONE;
    _tags.clear();
    _documentViewed = false;
    _qlWorkoutId = 0;
    _calculationVersion = 0;
    _planned.fill(DBL_MAX);
    _override.fill(DBL_MAX);
    _athleteValues.fill(DBL_MAX);
    clearAllRange();
}

std::array<std::string const*, VXWorkoutCacheItem::rangeMetricCount> const& VXWorkoutCacheItem::rangeMetricNames()
{
    // The position in this table is also the index into _rangeMetrics and into the archive's list
    // of metric ids. Reordering or inserting a name here alone would file values under the wrong
    // metric.
    static std::array<std::string const*, rangeMetricCount> const names = {
        &vMOVINGDURATION, &vPEDALINGDURATION, &vTSSDURATION, &vRECORDINGDURATION, &vDISTANCE, &vWORK, &vNP,
        &vIF, &vTSS, &vVI, &vEF, &vCLIMBING, &vVAM, &vDESCENDING, &vGRADE, &vELEVATIONCHANGE, &vPWHR, &vPAHR, &vNGP,
    };
    return names;
}

std::array<std::string const*, VXWorkoutCacheItem::athleteValueCount> const& VXWorkoutCacheItem::athleteValueNames()
{
    // An entry's position is added to the first athlete value id in the archive, so the order is
    // part of the stored format.
    static std::array<std::string const*, athleteValueCount> const names = {
        &vWEIGHT, &vSFTP, &vMHR, &vTHR, &vTRUNPACE, &vTSWIMPACE,
    };
    return names;
}

void VXWorkoutCacheItem::setPlanned(double duration, double distance, double tss, double work)
{
    // Stored as given, without the check the range setters make; a caller passes DBL_MAX for a
    // value that is unset.
    _planned = {duration, distance, tss, work};
}

void VXWorkoutCacheItem::setOverride(double duration, double distance, double tss, double work)
{
    _override = {duration, distance, tss, work};
}

void VXWorkoutCacheItem::clearAllRange()
{
    _hasAllRange = false;
    _allRangeLength = DBL_MAX;
    _rangeMetrics.fill(DBL_MAX);
}

void VXWorkoutCacheItem::setAllRangeLength(double seconds)
{
    // The flag is set even when the length is not available, so hasAllRange() can be true while
    // totalDuration() returns DBL_MAX.
    _hasAllRange = true;
    _allRangeLength = available(seconds) ? seconds : DBL_MAX;
}

bool VXWorkoutCacheItem::setAllRangeMetric(std::string const& name, double value)
{
    auto const& names = rangeMetricNames();
    for (unsigned int i = 0; i < rangeMetricCount; ++i)
        if (*names[i] == name) {
            // Only a known name marks the range as present; an unknown one returns false and
            // changes nothing.
            _hasAllRange = true;
            _rangeMetrics[i] = available(value) ? value : DBL_MAX;
            return true;
        }
    return false;
}

double VXWorkoutCacheItem::allRangeMetric(std::string const& name) const
{
    // The total duration is the range's length and has no slot in the metric table, so it is
    // answered before the search.
    if (name == vTOTALDURATION)
        return _allRangeLength;
    auto const& names = rangeMetricNames();
    for (unsigned int i = 0; i < rangeMetricCount; ++i)
        if (*names[i] == name)
            return _rangeMetrics[i];
    return DBL_MAX;
}

double VXWorkoutCacheItem::totalDuration() const
{
    return _hasAllRange ? _allRangeLength : DBL_MAX;
}

double VXWorkoutCacheItem::athleteValue(std::string const& name) const
{
    auto const& names = athleteValueNames();
    for (unsigned int i = 0; i < athleteValueCount; ++i)
        if (*names[i] == name)
            return _athleteValues[i];
    return DBL_MAX;
}

bool VXWorkoutCacheItem::setAthleteValue(std::string const& name, double value)
{
    auto const& names = athleteValueNames();
    for (unsigned int i = 0; i < athleteValueCount; ++i)
        if (*names[i] == name) {
            _athleteValues[i] = available(value) ? value : DBL_MAX;
            return true;
        }
    return false;
}

double VXWorkoutCacheItem::valueForVariable(std::string const& name) const
{
    // An override of zero counts as given: with an override duration of 0 and a cached length of
    // 3600, the result is 0.
    auto overridden = [](double value, double otherwise) { return available(value) ? value : otherwise; };
    if (name == vTOTALDURATION)
        return overridden(_override[0], totalDuration());
    // The single override duration stands in for total, moving and recording duration alike,
    // whereas pedaling duration falls through to the cached metric.
    if (name == vMOVINGDURATION || name == vRECORDINGDURATION)
        return overridden(_override[0], allRangeMetric(name));
    if (name == vDISTANCE)
        return overridden(_override[1], allRangeMetric(name));
    // trainingStressOrNA is applied last, so an override passes through it just as a cached metric
    // does.
    if (name == vTSS)
        return trainingStressOrNA(overridden(_override[2], allRangeMetric(name)));
    if (name == vWORK)
        return overridden(_override[3], allRangeMetric(name));
    if (name == vPLANNEDDURATION)
        return _planned[0];
    if (name == vPLANNEDDISTANCE)
        return _planned[1];
    if (name == vPLANNEDTSS)
        return _planned[2];
    if (name == vPLANNEDWORK)
        return _planned[3];
    if (name == vDATE)
        return _dateTime.serial();
    return allRangeMetric(name);
}

std::string VXWorkoutCacheItem::valueForStringVariable(std::string const& name) const
{
    if (name == vDESC || name == vDESCRIPTION)
        return _description;
    if (name == vNOTES)
        return _notes;
    if (name == vSUBSPORT)
        return _sportType;
    // Derived from the stored sport type on each call, so it cannot disagree with the subsport.
    if (name == vSPORT)
        return subsportToSport(_sportType);
    if (name == vCODE)
        return _workoutCode;
    if (name == vTITLE)
        return _title;
    if (name == vFILEPATH)
        return _relativePath;
    return "";
}

bool VXWorkoutCacheItem::isPlanned() const
{
    // Tested with available rather than present: an override of 0 is enough to make the workout no
    // longer merely planned.
    for (double value : _override)
        if (available(value))
            return false;
    // Here zero does not count as data, so a cached distance of 0 leaves the workout planned.
    if (present(valueForVariable(vTSS)) || present(valueForVariable(vRECORDINGDURATION)) ||
        present(totalDuration()) || present(valueForVariable(vDISTANCE)))
        return false;
    // Only the dates are compared, so a workout set for earlier today still counts as planned.
    return _dateTime.date() >= VXDate::currentDate();
}

bool VXWorkoutCacheItem::isCompleted() const
{
    // Not the opposite of isPlanned: a past workout without data is neither, and so is one with a
    // distance but no length and no override.
    if (present(totalDuration()))
        return true;
    for (double value : _override)
        if (available(value))
            return true;
    return false;
}

bool workoutCacheItemDatePredicate(VXWorkoutCacheItem const* a, VXWorkoutCacheItem const* b)
{
    // Strictly less, as the standard sorts require; items with equal starts compare as equivalent,
    // which lets a stable sort keep their order.
    return a->dateTime() < b->dateTime();
}
