/*
 * Owns the workout items of an athlete as raw pointers and brings them in line with the files on
 * disk. A refresh has two steps: planRefresh compares the items with a file listing and works on
 * copies, leaving the cache as it is; once the stale files are read, replaceAfterRefresh swaps in
 * the new list and carries over items appended in between. The set of sports is a separate
 * snapshot behind _sportsMutex, renewed by refreshSportTypes and not by append or replace.
 */
#include "athlete/VXWorkoutCache.h"

#include "runtime/VXPlatform.h"
#include "runtime/VXClass.h"
#include "runtime/VXDate.h"
#include "runtime/VXDecoder.h"
#include "runtime/VXEncoder.h"
#include "runtime/VXFileList.h"
#include "runtime/VXMutex.h"

#include <algorithm>
#include <functional>
#include <unordered_map>
#include <unordered_set>

namespace {

// ASCII-folded key for matching paths in bulk; a match is confirmed with the application's
// own comparison.
std::string pathKey(std::string const& path)
{
    return lowercase(path);
}

// An item by its address and its path: a new item may take the address of one deleted since.
std::size_t itemKey(VXWorkoutCacheItem const* item)
{
    return std::hash<std::string>{}(item->relativePath()) ^
           (std::hash<VXWorkoutCacheItem const*>{}(item) * 0x9E3779B97F4A7C15ull);
}

// Without a platform object the paths are compared exactly, so a difference in case then counts.
bool samePath(std::string const& a, std::string const& b)
{
    VXPlatform* app = theVXPlatform();
    return app ? app->comparePaths(a, b) == 0 : a == b;
}

} // namespace

VXWorkoutCache::VXWorkoutCache()
{
    // The mutex is created by class name. If the object turns out to be of another type it is
    // deleted and _mutex stays null, which the destructor can delete as well.
    VXObject* object = VXClass::createObject("BVMutex");
    _mutex = dynamic_cast<VXMutex*>(object);
    if (!_mutex)
        delete object;
    else
        _mutex->setTag("workout cache");
}

VXWorkoutCache::~VXWorkoutCache()
{
    clear();
    delete _mutex;
}

// The cache takes ownership and deletes the item later. Neither the date order nor the set of
// sports is updated here.
void VXWorkoutCache::append(VXWorkoutCacheItem* item)
{
    if (item)
        _items.push_back(item);
}

// The old items are deleted first, so the new list must not hold a pointer that is still in
// _items. The final clear leaves the caller's list empty, which a move alone does not promise.
void VXWorkoutCache::replace(List&& items)
{
    clear();
    _items = std::move(items);
    items.clear();
}

void VXWorkoutCache::clear()
{
    for (VXWorkoutCacheItem* item : _items)
        delete item;
    _items.clear();
}

// The check is a single pass and spares the sort in the usual ordered case. The stable sort keeps
// items with equal dates in their present order.
void VXWorkoutCache::sortByDate()
{
    if (!isSortedByDate())
        std::stable_sort(_items.begin(), _items.end(), workoutCacheItemDatePredicate);
}

bool VXWorkoutCache::isSortedByDate() const
{
    return std::is_sorted(_items.begin(), _items.end(), workoutCacheItemDatePredicate);
}

// Returns the first match in list order. The cache still owns the item, so the pointer ends with
// the next clear or replace.
VXWorkoutCacheItem* VXWorkoutCache::findByRelativePath(std::string const& path) const
{
    for (VXWorkoutCacheItem* item : _items)
        if (samePath(item->relativePath(), path))
            return item;
    return nullptr;
}

