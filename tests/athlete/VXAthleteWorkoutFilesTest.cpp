// The athlete's own path through workout documents: a host that opens the test workout files as
// workout documents below the athlete, as the platform does (each open raises the workout's and
// the athlete's counts; a close gives both back).

#include "TestAthlete.h"
#include "TestWorkoutDocument.h"

#include "runtime/VXLock.h"
#include "vocabulary/VXGlobals.h"
#include "workout/VXWorkoutRangeItem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <cfloat>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// A workout that leaves a file when saved, so that names can clash. Its metrics are the ones
// its file names: it counts as up to date, so the update cycle leaves them alone.
class DiskWorkout : public TestWorkoutDocument {
public:
    using TestWorkoutDocument::TestWorkoutDocument;
    bool needsUpdateDocument() override { return false; }
    bool saveDocument(std::string& error) override
    {
        std::ofstream(absolutePath()) << "start=" << dateTime().displayISO() << "\nsport=" << sportType() << "\n";
        return TestWorkoutDocument::saveDocument(error);
    }
};

class WorkoutHost : public DocumentTestApp {
public:
    ~WorkoutHost() override { joinWorkers(); }
    VXAthleteDocument* athlete = nullptr;
    int opens = 0;

    VXDocumentBase* unsafeFindOpenDocument(std::string const& path) const override
    {
        return athlete ? athlete->findChildDocument(path) : nullptr;
    }

    VXDocumentBase* unsafeOpenDocument(std::string const& path, std::string& error) override
    {
        ++opens;
        VXDocumentBase* document = unsafeFindOpenDocument(path);
        if (!document) {
            auto* workout = new DiskWorkout(path);
            if (!readWorkout(path, *workout)) {
                delete workout;
                error = "not a workout";
                return nullptr;
            }
            athlete->addChildDocument(workout);
            openDocument(workout);
            document = workout;
        }
        document->incrementReference();
        athlete->incrementReference();
        return document;
    }

    static bool readWorkout(std::string const& path, VXWorkoutDocument& workout)
    {
        std::ifstream in(path);
        std::string line;
        bool started = false;
        double tss = DBL_MAX, duration = DBL_MAX;
        while (std::getline(in, line)) {
            auto const eq = line.find('=');
            std::string const key = line.substr(0, eq), value = eq == std::string::npos ? "" : line.substr(eq + 1);
            if (key == "start") {
                VXDateTime start;
                started = start.setDateTimeFromISOString(value);
                workout.setDateTimeX(start);
            } else if (key == "sport") {
                workout.setSportType(value);
            } else if (key == "tss") {
                tss = std::stod(value);
            } else if (key == "duration") {
                duration = std::stod(value);
            }
        }
        if (duration != DBL_MAX) {
            auto* all = new VXWorkoutRangeItem("Entire Workout", rALL, 0, duration, true);
            all->setTss(tss);
            all->setRecordingDuration(duration);
            workout.addWorkoutRange(all);
        }
        return started;
    }
};

// An athlete whose platform side makes untitled disk workouts.
class WorkoutMakingAthlete : public TestAthlete {
public:
    WorkoutMakingAthlete(std::string const& path, WorkoutHost& host) : TestAthlete(path), _host(host) {}

    // The refresh goes through the application, as the core does.
    bool updateWorkoutCacheItem(VXWorkoutCacheItem& item, VXFileAttributes const& file) override
    {
        return VXAthleteDocument::updateWorkoutCacheItem(item, file);
    }

    VXWorkoutDocument* newWorkoutDocument() override
    {
        auto* workout = new DiskWorkout;
        addChildDocument(workout);
        _host.openDocument(workout);
        setDocumentModified(true);
        return workout;
    }

private:
    WorkoutHost& _host;
};

class VXAthleteWorkoutFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = (fs::path(host.tempFolder()) / "data" / "Smith_John").string();
        fs::create_directories(folder);
        athlete = new WorkoutMakingAthlete((fs::path(folder) / "Smith_John.zyl4athlete").string(), host);
        athlete->setLastName("Smith");
        athlete->setFirstName("John");
        athlete->initializeMissingVariables();
        std::string error;
        ASSERT_TRUE(athlete->saveDocument(error));
        athlete->incrementReference();
        host.openDocument(athlete);
        host.athlete = athlete;
    }

    void TearDown() override
    {
        host.forgetDocument(athlete);
        athlete->unsafeCloseDocument();
    }

    WorkoutHost host;
    std::string folder;
    WorkoutMakingAthlete* athlete = nullptr;
};

