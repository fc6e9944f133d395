/*
 * Checks the intensity, training stress and efficiency figures that updateRangeMetrics writes into
 * a range of a workout. Recorded workouts get their samples first, then the derived channels where
 * needed, then the "all" range, and only then the metrics, since each step reads what the one
 * before it left. Planned workouts have no samples and work backwards from an entered stress and
 * duration. Constant power, speed or heart rate keeps the expected figures within reach of hand
 * arithmetic, and NA stands for a figure that cannot be given.
 */
#include "CalcTestHelpers.h"

#include "calculations/VXWorkoutCalculations.h"

#include <TestApp.h>
#include <gtest/gtest.h>

#include <cmath>

using namespace calctest;

namespace {

class IntensityMetrics : public ::testing::Test {
protected:
    VXWorkoutRangeItem* whole(VXWorkoutDocument& w)
    {
        // The range list has to be built from the samples before "all" can be found, so add the
        // columns before calling this.
        updateWorkoutRangeList(w);
        return findRange(w, "all");
    }
    VXWorkoutRangeItem* planned(VXWorkoutDocument& w)
    {
        // With neither a start nor a length, the range has no samples to measure, which leaves the
        // overrides on the workout as the source. Once accepted, the workout holds the range and
        // the tests do not delete it.
        auto* r = new VXWorkoutRangeItem("Planned", "planned", NA, NA, false);
        EXPECT_TRUE(w.addWorkoutRange(r));
        return r;
    }

