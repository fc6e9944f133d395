/*
 * Exercises a workout cache through its list: entries are appended or replaced, then sorted,
 * searched, archived and compared with a file listing. Two helpers feed the tests, one building an
 * entry from path, start and sport, the other reducing a cache to its paths so that order and
 * content are checked together. The cache hands out its own mutex, and the last test takes it for
 * every read and replacement of the list while several threads run.
 */
#include "athlete/VXWorkoutCache.h"

#include "AthleteTestSupport.h"
#include "TestApp.h"

#include "runtime/VXFileList.h"
#include "runtime/VXLock.h"
#include "runtime/VXMutex.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

using athletetest::archiveOf;
using athletetest::structOf;

// Returns a raw pointer that nothing here deletes; each caller passes it straight to append or
// into a list given to replace. The modification time is the same for every entry, and the refresh
// test relies on that value to make a file look unchanged.
VXWorkoutCacheItem* item(std::string const& path, VXDateTime const& start, std::string const& sport = "Run")
{
    auto* result = new VXWorkoutCacheItem;
    result->setRelativePath(path);
    result->setDateTime(start);
    result->setLastModified(VXDateTime(2020, 1, 1, 0, 0, 0, 0));
    result->setSportType(sport);
    return result;
}

std::vector<std::string> paths(VXWorkoutCache const& cache)
{
    std::vector<std::string> result;
    for (VXWorkoutCacheItem const* entry : cache)
        result.push_back(entry->relativePath());
    return result;
}

// gtest builds a new fixture for each test, so the application object exists before the test body
// creates its cache and outlives it.
class VXWorkoutCacheTest : public ::testing::Test {
protected:
    TestApp app;
};

TEST_F(VXWorkoutCacheTest, SortsByStartAndFindsPathsInAnyCase)
{
    VXWorkoutCache cache;
    ASSERT_NE(cache.mutex(), nullptr);
    EXPECT_EQ(cache.mutex()->tag(), "workout cache");
    cache.append(item("2014/c.zyl4", VXDateTime(2014, 5, 1, 9, 0, 0, 0)));
    cache.append(item("2014/a.zyl4", VXDateTime(2014, 5, 1, 8, 0, 0, 0)));
    cache.append(item("2013/b.zyl4", VXDateTime(2013, 1, 1, 8, 0, 0, 0)));
    EXPECT_FALSE(cache.isSortedByDate());
    cache.sortByDate();
    EXPECT_EQ(paths(cache), (std::vector<std::string>{"2013/b.zyl4", "2014/a.zyl4", "2014/c.zyl4"}));
    // After sorting, the second entry is 2014/a.zyl4. Comparing pointers shows that the lookup
    // returns the stored entry itself.
    EXPECT_EQ(cache.findByRelativePath("2014/A.ZYL4"), *(cache.begin() + 1));
    EXPECT_EQ(cache.findByRelativePath("2014/d.zyl4"), nullptr);
}

TEST_F(VXWorkoutCacheTest, FirstAndLastDatesSkipWorkoutsBefore1980)
{
    VXWorkoutCache cache;
    EXPECT_EQ(cache.firstWorkoutDate(), nullDate);
    EXPECT_EQ(cache.lastWorkoutDate(), nullDate);
    cache.append(item("old.zyl4", VXDateTime(1975, 1, 1, 0, 0, 0, 0)));
    EXPECT_EQ(cache.firstWorkoutDate(), nullDate);
    EXPECT_EQ(cache.lastWorkoutDate(), nullDate);
    // Appended out of order, as a new workout is.
    cache.append(item("b.zyl4", VXDateTime(2015, 2, 1, 0, 0, 0, 0)));
    // The earliest usable date now sits last in the list and the 1975 entry first, so taking
    // either end of the unsorted list would give wrong dates.
    cache.append(item("a.zyl4", VXDateTime(2014, 2, 1, 0, 0, 0, 0)));
    EXPECT_EQ(cache.firstWorkoutDate(), VXDate(2014, 2, 1));
    EXPECT_EQ(cache.lastWorkoutDate(), VXDate(2015, 2, 1));
}

TEST_F(VXWorkoutCacheTest, SportsAndTagsInUse)
{
    VXWorkoutCache cache;
    cache.append(item("a.zyl4", VXDateTime(2014, 1, 1, 0, 0, 0, 0), "Run"));
    cache.append(item("b.zyl4", VXDateTime(2014, 1, 2, 0, 0, 0, 0), "run"));
    cache.append(item("c.zyl4", VXDateTime(2014, 1, 3, 0, 0, 0, 0), "Road Bike"));
    (*cache.begin())->setTags({"race"});
    (*(cache.begin() + 1))->setTags({"Race", "long"});
    EXPECT_TRUE(cache.refreshSportTypes());
    EXPECT_EQ(cache.sportTypesInUse().size(), 2u);
    EXPECT_TRUE(cache.sportTypesInUse().count("RUN"));
    // The first call reported a change because it filled the set; with the same entries a second
    // call has nothing to report.
    EXPECT_FALSE(cache.refreshSportTypes());
    EXPECT_EQ(cache.workoutTags(), (VXTagSet{"race", "long"}));
}

