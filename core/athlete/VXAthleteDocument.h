#pragma once

#include "athlete/VXAthleteRangeItem.h"
#include "athlete/VXAthleteVariables.h"
#include "athlete/VXWorkoutCache.h"
#include "runtime/VXDate.h"
#include "runtime/VXDateTime.h"
#include "workout/VXDocumentBase.h"
#include "workout/VXSaveFailures.h"

#include <array>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

class VXChartDocument;
class VXExprCacheDocument;
class VXPanelConfig;
class VXFileAttributes;
class VXWorkoutDocument;

// One athlete: profile, thresholds by date, the cache of the athlete's workouts, date ranges with
// their per-sport totals, chart lists, fixed metrics and the link to the online service, stored
// in "<folder>/<folder>.zyl4athlete" inside the data store. The athlete's workouts lie in year
// folders below its folder.
//
// Locks: the workout cache has its own mutex (workoutCacheMutex, lock name "workout cache");
// updateDocument holds the document's update mutex for its whole run and takes the cache lock
// only to read or swap the list, never while opening a workout or evaluating an expression.
// The range list has a lock of its own ("range list"): updateAthleteRangeList holds it for the
// whole rebuild, and copyRangeByTag takes it, so a copy never sees a half-rebuilt list. Order:
// range list, then workout cache, then the ranges' own mutex. The profile lock guards the profile,
// the online-service fields and the calculation state, and is held for no longer than a copy.
//
// Completed by later subsystems: the expression caches (openExprCache,
// newExprCache), the athlete expression parser (query, updateMetrics), the home document (first
// day of the week, refreshing the athlete summary) and the previous edition's athlete file.
class VXAthleteDocument : public VXDocumentBase {
public:
    // The calculation version of the current edition.
    static constexpr unsigned int currentCalculationVersion = 14;

    // Indices of the training-load constants and bounds.
    enum TrainingValue : unsigned int {
        tvCtlConstant, tvAtlConstant, tvRampConstant,
        tvCtlAlertLow, tvCtlAlertHigh, tvCtlWarnLow, tvCtlWarnHigh,
        tvAtlAlertLow, tvAtlAlertHigh, tvAtlWarnLow, tvAtlWarnHigh,
        tvTsbAlertLow, tvTsbAlertHigh, tvTsbWarnLow, tvTsbWarnHigh,
        tvRampAlertLow, tvRampAlertHigh, tvRampWarnLow, tvRampWarnHigh,
        tvCount
    };

    VXAthleteDocument();
    ~VXAthleteDocument() override;

    VX_DECLARE_ACTIONMAP()

    // --- Names and places ---
    // "zyl4athlete", without the dot.
    static std::string defaultExtension();
    // The athlete's folder name: trimmed last name, "_" and trimmed first name (the "_" only when
    // both are present), made safe as one path component (safePathComponent).
    static std::string folderNameForAthlete(std::string const& lastName, std::string const& firstName);
    // Replaces "/", "\", "..", control characters and a leading "." by "_"; any other
    // character stays, so a name that is already safe comes back unchanged.
    static std::string safePathComponent(std::string const& name);
    // The title of a range tag in lists: "User Ranges" for the user tag, other tags unchanged.
    static std::string athleteTagToTitle(std::string const& tag);

    // The athlete's folder within the data store (the folder part of the athlete file's
    // relative path).
    std::string uniqueName() const;

    // --- Document ---
    bool needsUpdateDocument() override;
    std::string documentLevel() const override;
    VXChartList* linkedCharts(std::string const& level, std::string const& sport) override;
    std::string documentTitle() const override;
    void clearDocument() override;
    void updateDocument() override;
    std::string keyForView() const override;
    bool loadDocument(VXReader* reader, std::string const& extension, std::string& error) override;
    bool writeDocument(VXWriter* writer) override;
    // Reads a previous-edition athlete file into this document from the start of the file;
    // true when every field was read.
    bool loadDocumentZYL3(VXReader* reader);
    void safeUpdateFromChildDocument(VXDocumentBase* child) override;
    VXRangeItemBase* findRangeByTag(std::string const& tag) override;
    VXRangeItemBase const* findRangeByTag(std::string const& tag) const override;
    VXRangeItemBase* transientRange() override;
    VXRangeItemBase const* transientRange() const override;
    void setTransientRange(double from, double length) override;
    VXDataFrame* query(VXThread* thread, VXRangeItemBase const* range, VXTagSet const& tags,
                       std::string const& expression) override;
    VXRangeItemBase* copyRangeByTag(std::string const& tag) const override;