bool VXWorkoutCache::refreshSportTypes()
{
    // Each spelling is compared once: the case-insensitive comparison is far dearer than hashing.
    // The first spelling in cache order is the one kept.
    std::unordered_set<std::string> spellings;
    VXTagSet sports;
    for (VXWorkoutCacheItem const* item : _items)
        if (!item->sportType().empty() && spellings.insert(item->sportType()).second)
            sports.insert(item->sportType());
    std::lock_guard<std::mutex> guard(_sportsMutex);
    // The sizes are compared first because std::equal would otherwise read past the end of a
    // shorter _sports. Comparing with case makes a changed spelling, such as "run" to "Run", count
    // as a change.
    bool const changed = sports.size() != _sports.size() ||
                         !std::equal(sports.begin(), sports.end(), _sports.begin(),
                                     [](std::string const& a, std::string const& b) { return a == b; });
    if (changed)
        _sports = std::move(sports);
    return changed;
}

VXTagSet VXWorkoutCache::sportTypesInUse() const
{
    std::lock_guard<std::mutex> guard(_sportsMutex);
    return _sports;
}

VXTagSet VXWorkoutCache::workoutTags() const
{
    VXTagSet tags;
    for (VXWorkoutCacheItem const* item : _items)
        tags.insert(item->tags().begin(), item->tags().end());
    return tags;
}

VXDate VXWorkoutCache::firstWorkoutDate() const
{
    // The list may be out of order after an append, so every item is looked at.
    VXDate first = nullDate;
    for (VXWorkoutCacheItem const* item : _items) {
        VXDate const date = item->dateTime().date();
        // nullDate stands for "none found yet" and is tested on its own; it is also the result
        // when no date reaches firstValidWorkoutDate.
        if (date >= firstValidWorkoutDate && (first == nullDate || date < first))
            first = date;
    }
    return first;
}

VXDate VXWorkoutCache::lastWorkoutDate() const
{
    VXDate last = nullDate;
    for (VXWorkoutCacheItem const* item : _items) {
        VXDate const date = item->dateTime().date();
        if (date >= firstValidWorkoutDate && date > last)
            last = date;
    }
    return last;
}

void VXWorkoutCache::encode(VXEncoder* encoder) const
{
    if (!encoder)
        return;
    encoder->reserve(_items.size() * 200);
    for (VXWorkoutCacheItem const* item : _items)
        item->encode(encoder);
}

// Replaces the contents. An unreadable item or a repeated path is dropped and turns the result
// false, while the other items stay.
bool VXWorkoutCache::decode(VXStructValue const& value)
{
    clear();
    bool ok = true;
    std::unordered_map<std::string, bool> seen;
    VXDecoder decoder(value);
    while (decoder.decodeNext()) {
        if (decoder.id() != VXWorkoutCacheItem::archiveId || decoder.type() != VXEncoder::wireStruct)
            continue;
        auto* item = new VXWorkoutCacheItem;
        // The path is noted only if the item decoded, so a broken item does not shut out a good
        // one of the same path. Among repeats the first is kept.
        if (!item->decode(decoder.structValue()) || !seen.emplace(pathKey(item->relativePath()), true).second) {
            delete item;
            ok = false;
            continue;
        }
        _items.push_back(item);
    }
    // Sorting comes first, since refreshSportTypes keeps the first spelling in list order.
    sortByDate();
    refreshSportTypes();
    return ok;
}

// Six characters are the extension plus at least one for the name. Only the first path part is
// checked against the folder names: "Trash/a.zyl4" is refused, "2024/trash/a.zyl4" is accepted.
bool VXWorkoutCache::isWorkoutPath(std::string const& relativePath)
{
    if (relativePath.size() < 6 || lowercase(relativePath.substr(relativePath.size() - 5)) != ".zyl4")
        return false;
    std::string const first = lowercase(relativePath.substr(0, relativePath.find('/')));
    return first != "trash" && first != "cache" && first != "charts";
}

// The plan owns the copies in both lists; entries of previous may be null. Code that takes a
// pointer out must also remove it from the plan, or it is deleted twice.
VXWorkoutCache::RefreshPlan::~RefreshPlan()
{
    for (VXWorkoutCacheItem* item : kept)
        delete item;
    for (VXWorkoutCacheItem* item : previous)
        delete item;
}

