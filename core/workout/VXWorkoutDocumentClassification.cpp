/*
 * Rates a workout against its plan and settles its sport. Both judgements use the rALL range and
 * the override fields, where DBL_MAX means no value; compliance prefers the overrides, while the
 * sport guess turns to them last. The guess is only returned: setSportType stores a sport and
 * passes it to the ranges.
 */
#include "workout/VXWorkoutDocument.h"

#include "runtime/VXDate.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXTranslate.h"

#include <cfloat>
#include <cmath>
#include <mutex>

namespace {

// "Road Bike" from 20 km/h, "Run" from 5.5 km/h; empty below that.
std::string sportFromSpeed(double kph)
{
    if (kph >= 20)
        return sportROADBIKE;
    if (kph >= 5.5)
        return sportRUN;
    return std::string();
}

} // namespace

std::string VXWorkoutDocument::compliance() const
{
    VXWorkoutRangeItem const* all = static_cast<VXWorkoutRangeItem const*>(findRangeByTag(rALL));
    double planned;
    double actual;
    // The first planned figure present decides alone, in the order TSS, duration, distance; a
    // missing actual TSS does not fall back to duration.
    if (_plannedTss != DBL_MAX) {
        planned = _plannedTss;
        actual = _overrideTss != DBL_MAX ? _overrideTss : (all ? all->tss() : DBL_MAX);
    } else if (_plannedDuration != DBL_MAX) {
        planned = _plannedDuration;
        actual = _overrideDuration != DBL_MAX ? _overrideDuration : (all ? all->recordingDuration() : DBL_MAX);
    } else if (_plannedDistance != DBL_MAX) {
        planned = _plannedDistance;
        actual = _overrideDistance != DBL_MAX ? _overrideDistance : (all ? all->distance() : DBL_MAX);
    } else {
        return xCOMPLIANCENONE;
    }
    // With nothing to compare, a workout dated before today is an alert, while today's or a later
    // one stays unrated.
    if (actual == DBL_MAX)
        return _dateTime.date() < VXDate::currentDate() ? xCOMPLIANCEALERT : xCOMPLIANCENONE;
    // Too much counts like too little: 100 planned gives 0.3 for both 130 and 70 done, a warning.
    double const deviation = std::fabs(planned - actual) / planned;
    if (deviation <= 0.2)
        return xCOMPLIANCEGOOD;
    if (deviation <= 0.5)
        return xCOMPLIANCEWARN;
    return xCOMPLIANCEALERT;
}

void VXWorkoutDocument::setSportType(std::string const& sport)
{
    std::lock_guard<std::mutex> lock(_contentMutex);
    if (sport != _sportType) {
        _needsUpdate = true;
        _sportType = sport;
    }
    // Runs even when the sport is unchanged, so a range that holds another one is brought in line.
    for (VXWorkoutRangeItem* range : _ranges)
        range->setSportType(_sportType);
}

std::string VXWorkoutDocument::guessSportType() const
{
    if (findVector(kPOWER))
        return sportROADBIKE;
    VXWorkoutRangeItem const* all = static_cast<VXWorkoutRangeItem const*>(findRangeByTag(rALL));
    if (all && all->distance() != DBL_MAX) {
        // Distance per second times 3600 gives the hourly speed: 10 km in 3000 s is 12 km/h, a
        // run.
        std::string const sport = sportFromSpeed(all->distance() / all->movingDuration() * 3600);
        if (!sport.empty())
            return sport;
    }
    if (all) {
        double const average = all->minMaxAvg(kSPEED).average();
        if (average != DBL_MAX) {
            std::string const sport = sportFromSpeed(average);
            if (!sport.empty())
                return sport;
        }
    }
    // Frames without a telling speed end the guess here, so overrides count only when there are
    // none.
    if (frameCount() > 0)
        return sportOTHER;
    if (_overrideDistance != DBL_MAX && _overrideDuration != DBL_MAX) {
        std::string const sport = sportFromSpeed(_overrideDistance / _overrideDuration * 3600);
        return sport.empty() ? sportOTHER : sport;
    }
    return sportOTHER;
}

std::string VXWorkoutDocument::keyForView() const
{
    VXDocumentBase const* athlete = athleteParent();
    std::string const unique = athlete ? athlete->athleteFolderName() : std::string();
    return stringFormat("%s:%s:%s", documentLevel().c_str(), _sportType.c_str(), unique.c_str());
}