    VXAthleteDocument* asAthleteDocument() override { return this; }
    VXAthleteDocument const* asAthleteDocument() const override { return this; }
    double athleteValueOnDate(std::string const& variable, VXDate const& date, bool exact) const override;
    std::string athleteGivenName() const override { return firstName(); }
    std::string athleteFamilyName() const override { return lastName(); }
    std::string athleteDisplayName() const override { return formattedName(); }
    std::string athleteFolderName() const override { return uniqueName(); }
    std::string athleteServiceUserName() const override { return qlAccountUserName(); }

    // Refreshes a cache entry from its workout file (the item's relative path and the file's
    // attributes); false when the file could not be read. A workout whose update cannot be saved
    // for want of space or of write access keeps its file as it was, and its entry is marked to
    // be made again at the next refresh. Any thread, no cache lock held.
    virtual bool updateWorkoutCacheItem(VXWorkoutCacheItem& item, VXFileAttributes const& file);
    // After our own write of one of the athlete's workouts: its cache entry, when it has one, is
    // taken from the workout as written. The refresh's stamp check is for changes made outside
    // the program; two writes of ours within one tick of the file clock look alike to it. Any
    // thread, no cache lock held.
    void workoutWritten(VXWorkoutDocument& workout);
    // One of the athlete's workouts closes with changes that could not be saved (the error says
    // why): its cache entry is marked to be made again, so that the refresh of the next start
    // that can write it brings its file in step. The telling is the workout close's. No cache lock
    // held.
    void workoutLeftUnsaved(VXWorkoutDocument& workout, std::string const& error);
    // Platform makers of child documents; the core has none.
    virtual VXExprCacheDocument* newExprCacheDocument();

    // --- Expression-result caches (files in the athlete's "Cache" folder) ---
    // The open cache document of an expression, with one more reference; null when its file does
    // not give one.
    VXExprCacheDocument* openExprCache(std::string const& expression);
    // A new cache document for the expression, saved at once; null when none can be made.
    VXExprCacheDocument* newExprCache(std::string const& expression);
    // Opens the cache, or creates it when there is none; two threads asking at once get the
    // same document.
    VXExprCacheDocument* openOrCreateExprCache(std::string const& expression);
    std::string exprCachePath(std::string const& expression) const;
    virtual VXWorkoutDocument* newWorkoutDocument();

    // --- Calculation state ---
    // Written by the update on the import and sync threads while a queued save may read them:
    // under the profile lock, like the profile.
    unsigned int calculationVersion() const { return profileField(_calculationVersion); }
    void setCalculationVersion(unsigned int version) { setProfileField(_calculationVersion, version); }
    bool needsUpdate() const { return profileField(_needsUpdate); }
    void setNeedsUpdate(bool needsUpdate) { setProfileField(_needsUpdate, needsUpdate); }

    // --- Profile (no modified mark) ---
    // The sync thread sets these while the main thread shows the name and saves the document:
    // every field is read and written under the profile lock, and getters give copies.
    std::string firstName() const { return profileField(_firstName); }
    std::string lastName() const { return profileField(_lastName); }
    void setFirstName(std::string const& name) { setProfileField(_firstName, name); }
    void setLastName(std::string const& name) { setProfileField(_lastName, name); }
    // First name, a blank and last name; the blank only when both are present.
    std::string formattedName() const;
    std::string gender() const { return profileField(_gender); }
    void setGender(std::string const& gender) { setProfileField(_gender, gender); }
    VXDate dateOfBirth() const { return profileField(_dateOfBirth); }
    void setDateOfBirth(VXDate const& date) { setProfileField(_dateOfBirth, date); }
    // Completed years at today's date; not available without a date of birth.
    double age() const;
    VXTagSet tags() const { return profileField(_tags); }
    void setTags(VXTagSet const& tags) { setProfileField(_tags, tags); }
    void addTag(std::string const& tag);
    void removeAllTags() { setProfileField(_tags, VXTagSet()); }
    std::string photoPath() const { return profileField(_photoPath); }
    void setPhotoPath(std::string const& path) { setProfileField(_photoPath, path); }

