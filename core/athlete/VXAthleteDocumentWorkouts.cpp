#include "athlete/VXAthleteDocument.h"
#include "athlete/VXAthleteSportCharts.h"

#include "workout/VXDocumentHost.h"
#include "runtime/VXFileAttributes.h"
#include "runtime/VXHints.h"
#include "runtime/VXLock.h"
#include "workout/VXSyncClaims.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXStringHelpers.h"
#include "runtime/VXTranslate.h"
#include "vocabulary/VXFileHelpers.h"
#include "workout/VXDocumentWrapper.h"
#include "workout/VXWorkoutDocument.h"
#include "workout/VXWorkoutRangeItem.h"

namespace {

// The notes of a workout as one text: each note with a body gives its heading and its body.
std::string joinedNotes(VXWorkoutDocument const& workout)
{
    std::string text;
    for (auto it = workout.beginNote(); it != workout.endNote(); ++it) {
        std::string body = it->body();
        if (trim(body).empty())
            continue;
        text += it->heading() + "\n" + it->body() + "\n";
    }
    return text;
}

} // namespace

bool VXAthleteDocument::saveFailureRepeats(int cause)
{
    return writeFailureOfVolume(cause);
}

bool VXAthleteDocument::fillCacheItemFromWorkout(VXDocumentBase& document, VXWorkoutCacheItem& item)
{
    auto* workout = dynamic_cast<VXWorkoutDocument*>(&document);
    if (!workout)
        return false;
    item.setDateTime(workout->dateTime());
    item.setSportType(workout->sportType());
    item.setWorkoutTitle(workout->workoutTitle());
    item.setDescription(workout->description());
    item.setNotes(joinedNotes(*workout));
    item.setWorkoutCode(workout->workoutCode());
    item.setCompliance(workout->compliance());
    item.setTags(workout->tags());
    item.setQlWorkoutId(workout->qlWorkoutId());
    // The entry is as current as this edition's calculations: a workout that still needs its own
    // update is brought up to date when it is opened, not reopened at every refresh.
    item.setCalculationVersion(currentCalculationVersion);
    item.setPlanned(workout->plannedDuration(), workout->plannedDistance(), workout->plannedTss(), workout->plannedWork());
    item.setOverride(workout->overrideDuration(), workout->overrideDistance(), workout->overrideTss(),
                     workout->overrideWork());
    item.clearAllRange();
    if (auto const* all = dynamic_cast<VXWorkoutRangeItem const*>(workout->findRangeByTag(rALL))) {
        item.setAllRangeLength(all->length());
        for (std::string const* name : VXWorkoutCacheItem::rangeMetricNames())
            item.setAllRangeMetric(*name, all->variableValue(*name));
    }
    return true;
}

VXDocumentBase* VXAthleteDocument::openDocumentFile(std::string const& path, std::string& error)
{
    VXDocumentHost* app = theDocumentHost();
    if (!app)
        return nullptr;
    VXLock lock("open " + path, app->documentMutex());
    return app->unsafeOpenDocument(path, error);
}

void VXAthleteDocument::closeDocumentFile(VXDocumentBase* document)
{
    if (document)
        document->safeCloseDocument();
}

bool VXAthleteDocument::updateWorkoutCacheItem(VXWorkoutCacheItem& item, VXFileAttributes const& file)
{
    VXDocumentHost* app = theDocumentHost();
    std::string const folder = absoluteDirectory();
    if (!app || folder.empty())
        return false;
    std::string const path = app->appendToPath(folder, file.path());
    std::string error;
    VXDocumentBase* document = openDocumentFile(path, error);
    auto* workout = dynamic_cast<VXWorkoutDocument*>(document);
    if (!workout) {
        // Another kind of document at a workout's path is given back, not kept.
        closeDocumentFile(document);
        return false;
    }
    // A workout that a window shows belongs to the main thread; a worker (the sync's refresh)
    // reads it as it stands and leaves its update and its save to that thread. One the worker
    // alone holds is claimed, so that no window opens it before it is saved.
    bool shown = false;
    bool claimed = false;
    if (!app->isMainThread()) {
        VXLock views("views " + path, app->documentMutex());
        claimed = VXSyncClaims::claim(workout);
        shown = !claimed;
    }
    // The workout's own update brings it in step with the athlete's values at its date. A workout
    // that an import or a sync left marked for its full update gets that when it is next shown
    // or recalculated: updating and writing it here would store each imported file twice.
    bool unsaved = false;
    bool retried = false;
    bool notTried = false;
    std::string failure;
    if (!shown && workout->needsUpdateDocument() && (_refreshingAll || workout->outOfStepWithAthlete())) {
        bool const hadEdits = workout->documentModified() && !workout->changesAreTheProgramsOnly();
        // The figures follow the athlete's values at once, whether or not the file takes them.
        workout->updateDocument();
        if (workout->documentModified()) {
            int cause = 0;
            bool saved = false;
            // Once the store took no write, no further one is tried: what is left is counted with
            // that refusal, each file with a text of its own.
            notTried = _refreshSaves.refused;
            if (!notTried && !(saved = workout->saveDocumentNotingCause(error, cause))) {
                app->log("[ATHLETE] Saving the workout %s failed: %s", path.c_str(), error.c_str());
                failure = error;
                if (saveFailureRepeats(cause)) {
                    _refreshSaves.refused = true;
                    _refreshSaves.refusal = VXSaveFailures::Failure{path, error};
                    _refreshSaves.refusalCause = cause;
                }
            }
            if (!saved) {
                unsaved = true;
                // A write the system refused may pass later (space is made, the file is made
                // writable again); a failure of the workout's own (a file not read completely)
                // would meet every later try.
                retried = _refreshSaves.refused || cause != 0;
                // The update goes with the workout rather than failing again as it closes, each
                // workout with an alert of its own. A workout that others hold, or with edits of
                // its own, stays theirs to save.
                bool alone;
                {
                    VXLock holders("holders " + path, app->documentMutex());
                    alone = workout->referenceCount() == 1;
                }
                if (alone && !hadEdits)
                    workout->setDocumentModified(false);
            }
        }
    }
    bool const filled = fillCacheItemFromWorkout(*workout, item);
    if (unsaved && notTried)
        _refreshSaves.failures.addNotTried(path, _refreshSaves.refusal, _refreshSaves.refusalCause);
    else if (unsaved)
        _refreshSaves.failures.add(path, failure);
    // An entry of no calculation version is made again from its workout at the next refresh, which
    // brings the workout in step and saves it then; the mark is stored with the cache. A workout
    // that holds what its file does not (a window's unsaved changes) leaves its entry so as well.
    if (retried || workout->documentModified())
        item.setCalculationVersion(0);
    if (claimed)
        VXSyncClaims::releaseAndClose(workout);
    else
        closeDocumentFile(workout);
    VXFileAttributes now;
    item.setFileState(app->fileAttributes(path, now) ? now : file);
    return filled;
}

