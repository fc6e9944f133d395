/*
 * Checks how a workout document is judged against its plan, how its sport is set and guessed, and
 * which key it gives its views. The fixture holds one workout, which the helpers fill with a
 * whole-workout range or a one-row frame. Tests then change planned, override or range values and
 * compare the answer with the vocabulary strings. The workout owns an added range, so a pointer
 * from addAll must not be used after clearDocument.
 */
#include "TestDocument.h"
#include "TestWorkoutDocument.h"
#include "WorkoutTestHelpers.h"
#include "data/VXDataFrame.h"
#include "data/VXVector.h"
#include "vocabulary/VXGlobals.h"

#include <gtest/gtest.h>

#include <cfloat>

using workouttest::FakeAthlete;

namespace {

// DBL_MAX marks a value as not available; setting it takes a plan or an override away again.
constexpr double NA = DBL_MAX;

class WorkoutClassificationTest : public ::testing::Test {
protected:
    VXWorkoutRangeItem* addAll()
    {
        auto* all = new VXWorkoutRangeItem("Entire Workout", rALL, 0, 3600, true);
        EXPECT_TRUE(workout.addWorkoutRange(all));
        return all;
    }

    // An empty channel name leaves a frame with elapsed time only. A named channel gets a single
    // unavailable value, so only its presence can influence a result.
    void addSamples(std::string const& channel)
    {
        auto* frame = new VXDataFrame();
        frame->createVector(kTIME, 2, 0)->add(1);
        if (!channel.empty())
            frame->createVector(channel, 2, 0)->add(NA);
        ASSERT_TRUE(workout.addFrame(frame));
    }