    // --- Dated variables ---
    VXDataFrame const* variables(std::string const& name) const { return _variables.variables(name); }
    bool copyVariable(std::string const& name, std::vector<double>& dates, std::vector<double>& values) const
    {
        return _variables.copyVariable(name, dates, values);
    }
    double variableValue(std::string const& name, VXDate const& date, bool exact) const
    {
        return _variables.variableValue(name, date, exact);
    }
    bool setVariable(std::string const& name, VXDate const& date, double value)
    {
        return _variables.setVariable(name, date, value);
    }
    bool deleteVariableValue(std::string const& name, VXDate const& date)
    {
        return _variables.deleteVariableValue(name, date);
    }
    // The defaults at the first valid workout date for every standard variable without a value.
    void initializeMissingVariables() { _variables.initializeMissingVariables(firstValidWorkoutDate); }

    // --- Workout cache (see the lock rules above) ---
    VXMutex* workoutCacheMutex() const { return _cache.mutex(); }
    VXWorkoutCache::iterator beginWorkout() { return _cache.begin(); }
    VXWorkoutCache::iterator endWorkout() { return _cache.end(); }
    VXWorkoutCache::const_iterator beginWorkout() const { return _cache.begin(); }
    VXWorkoutCache::const_iterator endWorkout() const { return _cache.end(); }
    // Callers hold the cache lock.
    unsigned int countWorkouts() const { return _cache.count(); }
    VXWorkoutCache& workoutCache() { return _cache; }
    // Case-insensitive set of the sports of the cached workouts, as of the last change; a copy,
    // safe on any thread without the cache lock.
    VXTagSet sportTypesInUse() const { return _cache.sportTypesInUse(); }
    // These take the cache lock themselves.
    VXWorkoutCacheItem* findWorkoutByRelativePath(std::string const& path) const;
    VXTagSet workoutTags() const;
    VXDate firstWorkoutDate() const;
    VXDate lastWorkoutDate() const;
    // A new workout at the date-time in its year folder, cached and open (the caller closes it);
    // null on failure, with the error when asked.
    VXWorkoutDocument* addWorkout(VXDateTime const& dateTime);
    VXWorkoutDocument* addWorkout(VXDateTime const& dateTime, std::string& error);
    // The same, with the system's cause of a failed write of the new file (0 for any other failure).
    VXWorkoutDocument* addWorkout(VXDateTime const& dateTime, std::string& error, int& cause);
    // File name of a new workout: "<last>_<first>_YYYY_MM_DD_hh_mm_ss", made safe.
    std::string workoutBaseName(VXDateTime const& dateTime) const;
    // Refreshes the cache from the workout files; false when the athlete's folder could not be
    // read (the cache is then left as it was). changed tells whether the list changed.
    bool refreshWorkoutCache(bool& changed, bool refreshAll = false);

    // --- Trash ---
    std::string trashDirectory(std::string& error);
    bool moveWorkoutToTrash(std::string const& relativePath, std::string& error);
    // Gives back the caller's reference to the open workout at the relative path and moves its
    // file to the trash in one hold of the document mutex, so that no other thread (the sync)
    // opens, links and saves it in between; its service id, read there too, is the one moved.
    // False, with the error, when the file stays: another holder still has it open, or the move
    // fails. The reference is given back either way.
    bool closeAndMoveWorkoutToTrash(std::string const& relativePath, VXWorkoutDocument* workout, int& qlWorkoutId,
                                    std::string& error);
    bool permanentlyDeleteWorkout(std::string const& relativePath, std::string& error);

