/*
 * Checks the figures worked out for one stretch of a workout: durations, distance, climb, stress
 * and the extremes of its channels. A test fills a workout with columns of samples or with entered
 * values, lays a range over it, runs a calculation function and reads the results back from the
 * range item, which that function writes into. A row stands for the time that ends at its time
 * stamp, so a range from 4 with length 4 takes the one-second rows 5 to 8. NA means not available
 * and is kept apart from zero in the expectations.
 */
#include "CalcTestHelpers.h"

#include "calculations/VXWorkoutCalculations.h"

#include <TestApp.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace calctest;

namespace {

class RangeMetrics : public ::testing::Test {
protected:
    void SetUp() override { workout.setSportType("Road Bike"); }

    // Builds a range and hands it to the fixture's workout, so the caller must not delete the
    // pointer it gets back. A second range in the same workout is given a tag of its own, as
    // "range2" below.
    VXWorkoutRangeItem* range(double from, double length, std::string const& tag = "range1")
    {
        auto* r = new VXWorkoutRangeItem("Range", tag, from, length, true);
        EXPECT_TRUE(workout.addWorkoutRange(r));
        return r;
    }

    TestApp app;
    TestWorkoutDocument workout;
};

TEST_F(RangeMetrics, PlannedWorkoutTakesTheEnteredValues)
{
    workout.setOverrideDuration(3600);
    workout.setOverrideDistance(20);
    workout.setOverrideWork(500000);
    // With no samples there is neither a start nor a length to give, so both are NA and the length
    // has to come from the entered 3600 seconds.
    VXWorkoutRangeItem* planned = range(NA, NA);
    updateRangeMetrics(workout, planned);
    EXPECT_EQ(planned->length(), 3600);
    EXPECT_EQ(planned->recordingDuration(), 3600);
    EXPECT_EQ(planned->movingDuration(), 3600);
    EXPECT_EQ(planned->distance(), 20);
    EXPECT_EQ(planned->metric(VXWorkoutRangeItem::StartDistance), 0);
    EXPECT_EQ(planned->work(), 500000);
    // Nothing was entered from which pedalling time or climb could follow, so they stay NA instead
    // of becoming 0, and no channel figures appear.
    EXPECT_EQ(planned->pedalingDuration(), NA);
    EXPECT_EQ(planned->climbing(), NA);
    EXPECT_TRUE(planned->channelMinMaxAvg().empty());

    // The counterpart without entered values: the start distance, 0 above, is NA here as well,
    // because there is no distance for it to belong to.
    TestWorkoutDocument blank;
    auto* nothing = new VXWorkoutRangeItem("Range", "r", NA, NA, true);
    ASSERT_TRUE(blank.addWorkoutRange(nothing));
    updateRangeMetrics(blank, nothing);
    EXPECT_EQ(nothing->length(), NA);
    EXPECT_EQ(nothing->recordingDuration(), NA);
    EXPECT_EQ(nothing->distance(), NA);
    EXPECT_EQ(nothing->metric(VXWorkoutRangeItem::StartDistance), NA);
}

TEST_F(RangeMetrics, ZeroLengthSelectionKeepsItsLength)
{
    addColumns(workout, {{"elapsedtime", ramp(10, 1, 1)},
                         {"elapseddistance", ramp(10, 0.01, 0.01)},
                         {"speed", constant(10, 36)},
                         {"cadence", constant(10, 90)}});
    // The entered 600 seconds tell the two cases apart: a selection must ignore them, an ordinary
    // range of length 0 takes them over.
    workout.setOverrideDuration(600);
    // The transient tag marks this as a selection. It is passed to the calculation without being
    // added to the workout, so the test still owns it and deletes it at the end.
    auto* selection = new VXWorkoutRangeItem("Selection", rTRANSIENT, 5, 0, false);
    calculateTimeAndDistanceMetrics(workout, selection);
    EXPECT_EQ(selection->length(), 0);
    EXPECT_EQ(selection->movingDuration(), 0);
    EXPECT_EQ(selection->pedalingDuration(), 0);
    EXPECT_EQ(selection->recordingDuration(), 0);
    // No row lies within an empty selection, so the distance is NA and the start stays 0, although
    // the row at 5 s holds 0.05 km.
    EXPECT_EQ(selection->metric(VXWorkoutRangeItem::StartDistance), 0);
    EXPECT_EQ(selection->distance(), NA);
    delete selection;

    VXWorkoutRangeItem* ordinary = range(5, 0);
    calculateTimeAndDistanceMetrics(workout, ordinary);
    EXPECT_EQ(ordinary->length(), 600) << "an ordinary empty range takes the entered duration";
}

TEST_F(RangeMetrics, MovingTimeBySpeedAndSport)
{
    // Speed is kept to a tenth of a km/h, so 3.2 lies below two miles an hour and 3.3 above.
    std::vector<double> const speed = {0, 1, 3.2, 3.3, NA, 20};
    addColumns(workout, {{"elapsedtime", ramp(6, 1, 1)}, {"speed", speed}});
    VXWorkoutRangeItem* all = range(0, 6);
    calculateTimeAndDistanceMetrics(workout, all);
    EXPECT_EQ(all->movingDuration(), 2);

    // The same range is calculated again after the change of sport, so the result must replace the
    // earlier one. Without the threshold even the row with speed 0 counts, and the NA row alone
    // drops out: 5 of 6.
    workout.setSportType("Swim");
    calculateTimeAndDistanceMetrics(workout, all);
    EXPECT_EQ(all->movingDuration(), 5) << "every available speed counts in the water";
}

TEST_F(RangeMetrics, DistanceAndItsStartWithoutSpeed)
{
    // With no speed column, movement is read from the distance growing from row to row. Rows 1, 2,
    // 5, 6 and 8 bring a gain and rows 3, 4 and 7 repeat the value before them, hence 5 moving
    // seconds of 8 recorded.
    std::vector<double> const distance = {0.01, 0.02, 0.02, 0.02, 0.05, 0.08, 0.08, 0.1};
    addColumns(workout, {{"elapsedtime", ramp(8, 1, 1)}, {"elapseddistance", distance}, {"heartrate", constant(8, 120)}});
    VXWorkoutRangeItem* all = range(0, 8);
    calculateTimeAndDistanceMetrics(workout, all);
    EXPECT_EQ(all->metric(VXWorkoutRangeItem::StartDistance), 0);
    EXPECT_NEAR(all->distance(), 0.1, 1e-12);
    EXPECT_EQ(all->movingDuration(), 5) << "rows where the distance stands still are not moving";
    EXPECT_EQ(all->recordingDuration(), 8);
    // Without a cadence column the pedalling time is unknown, which is not the same as no
    // pedalling.
    EXPECT_EQ(all->pedalingDuration(), NA);

    // This range begins after the row at 4 s, whose 0.02 km is its start distance. The last row
    // has 0.1 km, so 0.08 km remain.
    VXWorkoutRangeItem* later = range(4, 4, "range2");
    calculateTimeAndDistanceMetrics(workout, later);
    EXPECT_NEAR(later->metric(VXWorkoutRangeItem::StartDistance), 0.02, 1e-12);
    EXPECT_NEAR(later->distance(), 0.08, 1e-12);
}

TEST_F(RangeMetrics, PausesAndPedalling)
{
    // Rows 2 and 3 have neither power nor cadence. Their distance goes on rising, yet they count
    // as pauses, so time and distance alone do not make a row recorded: 4 of 6 seconds are left.
    addColumns(workout, {{"elapsedtime", ramp(6, 1, 1)},
                         {"elapseddistance", ramp(6, 0.01, 0.01)},
                         {"power", {200, NA, NA, 180, 0, 210}},
                         {"cadence", {90, NA, NA, 0, 0, 85}}});
    VXWorkoutRangeItem* all = range(0, 6);
    calculateTimeAndDistanceMetrics(workout, all);
    EXPECT_EQ(all->recordingDuration(), 4) << "rows where every channel is empty are pauses";
    // Cadence decides here, not power: row 4 has 180 W at cadence 0 and is left out, so that the
    // rows with 90 and 85 remain.
    EXPECT_EQ(all->pedalingDuration(), 2);
}

// The chart's selection is no listed range, and still gets its metrics through the workout.
TEST_F(RangeMetrics, SelectionThroughTheWorkout)
{
    workout.setFtp(250);
    addColumns(workout, {{"elapsedtime", ramp(10, 1, 1)},
                         {"elapseddistance", ramp(10, 0.01, 0.01)},
                         {"power", constant(10, 200)}});
    // The selection covers the rows at 3, 4, 5 and 6 s. That gives 4 seconds, 0.06 - 0.02 = 0.04
    // km, and 4 x 200 = 800 J of work.
    workout.setTransientRange(2, 4);
    auto* selection = dynamic_cast<VXWorkoutRangeItem*>(workout.transientRange());
    ASSERT_TRUE(selection);
    workout.updateRangeMetrics(selection);
    // The copy belongs to the caller, hence the unique_ptr. Reading the figures from it shows that
    // they reached the workout's own selection and that copying keeps them.
    std::unique_ptr<VXRangeItemBase> shown(workout.copyRangeByTag(rTRANSIENT));
    auto const* copy = dynamic_cast<VXWorkoutRangeItem const*>(shown.get());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->recordingDuration(), 4);
    EXPECT_NEAR(copy->distance(), 0.04, 1e-12);
    ASSERT_TRUE(copy->channelMinMaxAvg().count("power"));
    EXPECT_EQ(copy->from(), 2);
    EXPECT_EQ(copy->length(), 4);
    EXPECT_DOUBLE_EQ(copy->work(), 800);
}

