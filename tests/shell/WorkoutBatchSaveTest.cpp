#include "FullDisk.h"
#include "ShellStore.h"
#include "UnwritableFile.h"

#include "athlete/VXAthleteDocument.h"
#include "runtime/VXDate.h"
#include "runtime/VXDateTime.h"
#include "runtime/VXLock.h"
#include "vocabulary/VXGlobals.h"
#include "workout/VXWorkoutDocument.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace {

} // namespace

// A threshold change on a full disk, on the main thread as the athlete's settings make it: the
// workouts whose update cannot be saved are told of in one alert, not one per workout as each
// closes with its changes.
TEST_F(ShellDocuments, AThresholdChangeOnAFullDiskIsToldOnce)
{
    VXAthleteDocument* athlete = newAthlete();
    ASSERT_NE(athlete, nullptr);
    VXDate const since(2014, 1, 1);
    for (unsigned int day : {1u, 2u, 3u}) {
        VXWorkoutDocument* workout = athlete->addWorkout(VXDateTime(2014, 5, day, 8, 0, 0, 0));
        ASSERT_NE(workout, nullptr);
        workout->safeCloseDocument();
    }
    // In step with a first threshold, saved with space.
    athlete->setVariable(vSFTP, since, 300);
    athlete->updateDocument();
    deliverHeldWork();
    ASSERT_TRUE(messages.empty()) << messages.front();

    athlete->setVariable(vSFTP, since, 320);
    {
        FullDisk full;
        ASSERT_TRUE(full.held());
        athlete->updateDocument();
    }
    deliverHeldWork();
    ASSERT_EQ(messages.size(), 1u) << messages.front();
    EXPECT_EQ(messages.front().rfind("3 workouts could not be saved: ", 0), 0u) << messages.front();

    // With space again the next update brings them in step, and tells nothing.
    messages.clear();
    athlete->updateDocument();
    deliverHeldWork();
    EXPECT_TRUE(messages.empty()) << messages.front();
    {
        VXLock lock("workout cache", athlete->workoutCacheMutex());
        for (auto item = athlete->beginWorkout(); item != athlete->endWorkout(); ++item)
            EXPECT_EQ((*item)->calculationVersion(), VXAthleteDocument::currentCalculationVersion);
    }
    athlete->safeCloseDocument();
}

// A threshold change where one workout of three may not be written, or where its year folder
// takes no new file: that file alone is left as it was, marked to be made again, while the others
// are saved; the user is told once, naming it.
TEST_F(ShellDocuments, AThresholdChangeLeavesOnlyTheUnwritableWorkout)
{
    VXAthleteDocument* athlete = newAthlete();
    ASSERT_NE(athlete, nullptr);
    VXDate const since(2013, 1, 1);
    std::vector<std::string> paths;
    // The first is the only one of its year.
    for (VXDateTime const& when :
         {VXDateTime(2013, 5, 1, 8, 0, 0, 0), VXDateTime(2014, 5, 2, 8, 0, 0, 0), VXDateTime(2014, 5, 3, 8, 0, 0, 0)}) {
        VXWorkoutDocument* workout = athlete->addWorkout(when);
        ASSERT_NE(workout, nullptr);
        paths.push_back(workout->absolutePath());
        workout->safeCloseDocument();
    }
    athlete->setVariable(vSFTP, since, 300);
    athlete->updateDocument();
    deliverHeldWork();
    ASSERT_TRUE(messages.empty()) << messages.front();
    auto versionOf = [&](std::string const& path) {
        VXLock lock("workout cache", athlete->workoutCacheMutex());
        for (auto item = athlete->beginWorkout(); item != athlete->endWorkout(); ++item)
            if (path.ends_with("/" + (*item)->relativePath()))
                return (*item)->calculationVersion();
        return ~0u;
    };
    auto bytesOf = [](std::string const& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };

    double ftp = 300;
    for (std::string const& unwritablePath : {paths[0], std::filesystem::path(paths[0]).parent_path().string()}) {
        SCOPED_TRACE(unwritablePath);
        ftp += 20;
        athlete->setVariable(vSFTP, since, ftp);
        std::string const before = bytesOf(paths[0]);
        {
            UnwritableFile const unwritable(unwritablePath);
            if (!unwritable.holds()) {
                athlete->safeCloseDocument();
                GTEST_SKIP() << unwritablePath << " cannot be made unwritable here (" << unwritable.how() << ")";
            }
            athlete->updateDocument();
            // A later refresh (a second window, another change) tries the marked workout again, and
            // tells nothing new while it fails as told.
            athlete->updateDocument();
            EXPECT_EQ(versionOf(paths[0]), 0u);
        }
        deliverHeldWork();
        ASSERT_EQ(messages.size(), 1u) << (messages.empty() ? std::string("no message") : messages.front());
        EXPECT_EQ(messages.front().rfind("1 workout could not be saved: ", 0), 0u) << messages.front();
        EXPECT_NE(messages.front().find(paths[0]), std::string::npos) << messages.front();
        EXPECT_EQ(bytesOf(paths[0]), before);
        EXPECT_EQ(versionOf(paths[0]), 0u);
        for (size_t i = 1; i < paths.size(); ++i)
            EXPECT_EQ(versionOf(paths[i]), VXAthleteDocument::currentCalculationVersion) << paths[i];

        // Writable again, the next update brings it in step and tells nothing.
        messages.clear();
        athlete->updateDocument();
        deliverHeldWork();
        EXPECT_TRUE(messages.empty()) << messages.front();
        for (std::string const& path : paths)
            EXPECT_EQ(versionOf(path), VXAthleteDocument::currentCalculationVersion) << path;
    }
    athlete->safeCloseDocument();
}