    // --- Ranges (owned; the sync's update of the document changes them on its thread) ---
    // The iterators, and the pointers findRangeByTag hands out, are for the thread that changes
    // the list (the update, a test): the sync's rebuild deletes a year's range once the year has
    // no workouts. The window keeps a range's tag and reads copies taken under the ranges' lock
    // (copyRangeByTag) or changes it by its tag.
    std::vector<VXAthleteRangeItem*>::iterator beginRange() { return _ranges.begin(); }
    std::vector<VXAthleteRangeItem*>::iterator endRange() { return _ranges.end(); }
    std::vector<VXAthleteRangeItem*>::const_iterator beginRange() const { return _ranges.begin(); }
    std::vector<VXAthleteRangeItem*>::const_iterator endRange() const { return _ranges.end(); }
    // Copies of every listed range, in list order, and of the transient range, each taken in
    // one hold of the ranges' lock.
    std::vector<std::unique_ptr<VXAthleteRangeItem>> rangesCopy() const;
    VXAthleteRangeItem transientRangeCopy() const;
    VXTagSet rangeTags() const;
    // Whether a range of exactly that tag is listed (the transient range while it is set).
    bool hasRange(std::string const& tag) const;
    // A copy of the range of that title (ignoring letter case); null when none.
    std::unique_ptr<VXAthleteRangeItem> copyRangeByTitle(std::string const& title) const;
    // "range%u" from the stored counter (skipping tags in use); marks the document modified.
    std::string uniqueRangeTag();
    // Takes ownership unless it refuses (an empty or used tag): then the caller keeps it.
    bool addAthleteRange(VXAthleteRangeItem* range);
    bool deleteRangeByTag(std::string const& tag);
    // Edits of the listed range of that tag, found and changed in one hold of the ranges' lock:
    // chart threads copy ranges at any time, and the sync's rebuild may drop a year's range
    // meanwhile. New days also recompute the range's totals. False when no range has the tag
    // any more; then nothing is changed.
    bool renameAthleteRange(std::string const& tag, std::string const& name);
    bool setAthleteRangeDates(std::string const& tag, VXDateRange const& dates);
    // Rebuilds the standard ranges from the cache and today's date.
    void updateAthleteRangeList();
    // Recomputes the per-sport totals from the cache (takes the cache lock) of a range the caller
    // owns (one not yet added) or of the transient range; a listed range is edited by its tag.
    void updateAthleteRangeMetrics(VXAthleteRangeItem* range);
    void updateAllRangeMetrics(bool onlyThoseNeedingUpdate);
    // The data store's first day of the week; Monday without a home document.
    unsigned int firstDayOfWeek() const;

    // --- Metrics ---
    // The stored metric; not available when absent.
    double metric(std::string const& key) const;
    void setMetric(std::string const& key, double value);
    // Recomputes the fixed metrics: 1 training load, 2 power-duration model, 4 peaks.
    void updateMetrics(unsigned int flags);

