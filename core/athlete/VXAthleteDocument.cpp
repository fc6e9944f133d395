/*
 * Sets up, resets and answers for one athlete's data: identity, service shadows, ranges, metrics,
 * chart lists and the folder names derived from them. The constructor and clearDocument share
 * clearAll, which returns each group to its empty state under that group's own lock. DBL_MAX
 * stands for "not available" throughout, so age, metric and complianceState agree on what a
 * missing number looks like. Profile methods hold the profile lock only to copy or change fields.
 * A recalculation chosen from the menu runs the update first, then refreshes the parent document
 * and finally the widgets.
 */
#include "athlete/VXAthleteDocument.h"
#include "evaluators/VXAthleteExpressionParser.h"

#include "runtime/VXPlatform.h"
#include "runtime/VXHints.h"
#include "runtime/VXLock.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXNumbers.h"
#include "runtime/VXStringHelpers.h"
#include "runtime/VXTranslate.h"
#include "workout/VXChartListLock.h"
#include "workout/VXDocumentWrapper.h"

#include <cfloat>
#include <cmath>

VX_BEGIN_ACTIONMAP(VXAthleteDocument, VXDocumentBase)
    VX_ACTION("burgermenu", mCLICKED, onBurgermenuClicked)
VX_END_ACTIONMAP()

namespace {

// DBL_MAX and its negative are finite, so isfinite alone would let the "not available" marker
// through as a reading. NaN and infinities are refused by isfinite.
bool available(double value)
{
    return std::isfinite(value) && value != DBL_MAX && value != -DBL_MAX;
}

} // namespace

// The training array has no initialiser of its own, so its values are indeterminate until clearAll
// fills them.
VXAthleteDocument::VXAthleteDocument()
{
    clearAll();
}

// The list owns its ranges through raw pointers, so they have to be deleted by hand here.
VXAthleteDocument::~VXAthleteDocument()
{
    std::lock_guard<std::mutex> guard(_rangesMutex);
    for (VXAthleteRangeItem* range : _ranges)
        delete range;
    _ranges.clear();
}

// Locks are taken one after another, never nested: the profile lock is the innermost one and must
// be free before the cache, range or chart locks are taken. Another thread can therefore see a
// half-cleared document between two groups.
void VXAthleteDocument::clearAll()
{
    std::unique_lock<std::mutex> profile(_profileMutex);
    _firstName.clear();
    _lastName.clear();
    _gender = xMALE;
    _dateOfBirth = nullDate;
    _photoPath.clear();
    _tags.clear();
    _calculationVersion = 0;
    _needsUpdate = false;
    _rangeCounter = 1;
    // DBL_MAX leaves each constant and bound unset; a zero would act as a real bound in
    // complianceState.
    _training.fill(DBL_MAX);
    _qlAccountUserName.clear();
    _qlLinkedAthleteId = 0;
    _qlLinkedFirstName.clear();
    _qlLinkedLastName.clear();
    _qlLinkedUserName.clear();
    _qlLinkedUserType = 0;
    _qlLastFullSync = nullDateTime;
    _qlLastQuickSync = nullDateTime;
    _qlFirstName.clear();
    _qlLastName.clear();
    _qlGender.clear();
    _qlDateOfBirth.clear();
    _qlProfilePhotoUrl.clear();
    _deletedQuenlorIds.clear();
    profile.unlock();
    _variables.clear();
    {
        VXLock lock("workout cache", _cache.mutex());
        _cache.clear();
        // Recomputed after the clear, under the same lock, so the set of sports in use matches the
        // emptied list.
        _cache.refreshSportTypes();
    }
    {
        std::lock_guard<std::mutex> guard(_rangesMutex);
        for (VXAthleteRangeItem* range : _ranges)
            delete range;
        _ranges.clear();
        // The selection range is a member, not a list entry, so it is replaced rather than
        // deleted, and it needs its tag again.
        _transientRange = VXAthleteRangeItem(translate("Selection"), rTRANSIENT, nullDateRange, true);
        _transientRange.addTag(rTRANSIENT);
    }
    {
        VXChartListLock guard;
        _athleteCharts.clear();
        _workoutCharts.clear();
    }
    std::lock_guard<std::mutex> guard(_metricsMutex);
    _metrics.clear();
}

void VXAthleteDocument::clearDocument()
{
    clearAll();
}

// --- Names and places ---

std::string VXAthleteDocument::defaultExtension()
{
    return "zyl4athlete";
}

