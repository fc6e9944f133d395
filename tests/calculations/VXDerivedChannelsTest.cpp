/*
 * Checks how the rolling power, smoothed elevation and graded pace channels are worked out from
 * recorded samples. Many tests put hand-made columns into a workout, call one calculation and read
 * the new channel back by name; others hand plain arrays straight to the kernels, mainly to try
 * damaged or repeated time stamps. Expected values come from arithmetic that can be done by hand,
 * or from plainRollingPower, a slow reference that the fast kernel has to match. NA marks a gap in
 * the results, so the tests look at where such rows fall as well as at the numbers.
 */
#include "CalcTestHelpers.h"

#include "calculations/VXDerivedChannelKernels.h"
#include "calculations/VXWorkoutCalculations.h"

#include <TestApp.h>
#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace calctest;

namespace {

// The rolling power channel holds the window's mean raised to the fourth power, not watts, so
// expected means pass through here. 200 W becomes 1.6e9, which a double holds exactly, so
// EXPECT_EQ can compare it.
double p4(double watts)
{
    return watts * watts * watts * watts;
}

class DerivedChannels : public ::testing::Test {
protected:
    void SetUp() override { workout.setSportType("Road Bike"); }

    // A ride of the given times and powers in one frame.
    void ride(std::vector<double> const& time, std::vector<double> const& power)
    {
        addColumns(workout, {{"elapsedtime", time}, {"power", power}});
    }

