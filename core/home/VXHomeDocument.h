#pragma once

#include "home/VXChartLibraryItem.h"
#include "home/VXDevice.h"
#include "home/VXQuenlorAccount.h"
#include "workout/VXDocumentHost.h" // UnitsSystem
#include "runtime/VXDateTime.h"
#include "runtime/VXStringPairs.h"
#include "vocabulary/VXUnitsByVariable.h"
#include "workout/VXDocumentBase.h"

#include <atomic>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <shared_mutex>
#include <string>
#include <utility>
#include <vector>

class VXAllUnits;
class VXAthleteCacheMutex;
class VXAthleteCacheItem;
class VXAthleteDocument;
class VXStructValue;
struct VXFileStamp;

// Root document of a data store, stored in "ZYL4.zyl4home" in the data store folder: units
// system and week start, online-service accounts and sync state, known devices, the athlete
// cache (one summary per athlete folder), widget states, chart-library usage and the build texts
// of the application that created and last saved the data store.
//
// Locks, always in this order: the athlete cache ("athlete cache" on athleteCacheMutex), then
// the application's document mutex or an athlete's workout-cache lock. None is re-entrant. The
// account map with the last sync attempt, the widget states with the chart usage, the unit
// table and the athlete list itself (for writing the file) each have a lock of their own, taken
// for single short steps only and never while another lock is taken.
class VXHomeDocument : public VXDocumentBase {
public:
    using AthleteList = std::list<VXAthleteCacheItem*>;
    using AccountMap = std::map<std::string, VXQuenlorAccount>;
    using ChartStats = std::map<std::string, std::map<std::string, VXChartLibraryItem>>;

    static constexpr unsigned int currentCalculationVersion = 14;

    VXHomeDocument();
    ~VXHomeDocument() override;

    VX_DECLARE_ACTIONMAP()

    // "zyl4home", without the dot.
    static std::string defaultExtension();
    // "ZYL4.zyl4home".
    static std::string homeFileName();

    // --- Document ---
    void unsafeUpdateFromChildDocument(VXDocumentBase* child) override;
    bool needsUpdateDocument() override;
    std::string documentLevel() const override;
    std::string documentTitle() const override;
    void clearDocument() override;
    void postOpenDocument() override;
    void updateDocument() override;
    bool loadDocument(VXReader* reader, std::string const& extension, std::string& error) override;
    bool writeDocument(VXWriter* writer) override;
    void onUpdateWidgets(unsigned int hints, VXObject* extra) override;
    void safeUpdateFromChildDocument(VXDocumentBase* child) override;
    VXUnits const* unitsForVariable(std::string const& name) const override;
    VXUnits const* unitsWithTag(std::string const& tag) override;
    bool serviceUserIdForUserName(std::string const& userName, int& userId) const override;

    // Supplied by the shell: a new untitled athlete document, a child of this document; null on
    // failure.
    virtual VXAthleteDocument* newAthlete() = 0;
    // Supplied by the shell: copies the default chart library into an empty Chart Library folder.
    virtual void installDefaultLibrary() = 0;
    virtual VXUnits const* unitsWithName(std::string const& name);

    // --- Home file ---
    bool loadDocumentZYL4(VXReader* reader);
    bool loadDocumentZYL3(VXReader* reader);
    bool decodeSettings(VXStructValue const& value);
    bool decodeAthleteCache(VXStructValue const& value);
    bool decodeWidgetState(VXStructValue const& value);
    bool decodeChartStats(VXStructValue const& value);

    // --- Settings of the data store ---
    std::string quenlorFrequency() const;
    void setQuenlorFrequency(std::string const& frequency);
    // 0 = Sunday ... 6 = Saturday; a day outside that range is stored as Monday.
    unsigned int dayOfWeekStart() const { return _dayOfWeekStart.load(); }
    void setDayOfWeekStart(unsigned int day);
    std::string createdByBuild() const { return _createdByBuild; }
    std::string savedByBuild() const { return _savedByBuild; }
    unsigned int calculationVersion() const { return _calculationVersion; }
    void setCalculationVersion(unsigned int version) { _calculationVersion = version; }

