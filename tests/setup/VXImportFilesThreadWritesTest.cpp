// How often an imported workout's file is written: once by the import; the athlete's update that
// ends the batch rewrites a workout only when its own update had something to change.

#include "FileWrites.h"
#include "ImportTestSupport.h"
#include "TestData.h"

#include "athlete/VXAthleteDocument.h"
#include "athlete/VXWorkoutCacheItem.h"
#include "vocabulary/VXGlobals.h"
#include "workout/VXWorkoutDocument.h"
#include "workout/VXWorkoutRangeItem.h"

#include <gtest/gtest.h>

#include <optional>

using namespace importtest;

namespace {

class ImportWrites : public testing::Test {
protected:
    void SetUp() override
    {
        app.addAthlete("Smith_John", "Smith", "John");
        athleteFolder = app.appendToPath(app.storeFolder(), "Smith_John");
        athletePath = app.appendToPath(athleteFolder, "Smith_John.zyl4athlete");
    }

    // Imports the ride; the path of its stored workout, empty when it is not there.
    std::string importRide(std::string const& source)
    {
        if (!app.placeInImport(source, "Smith_John_2013_08_16_15_35_10.fit"))
            return "";
        VXImportFilesThread import;
        runToEnd(app, import);
        std::vector<std::string> const stored = storedWorkouts(athleteFolder);
        return stored.size() == 1 ? app.appendToPath(athleteFolder, stored[0]) : "";
    }

    VXAthleteDocument* openAthlete() { return dynamic_cast<VXAthleteDocument*>(app.open(athletePath)); }

    StoreTestApp app;
    std::string athleteFolder;
    std::string athletePath;
};

TEST_F(ImportWrites, TheBatchUpdateLeavesAFreshImportAsTheImportWroteIt)
{
    ZYL4_REQUIRE_DATA(ride, "fit/Edge810-Vector-2013-08-16-15-35-10.fit");
    std::string const stored = importRide(ride);
    ASSERT_FALSE(stored.empty());

    // The stored workout is the import's own write: still marked for its full update.
    VXDocumentBase* document = app.open(stored);
    auto* workout = dynamic_cast<VXWorkoutDocument*>(document);
    ASSERT_NE(workout, nullptr);
    EXPECT_TRUE(workout->needsUpdate());
    EXPECT_FALSE(workout->outOfStepWithAthlete());
    EXPECT_EQ(workout->calculationVersion(), VXWorkoutDocument::currentCalculationVersion);
    document->safeCloseDocument();

    // The athlete's cache entry holds the same whole-workout values that the full update gives.
    VXAthleteDocument* athlete = openAthlete();
    ASSERT_NE(athlete, nullptr);
    VXWorkoutCacheItem const* item =
        athlete->findWorkoutByRelativePath(app.removeDirectoryFromPath(stored, athleteFolder));
    ASSERT_NE(item, nullptr);
    document = app.open(stored);
    workout = dynamic_cast<VXWorkoutDocument*>(document);
    ASSERT_NE(workout, nullptr);
    workout->updateDocument();
    EXPECT_FALSE(workout->needsUpdate());
    auto const* all = dynamic_cast<VXWorkoutRangeItem const*>(workout->findRangeByTag(rALL));
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(item->totalDuration(), all->length());
    for (std::string const* name : VXWorkoutCacheItem::rangeMetricNames())
        EXPECT_EQ(item->allRangeMetric(*name), all->variableValue(*name)) << *name;
    // Shown and updated, it is written once more, as any viewed workout is.
    workout->setDocumentModified(false);
    document->safeCloseDocument();
    athlete->safeCloseDocument();
}

TEST_F(ImportWrites, AnUpdateThatChangesNothingWritesNothingAndOneThatChangesWrites)
{
    ZYL4_REQUIRE_DATA(ride, "fit/Edge810-Vector-2013-08-16-15-35-10.fit");
    std::string const stored = importRide(ride);
    ASSERT_FALSE(stored.empty());
    std::string const imported = readFileBytes(stored);
    ASSERT_FALSE(imported.empty());

    // Updated again with nothing stale: nothing is written.
    std::optional<FileWrites> writes(std::in_place, stored);
    VXAthleteDocument* athlete = openAthlete();
    ASSERT_NE(athlete, nullptr);
    athlete->updateDocument();
    EXPECT_EQ(writes->written(), std::optional<bool>(false));
    EXPECT_EQ(readFileBytes(stored), imported);

    // A new FTP for the ride's date: the workout's update changes it, and it is written.
    writes.emplace(stored);
    athlete->setVariable(vSFTP, VXDate(2013, 8, 1), 321);
    athlete->updateDocument();
    EXPECT_EQ(writes->written(), std::optional<bool>(true));
    athlete->safeCloseDocument();

    VXDocumentBase* document = app.open(stored);
    auto* workout = dynamic_cast<VXWorkoutDocument*>(document);
    ASSERT_NE(workout, nullptr);
    EXPECT_FALSE(workout->needsUpdateDocument());
    EXPECT_FALSE(workout->needsUpdate());
    EXPECT_EQ(workout->ftp(), 321);
    document->safeCloseDocument();
}

TEST_F(ImportWrites, RecalculatingTheAthleteGivesAFreshImportItsFullUpdate)
{
    ZYL4_REQUIRE_DATA(ride, "fit/Edge810-Vector-2013-08-16-15-35-10.fit");
    std::string const stored = importRide(ride);
    ASSERT_FALSE(stored.empty());
    FileWrites writes(stored);

    VXAthleteDocument* athlete = openAthlete();
    ASSERT_NE(athlete, nullptr);
    athlete->onBurgermenuClicked(xRECALCULATE);
    EXPECT_EQ(writes.written(), std::optional<bool>(true));
    athlete->safeCloseDocument();

    VXDocumentBase* document = app.open(stored);
    auto* workout = dynamic_cast<VXWorkoutDocument*>(document);
    ASSERT_NE(workout, nullptr);
    EXPECT_FALSE(workout->needsUpdateDocument());
    document->safeCloseDocument();
}

} // namespace
