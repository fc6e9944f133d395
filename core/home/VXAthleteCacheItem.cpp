/*
 * Fills an athlete's summary from the open document and derives from it a compliance level, a
 * display name and paths. updateFromDocument() copies names, sync data, tags and metrics, walks
 * the workouts for the unread count and latest date, and then grades four metrics against the
 * athlete's own bounds. The viewed flag and the previous folder names do not come from the
 * document, so a refresh leaves them alone. clear() defines the empty state that both the
 * constructor and decoding start from.
 */
#include "home/VXAthleteCacheItem.h"

#include "athlete/VXAthleteDocument.h"
#include "home/VXSettingsDocument.h"
#include "runtime/VXPlatform.h"
#include "runtime/VXLock.h"
#include "vocabulary/VXGlobals.h"

#include <algorithm>
#include <cfloat>

namespace {

// Marks a number as not set, for the item's fields as well as for the alert and warning bounds.
constexpr double NA = DBL_MAX;

bool isSet(double bound)
{
    // Exact comparison works because the marker is assigned as a constant and not computed.
    return bound != NA;
}

// 3 for an alert, 2 for a warning, else 0; strict comparisons, unset bounds never count.
int complianceLevel(double value, double alertLow, double alertHigh, double warnLow, double warnHigh)
{
    // Alert and warning bounds are tested separately, as either kind may be unset. With warnHigh
    // 110 and alertHigh 130, a value of 120 gives 2, 131 gives 3, and 110 itself gives 0.
    int level = 0;
    if ((isSet(alertLow) && alertLow > value) || (isSet(alertHigh) && value > alertHigh))
        level = 3;
    if ((isSet(warnLow) && warnLow > value) || (isSet(warnHigh) && value > warnHigh))
        level = std::max(level, 2);
    return level;
}

} // namespace

VXAthleteCacheItem::VXAthleteCacheItem()
{
    clear();
}

VXAthleteCacheItem::~VXAthleteCacheItem() = default;

// A new field must be reset here too: the double members have no initialiser in the class, and a
// decode into a used item would otherwise keep the old value when the field is absent.
void VXAthleteCacheItem::clear()
{
    _relativePath.clear();
    _file = VXFileStamp(VXDateTime());
    _lastName.clear();
    _firstName.clear();
    _tags.clear();
    _previousNames.clear();
    _dateOfBirth = VXDate();
    _weight = NA;
    _sftp = NA;
    _compliance = xCOMPLIANCENONE;
    _documentViewed = false;
    _qlLinkedAthleteId = 0;
    _qlLinkedAthleteLastName.clear();
    _qlLinkedAthleteFirstName.clear();
    _lastSynced = VXDateTime();
    _qlAccountUserName.clear();
    _lastWorkoutDate = VXDate();
    _unreadFiles = 0;
    _ctl = _atl = _tsb = _ramp = NA;
    _mftp = _frc = _pmax = NA;
    _phenotype = NA;
    _meanMax5 = _meanMax60 = _meanMax300 = _meanMax1200 = _meanMax3600 = NA;
    _meanMax3600NP = NA;
}

void VXAthleteCacheItem::addPreviousName(std::string const& name)
{
    if (name.empty())
        return;
    // Removing an earlier entry first keeps the list free of duplicates and moves a repeated name
    // to the newest place.
    forgetPreviousName(name);
    _previousNames.push_back(name);
    // The oldest names are at the front and go first: with a limit of 8, a ninth name erases one
    // entry.
    if (_previousNames.size() > maxPreviousNames)
        _previousNames.erase(_previousNames.begin(), _previousNames.end() - maxPreviousNames);
}

void VXAthleteCacheItem::forgetPreviousName(std::string const& name)
{
    std::erase(_previousNames, name);
}

bool VXAthleteCacheItem::hasTag(std::string const& tag) const
{
    return tag.empty() || _tags.count(tag) != 0;
}

std::string VXAthleteCacheItem::absolutePath() const
{
    VXPlatform* app = theVXPlatform();
    // Without a platform object the relative path comes back unjoined, whereas uniqueName()
    // returns an empty text.
    return app ? app->appendToPath(VXSettingsDocument::currentDataDirectory(), _relativePath) : _relativePath;
}

std::string VXAthleteCacheItem::uniqueName() const
{
    VXPlatform* app = theVXPlatform();
    // Dropping the file name leaves the folder: "Doe/file" gives "Doe".
    return app ? app->removeLastPathComponent(_relativePath) : std::string();
}

