#include "ImportTestSupport.h"
#include "TestData.h"

#include "athlete/VXWorkoutCacheItem.h"
#include "runtime/VXLock.h"
#include "vocabulary/VXFileHelpers.h"

#include <gtest/gtest.h>

#include <mutex>

using namespace importtest;

namespace {

// An import whose disk refuses to sync one stored workout: the workout must not be stored, and
// the athlete must list only what reached the disk.
class RefusingDiskImport : public VXImportFilesThread {
public:
    explicit RefusingDiskImport(std::string refused) : _refused(std::move(refused)) {}

    bool commitStoredWorkout(VXUnsyncedFile& file, std::string& error) override
    {
        {
            std::lock_guard<std::mutex> const lock(mutex);
            committed.push_back(app().lastPathComponent(file.path));
        }
        if (file.path.find(_refused) != std::string::npos) {
            abandonFile(file);
            error = "The disk refused the file.";
            return false;
        }
        return VXImportFilesThread::commitStoredWorkout(file, error);
    }

    std::mutex mutex;
    std::vector<std::string> committed;

private:
    static VXApp& app() { return *theVXApp(); }
    std::string const _refused;
};

class ImportPipeline : public testing::Test {
protected:
    void SetUp() override
    {
        app.addAthlete("Smith_John", "Smith", "John");
        athleteFolder = app.appendToPath(app.storeFolder(), "Smith_John");
        athletePath = app.appendToPath(athleteFolder, "Smith_John.zyl4athlete");
    }

    // The relative paths of the workouts the saved athlete lists, sorted.
    std::vector<std::string> listedWorkouts()
    {
        std::vector<std::string> listed;
        VXDocumentBase* document = app.open(athletePath);
        auto* athlete = dynamic_cast<VXAthleteDocument*>(document);
        EXPECT_NE(athlete, nullptr);
        if (athlete) {
            VXLock lock("test", athlete->workoutCacheMutex());
            for (auto it = athlete->beginWorkout(); it != athlete->endWorkout(); ++it)
                listed.push_back((*it)->relativePath());
        }
        if (document)
            document->safeCloseDocument();
        std::sort(listed.begin(), listed.end());
        return listed;
    }

    // Files left beside the stored workouts (hidden files included) in every year folder.
    std::vector<std::string> leftovers()
    {
        std::vector<std::string> names;
        std::error_code ec;
        for (fs::recursive_directory_iterator it(athleteFolder, ec), end; !ec && it != end; it.increment(ec))
            if (it->is_regular_file() && it->path().filename().string().rfind(".zyl4-", 0) == 0)
                names.push_back(it->path().string());
        return names;
    }

    StoreTestApp app;
    std::string athleteFolder;
    std::string athletePath;
};

TEST_F(ImportPipeline, AWorkoutWhoseSyncFailsIsNeitherStoredNorListedAndItsFileStays)
{
    ZYL4_REQUIRE_DATA(ride, "fit/garmin-edge-820-bike.fit");
    for (char const* name : {"Smith_John_2016_01_02_01_00_00.fit", "Smith_John_2016_01_02_02_00_00.fit",
                             "Smith_John_2016_01_02_03_00_00.fit"})
        ASSERT_TRUE(app.placeInImport(ride, name));
    writeFileBytes(app.appendToPath(app.importFolder(), "Smith_John_2016_01_02_02_00_00.fit.meta"), "{}");
    RefusingDiskImport import("_02_00_00");
    runToEnd(app, import);

    // Every stored workout went through the sync step, several at once.
    std::sort(import.committed.begin(), import.committed.end());
    EXPECT_EQ(import.committed,
              (std::vector<std::string>{"Smith_John_2016_01_02_01_00_00.zyl4", "Smith_John_2016_01_02_02_00_00.zyl4",
                                        "Smith_John_2016_01_02_03_00_00.zyl4"}));
    std::vector<std::string> const stored = storedWorkouts(athleteFolder);
    ASSERT_EQ(stored.size(), 2u);
    for (std::string const& relative : stored)
        EXPECT_EQ(relative.find("_02_00_00"), std::string::npos) << relative;
    EXPECT_EQ(listedWorkouts(), stored);
    EXPECT_TRUE(leftovers().empty());

    // The refused one waits in the import folder with its side file for the next run.
    EXPECT_EQ(filesIn(app.importFolder()), (std::vector<std::string>{"Smith_John_2016_01_02_02_00_00.fit",
                                                                     "Smith_John_2016_01_02_02_00_00.fit.meta"}));
    EXPECT_TRUE(app.logContains(
        "IMPORT:        FAILED TO IMPORT: Smith_John_2016_01_02_02_00_00.fit (The disk refused the file.)"));
    EXPECT_TRUE(app.logContains("IMPORT:     Imported 2 of 3 files for John Smith"));

    // The next run stores it.
    VXImportFilesThread again;
    runToEnd(app, again);
    EXPECT_EQ(storedWorkouts(athleteFolder).size(), 3u);
    EXPECT_EQ(listedWorkouts(), storedWorkouts(athleteFolder));
    EXPECT_TRUE(filesIn(app.importFolder()).empty());
}

TEST_F(ImportPipeline, TheSameFileTwiceInOneBatchIsStoredOnce)
{
    // The second copy's name clashes with the first, whose file may still be on its way to the
    // disk: it must be found as a duplicate all the same.
    ZYL4_REQUIRE_DATA(ride, "fit/garmin-edge-820-bike.fit");
    ASSERT_TRUE(app.placeInImport(ride, "Smith_John_2016_01_02_03_04_05.fit"));
    ASSERT_TRUE(app.placeInImport(ride, "Smith_John_2016_01_02_03_04_05#2.fit"));
    VXImportFilesThread import;
    runToEnd(app, import);
    std::vector<std::string> const stored = storedWorkouts(athleteFolder);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_NE(stored[0].find("Smith_John_2016_01_02_03_04_05.zyl4"), std::string::npos);
    EXPECT_EQ(listedWorkouts(), stored);
    EXPECT_TRUE(app.logContains("Smith_John_2016_01_02_03_04_05#2.fit has already been imported."));
    EXPECT_TRUE(app.logContains("IMPORT:     Imported 1 of 2 files for John Smith"));
}

} // namespace
