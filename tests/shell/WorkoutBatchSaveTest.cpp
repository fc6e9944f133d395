#include "FullDisk.h"
#include "ShellStore.h"

#include "athlete/VXAthleteDocument.h"
#include "runtime/VXDate.h"
#include "runtime/VXDateTime.h"
#include "runtime/VXLock.h"
#include "vocabulary/VXGlobals.h"
#include "workout/VXWorkoutDocument.h"

#include <gtest/gtest.h>

#include <csignal>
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
    ASSERT_TRUE(messages.empty()) << messages.front();

    athlete->setVariable(vSFTP, since, 320);
    {
        FullDisk full;
        ASSERT_TRUE(full.held());
        athlete->updateDocument();
    }
    ASSERT_EQ(messages.size(), 1u) << messages.front();
    EXPECT_EQ(messages.front().rfind("3 workouts could not be saved: ", 0), 0u) << messages.front();

    // With space again the next update brings them in step, and tells nothing.
    messages.clear();
    athlete->updateDocument();
    EXPECT_TRUE(messages.empty()) << messages.front();
    {
        VXLock lock("workout cache", athlete->workoutCacheMutex());
        for (auto item = athlete->beginWorkout(); item != athlete->endWorkout(); ++item)
            EXPECT_EQ((*item)->calculationVersion(), VXAthleteDocument::currentCalculationVersion);
    }
    athlete->safeCloseDocument();
}