// Works byte by byte: "a/b" gives "a_b", "a..b" gives "a__b" and ".x" gives "_x". An empty name
// stays empty.
std::string VXAthleteDocument::safePathComponent(std::string const& name)
{
    std::string result;
    result.reserve(name.size());
    for (size_t i = 0; i < name.size(); ++i) {
        // The unsigned cast matters where char is signed: bytes of multi-byte UTF-8 characters
        // would be negative there and count as control characters.
        unsigned char const c = static_cast<unsigned char>(name[i]);
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F) {
            result += '_';
        } else if (c == '.' && i + 1 < name.size() && name[i + 1] == '.') {
            result += "__";
            // Skips the second dot, already replaced as part of the pair. In "..." the third dot
            // stands alone and stays: "__.".
            ++i;
        } else {
            result += static_cast<char>(c);
        }
    }
    if (!result.empty() && result[0] == '.')
        result[0] = '_';
    return result;
}

std::string VXAthleteDocument::folderNameForAthlete(std::string const& lastName, std::string const& firstName)
{
    std::string last = lastName, first = firstName;
    trim(last);
    trim(first);
    // With one name missing the other stands alone without "_"; with both blank the result is
    // empty.
    std::string const joined = last.empty() || first.empty() ? last + first : last + "_" + first;
    return safePathComponent(joined);
}

std::string VXAthleteDocument::athleteTagToTitle(std::string const& tag)
{
    return tag == rUSER ? translate("User Ranges") : tag;
}

std::string VXAthleteDocument::uniqueName() const
{
    VXPlatform* app = theVXPlatform();
    std::string const relative = relativePath();
    if (!app || relative.empty())
        return "";
    return app->removeLastPathComponent(relative);
}

// --- Document ---

bool VXAthleteDocument::needsUpdateDocument()
{
    std::lock_guard<std::mutex> guard(_profileMutex);
    // Any difference counts, so a file with a higher version than this edition's is updated too.
    // The fields are read directly because their getters would lock the same non-recursive mutex
    // again.
    return _calculationVersion != currentCalculationVersion || _needsUpdate;
}

std::string VXAthleteDocument::documentLevel() const
{
    return xATHLETELEVEL;
}

std::string VXAthleteDocument::documentTitle() const
{
    return formattedName();
}

std::string VXAthleteDocument::keyForView() const
{
    return xATHLETELEVEL + "::" + uniqueName();
}

VXChartList* VXAthleteDocument::linkedCharts(std::string const& level, std::string const& sport)
{
    if (level == xATHLETELEVEL)
        return &_athleteCharts;
    if (level != xWORKOUTLEVEL)
        return nullptr;
    // A sport's list is made on first use, also while a save walks the map.
    VXChartListLock guard;
    // The pointer outlives the lock: a std::map keeps its elements in place when others are added.
    // It ends when clearAll empties the map.
    return &_workoutCharts[sport];
}

double VXAthleteDocument::athleteValueOnDate(std::string const& variable, VXDate const& date, bool exact) const
{
    return variableValue(variable, date, exact);
}

VXDataFrame* VXAthleteDocument::query(VXThread* thread, VXRangeItemBase const* range, VXTagSet const& tags,
                                      std::string const& expression)
{
    VXAthleteExpressionParser parser(thread);
    return parser.evaluate(expression, this, range, tags);
}

VXExprCacheDocument* VXAthleteDocument::newExprCacheDocument()
{
    return nullptr;
}

VXWorkoutDocument* VXAthleteDocument::newWorkoutDocument()
{
    return nullptr;
}

// --- Profile ---

std::string VXAthleteDocument::formattedName() const
{
    // One hold for both names, so a sync cannot change one between the two reads.
    std::lock_guard<std::mutex> guard(_profileMutex);
    if (_firstName.empty() || _lastName.empty())
        return _firstName + _lastName;
    return _firstName + " " + _lastName;
}

double VXAthleteDocument::age() const
{
    VXDate const born = dateOfBirth();
    if (born == nullDate)
        return DBL_MAX;
    VXDate const today = VXDate::currentDate();
    if (born > today)
        return 0;
    // Born 15 June 1990, on 14 June 2024: 2024 - 1990 = 34, less one because the day is not
    // reached, gives 33.
    int years = static_cast<int>(today.year()) - static_cast<int>(born.year());
    // The birthday has come when this year's month and day are reached (29 February counts as
    // reached on 1 March in other years).
    if (today.month() < born.month() || (today.month() == born.month() && today.day() < born.day()))
        --years;
    return years;
}