    // Members are built in order of declaration and destroyed in reverse, so the application
    // exists before the workout and outlives it; keep it first.
    TestApp app;
    TestWorkoutDocument workout;
};

TEST_F(DerivedChannels, ConstantPowerEverySecond)
{
    ride(ramp(60, 1, 1), constant(60, 200));
    calculateRollingAveragePowerVector(workout);
    EXPECT_EQ(channelTime(workout, "_rapower4"), ramp(60, 1, 1)) << "no gap and no closing row";
    EXPECT_EQ(channel(workout, "_rapower4"), constant(60, p4(200)));
}

TEST_F(DerivedChannels, ZeroPowerLeavesAGapMarkedBeforeTheNextRow)
{
    std::vector<double> power = constant(150, 200);
    std::fill(power.begin() + 60, power.begin() + 120, 0.0); // seconds 61 to 120
    // Second 60 is the last with power before the stop. The 30 s window ending at 89 covers 59 to
    // 89 and still holds it; the one ending at 90 covers 60 to 90 and holds nothing but zeros.
    ride(ramp(150, 1, 1), power);
    calculateRollingAveragePowerVector(workout);
    std::vector<double> const t = channelTime(workout, "_rapower4");
    std::vector<double> const v = channel(workout, "_rapower4");
    // Gives the index of the row, or t.size() when no row has that second, because std::find then
    // returns the end.
    auto at = [&](double second) { return std::find(t.begin(), t.end(), second) - t.begin(); };
    EXPECT_EQ(static_cast<size_t>(at(89)), 88u) << "the window of second 89 still holds second 60";
    EXPECT_EQ(static_cast<size_t>(at(90)), t.size()) << "a window of zeros writes nothing";
    size_t const gap = at(120);
    // Stops the test before the reads at gap + 1 could run past the end.
    ASSERT_LT(gap + 1, t.size());
    EXPECT_EQ(v[gap], NA);
    EXPECT_EQ(t[gap + 1], 121);
    // The window ending at 121 holds one second at 200 W and 29 at zero, so its mean is 200 / 30,
    // about 6.67 W.
    EXPECT_DOUBLE_EQ(v[gap + 1], p4(200.0 / 30));
}

TEST_F(DerivedChannels, MissingPowerCountsAsZeroBelowTwentySevenSeconds)
{
    // The two cases sit on either side of the limit. With 3 s missing, 27 s of power remain and
    // the mean is taken over those, giving 300 W; with 4 s missing, 26 remain and the sum is
    // spread over the full 30 s, giving 260 W.
    for (int missing : {3, 4}) {
        TestWorkoutDocument ride;
        std::vector<double> power = constant(60, 300);
        for (int k = 0; k < missing; ++k)
            power[40 + k] = NA;
        addColumns(ride, {{"elapsedtime", ramp(60, 1, 1)}, {"power", power}});
        calculateRollingAveragePowerVector(ride);
        double const expected = missing == 3 ? p4(300) : p4(300.0 * 26 / 30);
        EXPECT_DOUBLE_EQ(channel(ride, "_rapower4").back(), expected) << missing;
    }
}

TEST_F(DerivedChannels, ClosingRowAtAFractionalLastSample)
{
    // The walk goes by whole seconds and so ends at 600, short of the last sample at 600.5. The
    // closing row carries the channel to the end of the recording without claiming a value there.
    std::vector<double> time = ramp(600, 1, 1);
    time.push_back(600.5);
    ride(time, constant(601, 150));
    calculateRollingAveragePowerVector(workout);
    std::vector<double> const t = channelTime(workout, "_rapower4");
    ASSERT_GE(t.size(), 2u);
    EXPECT_EQ(t[t.size() - 2], 600);
    EXPECT_EQ(t.back(), 600.5);
    EXPECT_EQ(channel(workout, "_rapower4").back(), NA);
}

TEST_F(DerivedChannels, FirstSampleHoldsItsPowerBackToTheStart)
{
    ride(ramp(61, 100, 1), constant(61, 200));
    calculateRollingAveragePowerVector(workout);
    std::vector<double> const t = channelTime(workout, "_rapower4");
    // Samples run from 100 to 160 s, yet rows start at 1, because the first sample's power is held
    // back to zero. The window at second 1 covers only one second and is divided by that, not by
    // 30, so it gives the full 200 W.
    ASSERT_EQ(t.size(), 160u);
    EXPECT_EQ(t.front(), 1);
    EXPECT_DOUBLE_EQ(channel(workout, "_rapower4").front(), p4(200));
}

TEST_F(DerivedChannels, RollingPowerFrameGoesWithThePower)
{
    ride(ramp(60, 1, 1), constant(60, 200));
    calculateRollingAveragePowerVector(workout);
    ASSERT_NE(workout.findVector("_rapower4"), nullptr);
    workout.deleteVector("power");
    // With its source gone, the calculation has to remove the channel it wrote earlier; otherwise
    // a stale one would stay behind.
    calculateRollingAveragePowerVector(workout);
    EXPECT_EQ(workout.findVector("_rapower4"), nullptr);
    EXPECT_EQ(workout.frameCount(), 0) << "neither the power frame nor the rolling power frame is left";
}

// Damaged time stamps (not available, far in the future, running backwards) are left out, so the
// one-second walk ends at the last plausible sample instead of running for ages.
TEST_F(DerivedChannels, DamagedTimeStampsDoNotStretchTheGrid)
{
    std::vector<double> time = ramp(100, 1, 1);
    time[50] = NA;
    time[60] = 1e15;
    time[70] = 3;
    time.push_back(1e300);
    time.push_back(std::nan(""));
    std::vector<double> power = constant(time.size(), 220);
    std::vector<double> outTime, outValue;
    derivedkernels::rollingPower4(time.data(), power.data(), time.size(), outTime, outValue);
    ASSERT_FALSE(outTime.empty());
    EXPECT_EQ(outTime.back(), 100);
    // One hundred rows means that seconds 51, 61 and 71, whose own stamps were overwritten, are
    // still written.
    EXPECT_EQ(outTime.size(), 100u);

    // A first sample years away gives nothing.
    std::vector<double> far = {4e9, 4e9 + 1};
    // The output vectors still hold the rows of the call before, so finding them empty also shows
    // that the kernel clears them.
    derivedkernels::rollingPower4(far.data(), power.data(), far.size(), outTime, outValue);
    EXPECT_TRUE(outTime.empty());

    // A pause of hours is kept.
    std::vector<double> paused = {1, 2, 3, 3 + 5 * 3600.0};
    derivedkernels::rollingPower4(paused.data(), power.data(), paused.size(), outTime, outValue);
    EXPECT_EQ(outTime.back(), 3 + 5 * 3600.0);
}

TEST_F(DerivedChannels, RepeatedTimeStampsStayFinite)
{
    std::vector<double> time = {1, 2, 2, 2, 3, 4, 4, 5};
    std::vector<double> power = {100, 200, 300, 400, 100, 100, 0, 100};
    std::vector<double> outTime, outValue;
    derivedkernels::rollingPower4(time.data(), power.data(), time.size(), outTime, outValue);
    // Rows belong to whole seconds, not samples: eight samples over seconds 1 to 5 give five rows.
    // A repeated stamp has no width and so must not bring in a division by zero.
    ASSERT_EQ(outTime.size(), 5u);
    for (double v : outValue)
        EXPECT_TRUE(std::isfinite(v));
}

// The walk as written out: back over the samples for every second.
void plainRollingPower(std::vector<double> const& time, std::vector<double> const& power, std::vector<double>& outTime,
                       std::vector<double>& outValue)
{
    size_t const n = time.size();
    size_t i = 0;
    // Starting at zero means a first row at second 1 needs no gap mark, while a first row at
    // second 5 gets one at second 4.
    double lastWritten = 0;
    for (double t = 1;; t += 1) {
        // Finds the first sample at or after t. As t only grows, i never has to move back; once no
        // sample reaches t, the walk is over.
        while (i < n && time[i] < t)
            ++i;
        if (i == n)
            break;
        // W is the time covered, V the part of it with a known power, and S the sum of power times
        // seconds.
        double remaining = 30, W = 0, V = 0, S = 0;
        // The index is signed because it has to fall to -1 to end the loop; an unsigned one would
        // wrap round.
        for (long j = static_cast<long>(i); remaining > 0 && j >= 0; --j) {
            // A sample holds its power from the sample before it up to its own time, and the first
            // one from zero.
            double const start = j ? time[j - 1] : 0;
            // Only the first sample visited can lie beyond t, and it is cut there. With samples at
            // 1 and 3.5 s and t = 2, the later one counts for min(2.5, 1) = 1 s.
            double const overlap = std::min(time[j] - start, t - start);
            double const w = std::min(overlap, remaining);
            W += w;
            // Missing power uses up window time without adding to V, which is what the choice
            // between the two means below rests on.
            if (power[j] != NA) {
                V += w;
                S += power[j] * w;
            }
            remaining -= w;
        }
        // Skips windows with zero power and windows with none recorded alike. Past this point W is
        // above zero, so the division by it holds.
        if (S == 0)
            continue;
        // Seconds are whole numbers, so a difference of 1 is the next row and 2 or more means rows
        // were skipped. One NA row just before t then marks the whole gap.
        if (t - lastWritten >= 1.01) {
            outTime.push_back(t - 1);
            outValue.push_back(NA);
        }
        double const a = V >= 27 ? S / V : S / W;
        outTime.push_back(t);
        outValue.push_back(a * a * a * a);
        lastWritten = t;
    }
    if (!outTime.empty() && time.back() > lastWritten) {
        outTime.push_back(std::round(time.back() * 1000) / 1000);
        outValue.push_back(NA);
    }
}

TEST_F(DerivedChannels, PrefixSumsAgreeWithThePlainWalk)
{
    // The fixed seed repeats the same engine sequence on each run, so a failure can be reproduced.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> step(0.2, 3.0);
    std::uniform_real_distribution<double> watts(0, 600);
    std::uniform_int_distribution<int> dice(0, 19);
    std::vector<double> time, power;
    double t = 0.5;
    for (int k = 0; k < 3000; ++k) {
        int const roll = dice(random);
        // Roll 0 makes a 45 s step, longer than the window. The same roll also falls under roll <
        // 4 below, so that sample has zero power and its last 15 s leave windows of zeros, which
        // exercises the gap rows.
        t += roll == 0 ? 45.0 : std::round(step(random) * 1000) / 1000;
        time.push_back(t);
        power.push_back(roll == 1 ? NA : roll < 4 ? 0.0 : std::round(watts(random)));
    }
    std::vector<double> fastTime, fastValue, plainTime, plainValue;
    derivedkernels::rollingPower4(time.data(), power.data(), time.size(), fastTime, fastValue);
    plainRollingPower(time, power, plainTime, plainValue);
    // Row times must match exactly before values are compared by index; one row too many or too
    // few would shift the rest.
    ASSERT_EQ(fastTime, plainTime);
    for (size_t k = 0; k < fastValue.size(); ++k) {
        if (plainValue[k] == NA) {
            EXPECT_EQ(fastValue[k], NA) << k;
        } else {
            // The tolerance is relative because the values run from near zero to 600 to the
            // fourth, about 1.3e11, and the two ways of summing round differently.
            EXPECT_NEAR(fastValue[k], plainValue[k], plainValue[k] * 1e-9) << k;
        }
    }
}

// Samples at every whole second take the running-sum path; it must agree with the walk too.
TEST_F(DerivedChannels, EverySecondAgreesWithThePlainWalk)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<double> watts(0, 600);
    std::uniform_int_distribution<int> dice(0, 19);
    std::vector<double> time = ramp(5000, 1, 1);
    std::vector<double> power;
    for (size_t k = 0; k < time.size(); ++k) {
        int const roll = dice(random);
        power.push_back(roll == 1 ? NA : roll < 4 ? 0.0 : watts(random));
    }
    // A stretch of zeros long enough to empty the window, and trailing missing power.
    std::fill(power.begin() + 1000, power.begin() + 1100, 0.0);
    // Fifty missing seconds outlast the window: from second 4980 on it holds no power, so rows
    // stop and a closing NA row is due at 5000. A running sum that kept a rounding residue here
    // would write extra rows and fail the comparison of times.
    std::fill(power.end() - 50, power.end(), NA);
    std::vector<double> fastTime, fastValue, plainTime, plainValue;
    derivedkernels::rollingPower4(time.data(), power.data(), time.size(), fastTime, fastValue);
    plainRollingPower(time, power, plainTime, plainValue);
    ASSERT_EQ(fastTime, plainTime);
    for (size_t k = 0; k < fastValue.size(); ++k) {
        if (plainValue[k] == NA) {
            EXPECT_EQ(fastValue[k], NA) << k;
        } else {
            EXPECT_NEAR(fastValue[k], plainValue[k], plainValue[k] * 1e-9) << k;
        }
    }
}