// A pause of more than a day is still time between two samples: the durations and the
// heart-rate stress count it, and a stress that large is not available.
TEST_F(RangeMetrics, StepsOverADayCount)
{
    double const day = 24 * 3600;
    // The fourth row comes two days after the third, and that whole step belongs to it. The steps
    // 1 + 1 + 1 + 2 days + 1 add up to the full length of the range.
    std::vector<double> const time = {1, 2, 3, 3 + 2 * day, 4 + 2 * day};
    addColumns(workout, {{"elapsedtime", time},
                         {"elapseddistance", {0.01, 0.02, 0.03, 0.04, 0.05}},
                         {"cadence", constant(5, 90)},
                         {"heartrate", constant(5, 160)}});
    workout.setSportType("Walk");
    workout.setThresholdHeartRate(150);
    VXWorkoutRangeItem* all = range(0, 4 + 2 * day);
    updateRangeMetrics(workout, all);
    EXPECT_EQ(all->recordingDuration(), 4 + 2 * day);
    EXPECT_EQ(all->movingDuration(), 4 + 2 * day);
    EXPECT_EQ(all->pedalingDuration(), 4 + 2 * day);
    EXPECT_EQ(all->tss(), NA) << "140 points an hour for two days is beyond 5000";

    // Over one day the same stress stays below the bound, counted across the whole pause.
    TestWorkoutDocument within;
    within.setSportType("Walk");
    within.setThresholdHeartRate(150);
    addColumns(within, {{"elapsedtime", {1, 2, 3, 3 + day, 4 + day}}, {"heartrate", constant(5, 160)}});
    auto* whole = new VXWorkoutRangeItem("Range", "range3", 0, 4 + day, true);
    ASSERT_TRUE(within.addWorkoutRange(whole));
    updateRangeMetrics(within, whole);
    EXPECT_EQ(whole->recordingDuration(), 4 + day);
    EXPECT_NEAR(whole->tss(), (4 + day) * 140 / 3600, 1e-9);
}