TEST_F(VXWorkoutCacheTest, ArchiveIsReadInDateOrderWithoutDuplicates)
{
    VXWorkoutCache cache;
    cache.append(item("2014/b.zyl4", VXDateTime(2014, 2, 1, 0, 0, 0, 0)));
    cache.append(item("2014/a.zyl4", VXDateTime(2014, 1, 1, 0, 0, 0, 0)));
    // Same path as the first entry except for case, but with a later start. Only the February
    // entry is expected back.
    cache.append(item("2014/B.zyl4", VXDateTime(2014, 3, 1, 0, 0, 0, 0)));
    cache.append(item("", VXDateTime(2014, 3, 1, 0, 0, 0, 0)));
    std::string body = archiveOf(cache);

    VXWorkoutCache read;
    // The result is false, yet the two usable entries are still in the list, so a false return
    // does not mean an empty cache.
    EXPECT_FALSE(read.decode(structOf(body)));
    EXPECT_EQ(paths(read), (std::vector<std::string>{"2014/a.zyl4", "2014/b.zyl4"}));
    EXPECT_EQ(read.sportTypesInUse().size(), 1u);
}

TEST_F(VXWorkoutCacheTest, RefreshPlanKeepsUnchangedFilesOnly)
{
    VXWorkoutCache cache;
    cache.append(item("2014/same.zyl4", VXDateTime(2014, 1, 1, 0, 0, 0, 0)));
    cache.append(item("2014/changed.zyl4", VXDateTime(2014, 1, 2, 0, 0, 0, 0)));
    cache.append(item("2014/gone.zyl4", VXDateTime(2014, 1, 3, 0, 0, 0, 0)));
    (*(cache.begin() + 1))->setDocumentViewed(true);

    // The first time equals the one item() stores, so a listing entry carrying it counts as
    // unchanged.
    VXDateTime const old(2020, 1, 1, 0, 0, 0, 0), later(2021, 1, 1, 0, 0, 0, 0);
    VXFileList listing;
    listing.emplace_back("2014/same.zyl4", 10, old, VXFileAttributes::RegularFile);
    listing.emplace_back("2014/changed.zyl4", 10, later, VXFileAttributes::RegularFile);
    listing.emplace_back("2015/new.zyl4", 10, later, VXFileAttributes::RegularFile);
    // This entry and the two after it must appear in neither the kept nor the stale list.
    listing.emplace_back("Trash/2014/deleted.zyl4", 10, later, VXFileAttributes::RegularFile);
    listing.emplace_back("Cache/x.zyl4cache", 10, later, VXFileAttributes::RegularFile);
    listing.emplace_back("2016", 0, later, VXFileAttributes::Directory);

    VXWorkoutCache::RefreshPlan plan = cache.planRefresh(listing);
    ASSERT_EQ(plan.kept.size(), 1u);
    EXPECT_EQ(plan.kept[0]->relativePath(), "2014/same.zyl4");
    ASSERT_EQ(plan.stale.size(), 2u);
    EXPECT_EQ(plan.stale[0].relativePath(), "2014/changed.zyl4");
    EXPECT_EQ(plan.stale[0].lastModified(), later);
    // The viewed flag set on the cached entry carries over although the file itself changed.
    EXPECT_TRUE(plan.stale[0].documentViewed());
    EXPECT_EQ(plan.stale[1].relativePath(), "2015/new.zyl4");
    EXPECT_FALSE(plan.stale[1].documentViewed());
    // Together the two index lists cover 0, 1 and 2 once each, matching the order of the three
    // workouts in the listing.
    EXPECT_EQ(plan.staleIndex, (std::vector<unsigned int>{1, 2}));
    EXPECT_EQ(plan.keptIndex, (std::vector<unsigned int>{0}));
    // Runs parallel to the stale list: the old entry for a changed file, null for a new one.
    ASSERT_EQ(plan.previous.size(), 2u);
    ASSERT_NE(plan.previous[0], nullptr);
    EXPECT_EQ(plan.previous[0]->dateTime(), VXDateTime(2014, 1, 2, 0, 0, 0, 0));
    EXPECT_EQ(plan.previous[1], nullptr);
    EXPECT_EQ(plan.removed, 1u);
}

// Readers on worker threads and a writer that replaces the list, all under the cache lock: the
// readers always see a whole, sorted list.
TEST_F(VXWorkoutCacheTest, ReadersUnderTheLockSeeWholeLists)
{
    VXWorkoutCache cache;
    std::atomic<bool> stop{false};
    std::atomic<int> broken{0};
    std::vector<std::thread> readers;
    for (int r = 0; r < 3; ++r)
        readers.emplace_back([&] {
            while (!stop) {
                VXLock lock("workout cache", cache.mutex());
                unsigned int n = 0;
                for (VXWorkoutCacheItem const* entry : cache) {
                    (void)entry->dateTime();
                    ++n;
                }
                // Zero is valid only until the first replacement; after that each pass must count
                // exactly 50.
                if (n != cache.count() || !cache.isSortedByDate() || (n != 0 && n != 50))
                    ++broken;
            }
        });
    for (int round = 0; round < 200; ++round) {
        VXWorkoutCache::List fresh;
        // Days run mostly backwards, so the sort has work to do: i = 0 gives day 22, i = 21 gives
        // day 1 and i = 22 jumps to day 28.
        for (unsigned int i = 0; i < 50; ++i)
            fresh.push_back(item("w" + std::to_string(i) + ".zyl4", VXDateTime(2014, 1, 1 + (49 - i) % 28, i % 24, 0, 0, 0)));
        // Sorting happens before the lock is taken, so readers wait only for the replacement.
        std::stable_sort(fresh.begin(), fresh.end(), workoutCacheItemDatePredicate);
        VXLock lock("workout cache", cache.mutex());
        cache.replace(std::move(fresh));
    }
    // The readers use the cache and counters by reference, so they must be stopped and joined
    // before the count is checked and those locals go away.
    stop = true;
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(broken, 0);
}

} // namespace