TEST_F(DerivedChannels, SmoothedElevationIsPinnedToTheRecordedEnds)
{
    std::vector<double> elevation = {100, 101, 103, 102, NA, 105, 108, 110, 109, 112};
    addColumns(workout, {{"elapsedtime", ramp(10, 1, 1)}, {"elevation", elevation}});
    calculateSmoothedAltitudeVector(workout);
    std::vector<double> const smoothed = channel(workout, "_elevation");
    ASSERT_EQ(smoothed.size(), 10u);
    // Rounding to a tenth can move an end by up to 0.05; the last 0.001 allows for floating point.
    EXPECT_NEAR(smoothed.front(), 100, 0.051);
    EXPECT_NEAR(smoothed.back(), 112, 0.051);
    EXPECT_EQ(smoothed[4], NA);
    for (double v : smoothed) {
        if (v != NA) {
            EXPECT_NEAR(v * 10, std::round(v * 10), 1e-6) << "held to a tenth of a metre";
        }
    }
    // Both names lead to the same frame, so the smoothed channel shares its time column with the
    // recorded one.
    EXPECT_EQ(workout.findVector("_elevation"), workout.findVector("elevation"));
}

TEST_F(DerivedChannels, ShortOrEmptyElevation)
{
    addColumns(workout, {{"elapsedtime", {1, 2}}, {"elevation", {100.04, 101.06}}});
    calculateSmoothedAltitudeVector(workout);
    // Two samples are only rounded to tenths, not smoothed: 100.04 becomes 100.0 and 101.06
    // becomes 101.1.
    EXPECT_EQ(channel(workout, "_elevation"), (std::vector<double>{100.0, 101.1})) << "a copy";

    TestWorkoutDocument empty;
    addColumns(empty, {{"elapsedtime", {1, 2, 3}}, {"elevation", {NA, NA, NA}}});
    calculateSmoothedAltitudeVector(empty);
    EXPECT_EQ(empty.findVector("_elevation"), nullptr);
}