TEST_F(RangeMetrics, ElevationFigures)
{
    // The heights swing by 0.4 m and end 0.4 m above the start. The three rises add up to 1.2 m,
    // but the climb is expected as the net 0.4 m; the two falls are summed in full to 0.8 m.
    std::vector<double> const elevation = {10, 10.4, 10, 10.4, 10, 10.4};
    addColumns(workout, {{"elapsedtime", ramp(6, 1, 1)}, {"elapseddistance", ramp(6, 0, 0.04)}, {"_elevation", elevation}});
    VXWorkoutRangeItem* all = range(0, 6);
    calculateAltitudeMetrics(workout, all);
    EXPECT_NEAR(all->elevationChange(), 0.4, 1e-9);
    EXPECT_NEAR(all->climbing(), 0.4, 1e-9) << "never less than the net gain";
    EXPECT_NEAR(all->descending(), 0.8, 1e-9) << "every fall counts";
    // 0.4 m gained in 6 seconds is 240 m in an hour.
    EXPECT_EQ(all->vam(), 240);
    // The distance is taken as the length along the slope, so the horizontal part comes from
    // Pythagoras: the root of 200 squared less 0.4 squared, in metres.
    double const run = 0.2 * 1000;
    EXPECT_NEAR(all->grade(), 0.4 / std::sqrt(run * run - 0.16), 1e-12);

    TestWorkoutDocument steep;
    // A rise of 30 m over 1 m of distance leaves a negative number under that root, so the grade
    // has to be NA instead of NaN. The climb does not depend on the distance and is still given.
    addColumns(steep, {{"elapsedtime", {1, 2}}, {"elapseddistance", {0.001, 0.001}}, {"_elevation", {100, 130}}});
    auto* r = new VXWorkoutRangeItem("R", "r", 0, 2, true);
    ASSERT_TRUE(steep.addWorkoutRange(r));
    calculateAltitudeMetrics(steep, r);
    EXPECT_EQ(r->climbing(), 30);
    EXPECT_EQ(r->grade(), NA) << "no horizontal distance";
    EXPECT_EQ(r->descending(), 0);
}