    // --- Training load: nineteen plain values, not available when unset ---
    double trainingValue(TrainingValue which) const { return _training[which]; }
    void setTrainingValue(TrainingValue which, double value) { _training[which] = value; }
    double ctlConstant() const { return _training[tvCtlConstant]; }
    double atlConstant() const { return _training[tvAtlConstant]; }
    double rampConstant() const { return _training[tvRampConstant]; }
    void setCtlConstant(double value) { _training[tvCtlConstant] = value; }
    void setAtlConstant(double value) { _training[tvAtlConstant] = value; }
    void setRampConstant(double value) { _training[tvRampConstant] = value; }
#define VX_ATHLETE_BOUND(Getter, Setter, Index)                                                      \
    double Getter() const { return _training[Index]; }                                              \
    void Setter(double value) { _training[Index] = value; }
    VX_ATHLETE_BOUND(ctlAlertLow, setCtlAlertLow, tvCtlAlertLow)
    VX_ATHLETE_BOUND(ctlAlertHigh, setCtlAlertHigh, tvCtlAlertHigh)
    VX_ATHLETE_BOUND(ctlWarnLow, setCtlWarnLow, tvCtlWarnLow)
    VX_ATHLETE_BOUND(ctlWarnHigh, setCtlWarnHigh, tvCtlWarnHigh)
    VX_ATHLETE_BOUND(atlAlertLow, setAtlAlertLow, tvAtlAlertLow)
    VX_ATHLETE_BOUND(atlAlertHigh, setAtlAlertHigh, tvAtlAlertHigh)
    VX_ATHLETE_BOUND(atlWarnLow, setAtlWarnLow, tvAtlWarnLow)
    VX_ATHLETE_BOUND(atlWarnHigh, setAtlWarnHigh, tvAtlWarnHigh)
    VX_ATHLETE_BOUND(tsbAlertLow, setTsbAlertLow, tvTsbAlertLow)
    VX_ATHLETE_BOUND(tsbAlertHigh, setTsbAlertHigh, tvTsbAlertHigh)
    VX_ATHLETE_BOUND(tsbWarnLow, setTsbWarnLow, tvTsbWarnLow)
    VX_ATHLETE_BOUND(tsbWarnHigh, setTsbWarnHigh, tvTsbWarnHigh)
    VX_ATHLETE_BOUND(rampAlertLow, setRampAlertLow, tvRampAlertLow)
    VX_ATHLETE_BOUND(rampAlertHigh, setRampAlertHigh, tvRampAlertHigh)
    VX_ATHLETE_BOUND(rampWarnLow, setRampWarnLow, tvRampWarnLow)
    VX_ATHLETE_BOUND(rampWarnHigh, setRampWarnHigh, tvRampWarnHigh)
#undef VX_ATHLETE_BOUND
    // A failed save whose cause every other file of the store shares (no space, a quota, a
    // store that takes no writes), by the system's cause the writer gave (an errno value). A
    // file that may not be written or is past a size limit fails alone.
    static bool saveFailureRepeats(int cause);
    // The workouts that the refreshes of a worker thread could not save since its last take. A
    // refresh on the main thread tells of them at once; a worker's has nobody to show them to, so
    // a worker that reports to the user (a sync pass) takes them into its own report.
    struct UnsavedWorkouts {
        VXSaveFailures failures;
        bool storeRefused = false; // a failure every further save of the store would meet
    };
    static UnsavedWorkouts takeUnsavedWorkouts();
    // The compliance state of a value against alert and warning bounds: an alert beats a
    // warning; comparisons are strict; unset bounds and a value that is not available never
    // trigger a state.
    static std::string complianceState(double value, double alertLow, double alertHigh, double warnLow, double warnHigh);

    // --- Online-service link (stored with the file; under the profile lock) ---
    std::string qlAccountUserName() const { return profileField(_qlAccountUserName); }
    void setQlAccountUserName(std::string const& name) { setProfileField(_qlAccountUserName, name); }
    int qlLinkedAthleteId() const { return profileField(_qlLinkedAthleteId); }
    void setQlLinkedAthleteId(int id) { setProfileField(_qlLinkedAthleteId, id); }
    std::string qlLinkedAthleteFirstName() const { return profileField(_qlLinkedFirstName); }
    void setQlLinkedAthleteFirstName(std::string const& name) { setProfileField(_qlLinkedFirstName, name); }
    std::string qlLinkedAthleteLastName() const { return profileField(_qlLinkedLastName); }
    void setQlLinkedAthleteLastName(std::string const& name) { setProfileField(_qlLinkedLastName, name); }
    std::string qlLinkedAthleteUserName() const { return profileField(_qlLinkedUserName); }
    void setQlLinkedAthleteUserName(std::string const& name) { setProfileField(_qlLinkedUserName, name); }
    int qlLinkedAthleteUserType() const { return profileField(_qlLinkedUserType); }
    void setQlLinkedAthleteUserType(int type) { setProfileField(_qlLinkedUserType, type); }
    VXDateTime qlLastFullSync() const { return profileField(_qlLastFullSync); }
    void setQlLastFullSync(VXDateTime const& time) { setProfileField(_qlLastFullSync, time); }
    VXDateTime qlLastQuickSync() const { return profileField(_qlLastQuickSync); }
    void setQlLastQuickSync(VXDateTime const& time) { setProfileField(_qlLastQuickSync, time); }
    std::string qlFirstName() const { return profileField(_qlFirstName); }
    void setQlFirstName(std::string const& text) { setProfileField(_qlFirstName, text); }
    std::string qlLastName() const { return profileField(_qlLastName); }
    void setQlLastName(std::string const& text) { setProfileField(_qlLastName, text); }
    std::string qlGender() const { return profileField(_qlGender); }
    void setQlGender(std::string const& text) { setProfileField(_qlGender, text); }
    std::string qlDateOfBirth() const { return profileField(_qlDateOfBirth); }
    void setQlDateOfBirth(std::string const& text) { setProfileField(_qlDateOfBirth, text); }
    std::string qlProfilePhotoUrl() const { return profileField(_qlProfilePhotoUrl); }
    void setQlProfilePhotoUrl(std::string const& text) { setProfileField(_qlProfilePhotoUrl, text); }
    // The profile fields a sync pass takes from the service: each new shadow, with the local value
    // it gives (a birthday text that is no date changes its shadow alone).
    struct ServiceProfile {
        std::optional<std::string> qlFirstName;
        std::optional<std::string> qlLastName;
        std::optional<std::string> qlGender;
        std::string gender;
        std::optional<std::string> qlDateOfBirth;
        std::optional<VXDate> dateOfBirth;
    };
    // Sets each shadow and its local field in one step under the profile lock, so that a save on
    // another thread never writes a new shadow beside the old value.
    void applyServiceProfile(ServiceProfile const& changes);
    void setDeletedQuenlorWorkoutId(int id);
    bool isDeletedQuenlorId(int id) const;