// --- Online service ---

void VXAthleteDocument::addTag(std::string const& tag)
{
    std::lock_guard<std::mutex> guard(_profileMutex);
    _tags.insert(tag);
}

// A field left unset in the changes keeps both its shadow and its local value. The gender is taken
// only together with its shadow text.
void VXAthleteDocument::applyServiceProfile(ServiceProfile const& changes)
{
    std::lock_guard<std::mutex> guard(_profileMutex);
    if (changes.qlFirstName) {
        _qlFirstName = *changes.qlFirstName;
        _firstName = *changes.qlFirstName;
    }
    if (changes.qlLastName) {
        _qlLastName = *changes.qlLastName;
        _lastName = *changes.qlLastName;
    }
    if (changes.qlGender) {
        _qlGender = *changes.qlGender;
        _gender = changes.gender;
    }
    if (changes.qlDateOfBirth) {
        _qlDateOfBirth = *changes.qlDateOfBirth;
        if (changes.dateOfBirth)
            _dateOfBirth = *changes.dateOfBirth;
    }
}

void VXAthleteDocument::setDeletedQuenlorWorkoutId(int id)
{
    std::lock_guard<std::mutex> guard(_profileMutex);
    _deletedQuenlorIds.insert(id);
}

bool VXAthleteDocument::isDeletedQuenlorId(int id) const
{
    std::lock_guard<std::mutex> guard(_profileMutex);
    return _deletedQuenlorIds.count(id) > 0;
}

// --- Training load ---

std::string VXAthleteDocument::complianceState(double value, double alertLow, double alertHigh, double warnLow,
                                               double warnHigh)
{
    // A value that is not available is no reading at all: it must not pass a high bound as if it
    // were the largest number.
    if (!available(value))
        return xCOMPLIANCENONE;
    auto below = [value](double bound) { return available(bound) && value < bound; };
    auto above = [value](double bound) { return available(bound) && value > bound; };
    // Alerts are tested first, so they win over warnings. With alertLow 10 and warnLow 20, a value
    // of 10 is not below 10 but is below 20: a warning.
    if (below(alertLow) || above(alertHigh))
        return xCOMPLIANCEALERT;
    if (below(warnLow) || above(warnHigh))
        return xCOMPLIANCEWARN;
    return xCOMPLIANCEGOOD;
}

// --- Metrics ---

double VXAthleteDocument::metric(std::string const& key) const
{
    std::lock_guard<std::mutex> guard(_metricsMutex);
    auto const it = _metrics.find(key);
    return it == _metrics.end() ? DBL_MAX : it->second;
}

void VXAthleteDocument::setMetric(std::string const& key, double value)
{
    std::lock_guard<std::mutex> guard(_metricsMutex);
    // An unusable value is stored as DBL_MAX, so metric() answers the same as for a missing key.
    _metrics[key] = available(value) ? value : DBL_MAX;
}

// --- Charts ---

std::string VXAthleteDocument::chartDirectory(std::string const& level, std::string const& subFolder)
{
    VXPlatform* app = theVXPlatform();
    std::string const folder = absoluteDirectory();
    if (!app || folder.empty() || (level != xATHLETELEVEL && level != xWORKOUTLEVEL))
        return "";
    std::string path = app->appendToPath(app->appendToPath(folder, "Charts"), level == xATHLETELEVEL ? "Athlete" : "Workout");
    // The sport's name is made safe first, so a separator or ".." in it cannot lead out of the
    // Workout folder. The athlete level ignores the sub-folder.
    if (level == xWORKOUTLEVEL && !subFolder.empty())
        path = app->appendToPath(path, safePathComponent(subFolder));
    std::string error;
    if (!app->createDirectory(path, error)) {
        app->log("[ATHLETE] Cannot create the chart folder %s: %s", path.c_str(), error.c_str());
        return "";
    }
    return path;
}

// --- Commands ---

void VXAthleteDocument::onBurgermenuClicked(std::string const& extra)
{
    if (extra != xRECALCULATE)
        return;
    // The full refresh comes first, since the parent's summary and the widgets would otherwise
    // show the old results.
    runUpdate(true);
    // The home document's summary of this athlete follows at once.
    if (VXDocumentBase* parent = parentDocument())
        parent->safeUpdateFromChildDocument(this);
    VXDocumentWrapper wrapper(this);
    onUpdateWidgets(HINT_DOCUMENTCHANGED, &wrapper);
}