TEST_F(DerivedChannels, SmoothingSurvivesRepeatedAndBackwardTimes)
{
    std::vector<double> time = {1, 2, 2, 1.5, 3, NA, 5};
    std::vector<double> e = {10, 11, 12, 13, 14, 15, 16};
    // The kernel works in place, so e is both the input and the result checked below.
    derivedkernels::smoothElevation(time.data(), e.data(), e.size(), nullptr);
    for (double v : e)
        EXPECT_TRUE(std::isfinite(v));
}

class GradedPace : public DerivedChannels {
protected:
    // Replaces the base fixture's SetUp without calling it, so the workout is a run from the
    // start.
    void SetUp() override { workout.setSportType("Run"); }

    void run(std::vector<double> const& time, std::vector<double> const& elevation, std::vector<double> const& speed)
    {
        addColumns(workout, {{"elapsedtime", time}, {"elevation", elevation}, {"speed", speed}});
        calculateSmoothedAltitudeVector(workout);
        calculateRollingAveragePaceVector(workout);
    }
};

TEST_F(GradedPace, FlatRunAtConstantSpeed)
{
    run(ramp(120, 0, 1), constant(120, 50), constant(120, 12));
    std::vector<double> const v = channel(workout, "_ragpace");
    ASSERT_EQ(v.size(), 120u);
    EXPECT_EQ(channelTime(workout, "_ragpace").front(), 0);
    EXPECT_EQ(v.front(), NA) << "a step of no length has no grade";
    // On the flat there is no correction for grade, so the channel is the plain speed in metres
    // per minute: 12 km/h is 200.
    for (size_t k = 1; k < v.size(); ++k)
        EXPECT_NEAR(v[k], 12 * 1000.0 / 60, 1e-9) << k;
}