    TestApp app;
};

// One hour at threshold power: NP 250, IF 1, TSS 100.
TEST_F(IntensityMetrics, HourAtThresholdPower)
{
    TestWorkoutDocument ride;
    ride.setSportType("Road Bike");
    ride.setFtp(250);
    addColumns(ride, {{"elapsedtime", ramp(3600, 1, 1)}, {"power", constant(3600, 250)}, {"heartrate", constant(3600, 150)}});
    updateDerivedChannels(ride);
    VXWorkoutRangeItem* all = whole(ride);
    // The first sample, at 1 s, counts back to zero, so 3600 samples make exactly 3600 s.
    ASSERT_EQ(all->length(), 3600);
    updateRangeMetrics(ride, all);
    EXPECT_DOUBLE_EQ(all->np(), 250);
    EXPECT_DOUBLE_EQ(all->intensity(), 1);
    EXPECT_DOUBLE_EQ(all->tss(), 100);
    EXPECT_EQ(all->tssDuration(), 3600);
    EXPECT_DOUBLE_EQ(all->vi(), 1);
    EXPECT_DOUBLE_EQ(all->ef(), 250.0 / 150);
    // 250 W over 3600 s is 900000 J. The next figure is zero because power and heart rate keep the
    // same ratio throughout.
    EXPECT_DOUBLE_EQ(all->work(), 900000);
    EXPECT_DOUBLE_EQ(all->powerPulse(), 0);
}

TEST_F(IntensityMetrics, PlannedRide)
{
    TestWorkoutDocument ride;
    ride.setSportType("Road Bike");
    ride.setFtp(250);
    ride.setOverrideTss(100);
    ride.setOverrideDuration(3600);
    VXWorkoutRangeItem* r = planned(ride);
    // Runs the stress formula backwards: 100 in one hour gives an intensity of 1, and that times
    // the threshold of 250 W gives the normalised power.
    updateRangeMetrics(ride, r);
    EXPECT_DOUBLE_EQ(r->np(), 250);
    EXPECT_DOUBLE_EQ(r->intensity(), 1);
    EXPECT_EQ(r->tss(), 100);
}

TEST_F(IntensityMetrics, ThresholdPowerZeroOrUnset)
{
    TestWorkoutDocument ride;
    ride.setSportType("Road Bike");
    addColumns(ride, {{"elapsedtime", ramp(600, 1, 1)},
                      {"power", constant(600, 200)},
                      {"heartrate", ramp(600, 120, 0.05)}});
    updateDerivedChannels(ride);
    VXWorkoutRangeItem* all = whole(ride);

    // Zero and NA are different cases. A threshold of zero gives no normalised power, while an
    // unset one still gives it and only takes away the intensity based on it, so stress falls back
    // to heart rate.
    ride.setFtp(0);
    updateRangeMetrics(ride, all);
    EXPECT_EQ(all->np(), NA);

    ride.setFtp(NA);
    ride.setThresholdHeartRate(160);
    updateRangeMetrics(ride, all);
    EXPECT_DOUBLE_EQ(all->np(), 200);
    EXPECT_DOUBLE_EQ(all->vi(), 1);
    EXPECT_NE(all->ef(), NA);
    EXPECT_GT(all->powerPulse(), 0) << "heart rate drifts up at the same power";
    EXPECT_NE(all->tss(), NA) << "heart rate fills in";
    EXPECT_EQ(all->tssDuration(), 600);
}

TEST_F(IntensityMetrics, NoRollingPowerValuesNoNormalisedPower)
{
    TestWorkoutDocument ride;
    ride.setSportType("Road Bike");
    ride.setFtp(250);
    addColumns(ride, {{"elapsedtime", ramp(60, 1, 1)}, {"power", constant(60, 200)}});
    // The rolling channel is added by hand and updateDerivedChannels is not called, since that
    // could replace it. Work still comes out, at 200 W times 60 s, because it does not need the
    // rolling channel.
    addColumns(ride, {{"elapsedtime", ramp(60, 1, 1)}, {"_rapower4", constant(60, NA)}});
    VXWorkoutRangeItem* all = whole(ride);
    updateRangeMetrics(ride, all);
    EXPECT_EQ(all->np(), NA);
    EXPECT_DOUBLE_EQ(all->work(), 12000);
}

TEST_F(IntensityMetrics, DecouplingNeedsHeartRateInTheFirstHalf)
{
    TestWorkoutDocument ride;
    ride.setSportType("Road Bike");
    ride.setFtp(250);
    std::vector<double> hr = constant(600, 140);
    // Blanks seconds 1 to 300, the whole first half, so there is nothing to compare the second
    // half with.
    std::fill(hr.begin(), hr.begin() + 300, NA);
    addColumns(ride, {{"elapsedtime", ramp(600, 1, 1)}, {"power", constant(600, 200)}, {"heartrate", hr}});
    updateDerivedChannels(ride);
    VXWorkoutRangeItem* all = whole(ride);
    updateRangeMetrics(ride, all);
    EXPECT_NE(all->np(), NA);
    EXPECT_EQ(all->powerPulse(), NA);
}

// One hour at an average graded speed of 200 m/min against a threshold pace of 5 min/km.
TEST_F(IntensityMetrics, HourAtThresholdPace)
{
    TestWorkoutDocument run;
    run.setSportType("Run");
    run.setThresholdRunPace(5);
    addColumns(run, {{"elapsedtime", ramp(3600, 1, 1)}, {"speed", constant(3600, 12)}, {"heartrate", constant(3600, 150)}});
    // Adding the graded speed directly, instead of deriving it, fixes the average at exactly 200
    // m/min.
    addColumns(run, {{"elapsedtime", ramp(3600, 1, 1)}, {"_ragpace", constant(3600, 200)}});
    VXWorkoutRangeItem* all = whole(run);
    updateRangeMetrics(run, all);
    EXPECT_DOUBLE_EQ(all->ngp(), 5);
    EXPECT_DOUBLE_EQ(all->intensity(), 1);
    // Running stress is minutes to the power 1.025, times the squared intensity, divided by 0.6.
    // For 60 minutes at intensity 1 that is about 66.47 / 0.6 = 110.78, held to one decimal.
    EXPECT_DOUBLE_EQ(all->tss(), 110.8);
    // 200 m/min over 150 beats is 1.333, held to two decimals.
    EXPECT_DOUBLE_EQ(all->ef(), 1.33);
    EXPECT_DOUBLE_EQ(all->pacePulse(), 0);

    // Without a threshold pace the intensity is not invented; the heart rate gives the stress.
    run.setThresholdRunPace(NA);
    run.setThresholdHeartRate(150);
    updateRangeMetrics(run, all);
    EXPECT_DOUBLE_EQ(all->ngp(), 5);
    EXPECT_NEAR(all->tss(), 100, 1e-9);
    // The intensity is worked back from the stress: the root of 0.6 * 100 / 60^1.025.
    EXPECT_NEAR(all->intensity(), 0.9501, 1e-4);
}

TEST_F(IntensityMetrics, PlannedRun)
{
    TestWorkoutDocument run;
    run.setSportType("Run");
    run.setThresholdRunPace(5);
    run.setOverrideTss(100);
    run.setOverrideDuration(3600);
    VXWorkoutRangeItem* r = planned(run);
    updateRangeMetrics(run, r);
    // The root of 0.6 * 100 / 60^1.025 reduces to 60^-0.0125, about 0.950. The threshold of 5
    // min/km is 200 m/min, so the pace below comes to about 5.26 min/km.
    double const intensity = std::pow(60.0, -0.0125);
    EXPECT_DOUBLE_EQ(r->intensity(), intensity);
    EXPECT_DOUBLE_EQ(r->ngp(), 1000 / (intensity * 200));

    run.setThresholdRunPace(NA);
    updateRangeMetrics(run, r);
    // The entered stress stands by itself; only the intensity needs a threshold pace.
    EXPECT_EQ(r->tss(), 100);
    EXPECT_EQ(r->intensity(), NA);
}

TEST_F(IntensityMetrics, SwimFromDistanceAndTime)
{
    TestWorkoutDocument swim;
    swim.setSportType("Swim");
    swim.setThresholdSwimPace(2);
    addColumns(swim, {{"elapsedtime", ramp(2401, 0, 1)}, {"elapseddistance", ramp(2401, 0, 2.0 / 2400)}, {"speed", constant(2401, 3)}});
    VXWorkoutRangeItem* all = whole(swim);
    updateRangeMetrics(swim, all);
    EXPECT_NEAR(all->intensity(), 1, 1e-9);
    // 2 km in 40 minutes is 50 m/min, the same as the threshold of 2 minutes per 100 m. Two thirds
    // of an hour at intensity 1 then gives 66.67.
    EXPECT_NEAR(all->tss(), 66.67, 0.005);

    TestWorkoutDocument fast;
    fast.setSportType("Swim");
    fast.setThresholdSwimPace(2);
    addColumns(fast, {{"elapsedtime", ramp(61, 0, 1)}, {"elapseddistance", ramp(61, 0, 0.21 / 60)}, {"speed", constant(61, 12)}});
    VXWorkoutRangeItem* r = whole(fast);
    updateRangeMetrics(fast, r);
    // 210 m in a minute against 50 m/min would be an intensity of 4.2, which is refused, and the
    // stress goes with it.
    EXPECT_EQ(r->intensity(), NA);
    EXPECT_EQ(r->tss(), NA);
}

// An entered training stress gives no swim intensity: the old one ignored the duration.
TEST_F(IntensityMetrics, PlannedSwimKeepsItsStressOnly)
{
    TestWorkoutDocument swim;
    swim.setSportType("Swim");
    swim.setThresholdSwimPace(2);
    swim.setOverrideTss(80);
    swim.setOverrideDuration(3600);
    // 3 km in an hour is exactly threshold speed, yet no intensity is drawn from it once a stress
    // has been entered.
    swim.setOverrideDistance(3);
    VXWorkoutRangeItem* r = planned(swim);
    updateRangeMetrics(swim, r);
    EXPECT_EQ(r->tss(), 80);
    EXPECT_EQ(r->intensity(), NA);
}

TEST_F(IntensityMetrics, HeartRateStress)
{
    struct Case {
        double threshold;
        double heartRate;
        double hours;
        double tss;
    };
    Case const cases[] = {
        {160, 160, 1, 100},  // at threshold
        {160, 170, 1, 140},  // above 1.06
        {160, 140, 2, 120},  // 0.875: 60 an hour
        {NA, 150, 1, 20},    // no threshold: only the last row matches
        {160, 170, 36, NA},  // above 5000
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.heartRate);
        TestWorkoutDocument w;
        w.setSportType("Other");
        w.setThresholdHeartRate(c.threshold);
        // One sample a minute, the first at 60 s and counting back to zero, so the heart-rate time
        // equals the hours of the case.
        size_t const n = static_cast<size_t>(c.hours * 60);
        addColumns(w, {{"elapsedtime", ramp(n, 60, 60)}, {"heartrate", constant(n, c.heartRate)}});
        VXWorkoutRangeItem* all = whole(w);
        updateRangeMetrics(w, all);
        // 36 hours at 140 an hour would be 5040; beyond the limit both figures are withheld rather
        // than capped.
        if (c.tss == NA) {
            EXPECT_EQ(all->tss(), NA);
            EXPECT_EQ(all->intensity(), NA);
        } else {
            EXPECT_NEAR(all->tss(), c.tss, 1e-9);
            EXPECT_NEAR(all->intensity(), std::sqrt(0.6 * c.tss / std::pow(c.hours * 60, 1.025)), 1e-12);
        }
    }
    TestWorkoutDocument empty;
    empty.setThresholdHeartRate(160);
    addColumns(empty, {{"elapsedtime", ramp(10, 1, 1)}, {"heartrate", constant(10, NA)}});
    VXWorkoutRangeItem* all = whole(empty);
    updateRangeMetrics(empty, all);
    // With no heart rate recorded the stress is zero, not NA, but no intensity can be drawn from
    // it.
    EXPECT_EQ(all->tss(), 0);
    EXPECT_EQ(all->intensity(), NA);
}