TEST_F(VXAthleteWorkoutFilesTest, RefreshOpensEachWorkoutOnceAndGivesItBack)
{
    writeTestWorkout(folder, "2014/a.zyl4", "2014-05-01T08:00:00", "Run", 40, 2400);
    writeTestWorkout(folder, "2014/b.zyl4", "2014-04-01T08:00:00", "Road Bike", 70, 3600);
    std::ofstream(fs::path(folder) / "2014" / "broken.zyl4") << "no start";
    athlete->updateDocument();

    EXPECT_EQ(host.opens, 3);
    EXPECT_TRUE(athlete->children().empty()); // every workout was closed again
    EXPECT_EQ(athlete->referenceCount(), 1u);
    ASSERT_EQ(athlete->countWorkouts(), 2u);
    VXWorkoutCacheItem const* first = *athlete->beginWorkout();
    EXPECT_EQ(first->relativePath(), "2014/b.zyl4");
    EXPECT_EQ(first->sportType(), "Road Bike");
    EXPECT_EQ(first->valueForVariable(vTSS), 70);
    EXPECT_EQ(first->totalDuration(), 3600);
    EXPECT_FALSE(first->lastModified() == nullDateTime);

    // Nothing changed: nothing is opened.
    host.opens = 0;
    athlete->updateDocument();
    EXPECT_EQ(host.opens, 1); // only the unreadable file is tried again
}

TEST_F(VXAthleteWorkoutFilesTest, AddWorkoutNamesSavesCachesAndHandsItOpen)
{
    VXDateTime const start(2014, 5, 1, 8, 30, 5, 0);
    VXWorkoutDocument* workout = athlete->addWorkout(start);
    ASSERT_NE(workout, nullptr);
    EXPECT_EQ(workout->referenceCount(), 1u);
    EXPECT_EQ(workout->relativePath(), "2014/Smith_John_2014_05_01_08_30_05.zyl4");
    EXPECT_TRUE(fs::exists(workout->absolutePath()));
    ASSERT_EQ(athlete->countWorkouts(), 1u);
    EXPECT_EQ((*athlete->beginWorkout())->dateTime(), start);

    // The same second again: the name gets a count.
    VXWorkoutDocument* second = athlete->addWorkout(start);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->relativePath(), "2014/Smith_John_2014_05_01_08_30_05#2.zyl4");
    EXPECT_EQ(athlete->countWorkouts(), 2u);

    // The caller's close gives back the references of the workouts and the athlete.
    workout->safeCloseDocument();
    second->safeCloseDocument();
    EXPECT_TRUE(athlete->children().empty());
    EXPECT_EQ(athlete->referenceCount(), 1u);

    // Trash refuses a workout that is open.
    VXWorkoutDocument* open = athlete->addWorkout(VXDateTime(2014, 6, 1, 8, 0, 0, 0));
    ASSERT_NE(open, nullptr);
    std::string error;
    EXPECT_FALSE(athlete->moveWorkoutToTrash(open->relativePath(), error));
    EXPECT_NE(error.find("Cannot delete a file while it is open"), std::string::npos);
    open->safeCloseDocument();
    EXPECT_TRUE(athlete->moveWorkoutToTrash("2014/Smith_John_2014_06_01_08_00_00.zyl4", error)) << error;
}

} // namespace

// Two writes within one tick of the file clock leave the same time: the second one's content
// must still reach the cache.
TEST_F(VXAthleteWorkoutFilesTest, ARewriteThatKeepsTheFileTimeIsReadAgain)
{
    writeTestWorkout(folder, "2014/a.zyl4", "2014-05-01T08:00:00", "Other", 40, 2400);
    athlete->updateDocument();
    ASSERT_EQ(athlete->countWorkouts(), 1u);
    EXPECT_EQ((*athlete->beginWorkout())->sportType(), "Other");

    fs::path const file = fs::path(folder) / "2014" / "a.zyl4";
    auto const written = fs::last_write_time(file);
    writeTestWorkout(folder, "2014/a.zyl4", "2014-05-01T08:00:00", "Road Bike", 40, 2400);
    fs::last_write_time(file, written);
    host.opens = 0;
    athlete->updateDocument();
    EXPECT_EQ(host.opens, 1);
    ASSERT_EQ(athlete->countWorkouts(), 1u);
    EXPECT_EQ((*athlete->beginWorkout())->sportType(), "Road Bike");

    // Unchanged since: left alone.
    host.opens = 0;
    athlete->updateDocument();
    EXPECT_EQ(host.opens, 0);
}