    // --- Charts ---
    // The athlete's chart folder for a level ("Charts/Athlete", or "Charts/Workout" and the
    // sport's sub-folder), created when missing; empty when it cannot be made.
    std::string chartDirectory(std::string const& level, std::string const& subFolder);
    // Copies the library chart of the level (and the charts it links) into the athlete's chart
    // folder where missing, and links it when it is not yet linked (the athlete is then saved);
    // a chart that is in neither folder is not linked. True when anything changed. byProgram: the
    // program checks it out of itself, and the link is its change, not the person's.
    bool checkoutChartTop(std::string const& level, std::string const& subFolder, std::string const& name,
                          bool byProgram = false);
    // Checks out the home document's default athlete-level charts of the sport and, for a sport,
    // its default workout-level charts: the program's change.
    void checkoutDefaultCharts(std::string const& sport);
    // The open chart document of the athlete's chart folder for the level and sport folder with
    // that file name, opened on first use and kept open while the athlete is; its reference
    // configuration is the chart library's copy. Null for an empty or unsafe name and for a file
    // that does not open as a chart. Main thread.
    VXChartDocument* findChart(std::string const& level, std::string const& subFolder, std::string const& name);
    // Closes the chart and deletes its file, unless (without force) the athlete's list or one of
    // its charts still links it. Windows' dialogs on the chart end first (HINT_CHARTCLOSING).
    void deleteChart(std::string const& level, std::string const& subFolder, std::string const& name, bool force);
    // Gives the chart of the old file name the new one: saved under the new name in its folder,
    // the old file deleted, every linked-chart reference (the athlete's list, the folder's other
    // charts) renamed and saved. True at once for the same name (without regard to case); false,
    // with nothing changed, when the chart is missing, the name unsafe or taken, or the save fails.
    bool renameChart(std::string const& level, std::string const& subFolder, std::string const& oldName,
                     std::string const& newName);
    // A new chart file of a free name from the title, with a copy of the configuration, linked
    // after the chart "after" (or at the end); the opened chart, or null when none could be made.
    VXChartDocument* newChart(std::string const& level, std::string const& subFolder, std::string const& title,
                              VXPanelConfig const* config, VXChartDocument const* after);
    // Gives back the open chart documents; the athlete is closing.
    void documentClosing() override;

    void onBurgermenuClicked(std::string const& extra);

private:
    // A copy of a profile field, or its new value, under the profile lock.
    template <class T>
    T profileField(T const& field) const
    {
        std::lock_guard<std::mutex> guard(_profileMutex);
        return field;
    }
    template <class T>
    void setProfileField(T& field, std::type_identity_t<T> const& value)
    {
        std::lock_guard<std::mutex> guard(_profileMutex);
        field = value;
    }