VXWorkoutDocument* VXAthleteDocument::addWorkout(VXDateTime const& dateTime)
{
    std::string error;
    return addWorkout(dateTime, error);
}

VXWorkoutDocument* VXAthleteDocument::addWorkout(VXDateTime const& dateTime, std::string& error)
{
    int cause = 0;
    return addWorkout(dateTime, error, cause);
}

VXWorkoutDocument* VXAthleteDocument::addWorkout(VXDateTime const& dateTime, std::string& error, int& cause)
{
    error.clear();
    cause = 0;
    VXDocumentHost* app = theDocumentHost();
    std::string const folder = absoluteDirectory();
    if (!app || folder.empty())
        return nullptr;
    std::string const yearFolder = app->appendToPath(folder, stringFormat("%04u", dateTime.year()));
    if (!app->createDirectory(yearFolder, error)) {
        app->log("[ATHLETE] Cannot create the folder %s: %s", yearFolder.c_str(), error.c_str());
        return nullptr;
    }
    VXWorkoutDocument* created = newWorkoutDocument();
    if (!created)
        return nullptr;
    created->setDateTimeX(dateTime);
    std::string const base = workoutBaseName(dateTime);
    std::string const extension = "." + VXWorkoutDocument::defaultExtension();
    std::string path;
    VXFileAttributes existing;
    for (unsigned int n = 1; n <= 100; ++n) {
        std::string const candidate =
            app->appendToPath(yearFolder, (n == 1 ? base : base + stringFormat("#%u", n)) + extension);
        if (!app->fileAttributes(candidate, existing)) {
            path = candidate;
            break;
        }
    }
    created->setWriteFailure(0);
    if (path.empty() || !created->saveDocumentAs(path, error)) {
        cause = created->writeFailure();
        app->log("[ATHLETE] Cannot save a new workout for %s: %s", formattedName().c_str(), error.c_str());
        // The new workout holds no reference yet, while its close gives one back to this athlete:
        // both are taken first, so the close leaves the athlete's count as it was.
        {
            VXLock lock("addWorkout", app->documentMutex());
            created->incrementReference();
            incrementReference();
        }
        closeDocumentFile(created);
        return nullptr;
    }
    // Opened through the application, the caller holds a reference that its close gives back.
    VXDocumentBase* opened = openDocumentFile(path, error);
    auto* workout = dynamic_cast<VXWorkoutDocument*>(opened);
    if (!workout) {
        closeDocumentFile(opened);
        return nullptr;
    }
    auto* item = new VXWorkoutCacheItem;
    item->setRelativePath(app->removeDirectoryFromPath(path, folder));
    fillCacheItemFromWorkout(*workout, *item);
    VXFileAttributes file;
    if (app->fileAttributes(path, file))
        item->setFileState(file);
    item->setDocumentViewed(true);
    VXDate const date = dateTime.date();
    for (std::string const* name : VXWorkoutCacheItem::athleteValueNames())
        item->setAthleteValue(*name, variableValue(*name, date, false));
    bool sportsChanged;
    VXTagSet sportsBefore;
    {
        VXLock lock("workout cache", _cache.mutex());
        _cache.append(item);
        sportsBefore = _cache.sportTypesInUse();
        sportsChanged = _cache.refreshSportTypes();
    }
    markRangesOfDate(date);
    if (sportsChanged)
        postUpdateWidgets(checkoutChartsOfNewSports(*this, sportsBefore), new VXDocumentWrapper(this));
    return workout;
}