    // --- Units ---
    UnitsSystem defaultUnitsSystem() const;
    // Does not mark the document modified.
    void setDefaultUnitsSystem(UnitsSystem system);
    // Rebuilds the unit table for the units system; a new table replaces the old one whole.
    void initializeUnits();
    // Every unit of the registry in tag order (a copy, safe on any thread).
    std::vector<std::pair<std::string, VXUnits const*>> allUnits() const;

    // --- Accounts and sync time (any thread) ---
    // Stores a copy under its user name, replacing an account of that name.
    void setQuenlorAccount(VXQuenlorAccount const& account);
    // Copies the account into the out record on a hit; otherwise leaves it alone.
    bool quenlorAccountForUserName(std::string const& userName, VXQuenlorAccount& account) const;
    AccountMap accounts() const;
    void forEachAccount(std::function<void(VXQuenlorAccount const&)> const& visit) const;
    VXDateTime lastSyncAttempt() const;
    void setLastSyncAttempt(VXDateTime const& time);
    // The online-service name a previous-edition athlete was linked to; empty when none.
    std::string zyl3ToQl(std::string const& name) const;

    // --- Devices ---
    // Appends a copy unless a device of the same make, model and serial is listed.
    void addDevice(VXDevice const& device);
    std::vector<VXDevice> devices() const;

    // --- Widget states (any thread) ---
    // The state of a key, created empty on first use. The reference stays valid for the life
    // of the document; its contents belong to the main thread. Other threads use the copy.
    VXStringPairs& widgetState(std::string const& key);
    VXStringPairs widgetStateCopy(std::string const& key) const;
    void setWidgetState(std::string const& key, VXStringPairs const& state);

    // --- Chart library ---
    // Appends the default chart files of a level and sport; never clears the list.
    void defaultCharts(std::vector<std::string>& list, std::string const& level, std::string const& sport) const;
    // The usage record of a library chart, created empty on first use; the reference stays
    // valid for the life of the document.
    VXChartLibraryItem& chartLibraryCache(std::string const& level, std::string const& chart);
    // Clears the set, then fills it with the tags of every usage record of the level.
    void chartTagsForLevel(std::string const& level, VXTagSet& tags);

    // --- Folders of the data store ---
    std::string trashDirectory(std::string& error) const;
    std::string importDirectory(std::string& error) const;
    // The Chart Library folder, or its "Athlete" or "Workout" folder for those levels; created
    // when missing (with the default library); empty when it cannot be made.
    std::string chartLibraryDirectory(std::string level);
    // Moves the file into the Trash under a free name.
    bool moveToTrash(std::string const& path);

    // --- Athlete cache ---
    VXMutex* athleteCacheMutex() const;
    void lockAthleteCache();
    void unlockAthleteCache();
    // The bare count; no lock needed.
    unsigned int athleteCount() const { return _athleteCount.load(); }
    // Callers hold the athlete cache lock while they walk the list.
    AthleteList::iterator beginAthlete() { return _athletes.begin(); }
    AthleteList::iterator endAthlete() { return _athletes.end(); }
    AthleteList::const_iterator beginAthlete() const { return _athletes.begin(); }
    AthleteList::const_iterator endAthlete() const { return _athletes.end(); }
    // The caller holds the athlete cache lock.
    void addAthleteToCache(VXAthleteDocument* athlete);
    // Refills an item from an athlete document: the new contents are made aside and then put
    // in place under the list lock, which the home file's write holds. The caller holds the
    // athlete cache lock.
    void refillItem(VXAthleteCacheItem* item, VXAthleteDocument* athlete, VXFileStamp const& file);
    // Takes the athlete cache lock.
    VXTagSet athleteTags() const;
    // The caller holds the athlete cache lock (or no other thread sees the document yet).
    void sortAthletesByName();
    static bool sortAthletesByNamePredicate(VXAthleteCacheItem const* a, VXAthleteCacheItem const* b);
    // Brings the cache into step with the athlete files of the data folder; true when anything
    // changed. Takes the athlete cache lock; the caller holds neither it nor the document mutex.
    bool updateAthleteCache();

