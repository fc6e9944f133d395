#pragma once

#include "athlete/VXWorkoutCacheItem.h"
#include "runtime/VXDate.h"
#include "runtime/VXObject.h"
#include "runtime/VXStringHelpers.h"

#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

class VXEncoder;
class VXFileList;
class VXMutex;
class VXStructValue;

// An athlete's cached workouts, owned, with the mutex that guards them. Chart, import and sync
// threads read the list while the main thread changes it: every caller holds a VXLock named
// "workout cache" on mutex() around any use of the list or its items, and opens no document and
// evaluates no expression while holding it. The operations here take no lock themselves.
class VXWorkoutCache : public VXObject {
public:
    using List = std::vector<VXWorkoutCacheItem*>;
    using iterator = List::iterator;
    using const_iterator = List::const_iterator;

    // Archive id of the cache within the athlete file.
    static constexpr unsigned int archiveId = 3301;

    VXWorkoutCache();
    ~VXWorkoutCache() override;

    VXWorkoutCache(VXWorkoutCache const&) = delete;
    VXWorkoutCache& operator=(VXWorkoutCache const&) = delete;

    // Made through the class registry ("BVMutex"); null when nothing is registered.
    VXMutex* mutex() const { return _mutex; }

    iterator begin() { return _items.begin(); }
    iterator end() { return _items.end(); }
    const_iterator begin() const { return _items.begin(); }
    const_iterator end() const { return _items.end(); }
    unsigned int count() const { return static_cast<unsigned int>(_items.size()); }

    // Takes ownership and appends at the end (the list may then be out of date order).
    void append(VXWorkoutCacheItem* item);
    // Replaces the whole list, taking ownership of the new items; the old ones are deleted.
    void replace(List&& items);
    void clear();
    // Ascending by start date-time; items that start together keep their order.
    void sortByDate();
    bool isSortedByDate() const;

    // The item whose relative path names the same file (the application's path comparison).
    VXWorkoutCacheItem* findByRelativePath(std::string const& path) const;

    // Sport types present in the cache, as of the last refreshSportTypes (a copy: it needs no
    // cache lock, and a refresh on another thread may replace the set meanwhile).
    VXTagSet sportTypesInUse() const;
    // Recomputes them from the items (under the cache lock); true when they changed.
    bool refreshSportTypes();
    // Union of the tags of every cached workout.
    VXTagSet workoutTags() const;
    // Date of the first workout on or after the first valid workout date, else the null date.
    VXDate firstWorkoutDate() const;
    // Date of the last workout, the null date when none lies on or after the first valid date.
    VXDate lastWorkoutDate() const;

    // Writes the items into the encoder given (the cache archive's body).
    void encode(VXEncoder* encoder) const override;
    // Reads the items of a cache archive in date order. Items without a path and second items
    // for a path already read are dropped; false when anything was dropped.
    bool decode(VXStructValue const& value) override;

    // --- Refresh from a folder listing ---
    // Whether a listed file is a workout of the athlete: a ".zyl4" file outside the trash,
    // expression-cache and chart folders.
    static bool isWorkoutPath(std::string const& relativePath);
    // Splits a listing (paths relative to the athlete folder) against the cache: copies of the
    // items whose file is unchanged go to kept, the listed files that are new or changed to
    // stale. Items whose file is gone appear in neither. documentViewed of a changed file is
    // carried over to the entry in stale (by relative path).
    struct RefreshPlan {
        List kept;
        std::vector<unsigned int> keptIndex;  // positions in the listing
        std::vector<VXWorkoutCacheItem> stale;
        std::vector<unsigned int> staleIndex; // positions in the listing
        // Copies of the items of changed files (null for a new file), by stale position, so
        // that a file that cannot be read again keeps its last entry.
        List previous;
        unsigned int removed = 0;
        // Start dates of the items whose file is gone.
        std::vector<VXDate> removedDates;
        // The items the cache held as the plan was made, each known by its address and path.
        std::unordered_set<std::size_t> known;

        RefreshPlan() = default;
        RefreshPlan(RefreshPlan const&) = delete;
        RefreshPlan& operator=(RefreshPlan const&) = delete;
        RefreshPlan(RefreshPlan&&) = default;
        RefreshPlan& operator=(RefreshPlan&&) = default;
        ~RefreshPlan();
    };
    RefreshPlan planRefresh(VXFileList const& listing) const;
    // Replaces the list with the refreshed items as replace does, keeping those appended since
    // the plan was made (a workout that an import added while the refresh read the files) whose
    // file the refreshed items lack, and sorts the list by date.
    void replaceAfterRefresh(List&& items, RefreshPlan const& plan);

private:
    VXMutex* _mutex = nullptr;
    List _items;
    VXTagSet _sports;
    mutable std::mutex _sportsMutex;
};