TEST_F(RangeMetrics, DescendingIsNeverLessThanTheNetLoss)
{
    // The height holds for a row and then drops 30 m in the last second. The whole drop has to
    // appear as descent, with a climb of 0 and not NA.
    addColumns(workout, {{"elapsedtime", ramp(3, 1, 1)}, {"_elevation", {100, 100, 70}}});
    VXWorkoutRangeItem* all = range(0, 3);
    calculateAltitudeMetrics(workout, all);
    EXPECT_EQ(all->descending(), 30);
    EXPECT_EQ(all->climbing(), 0);
    EXPECT_EQ(all->grade(), NA) << "no distance channel";
}

TEST_F(RangeMetrics, MinimumMaximumAverageSkipPositionsAndHiddenPower)
{
    VXDataFrame* frame = addColumns(workout, {{"elapsedtime", ramp(4, 1, 1)},
                                              {"elapseddistance", ramp(4, 0.01, 0.01)},
                                              {"latitude", constant(4, 47.1)},
                                              {"longitude", constant(4, 8.2)},
                                              {"power", {100, 200, NA, 300}},
                                              {"_elevation", {5, 6, 7, 8}}});
    // A text column in the same frame has no extremes and must not turn up among the figures.
    frame->createStringVector("notes", 4, 4);
    // If this column were taken up, the map below would hold three entries instead of two.
    addColumns(workout, {{"elapsedtime", ramp(4, 1, 1)}, {"_rapower4", constant(4, 1e9)}});
    VXWorkoutRangeItem* all = range(0, 4);
    calculateMinMaxAvgMetrics(workout, all);
    auto const& map = all->channelMinMaxAvg();
    // Power and elevation are left; time, distance, latitude, longitude, the notes and the hidden
    // power are passed over.
    EXPECT_EQ(map.size(), 2u);
    VXMinMaxAvg const power = all->minMaxAvg("power");
    EXPECT_EQ(power.minval(), 100);
    EXPECT_EQ(power.maxval(), 300);
    // The NA row is left out of the divisor as well: 600 / 3 = 200, where dividing by four rows
    // would give 150.
    EXPECT_EQ(power.average(), 200);
    EXPECT_EQ(all->minMaxAvg("_elevation").maxval(), 8);
}

TEST_F(RangeMetrics, WholeWorkoutRange)
{
    // The return value tells whether the list changed: true when the range "all" is first made,
    // false when a second call finds it already right.
    EXPECT_TRUE(updateWorkoutRangeList(workout));
    VXWorkoutRangeItem* all = findRange(workout, "all");
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->from(), NA);
    EXPECT_EQ(all->length(), NA);
    EXPECT_FALSE(updateWorkoutRangeList(workout));

    TestWorkoutDocument ride;
    ride.setSportType("Mountain Bike");
    addColumns(ride, {{"elapsedtime", ramp(100, 0.5, 1)}});
    EXPECT_TRUE(updateWorkoutRangeList(ride));
    VXWorkoutRangeItem* whole = findRange(ride, "all");
    EXPECT_EQ(whole->from(), 0);
    // The samples run from 0.5 to 99.5 s. The range starts at 0 and its length is the last time
    // stamp, not the count of 100 samples.
    EXPECT_EQ(whole->length(), 99.5);
    EXPECT_FALSE(whole->visible());
    EXPECT_EQ(whole->sportType(), "Mountain Bike");
    EXPECT_EQ(whole->displayName(), "Entire Workout");
}

} // namespace