    // --- Athlete folders and lookup ---
    // A new folder in the data folder for the name, with " #2" ... " #10" on a clash; its path,
    // or empty.
    std::string createUniqueAthleteDirectory(std::string const& name);
    // A new athlete in a new folder, saved there and open; null on failure.
    VXAthleteDocument* newAthlete(std::string const& lastName, std::string const& firstName);
    // Moves athletes whose name changed into a folder of the new name, noting the old folder as
    // the athlete's previous name; the caller holds the athlete cache lock. True when an athlete
    // needed moving.
    bool fixAthletePaths();
    // These take no lock: callers hold the athlete cache lock around the call and the use of
    // the item.
    VXAthleteCacheItem* findAthleteByName(std::string const& lastName, std::string const& firstName);
    std::vector<VXAthleteCacheItem*> findAthletesByName(std::string const& lastName, std::string const& firstName);
    VXAthleteCacheItem* findAthleteByUniqueName(std::string const& uniqueName);
    VXAthleteCacheItem* findAthleteByAbsolutePath(std::string const& path);
    // These take the athlete cache lock.
    std::string athletePathFromUniqueName(std::string const& uniqueName);
    // The athlete whose files the import takes under that name: the one of that unique name, else
    // the one whose folder had it before start-up moved her folder to her new name (files left
    // waiting by a run that ended before the move). Empty when none.
    std::string athletePathForImportName(std::string const& uniqueName);
    // The same athlete's folder (her unique name), for a caller under the document mutex: it
    // takes only the list's own lock.
    std::string folderForImportName(std::string const& uniqueName) const;
    uint32_t countAthletes();
    uint32_t countAthletesWithTag(std::string const& tag);

    // For the previous-edition reader.
    void setZyl3Name(std::string const& name, std::string const& linkedName);

private:
    // The item athletePathForImportName names; the caller holds the athlete cache lock or the
    // list's own.
    VXAthleteCacheItem* findAthleteByImportName(std::string const& uniqueName) const;
    // The data folder: the folder of the home file.
    std::string dataFolder() const;
    // Whether something in the data folder already has this name, ignoring letter case.
    bool nameTaken(std::string const& folder, std::string const& name) const;
    std::string fixedFolder(std::string const& name) const;
    // Gives a new item the names its folder keeps of the folders it had before; the caller holds
    // the athlete cache lock.
    void adoptFormerNames(VXAthleteCacheItem* item);
    // An athlete file that keeps a former name of its folder (relative to the data folder): a
    // kill came between the folder's move and the file's. Takes the folder's name; true when done.
    bool finishCutMove(std::string const& relative);
    VXDocumentBase* openDocumentFile(std::string const& path);
    // Refreshes the item of an athlete document; the caller holds the athlete cache lock.
    void refreshChildItem(VXAthleteDocument* athlete);
    // Item refreshes that a thread without the athlete cache lock asked for; run on the main
    // thread.
    void runDeferredRefreshes();
    bool holdsAthleteCache() const;
    void athletesChanged();
    // Deletes every item and empties the list.
    void deleteAthletes();

    std::atomic<unsigned int> _defaultUnitsSystem{UnitsMetric};
    std::atomic<unsigned int> _dayOfWeekStart{0};
    std::vector<VXDevice> _devices;
    std::string _quenlorFrequency;
    std::string _createdByBuild;
    std::string _savedByBuild;
    unsigned int _calculationVersion = 0;
    bool _needsUpdate = false;

    mutable std::mutex _accountsMutex; // guards _accounts and _lastSyncAttempt
    AccountMap _accounts;
    VXDateTime _lastSyncAttempt;

    AthleteList _athletes;
    // Held briefly around every change of the list or of an item, and while the file is
    // written (which may run under the document mutex, so it cannot take the athlete cache
    // lock without inverting the lock order). Never held while another lock is taken.
    mutable std::mutex _listMutex;
    std::atomic<unsigned int> _athleteCount{0};
    std::unique_ptr<VXAthleteCacheMutex> _athleteCacheMutex;

    mutable std::shared_mutex _unitsMutex; // guards _unitsByVariable
    VXUnitsByVariable _unitsByVariable;
    std::unique_ptr<VXAllUnits> _allUnits;

    mutable std::mutex _statesMutex; // guards the maps of _widgetStates and _chartStats
    std::map<std::string, VXStringPairs> _widgetStates;
    ChartStats _chartStats;

    std::map<std::string, std::string> _zyl3Names;

    std::mutex _deferredMutex;
    std::set<std::string> _deferredRefreshes;
};