std::string VXAthleteCacheItem::formattedName() const
{
    std::string name = _firstName;
    if (!_lastName.empty()) {
        if (!name.empty())
            name += ' ';
        name += _lastName;
    }
    return name;
}

void VXAthleteCacheItem::updateFromDocument(VXAthleteDocument* athlete, VXDateTime const& lastModified,
                                            bool workoutCacheLocked)
{
    VXPlatform* app = theVXPlatform();
    // Nothing has been changed at this point, so the item keeps its former contents.
    if (!athlete || !app)
        return;
    _relativePath = app->removeDirectoryFromPath(athlete->absolutePath(), VXSettingsDocument::currentDataDirectory());
    // Replaces the whole stamp with one built from the time alone; a fuller stamp has to be set
    // after this call.
    _file = VXFileStamp(lastModified);
    _firstName = athlete->firstName();
    _lastName = athlete->lastName();
    _dateOfBirth = athlete->dateOfBirth();

    VXDate const today = VXDate::currentDate();
    _weight = athlete->variableValue(vWEIGHT, today, false);
    _sftp = athlete->variableValue(vSFTP, today, false);

    VXDateTime const fullSync = athlete->qlLastFullSync();
    VXDateTime const quickSync = athlete->qlLastQuickSync();
    // The later of the two syncs counts, whichever kind it was.
    _lastSynced = fullSync < quickSync ? quickSync : fullSync;
    _qlLinkedAthleteId = athlete->qlLinkedAthleteId();
    _qlLinkedAthleteLastName = athlete->qlLinkedAthleteLastName();
    _qlLinkedAthleteFirstName = athlete->qlLinkedAthleteFirstName();
    _qlAccountUserName = athlete->qlAccountUserName();

    _tags = athlete->tags();

    // Import and sync threads change the workout list under its lock.
    _unreadFiles = 0;
    _lastWorkoutDate = VXDate();
    {
        // A null mutex stands for a lock the caller already holds; taking it again would block, as
        // it is not re-entrant. The block ends the lock before the metrics are read.
        VXLock lock("workout cache", workoutCacheLocked ? nullptr : athlete->workoutCacheMutex());
        for (auto it = athlete->beginWorkout(); it != athlete->endWorkout(); ++it) {
            if (!(*it)->documentViewed())
                ++_unreadFiles;
            // The list is not assumed to be in date order, so each workout is compared. Without
            // workouts the date stays null and the count 0.
            VXDate const date = (*it)->dateTime().date();
            if (date > _lastWorkoutDate)
                _lastWorkoutDate = date;
        }
    }

    _atl = athlete->metric(mATL);
    _ctl = athlete->metric(mCTL);
    _tsb = athlete->metric(mTSB);
    _ramp = athlete->metric(mRAMP);
    _frc = athlete->metric(mFRC);
    _mftp = athlete->metric(mFTP);
    _pmax = athlete->metric(mPMAX);
    _phenotype = athlete->metric(mPHENOTYPE);
    _meanMax5 = athlete->metric(mMEANMAX5);
    _meanMax60 = athlete->metric(mMEANMAX60);
    _meanMax300 = athlete->metric(mMEANMAX300);
    _meanMax1200 = athlete->metric(mMEANMAX1200);
    _meanMax3600 = athlete->metric(mMEANMAX3600);
    _meanMax3600NP = athlete->metric(mMEANMAX3600NP);

    // Has to follow the metric assignments above, since it grades the fresh values. The worst of
    // the four levels wins: one alert among three unremarkable metrics makes the whole item an
    // alert.
    int level = complianceLevel(_ctl, athlete->ctlAlertLow(), athlete->ctlAlertHigh(), athlete->ctlWarnLow(),
                                athlete->ctlWarnHigh());
    level = std::max(level, complianceLevel(_atl, athlete->atlAlertLow(), athlete->atlAlertHigh(),
                                            athlete->atlWarnLow(), athlete->atlWarnHigh()));
    level = std::max(level, complianceLevel(_tsb, athlete->tsbAlertLow(), athlete->tsbAlertHigh(),
                                            athlete->tsbWarnLow(), athlete->tsbWarnHigh()));
    level = std::max(level, complianceLevel(_ramp, athlete->rampAlertLow(), athlete->rampAlertHigh(),
                                            athlete->rampWarnLow(), athlete->rampWarnHigh()));
    _compliance = level == 3 ? xCOMPLIANCEALERT : level == 2 ? xCOMPLIANCEWARN : xCOMPLIANCENONE;
}