VXWorkoutCache::RefreshPlan VXWorkoutCache::planRefresh(VXFileList const& listing) const
{
    RefreshPlan plan;
    std::unordered_map<std::string, VXWorkoutCacheItem const*> byPath;
    byPath.reserve(_items.size());
    for (VXWorkoutCacheItem const* item : _items)
        byPath.emplace(pathKey(item->relativePath()), item);

    unsigned int index = 0, matched = 0;
    for (VXFileAttributes const& file : listing) {
        // Counts skipped entries too, so keptIndex and staleIndex refer to the whole listing. For
        // a folder, an unchanged workout and a changed one, they hold 1 and 2.
        unsigned int const position = index++;
        if (file.fileType() != VXFileAttributes::RegularFile || !isWorkoutPath(file.path()))
            continue;
        auto const found = byPath.find(pathKey(file.path()));
        VXWorkoutCacheItem const* item =
            found != byPath.end() && samePath(found->second->relativePath(), file.path()) ? found->second : nullptr;
        if (item) {
            ++matched;
            // Matched items leave the map, so what remains after the loop are the items whose file
            // is gone.
            byPath.erase(found);
        }
        if (item && item->sameFileState(file)) {
            plan.kept.push_back(new VXWorkoutCacheItem(*item));
            // An entry of an older cache knows only the time: it takes the size and finer time it
            // stands for.
            plan.kept.back()->setFileState(file);
            plan.keptIndex.push_back(position);
            continue;
        }
        // A new or changed file starts from an empty item with only its path and file state; the
        // viewed mark is carried over from the old item because it would otherwise be lost.
        VXWorkoutCacheItem fresh;
        fresh.setRelativePath(file.path());
        fresh.setFileState(file);
        if (item)
            fresh.setDocumentViewed(item->documentViewed());
        plan.stale.push_back(std::move(fresh));
        plan.staleIndex.push_back(position);
        // Null for a new file, so that previous, stale and staleIndex stay in step.
        plan.previous.push_back(item ? new VXWorkoutCacheItem(*item) : nullptr);
    }
    plan.removed = static_cast<unsigned int>(_items.size()) - matched;
    plan.known.reserve(_items.size());
    // Records which items existed at this moment, so that replaceAfterRefresh can tell later
    // additions from items that were dropped.
    for (VXWorkoutCacheItem const* item : _items)
        plan.known.insert(itemKey(item));
    for (auto const& [key, item] : byPath)
        plan.removedDates.push_back(item->dateTime().date());
    return plan;
}

void VXWorkoutCache::replaceAfterRefresh(List&& items, RefreshPlan const& plan)
{
    std::unordered_multimap<std::string, VXWorkoutCacheItem const*> refreshed;
    refreshed.reserve(items.size());
    for (VXWorkoutCacheItem const* item : items)
        refreshed.emplace(pathKey(item->relativePath()), item);
    bool added = false;
    for (VXWorkoutCacheItem*& item : _items) {
        // An item known to the plan is not carried over: either the new list holds its successor
        // or its file is gone, and replace deletes it.
        if (plan.known.count(itemKey(item)))
            continue;
        auto const [first, last] = refreshed.equal_range(pathKey(item->relativePath()));
        // If the refresh has already brought an item for the same path, that one wins and the
        // appended item is deleted with the old list.
        if (std::any_of(first, last,
                        [&](auto const& other) { return samePath(other.second->relativePath(), item->relativePath()); }))
            continue;
        // Appended while the refresh read the files: it moves over, not to be deleted below.
        items.push_back(item);
        // Emptying the old slot hands over ownership; otherwise replace would delete an item that
        // the new list still points to.
        item = nullptr;
        added = true;
    }
    replace(std::move(items));
    // Items carried over stand at the end of the list, so the date order has to be restored.
    if (added)
        sortByDate();
}