    void clearAll();
    // The trash move of the file at the path, with the document mutex held.
    bool unsafeMoveToTrash(std::string const& path, std::string const& relativePath, std::string& error);
    // The refresh of updateDocument; refreshAll brings every workout up to date again.
    void runUpdate(bool refreshAll);
    // Fills a cache entry from an open workout document; false for another kind of document.
    bool fillCacheItemFromWorkout(VXDocumentBase& workout, VXWorkoutCacheItem& item);
    // Opens a document under the application's document mutex; null with an error on failure.
    VXDocumentBase* openDocumentFile(std::string const& path, std::string& error);
    void closeDocumentFile(VXDocumentBase* document);
    void encodeProfile(VXEncoder* encoder) const;
    void decodeProfile(VXStructValue const& value);
    void encodeRanges(VXEncoder* encoder) const;
    void decodeRanges(VXStructValue const& value);
    void encodeCharts(VXEncoder* encoder) const;
    void decodeCharts(VXStructValue const& value);
    void encodeMetrics(VXEncoder* encoder) const;
    void decodeMetrics(VXStructValue const& value);
    VXAthleteRangeItem* findRange(std::string const& tag) const;
    // Whether the cached athlete values of a workout differ from the athlete's at its date.
    bool athleteValuesChanged(VXWorkoutCacheItem const& item) const;
    // Totals of a range from the cache; the caller holds the cache lock and tells whether the
    // cache is in date order.
    void computeRangeMetrics(VXAthleteRangeItem& range, bool sorted) const;
    // Marks the ranges that hold the date as needing new totals.
    void markRangesOfDate(VXDate const& date);
    // Tells of the workouts the last refresh could not save, those not told of in this run yet
    // in one alert.
    void reportUnsavedWorkouts();
    // Sets or adds one standard range; true when its dates changed.
    bool placeStandardRange(std::string const& tag, std::string const& name, std::string const& group,
                            VXDateRange const& dates);
    // A metric's value from an athlete expression over a range; completed by the athlete
    // expression parser.
    bool evaluateMetric(std::string const& expression, VXAthleteRangeItem const& range, double& value);

    // Profile and online-service fields, under _profileMutex (the innermost lock: nothing else is
    // taken or called while it is held).
    mutable std::mutex _profileMutex;
    std::string _firstName;
    std::string _lastName;
    std::string _gender;
    VXDate _dateOfBirth;
    std::string _photoPath;
    VXTagSet _tags;
    unsigned int _calculationVersion = 0;
    bool _needsUpdate = false;
    // Set while a recalculation runs: every workout it opens gets its full update.
    bool _refreshingAll = false;
    // The workout saves of one refresh: how many workouts it left unsaved, the first failure
    // and its file, and whether a failure would meet every further save (no space, a quota, a
    // store that takes no writes), so that the refresh tries no more.
    struct RefreshSaves {
        VXSaveFailures failures;         // of the workouts left unsaved
        VXSaveFailures::Failure refusal; // the failure that ended the saves, with its file
        int refusalCause = 0;            // its system cause
        bool refused = false;
    };
    RefreshSaves _refreshSaves;
    unsigned int _rangeCounter = 1;
    std::array<double, tvCount> _training;

    // Online service.
    std::string _qlAccountUserName;
    int _qlLinkedAthleteId = 0;
    std::string _qlLinkedFirstName;
    std::string _qlLinkedLastName;
    std::string _qlLinkedUserName;
    int _qlLinkedUserType = 0;
    VXDateTime _qlLastFullSync;
    VXDateTime _qlLastQuickSync;
    std::string _qlFirstName;
    std::string _qlLastName;
    std::string _qlGender;
    std::string _qlDateOfBirth;
    std::string _qlProfilePhotoUrl;
    std::set<int> _deletedQuenlorIds;

    VXAthleteVariables _variables;
    VXWorkoutCache _cache;

    // Ranges: guarded by _rangesMutex against copies taken on other threads.
    std::vector<VXAthleteRangeItem*> _ranges;
    VXAthleteRangeItem _transientRange;
    mutable std::mutex _rangesMutex;
    // Held by updateAthleteRangeList for the whole rebuild and by copyRangeByTag.
    mutable std::mutex _rangeListMutex;
    // Serialises opening-or-creating of cache documents.
    std::mutex _exprCacheMutex;

    VXChartList _athleteCharts;
    std::map<std::string, VXChartList> _workoutCharts;
    // Chart documents found by findChart, one reference each; main thread, and the closing.
    std::vector<VXChartDocument*> _openCharts;
    std::mutex _openChartsMutex;

    std::map<std::string, double> _metrics;
    mutable std::mutex _metricsMutex;
};