    DocumentTestApp app;
    TestWorkoutDocument workout;
};

TEST_F(WorkoutClassificationTest, ComplianceAgainstThePlannedTss)
{
    workout.setPlannedTss(100);
    // Against a plan of 100, the good band includes both 80 and 120, and 150 is still a warning
    // while 151 is an alert.
    struct Case {
        double actual;
        std::string const& expected;
    } const cases[] = {
        {80, xCOMPLIANCEGOOD}, {120, xCOMPLIANCEGOOD}, {70, xCOMPLIANCEWARN},
        {150, xCOMPLIANCEWARN}, {151, xCOMPLIANCEALERT}, {0, xCOMPLIANCEALERT},
    };
    for (Case const& c : cases) {
        workout.setOverrideTss(c.actual);
        EXPECT_EQ(workout.compliance(), c.expected) << c.actual;
    }
}

TEST_F(WorkoutClassificationTest, ComplianceChoosesTheFirstPlannedMeasure)
{
    VXDate const yesterday = VXDate::currentDate() - 1;
    workout.setDateTimeX(VXDateTime(yesterday, VXTime(8, 0, 0, 0)));
    EXPECT_EQ(workout.compliance(), xCOMPLIANCENONE);

    // A planned duration, nothing done: late yesterday, not yet today.
    workout.setPlannedDuration(3600);
    EXPECT_EQ(workout.compliance(), xCOMPLIANCEALERT);
    workout.setDateTimeX(VXDateTime(VXDate::currentDate(), VXTime(8, 0, 0, 0)));
    EXPECT_EQ(workout.compliance(), xCOMPLIANCENONE);

    // The whole-workout range answers when there is no override.
    workout.setDateTimeX(VXDateTime(yesterday, VXTime(8, 0, 0, 0)));
    VXWorkoutRangeItem* all = addAll();
    all->setRecordingDuration(3500);
    // 3500 of 3600 seconds is about 97 percent, well inside the good band.
    EXPECT_EQ(workout.compliance(), xCOMPLIANCEGOOD);

    // A planned TSS hides the planned duration, though the duration was done.
    workout.setPlannedTss(80);
    EXPECT_EQ(workout.compliance(), xCOMPLIANCEALERT);
    all->setTss(80);
    EXPECT_EQ(workout.compliance(), xCOMPLIANCEGOOD);

    // With TSS and duration unavailable, the distance decides. A planned zero still counts as a
    // plan, and zero done against it gives an alert rather than no compliance.
    workout.setPlannedTss(NA);
    workout.setPlannedDuration(NA);
    workout.setPlannedDistance(0);
    all->setDistance(0);
    EXPECT_EQ(workout.compliance(), xCOMPLIANCEALERT);
}

TEST_F(WorkoutClassificationTest, NoPlanNoCompliance)
{
    addSamples(kPOWER);
    EXPECT_EQ(workout.compliance(), xCOMPLIANCENONE);
}

TEST_F(WorkoutClassificationTest, SettingTheSportReachesEveryRange)
{
    VXWorkoutRangeItem* all = addAll();
    workout.setNeedsUpdate(false);
    // The range now differs from the workout, which is still "Other". Setting that same sport
    // again must reach the range without making the workout stale.
    all->setSportType("Swim");
    workout.setSportType("Other");
    EXPECT_FALSE(workout.needsUpdate());
    EXPECT_EQ(all->sportType(), "Other");
    workout.setSportType("Run");
    EXPECT_TRUE(workout.needsUpdate());
    EXPECT_EQ(all->sportType(), "Run");
}

TEST_F(WorkoutClassificationTest, GuessingTheSport)
{
    // Distance over moving time gives 10 km/h for a run and 25 km/h for a ride. In the row with
    // average 21, 4 km in 3600 s is only 4 km/h, so the average must decide. An override distance
    // needs an override duration as well.
    struct Case {
        char const* name;
        char const* channel;  // a sample channel, empty for a frame without one, null for no frame
        bool wholeRange;
        double distance, moving, averageSpeed, overrideDistance, overrideDuration;
        std::string const& expected;
    } const cases[] = {
        {"power without values", "power", false, NA, NA, NA, NA, NA, sportROADBIKE},
        {"10 km in an hour", "speed", true, 10, 3600, NA, NA, NA, sportRUN},
        {"25 km in an hour", "speed", true, 25, 3600, NA, NA, NA, sportROADBIKE},
        {"4 km, average 6", "speed", true, 4, 3600, 6, NA, NA, sportRUN},
        {"4 km, average 21", "speed", true, 4, 3600, 21, NA, NA, sportROADBIKE},
        {"slow", "speed", true, 1, 3600, 2, NA, NA, sportOTHER},
        {"samples only", "", false, NA, NA, NA, NA, NA, sportOTHER},
        {"override run", nullptr, false, NA, NA, NA, 12, 3600, sportRUN},
        {"override ride", nullptr, false, NA, NA, NA, 30, 3600, sportROADBIKE},
        {"override walk", nullptr, false, NA, NA, NA, 3, 3600, sportOTHER},
        {"no override duration", nullptr, false, NA, NA, NA, 30, NA, sportOTHER},
    };
    for (Case const& c : cases) {
        // Without this, ranges and frames of the previous row would take part in the guess.
        workout.clearDocument();
        if (c.channel)
            addSamples(c.channel);
        if (c.wholeRange) {
            VXWorkoutRangeItem* all = addAll();
            all->setDistance(c.distance);
            all->setMovingDuration(c.moving);
            if (c.averageSpeed != NA)
                all->setMinMxAvg(kSPEED, 0, 50, c.averageSpeed);
        }
        workout.setOverrideDistance(c.overrideDistance);
        workout.setOverrideDuration(c.overrideDuration);
        EXPECT_EQ(workout.guessSportType(), c.expected) << c.name;
    }
}

TEST_F(WorkoutClassificationTest, ViewKeys)
{
    workout.setSportType("Run");
    EXPECT_EQ(workout.keyForView(), "workoutdocument:Run:");
    FakeAthlete athlete;
    athlete.addChildDocument(&workout);
    EXPECT_EQ(workout.keyForView(), "workoutdocument:Run:Bell Ann");
    // The local athlete is destroyed before the fixture's workout, so the link between them is cut
    // first.
    athlete.removeChildDocument(&workout);
}

} // namespace
