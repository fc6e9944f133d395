#include "athlete/VXAthleteDocument.h"
#include "athlete/VXAthleteSportCharts.h"

#include "workout/VXDocumentHost.h"
#include "runtime/VXFileAttributes.h"
#include "runtime/VXFileList.h"
#include "runtime/VXHints.h"
#include "runtime/VXLock.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXNumbers.h"
#include "runtime/VXTranslate.h"
#include "workout/VXDocumentWrapper.h"
#include "workout/VXSaveTelling.h"
#include "workout/VXWorkoutDocument.h"

#include <algorithm>
#include <cfloat>
#include <utility>

namespace {

bool sameValue(double a, double b)
{
    if (a == DBL_MAX || b == DBL_MAX)
        return a == b;
    return almostEqual(a, b);
}

// A path below the athlete's folder as stored in its cache: relative, without "..".
bool isSafeRelativePath(std::string const& path)
{
    if (path.empty() || path[0] == '/' || path[0] == '\\')
        return false;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find_first_of("/\\", start);
        if (end == std::string::npos)
            end = path.size();
        if (path.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}

} // namespace

// --- Readers that take the cache lock ---

VXWorkoutCacheItem* VXAthleteDocument::findWorkoutByRelativePath(std::string const& path) const
{
    VXLock lock("workout cache", _cache.mutex());
    return _cache.findByRelativePath(path);
}

VXTagSet VXAthleteDocument::workoutTags() const
{
    VXLock lock("workout cache", _cache.mutex());
    return _cache.workoutTags();
}

VXDate VXAthleteDocument::firstWorkoutDate() const
{
    VXLock lock("workout cache", _cache.mutex());
    return _cache.firstWorkoutDate();
}

VXDate VXAthleteDocument::lastWorkoutDate() const
{
    VXLock lock("workout cache", _cache.mutex());
    return _cache.lastWorkoutDate();
}

// --- Refresh ---

bool VXAthleteDocument::athleteValuesChanged(VXWorkoutCacheItem const& item) const
{
    VXDate const date = item.dateTime().date();
    for (std::string const* name : VXWorkoutCacheItem::athleteValueNames())
        if (!sameValue(item.athleteValue(*name), variableValue(*name, date, false)))
            return true;
    return false;
}

bool VXAthleteDocument::refreshWorkoutCache(bool& changed, bool refreshAll)
{
    changed = false;
    VXDocumentHost* app = theDocumentHost();
    std::string const folder = absoluteDirectory();
    if (!app || folder.empty())
        return false;

    // A folder that cannot be read (a volume that is not mounted) lists as empty or fails; that
    // must not empty the cache. The athlete's own file proves the folder is there.
    VXFileAttributes own;
    VXFileList listing;
    if (!app->fileAttributes(absolutePath(), own) || !app->contentsOfDirectory(folder, "zyl4", 1, 1, listing)) {
        app->log("[ATHLETE] The folder of %s cannot be read; its workout cache stays as it is.", formattedName().c_str());
        return false;
    }
    std::vector<VXFileAttributes> files(listing.begin(), listing.end());

    VXWorkoutCache::RefreshPlan plan;
    {
        VXLock lock("workout cache", _cache.mutex());
        plan = _cache.planRefresh(listing);
    }

    // Unchanged files whose workout is out of date with the athlete are refreshed as well.
    VXWorkoutCache::List next;
    next.reserve(plan.kept.size() + plan.stale.size());
    for (size_t i = 0; i < plan.kept.size(); ++i) {
        VXWorkoutCacheItem* item = plan.kept[i];
        if (refreshAll || item->calculationVersion() != currentCalculationVersion || athleteValuesChanged(*item)) {
            VXWorkoutCacheItem fresh;
            fresh.setRelativePath(item->relativePath());
            fresh.setLastModified(item->lastModified());
            fresh.setDocumentViewed(item->documentViewed());
            plan.stale.push_back(fresh);
            plan.staleIndex.push_back(plan.keptIndex[i]);
            plan.previous.push_back(item);
        } else {
            next.push_back(item);
        }
        plan.kept[i] = nullptr;
    }
    plan.kept.clear();

    // Workouts are opened with no cache lock held. The ranges that hold the dates of changed
    // workouts, old and new, and of removed ones need new totals.
    std::vector<VXDate> touched = plan.removedDates;
    _refreshSaves = RefreshSaves();
    for (size_t i = 0; i < plan.stale.size(); ++i) {
        VXWorkoutCacheItem& item = plan.stale[i];
        VXFileAttributes const& file = files[plan.staleIndex[i]];
        if (plan.previous[i])
            touched.push_back(plan.previous[i]->dateTime().date());
        if (updateWorkoutCacheItem(item, file)) {
            touched.push_back(item.dateTime().date());
            item.setRelativePath(file.path());
            // The workout was brought up to date with the athlete's values at its date.
            VXDate const date = item.dateTime().date();
            for (std::string const* name : VXWorkoutCacheItem::athleteValueNames())
                item.setAthleteValue(*name, variableValue(*name, date, false));
            next.push_back(new VXWorkoutCacheItem(item));
            changed = true;
        } else if (plan.previous[i]) {
            app->log("[ATHLETE] Cannot read the workout %s; its last cache entry stays.", file.path().c_str());
            next.push_back(plan.previous[i]);
            plan.previous[i] = nullptr;
        } else {
            app->log("[ATHLETE] Cannot read the workout %s.", file.path().c_str());
        }
    }
    if (plan.removed > 0)
        changed = true;
    reportUnsavedWorkouts();

    std::stable_sort(next.begin(), next.end(), workoutCacheItemDatePredicate);
    bool sportsChanged;
    VXTagSet sportsBefore;
    {
        VXLock lock("workout cache", _cache.mutex());
        _cache.replaceAfterRefresh(std::move(next), plan);
        sportsBefore = _cache.sportTypesInUse();
        sportsChanged = _cache.refreshSportTypes();
    }
    std::sort(touched.begin(), touched.end());
    touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
    for (VXDate const& date : touched)
        markRangesOfDate(date);
    if (sportsChanged) {
        changed = true;
        postUpdateWidgets(checkoutChartsOfNewSports(*this, sportsBefore), new VXDocumentWrapper(this));
    }
    return true;
}

namespace {

// What the refreshes of this thread left unsaved, until a report of the thread's own takes it.
thread_local VXAthleteDocument::UnsavedWorkouts unsavedOfThisThread;

} // namespace

VXAthleteDocument::UnsavedWorkouts VXAthleteDocument::takeUnsavedWorkouts()
{
    return std::exchange(unsavedOfThisThread, UnsavedWorkouts());
}

void VXAthleteDocument::reportUnsavedWorkouts()
{
    VXSaveFailures const failures = std::exchange(_refreshSaves.failures, VXSaveFailures());
    if (failures.empty())
        return;
    VXDocumentHost* app = theDocumentHost();
    // Once for the whole refresh, however many workouts it could not save; what this run told
    // already (another window, the athlete opened anew) only goes to the log.
    app->log("[ATHLETE] %s", failures.text().c_str());
    if (app->isMainThread()) {
        VXSaveTelling::tell(failures);
        return;
    }
    UnsavedWorkouts& unsaved = unsavedOfThisThread;
    unsaved.failures.add(failures);
    unsaved.storeRefused = unsaved.storeRefused || _refreshSaves.refused;
}

void VXAthleteDocument::updateDocument()
{
    runUpdate(false);
}

void VXAthleteDocument::runUpdate(bool refreshAll)
{
    // One refresh at a time: the main, import and sync threads all call it.
    VXLock update("updateDocument", this);
    bool changed = false;
    _refreshingAll = refreshAll;
    bool const refreshed = refreshWorkoutCache(changed, refreshAll);
    _refreshingAll = false;
    if (!refreshed)
        return;
    bool const recompute = refreshAll || needsUpdateDocument();
    // Ranges marked by the refresh, and those whose dates moved, get new totals here.
    updateAthleteRangeList();
    if (changed || recompute) {
        if (recompute)
            updateAllRangeMetrics(false);
        updateMetrics(7);
        setCalculationVersion(currentCalculationVersion);
        setModifiedByProgram();
        postUpdateWidgets(HINT_DOCUMENTCHANGED | HINT_ATHLETECHANGED, new VXDocumentWrapper(this));
    }
    setNeedsUpdate(false);
}

void VXAthleteDocument::safeUpdateFromChildDocument(VXDocumentBase* child)
{
    VXDocumentHost* app = theDocumentHost();
    if (!app || !child || child->parentDocument() != this || child->documentLevel() != xWORKOUTLEVEL)
        return;
    VXWorkoutCacheItem fresh;
    fresh.setRelativePath(child->relativePath());
    VXFileAttributes file;
    if (app->fileAttributes(child->absolutePath(), file))
        fresh.setFileState(file);
    if (fresh.relativePath().empty() || !fillCacheItemFromWorkout(*child, fresh))
        return;
    // An open workout has been seen.
    fresh.setDocumentViewed(true);
    // The entry stands for the file: while the workout holds what its file does not (figures its
    // save could not store, edits not saved yet), the entry stays out of step, so that whichever
    // start comes next, after a close, a kill or a crash, reads the file again and brings it in
    // step. The workout's write puts the entry in step.
    if (child->documentModified())
        fresh.setCalculationVersion(0);
    VXDate const date = fresh.dateTime().date();
    for (std::string const* name : VXWorkoutCacheItem::athleteValueNames())
        fresh.setAthleteValue(*name, variableValue(*name, date, false));

    VXDate oldDate = date;
    bool sportsChanged;
    VXTagSet sportsBefore;
    {
        VXLock lock("workout cache", _cache.mutex());
        if (VXWorkoutCacheItem* item = _cache.findByRelativePath(fresh.relativePath())) {
            oldDate = item->dateTime().date();
            *item = fresh;
        } else {
            _cache.append(new VXWorkoutCacheItem(fresh));
        }
        _cache.sortByDate();
        sportsBefore = _cache.sportTypesInUse();
        sportsChanged = _cache.refreshSportTypes();
    }
    markRangesOfDate(oldDate);
    markRangesOfDate(date);
    updateAthleteRangeList();
    setModifiedByProgram();
    if (sportsChanged)
        postUpdateWidgets(checkoutChartsOfNewSports(*this, sportsBefore), new VXDocumentWrapper(this));
    VXDocumentBase::safeUpdateFromChildDocument(child);
}

void VXAthleteDocument::workoutWritten(VXWorkoutDocument& workout)
{
    VXDocumentHost* app = theDocumentHost();
    if (!app || workout.parentDocument() != this)
        return;
    VXWorkoutCacheItem fresh;
    fresh.setRelativePath(workout.relativePath());
    if (fresh.relativePath().empty() || !fillCacheItemFromWorkout(workout, fresh))
        return;
    // A stamp this write did not leave (a write kept back for its committer) makes the refresh
    // read the file again.
    VXFileAttributes file;
    if (app->fileAttributes(workout.absolutePath(), file))
        fresh.setFileState(file);
    // Written while out of step with the athlete, the workout is left for the next refresh to
    // bring in step, as a file that changed would be.
    if (workout.outOfStepWithAthlete())
        fresh.setCalculationVersion(0);
    VXDate const date = fresh.dateTime().date();
    for (std::string const* name : VXWorkoutCacheItem::athleteValueNames())
        fresh.setAthleteValue(*name, variableValue(*name, date, false));

    VXDate oldDate;
    bool sportsChanged;
    VXTagSet sportsBefore;
    {
        VXLock lock("workout cache", _cache.mutex());
        VXWorkoutCacheItem* item = _cache.findByRelativePath(fresh.relativePath());
        // A new workout's entry is made by whoever adds it (addWorkout, the refresh).
        if (!item)
            return;
        oldDate = item->dateTime().date();
        fresh.setDocumentViewed(item->documentViewed());
        *item = fresh;
        if (oldDate != date)
            _cache.sortByDate();
        sportsBefore = _cache.sportTypesInUse();
        sportsChanged = _cache.refreshSportTypes();
    }
    markRangesOfDate(oldDate);
    markRangesOfDate(date);
    setModifiedByProgram();
    if (sportsChanged)
        postUpdateWidgets(checkoutChartsOfNewSports(*this, sportsBefore), new VXDocumentWrapper(this));
}

void VXAthleteDocument::workoutLeftUnsaved(VXWorkoutDocument& workout, std::string const& error)
{
    VXDocumentHost* app = theDocumentHost();
    if (!app || workout.parentDocument() != this)
        return;
    std::string const path = workout.absolutePath();
    std::string const relative = workout.relativePath();
    {
        VXLock lock("workout cache", _cache.mutex());
        VXWorkoutCacheItem* item = relative.empty() ? nullptr : _cache.findByRelativePath(relative);
        if (!item)
            return;
        // As a refresh marks a workout it could not save: the mark is stored with the cache.
        item->setCalculationVersion(0);
    }
    app->log("[ATHLETE] The workout %s keeps the figures of its last save (%s); the next refresh that can write "
             "it brings it in step.",
             path.c_str(), error.c_str());
    // The program's own mark: an athlete whose file cannot take it loses nothing of the person's.
    setModifiedByProgram();
}

// --- New workouts ---

std::string VXAthleteDocument::workoutBaseName(VXDateTime const& dateTime) const
{
    std::string const name = folderNameForAthlete(lastName(), firstName());
    return stringFormat("%s_%04u_%02u_%02u_%02u_%02u_%02u", name.c_str(), dateTime.year(), dateTime.month(),
                        dateTime.day(), dateTime.hour(), dateTime.minute(), dateTime.second());
}

// --- Trash ---

std::string VXAthleteDocument::trashDirectory(std::string& error)
{
    error.clear();
    VXDocumentHost* app = theDocumentHost();
    std::string const folder = absoluteDirectory();
    if (!app || folder.empty()) {
        error = translate("The athlete has no folder.");
        return "";
    }
    std::string const trash = app->appendToPath(folder, "Trash");
    if (!app->createDirectory(trash, error)) {
        if (error.empty())
            error = stringFormat(translate("Cannot create the folder %s"), trash.c_str());
        return "";
    }
    return trash;
}

bool VXAthleteDocument::moveWorkoutToTrash(std::string const& relativePath, std::string& error)
{
    error.clear();
    VXDocumentHost* app = theDocumentHost();
    if (!app || !isSafeRelativePath(relativePath) || absoluteDirectory().empty()) {
        error = stringFormat(translate("Cannot delete %s"), relativePath.c_str());
        return false;
    }
    VXLock lock("moveWorkoutToTrash", app->documentMutex());
    return unsafeMoveToTrash(app->appendToPath(absoluteDirectory(), relativePath), relativePath, error);
}

bool VXAthleteDocument::closeAndMoveWorkoutToTrash(std::string const& relativePath, VXWorkoutDocument* workout,
                                                   int& qlWorkoutId, std::string& error)
{
    error.clear();
    qlWorkoutId = 0;
    VXDocumentHost* app = theDocumentHost();
    if (!app || !workout)
        return false;
    bool const safe = isSafeRelativePath(relativePath) && !absoluteDirectory().empty();
    VXLock lock("closeAndMoveWorkoutToTrash", app->documentMutex());
    // Nobody claims a workout that another holder has open, so the id read here is the one the
    // file has until the move.
    qlWorkoutId = workout->qlWorkoutId();
    if (app->unsafeIsValidDocument(workout))
        workout->unsafeCloseDocument();
    if (!safe) {
        error = stringFormat(translate("Cannot delete %s"), relativePath.c_str());
        return false;
    }
    return unsafeMoveToTrash(app->appendToPath(absoluteDirectory(), relativePath), relativePath, error);
}

bool VXAthleteDocument::unsafeMoveToTrash(std::string const& path, std::string const& relativePath,
                                          std::string& error)
{
    VXDocumentHost* app = theDocumentHost();
    if (app->unsafeFindOpenDocument(path)) {
        error = stringFormat(translate("Cannot delete a file while it is open %s"), path.c_str());
        return false;
    }
    std::string const trash = trashDirectory(error);
    if (trash.empty())
        return false;
    std::string const name = app->lastPathComponent(path);
    std::string const extension = app->pathExtension(name);
    std::string const stem = app->removePathExtension(name);
    std::string target = app->appendToPath(trash, name);
    VXFileAttributes existing;
    for (unsigned int n = 1; app->fileAttributes(target, existing); ++n) {
        if (n > 1000) {
            error = stringFormat(translate("Cannot delete %s"), relativePath.c_str());
            return false;
        }
        std::string const numbered = stringFormat("%s-%u", stem.c_str(), n);
        target = app->appendToPath(trash, extension.empty() ? numbered : numbered + "." + extension);
    }
    return app->moveFile(path, target, error);
}

bool VXAthleteDocument::permanentlyDeleteWorkout(std::string const& relativePath, std::string& error)
{
    error.clear();
    VXDocumentHost* app = theDocumentHost();
    if (!app || !isSafeRelativePath(relativePath) || absoluteDirectory().empty()) {
        error = stringFormat(translate("Cannot delete %s"), relativePath.c_str());
        return false;
    }
    VXLock lock("permanentlyDeleteWorkout", app->documentMutex());
    std::string const path = app->appendToPath(absoluteDirectory(), relativePath);
    if (app->unsafeFindOpenDocument(path)) {
        error = stringFormat(translate("Cannot delete a file while it is open %s"), path.c_str());
        return false;
    }
    return app->deleteFile(path, error);
}