// Time running backwards once gave a negative heart-rate time and an intensity that was not a
// number; such steps count for nothing now.
TEST_F(IntensityMetrics, TimeRunningBackwardsCountsForNothing)
{
    TestWorkoutDocument w;
    w.setSportType("Other");
    w.setThresholdHeartRate(160);
    addColumns(w, {{"elapsedtime", {10, 20, 5, 15, 25}}, {"heartrate", constant(5, 160)}});
    auto* r = new VXWorkoutRangeItem("R", "r", 0, 25, true);
    ASSERT_TRUE(w.addWorkoutRange(r));
    updateRangeMetrics(w, r);
    EXPECT_TRUE(std::isfinite(r->tss()));
    EXPECT_TRUE(r->intensity() == NA || std::isfinite(r->intensity()));
    // Time counts only past the furthest stamp reached: 10, then 10 more to 20, nothing at 5 and
    // 15, then 5 to 25. Measuring the last step from 15 instead would give 30 s.
    EXPECT_NEAR(r->tss(), 100.0 / 3600 * 25, 1e-9) << "the samples at 5 and 15 s add nothing";
}

TEST_F(IntensityMetrics, RepeatedTimeStampsInAWorkout)
{
    TestWorkoutDocument run;
    run.setSportType("Run");
    run.setThresholdRunPace(5);
    run.setThresholdHeartRate(160);
    std::vector<double> time = ramp(120, 0, 1);
    // Three rows share 49 s while elevation and distance go on rising, so grade or speed taken
    // from these steps would divide by zero.
    time[50] = time[49];
    time[51] = time[49];
    addColumns(run, {{"elapsedtime", time}, {"elevation", ramp(120, 10, 0.3)}, {"speed", constant(120, 12)},
                     {"heartrate", constant(120, 150)}, {"elapseddistance", ramp(120, 0, 0.0033)}});
    // Runs the whole chain in one call, which also builds the range list, so "all" is looked up
    // directly afterwards.
    updateWorkoutCalculations(run, true);
    VXWorkoutRangeItem* all = findRange(run, "all");
    ASSERT_NE(all, nullptr);
    for (double v : channel(run, "_ragpace"))
        EXPECT_TRUE(v == NA || std::isfinite(v));
    EXPECT_TRUE(std::isfinite(all->ngp()));
    EXPECT_TRUE(std::isfinite(all->tss()));
}

} // namespace