TEST_F(GradedPace, StepsOfASecondUpToEachSample)
{
    run(ramp(10, 5, 5), constant(10, 50), constant(10, 10));
    std::vector<double> const t = channelTime(workout, "_ragpace");
    EXPECT_EQ(t, ramp(50, 1, 1)) << "five rows per sample, the last at the sample's time";

    TestWorkoutDocument fine;
    fine.setSportType("Walk");
    addColumns(fine, {{"elapsedtime", ramp(20, 0.5, 0.5)}, {"elevation", ramp(20, 50, 0.1)}, {"speed", constant(20, 10)}});
    calculateSmoothedAltitudeVector(fine);
    calculateRollingAveragePaceVector(fine);
    EXPECT_EQ(channelTime(fine, "_ragpace"), ramp(20, 0.5, 0.5)) << "one row per sample";
}

TEST_F(GradedPace, FirstSampleLateAndGaps)
{
    run({100, 101}, {50, 50}, {10, 10});
    EXPECT_EQ(channelTime(workout, "_ragpace"), ramp(101, 1, 1));

    TestWorkoutDocument noSpeed;
    noSpeed.setSportType("Run");
    addColumns(noSpeed, {{"elapsedtime", {1, 101}}, {"elevation", {50, 50}}, {"speed", {10, NA}}});
    calculateSmoothedAltitudeVector(noSpeed);
    calculateRollingAveragePaceVector(noSpeed);
    std::vector<double> const t = channelTime(noSpeed, "_ragpace");
    // Without a speed at 101 s the steps stop after 30 s, giving 1, then 2 to 31, then 101. The
    // same gap with a speed is filled second by second and gives 101 rows.
    ASSERT_EQ(t.size(), 1u + 31u) << "30 steps of a second and one at the sample";
    EXPECT_EQ(t[30], 31);
    EXPECT_EQ(t.back(), 101);

    TestWorkoutDocument withSpeed;
    withSpeed.setSportType("Run");
    addColumns(withSpeed, {{"elapsedtime", {1, 101}}, {"elevation", {50, 50}}, {"speed", {10, 10}}});
    calculateSmoothedAltitudeVector(withSpeed);
    calculateRollingAveragePaceVector(withSpeed);
    EXPECT_EQ(channelTime(withSpeed, "_ragpace").size(), 101u);
}

// A sample with speed after a time stamp days away, or with none, once wrote a row for every
// second of the gap; such samples are left out now.
TEST_F(GradedPace, DamagedTimeStampsDoNotStretchTheSteps)
{
    std::vector<double> time = {1, 2, 3, 1e12, NA, 4, 5};
    std::vector<double> h = constant(time.size(), 50);
    std::vector<double> v = constant(time.size(), 10);
    std::vector<double> outTime, outValue;
    derivedkernels::rollingGradedPace(time.data(), h.data(), v.data(), time.size(), outTime, outValue);
    EXPECT_EQ(outTime, ramp(5, 1, 1));
}

TEST_F(GradedPace, RepeatedTimeStampsDivideByNothing)
{
    std::vector<double> time = {0, 1, 2, 2, 2, 3, 4};
    std::vector<double> h = {50, 51, 52, 53, 54, 55, 56};
    std::vector<double> v = constant(time.size(), 10);
    std::vector<double> outTime, outValue;
    derivedkernels::rollingGradedPace(time.data(), h.data(), v.data(), time.size(), outTime, outValue);
    // Unlike rolling power, repeated stamps keep a row each. Their steps have no length, so NA is
    // accepted there, but the last row must hold a value again.
    ASSERT_EQ(outTime.size(), time.size());
    for (double x : outValue)
        EXPECT_TRUE(x == NA || std::isfinite(x)) << x;
    EXPECT_NE(outValue.back(), NA);
}

TEST_F(GradedPace, NeedsElevationAndSpeedInOneFrame)
{
    addColumns(workout, {{"elapsedtime", ramp(10, 1, 1)}, {"speed", constant(10, 10)}});
    calculateRollingAveragePaceVector(workout);
    EXPECT_EQ(workout.findVector("_ragpace"), nullptr);

    TestWorkoutDocument split;
    split.setSportType("Run");
    addColumns(split, {{"elapsedtime", ramp(10, 1, 1)}, {"elevation", constant(10, 50)}});
    addColumns(split, {{"elapsedtime", ramp(10, 1, 1)}, {"speed", constant(10, 10)}});
    calculateSmoothedAltitudeVector(split);
    calculateRollingAveragePaceVector(split);
    // Equal time columns are not enough: elevation and speed in separate frames are not joined for
    // this channel.
    EXPECT_EQ(split.findVector("_ragpace"), nullptr);
}

TEST_F(GradedPace, UpdateFollowsTheSport)
{
    addColumns(workout, {{"elapsedtime", ramp(60, 1, 1)},
                         {"elevation", ramp(60, 50, 0.2)},
                         {"speed", constant(60, 10)},
                         {"power", constant(60, 180)}});
    EXPECT_TRUE(updateDerivedChannels(workout));
    EXPECT_NE(workout.findVector("_elevation"), nullptr);
    EXPECT_NE(workout.findVector("_ragpace"), nullptr);
    EXPECT_EQ(workout.findVector("_rapower4"), nullptr);

    // The same workout is kept through the changes, so each update has to drop channels that no
    // longer apply as well as add new ones.
    workout.setSportType("Road Bike");
    EXPECT_TRUE(updateDerivedChannels(workout));
    EXPECT_EQ(workout.findVector("_ragpace"), nullptr);
    EXPECT_NE(workout.findVector("_rapower4"), nullptr);

    workout.deleteVector("elevation");
    EXPECT_TRUE(updateDerivedChannels(workout));
    EXPECT_EQ(workout.findVector("_elevation"), nullptr);
}

} // namespace
