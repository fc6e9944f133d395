/*
 * Checks the mean-maximal search, which finds for a target duration, distance or number of days
 * the window with the highest mean. The grid tests cover how VXMeanMaxEntries fills itself with
 * targets. The remaining tests build short series, fill a grid, run
 * searchMeanMaximalTimeOrDistance or searchMeanMaximalDate over it and read the results from the
 * same entries. Expected results are either worked out by hand or computed by slow reference code
 * that tries the windows one by one on random series. The random generators have fixed seeds, so a
 * failing series comes back on the next run.
 */
#include "data/VXMeanMaxSearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <random>
#include <thread>
#include <vector>

namespace {

// Marks a sample value, position or time that is not available. The same number in bestMean means
// that no window was found, so it has to be compared for before any arithmetic uses it.
constexpr double NA = DBL_MAX;

// --- Grids ---

std::vector<double> targetsOf(VXMeanMaxEntries const& grid)
{
    std::vector<double> targets;
    for (VXMeanMaxEntry const& entry : grid.entries)
        targets.push_back(entry.target);
    return targets;
}

// The grid merges rounded powers of 1.05 up to the maximum with a fixed list that is present
// whatever the maximum is. The result is ascending and holds a duration once, even where several
// powers round to it.
TEST(VXMeanMaxEntries, DurationGrid)
{
    VXMeanMaxEntries grid;
    // With a maximum of zero, or one that is not a number, no power qualifies and just the fixed
    // durations remain.
    grid.setMaxDuration(0);
    EXPECT_EQ(targetsOf(grid), std::vector<double>(std::begin(VXMeanMaxEntries::otherDurations), std::end(VXMeanMaxEntries::otherDurations)));
    grid.setMaxDuration(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(grid.entries.size(), 22u);
    grid.setMaxDuration(1);
    ASSERT_EQ(grid.entries.size(), 23u);
    EXPECT_EQ(grid.entries[0].target, 1);

    grid.setMaxDuration(60);
    std::vector<double> expected;
    // Up to 26 the powers lie so close together that each whole second is hit. The first gap is
    // 27: 1.05^67 is about 26.28 and 1.05^68 about 27.60, which round to 26 and 28.
    for (int d = 1; d <= 26; ++d)
        expected.push_back(d);
    // Not all of these come from powers. 1.05^75 is about 38.83 and 1.05^76 about 40.77, giving 39
    // and 41, so 40 comes from the fixed list, as do the durations above the maximum of 60.
    for (double d : {28, 29, 30, 32, 34, 35, 37, 39, 40, 41, 43, 45, 47, 50, 52, 55, 57, 60, 120, 180, 240, 300, 360, 420,
                     480, 540, 600, 900, 1200, 1800, 2400, 2700, 3600})
        expected.push_back(d);
    EXPECT_EQ(targetsOf(grid), expected);

    grid.setMaxDuration(3600);
    std::vector<double> const targets = targetsOf(grid);
    ASSERT_EQ(targets.size(), 142u);
    EXPECT_EQ(std::vector<double>(targets.begin(), targets.begin() + 30),
        std::vector<double>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26,
                             28, 29, 30, 32}));
    EXPECT_EQ(std::vector<double>(targets.end() - 5, targets.end()), std::vector<double>({2986, 3135, 3292, 3456, 3600}));
    // A freshly filled grid must hold no result: bestMean has the no-result marker, endIndex is -1
    // and the running sum is zero.
    for (VXMeanMaxEntry const& entry : grid.entries) {
        EXPECT_EQ(entry.bestMean, DBL_MAX);
        EXPECT_EQ(entry.endIndex, -1);
        EXPECT_EQ(entry.windowSum, 0);
    }

    // A huge maximum ends, with a grid of reasonable size whose every duration is a rounded
    // power of 1.05 (none wrapped around the unsigned range).
    grid.setMaxDuration(1e300);
    // Reaching 1e300 would take about 14,158 powers of 1.05, so the grid has to stop growing long
    // before the maximum.
    EXPECT_LT(grid.entries.size(), 1000u);
    for (VXMeanMaxEntry const& entry : grid.entries) {
        // Recovers the nearest exponent from the rounded target, then rounds that power again. For
        // 28 the logarithm gives about 68.3, so k is 68, and 1.05^68 + 0.5 is about 28.1, whose
        // floor is 28 again.
        double const k = std::round(std::log(entry.target) / std::log(1.05));
        bool const fixed = std::count(std::begin(VXMeanMaxEntries::otherDurations), std::end(VXMeanMaxEntries::otherDurations), entry.target) > 0;
        EXPECT_TRUE(fixed || entry.target == std::floor(std::pow(1.05, k) + 0.5)) << entry.target;
    }
    EXPECT_TRUE(std::is_sorted(grid.entries.begin(), grid.entries.end(),
        [](VXMeanMaxEntry const& a, VXMeanMaxEntry const& b) { return a.target < b.target; }));
}

// Distances follow the same progression in steps of a hundredth: the powers are rounded as whole
// hundredths and divided by 100, so 0.27 is skipped just as 27 s is in the duration grid.
TEST(VXMeanMaxEntries, DistanceGrid)
{
    VXMeanMaxEntries grid;
    grid.setMaxDistance(0);
    EXPECT_EQ(targetsOf(grid), std::vector<double>(std::begin(VXMeanMaxEntries::otherDistances), std::end(VXMeanMaxEntries::otherDistances)));

    grid.setMaxDistance(1);
    std::vector<double> targets = targetsOf(grid);
    ASSERT_EQ(targets.size(), 61u);
    for (int i = 0; i < 26; ++i)
        EXPECT_DOUBLE_EQ(targets[i], (i + 1) / 100.0) << i;
    EXPECT_DOUBLE_EQ(targets[26], 0.28);
    EXPECT_DOUBLE_EQ(targets[27], 0.29);
    EXPECT_DOUBLE_EQ(targets[28], 0.3);
    EXPECT_DOUBLE_EQ(targets[29], 0.32);
    // 2 and above exceed the maximum of 1, so they come from the fixed distances.
    std::vector<double> const tail = {0.93, 0.98, 1, 2, 5, 10, 20, 40, 50, 100};
    EXPECT_EQ(std::vector<double>(targets.end() - 10, targets.end()), tail);

    grid.setMaxDistance(40);
    targets = targetsOf(grid);
    ASSERT_EQ(targets.size(), 136u);
    // The last power in range is 1.05^169, about 3811 hundredths. The next one gives 40.01, just
    // over the maximum, so 40 itself is here as a fixed distance.
    EXPECT_EQ(std::vector<double>(targets.end() - 4, targets.end()), std::vector<double>({38.11, 40, 50, 100}));

    // An infinite maximum must end too, with a bounded number of entries.
    grid.setMaxDistance(std::numeric_limits<double>::infinity());
    EXPECT_LE(grid.entries.size(), 611u);
}

// Grids and their entries are copied freely, for example to keep the results of a first search, so
// a copy has to carry the tag and the results along with the target.
TEST(VXMeanMaxEntry, CopiesCarryEveryField)
{
    VXMeanMaxEntry entry(30);
    entry.setTag("best");
    entry.bestMean = 250;
    entry.bestStart = 10;
    entry.bestEnd = 40;
    entry.endIndex = 39;
    VXMeanMaxEntry const copy = entry;
    EXPECT_EQ(copy.tag(), "best");
    EXPECT_EQ(copy.target, 30);
    EXPECT_EQ(copy.bestMean, 250);
    EXPECT_EQ(copy.bestStart, 10);
    EXPECT_EQ(copy.bestEnd, 40);
    EXPECT_EQ(copy.endIndex, 39);
    EXPECT_EQ(copy.lastDay, 0);
}

// --- Time or distance search ---

struct Ride {
    // The three vectors run in parallel: sample k ends at position x[k] and elapsed time time[k],
    // and its value holds from the previous sample up to there.
    std::vector<double> x;
    std::vector<double> values;
    std::vector<double> time;
};

// Samples at 1 s, elapsed time 1..n, x before the first sample 0.
Ride constantRide(size_t n, double power)
{
    Ride ride;
    for (size_t k = 0; k < n; ++k) {
        ride.x.push_back(k + 1.0);
        ride.values.push_back(power);
    }
    ride.time = ride.x;
    return ride;
}

// Uses one number for both the position and the elapsed time before the first sample, which suits
// rides whose x equals their time. Other rides call the search directly when the two have to
// differ.
void search(Ride const& ride, VXMeanMaxEntries& grid, double before = 0)
{
    searchMeanMaximalTimeOrDistance(ride.x.data(), ride.values.data(), ride.time.data(), ride.x.size(), before, before, grid);
}

// Keeps the targets in the given order and does not filter them, so tests can pass unsorted,
// negative or NaN targets that the grid setters would not produce.
VXMeanMaxEntries gridOf(std::initializer_list<double> targets)
{
    VXMeanMaxEntries grid;
    for (double const target : targets)
        grid.entries.emplace_back(target);
    return grid;
}

TEST(VXMeanMaxSearch, ConstantPowerIsTheBestOfEveryReachableWindow)
{
    Ride const ride = constantRide(3600, 200);
    VXMeanMaxEntries grid;
    grid.setMaxDuration(3600);
    // The ride spans 3600 s in all, so this target is one second out of reach and must stay
    // without a result.
    grid.entries.emplace_back(3601);
    search(ride, grid);
    for (VXMeanMaxEntry const& entry : grid.entries) {
        if (entry.target <= 3600) {
            EXPECT_EQ(entry.bestMean, 200) << entry.target;
            // Ties keep the first window.
            EXPECT_EQ(entry.bestStart, 0) << entry.target;
            EXPECT_EQ(entry.bestEnd, entry.target) << entry.target;
        } else {
            EXPECT_EQ(entry.bestMean, DBL_MAX) << entry.target;
        }
    }
}

TEST(VXMeanMaxSearch, ShortGapsAreLeftOutLongerOnesCountAsZero)
{
    // Elapsed time 0..60 at 300 W; a 60 s window spans samples 1..60.
    Ride ride;
    for (int k = 0; k <= 60; ++k) {
        ride.x.push_back(k);
        ride.values.push_back(300);
    }
    ride.time = ride.x;
    // One missing second leaves 59 of 60 s with values, about 98.3 %. That is at least 98 %, so
    // the mean is taken over the 59 s and stays 300.
    ride.values[30] = NA;
    VXMeanMaxEntries grid = gridOf({60});
    search(ride, grid);
    EXPECT_DOUBLE_EQ(grid.entries[0].bestMean, 300);

    // Two missing seconds leave 58 of 60, about 96.7 %. Now the whole 60 s is the divisor and the
    // gap counts as zero: 58 * 300 / 60 = 290.
    ride.values[31] = NA;
    grid = gridOf({60});
    search(ride, grid);
    EXPECT_DOUBLE_EQ(grid.entries[0].bestMean, 290);
}

TEST(VXMeanMaxSearch, BestWindowPositions)
{
    // 10 samples at x = 1..10; the best 3 s window is samples 5..7 (x 6..8).
    Ride ride = constantRide(10, 100);
    ride.values[5] = ride.values[6] = ride.values[7] = 400;
    VXMeanMaxEntries grid = gridOf({3, 1, 20});
    search(ride, grid);
    EXPECT_EQ(grid.entries[0].bestMean, 400);
    // A window starts at the position of the sample before its first one. Samples 5..7 end at x
    // 6..8, so the window runs from 5 to 8 and its extent is exactly the target of 3.
    EXPECT_EQ(grid.entries[0].bestStart, 5);
    EXPECT_EQ(grid.entries[0].bestEnd, 8);
    // Grid order does not matter: the 1 s entry behind a larger one still finds its window.
    EXPECT_EQ(grid.entries[1].bestMean, 400);
    EXPECT_EQ(grid.entries[1].bestStart, 5);
    EXPECT_EQ(grid.entries[1].bestEnd, 6);
    EXPECT_EQ(grid.entries[2].bestMean, DBL_MAX);

    // Two windows of equal mean: the earlier one stays.
    ride = constantRide(6, 100);
    // Samples 1 and 4 end at x 2 and 5. Both 1 s windows have a mean of 300, and a later window
    // must be strictly better to replace an earlier one.
    ride.values[1] = ride.values[4] = 300;
    grid = gridOf({1});
    search(ride, grid);
    EXPECT_EQ(grid.entries[0].bestMean, 300);
    EXPECT_EQ(grid.entries[0].bestEnd, 2);

    // The first window is the best: it starts at the position before the first sample.
    ride = constantRide(10, 100);
    ride.values[0] = ride.values[1] = 500;
    grid = gridOf({2});
    search(ride, grid, 0);
    EXPECT_EQ(grid.entries[0].bestStart, 0);
    EXPECT_EQ(grid.entries[0].bestEnd, 2);
}

// A window in which no sample has a value is no result at all, rather than a mean of zero.
TEST(VXMeanMaxSearch, WindowsWithoutValuesGiveNoResult)
{
    Ride ride = constantRide(10, NA);
    VXMeanMaxEntries grid = gridOf({1, 5, 10});
    search(ride, grid);
    for (VXMeanMaxEntry const& entry : grid.entries)
        EXPECT_EQ(entry.bestMean, DBL_MAX);
    // Targets of 0 or below, or not numbers, find nothing.
    ride = constantRide(10, 100);
    grid = gridOf({0, -5, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()});
    search(ride, grid);
    for (VXMeanMaxEntry const& entry : grid.entries)
        EXPECT_EQ(entry.bestMean, DBL_MAX);
    // No samples at all.
    grid = gridOf({1});
    // With a count of zero the arrays are not to be read, so null pointers are accepted, and so is
    // a mix of null and valid ones.
    searchMeanMaximalTimeOrDistance(nullptr, nullptr, nullptr, 0, 0, 0, grid);
    searchMeanMaximalTimeOrDistance(ride.x.data(), ride.values.data(), nullptr, 0, 0, 0, grid);
    EXPECT_EQ(grid.entries[0].bestMean, DBL_MAX);
}

// The second search gets entries that already hold results. Nothing left in them by the first may
// change what it finds.
TEST(VXMeanMaxSearch, SearchingAgainGivesTheSameResults)
{
    Ride ride = constantRide(100, 150);
    ride.values[40] = 900;
    VXMeanMaxEntries grid;
    grid.setMaxDuration(100);
    search(ride, grid);
    std::vector<VXMeanMaxEntry> const first = grid.entries;
    search(ride, grid);
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(grid.entries[i].bestMean, first[i].bestMean);
        EXPECT_EQ(grid.entries[i].bestStart, first[i].bestStart);
    }
}

TEST(VXMeanMaxSearch, BadPositionsDoNotPoisonTheSums)
{
    // Elapsed time 1..20 at 100 W with one stretch of 300 W; x holds an unavailable position,
    // a NaN and one sample out of line (backwards, or far ahead), which add no extent.
    Ride ride;
    VXMeanMaxEntries grid;
    // One glitch lies behind its neighbours and the other far ahead of them; the regular position
    // there would be 16. Both must give the same windows.
    for (double const glitch : {3.0, 1000.0}) {
        ride = constantRide(20, 100);
        for (int k = 10; k < 13; ++k)
            ride.values[k] = 300;
        ride.x[5] = NA;
        ride.x[6] = std::numeric_limits<double>::quiet_NaN();
        ride.x[15] = glitch;
        grid = gridOf({1, 3, 5, 19});
        searchMeanMaximalTimeOrDistance(ride.x.data(), ride.values.data(), ride.time.data(), ride.x.size(), 0, 0, grid);
        EXPECT_DOUBLE_EQ(grid.entries[1].bestMean, 300) << glitch;
        EXPECT_EQ(grid.entries[1].bestStart, 10) << glitch;
        EXPECT_EQ(grid.entries[1].bestEnd, 13) << glitch;
        // The glitch moves no later position: 19 samples still span 19.
        EXPECT_DOUBLE_EQ(grid.entries[3].bestMean, (16 * 100 + 3 * 300) / 19.0) << glitch;
        for (VXMeanMaxEntry const& entry : grid.entries) {
            EXPECT_TRUE(std::isfinite(entry.bestMean)) << entry.target;
            EXPECT_GE(entry.bestMean, 100) << entry.target;
            EXPECT_LE(entry.bestMean, 300) << entry.target;
        }
    }
    // The same with bad elapsed times: their weight is zero, not NaN or huge.
    ride = constantRide(20, 100);
    ride.time[3] = NA;
    ride.time[8] = -50;
    // A sample of zero weight drops out of both the sum and the divisor, so with constant power
    // the mean stays at exactly 100.
    grid = gridOf({1, 5, 20});
    searchMeanMaximalTimeOrDistance(ride.x.data(), ride.values.data(), ride.time.data(), ride.x.size(), 0, 0, grid);
    for (VXMeanMaxEntry const& entry : grid.entries)
        EXPECT_DOUBLE_EQ(entry.bestMean, 100) << entry.target;
}

TEST(VXMeanMaxSearch, RestartedSeriesKeepsTheWindowsAfterTheRestart)
{
    // 200 samples at 100 W with 10 at 400 W late in the ride; the device restarts after 100
    // samples, so distance (and in the second case elapsed time too) starts again from 1.
    for (bool const timeRestarts : {false, true}) {
        Ride ride = constantRide(200, 100);
        // The strong samples lie after the restart, where sample k has position k - 99. They end
        // at 51..60, so the best 10 s window is reported as 50 to 60.
        for (int k = 150; k < 160; ++k)
            ride.values[k] = 400;
        for (int k = 100; k < 200; ++k) {
            ride.x[k] = k - 99.0;
            if (timeRestarts)
                ride.time[k] = k - 99.0;
        }
        VXMeanMaxEntries grid = gridOf({10, 50, 150});
        searchMeanMaximalTimeOrDistance(ride.x.data(), ride.values.data(), ride.time.data(), ride.x.size(), 0, 0, grid);
        // Positions are reported as the series has them, so the window can be found in it.
        EXPECT_DOUBLE_EQ(grid.entries[0].bestMean, 400) << timeRestarts;
        EXPECT_EQ(grid.entries[0].bestStart, 50) << timeRestarts;
        EXPECT_EQ(grid.entries[0].bestEnd, 60) << timeRestarts;
        EXPECT_DOUBLE_EQ(grid.entries[1].bestMean, 160) << timeRestarts; // 10 of 50 s at 400 W
        // A window across the restart: the sample at the restart adds no extent (and no time
        // when the time restarts as well).
        double const expected = timeRestarts ? (140 * 100 + 10 * 400) / 150.0 : (141 * 100 + 10 * 400) / 151.0;
        EXPECT_NEAR(grid.entries[2].bestMean, expected, 1e-9) << timeRestarts;
    }
}

// The search as defined, window by window: for each start, the shortest run of samples whose
// extent reaches the target, and its time-weighted mean.
struct Window {
    double start, end, mean;
};

// Tries the starts in order over n samples beginning at offset. It relies on x and time not
// decreasing. Position and time before the first sample come from the storage in front of the
// view, or are zero when there is none.
std::vector<Window> bruteForce(std::vector<double> const& x, std::vector<double> const& values,
    std::vector<double> const& time, size_t offset, size_t n, double target)
{
    std::vector<Window> windows;
    double const xBefore = offset ? x[offset - 1] : 0.0;
    double const tBefore = offset ? time[offset - 1] : 0.0;
    for (size_t s = 0; s < n; ++s) {
        double const start = s ? x[offset + s - 1] : xBefore;
        size_t e = s;
        while (e < n && x[offset + e] - start < target)
            ++e;
        // If the target cannot be reached from this start, a later start cannot reach it either,
        // because its position is the same or greater.
        if (e >= n)
            break;
        double weight = 0, valid = 0, sum = 0;
        for (size_t k = s; k <= e; ++k) {
            // A sample weighs the time since the previous one, also across the start of the
            // window; the first sample of the view is measured from tBefore.
            double const dt = time[offset + k] - (k ? time[offset + k - 1] : tBefore);
            weight += dt;
            if (values[offset + k] != NA) {
                valid += dt;
                sum += values[offset + k] * dt;
            }
        }
        // With at least 98 % of the window's time covered by values, the mean is taken over the
        // covered time. Below that the whole time divides the sum, so the gap counts as zero.
        if (valid > 0)
            windows.push_back({start, x[offset + e], sum / (valid / weight >= 0.98 ? valid : weight)});
    }
    return windows;
}

// Rides alternate between time and distance, with uneven steps, standing still and gaps in the
// values. The search gets a view into longer storage, so reading before or after the view would
// change its results.
TEST(VXMeanMaxSearch, AgreesWithBruteForceOnRandomRides)
{
    std::mt19937 random(20261213);
    for (int ride = 0; ride < 60; ++ride) {
        size_t const length = 50 + random() % 300;
        size_t const offset = random() % 3 == 0 ? 0 : random() % 40; // views into longer storage
        size_t const total = offset + length + random() % 20;
        bool const byDistance = ride % 2 == 1;
        std::vector<double> x(total), values(total), time(total);
        double t = 0, d = 0;
        for (size_t k = 0; k < total; ++k) {
            double const dt = random() % 4 == 0 ? 0.5 + (random() % 50) / 10.0 : 1.0; // uneven steps
            t += dt;
            d += dt * (random() % 15) / 1000.0; // some standing still
            time[k] = t;
            x[k] = byDistance ? d : t;
            values[k] = 50 + random() % 500;
        }
        // Runs of values that are not available, short and long.
        for (int run = 0; run < 4; ++run) {
            size_t const start = random() % total;
            size_t const runLength = random() % 3 == 0 ? 1 : random() % 30;
            for (size_t k = start; k < std::min(total, start + runLength); ++k)
                values[k] = NA;
        }
        VXMeanMaxEntries grid;
        if (byDistance)
            grid.setMaxDistance(x[offset + length - 1] - (offset ? x[offset - 1] : 0));
        else
            grid.setMaxDuration(time[offset + length - 1]);
        // The search sees just the view, so the position and time of the sample in front of it
        // must be passed in. Without them the first window would be measured from zero.
        double const before = offset ? x[offset - 1] : 0.0;
        double const timeBefore = offset ? time[offset - 1] : 0.0;
        searchMeanMaximalTimeOrDistance(x.data() + offset, values.data() + offset, time.data() + offset, length, before,
            timeBefore, grid);
        for (VXMeanMaxEntry const& entry : grid.entries) {
            std::vector<Window> const windows = bruteForce(x, values, time, offset, length, entry.target);
            // Empty when the target is longer than the view, or when the windows reaching it hold
            // no values.
            if (windows.empty()) {
                EXPECT_EQ(entry.bestMean, DBL_MAX) << ride << " " << entry.target;
                continue;
            }
            double best = windows[0].mean;
            for (Window const& w : windows)
                best = std::max(best, w.mean);
            double const tolerance = 1e-9 * std::fabs(best);
            ASSERT_NEAR(entry.bestMean, best, tolerance) << ride << " " << entry.target;
            // The reported window is one of the best (which of equal means is first may differ
            // in the last digits with the order of the sums; exact ties are tested elsewhere).
            // Standing still, several windows share their positions.
            bool found = false;
            for (Window const& w : windows) {
                // Positions are compared exactly, because the search reports them as they stand in
                // the series. Only the means need a tolerance, as their sums may be formed in
                // another order.
                if (w.start == entry.bestStart && w.end == entry.bestEnd && std::fabs(w.mean - best) <= tolerance) {
                    found = true;
                    break;
                }
            }
            EXPECT_TRUE(found) << ride << " " << entry.target;
        }
    }
}

// The one window that reaches 100 is the whole ride. An extent that came out a hair short would
// leave the entry without a result, so the last position minus the first has to decide.
TEST(VXMeanMaxSearch, ExtentIsMeasuredBetweenPositionsNotSummedFromSteps)
{
    // Steps of 0.1 km summed a thousand times drift from 100; positions do not.
    Ride ride;
    for (int k = 1; k <= 1000; ++k) {
        ride.x.push_back(k / 10.0);
        ride.values.push_back(k == 1000 ? 1000 : 10);
        ride.time.push_back(k);
    }
    VXMeanMaxEntries grid = gridOf({100});
    searchMeanMaximalTimeOrDistance(ride.x.data(), ride.values.data(), ride.time.data(), ride.x.size(), 0, 0, grid);
    EXPECT_EQ(grid.entries[0].bestEnd, 100);
    EXPECT_EQ(grid.entries[0].bestStart, 0);
}

TEST(VXMeanMaxSearch, ThreadsSearchingAtOnceGetTheirOwnResults)
{
    // Working arrays are reused between searches; threads must not share them.
    std::vector<Ride> rides;
    std::vector<VXMeanMaxEntries> expected;
    for (int r = 0; r < 4; ++r) {
        // Lengths, powers and the place of the strong stretch differ per ride, so working data
        // taken over from another thread would show in the results. The expected grids are
        // computed one after another before a thread starts.
        Ride ride = constantRide(2000 + 500 * r, 100 + r);
        for (int k = 100 * r; k < 100 * r + 30; ++k)
            ride.values[k] = 300 + 50 * r;
        VXMeanMaxEntries grid;
        grid.setMaxDuration(ride.x.size());
        search(ride, grid);
        rides.push_back(ride);
        expected.push_back(grid);
    }
    // Sized before the threads start, so the vector never reallocates under them and each thread
    // writes just its own element.
    std::vector<VXMeanMaxEntries> results(rides.size());
    std::vector<std::thread> threads;
    for (size_t r = 0; r < rides.size(); ++r) {
        // The loop variable r is captured by value because it changes while the threads run; the
        // vectors are shared by reference and outlive the joins below.
        threads.emplace_back([&, r] {
            for (int repeat = 0; repeat < 20; ++repeat) {
                results[r].setMaxDuration(rides[r].x.size());
                search(rides[r], results[r]);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (size_t r = 0; r < rides.size(); ++r) {
        ASSERT_EQ(results[r].entries.size(), expected[r].entries.size());
        for (size_t i = 0; i < results[r].entries.size(); ++i) {
            EXPECT_EQ(results[r].entries[i].bestMean, expected[r].entries[i].bestMean) << r << " " << i;
            EXPECT_EQ(results[r].entries[i].bestStart, expected[r].entries[i].bestStart) << r << " " << i;
        }
    }
}

// --- Date search ---

TEST(VXMeanMaxDateSearch, DaysWithoutSamplesCountAsZero)
{
    std::vector<double> const dates = {100, 101, 103, 104};
    std::vector<double> const values = {10, 20, 30, 40};
    VXMeanMaxEntries grid = gridOf({2});
    searchMeanMaximalDate(dates.data(), values.data(), dates.size(), grid);
    EXPECT_EQ(grid.entries[0].bestMean, 35);
    // A window's start is the day before its first day, so that end minus start is the length:
    // days 103 and 104 give 102 to 104.
    EXPECT_EQ(grid.entries[0].bestStart, 102);
    EXPECT_EQ(grid.entries[0].bestEnd, 104);

    // Days 101-102 give 10: the best 2-day window over the first three samples is 100-101.
    grid = gridOf({2, 3, 5, 6});
    searchMeanMaximalDate(dates.data(), values.data(), 3, grid);
    EXPECT_EQ(grid.entries[0].bestMean, 15);
    EXPECT_EQ(grid.entries[0].bestStart, 99);
    EXPECT_EQ(grid.entries[0].bestEnd, 101);
    // Days 101-103 hold 20, nothing and 30, which is 50 over 3 days. The 5-day target exceeds the
    // four days from 100 to 103 and gets no result.
    EXPECT_EQ(grid.entries[1].bestMean, 50 / 3.0);
    EXPECT_EQ(grid.entries[2].bestMean, DBL_MAX);
    // The 2-day windows days 101-102 (10) and 102-103 (15) are not better than 100-101.
    grid = gridOf({2});
    // Day 102 has no sample, so here days 100-101 give 1.5, days 101-102 give 1 and days 102-103
    // give 0.5.
    std::vector<double> const dips = {1, 2, 1, 3};
    searchMeanMaximalDate(dates.data(), dips.data(), 3, grid);
    EXPECT_EQ(grid.entries[0].bestMean, 1.5);
    EXPECT_EQ(grid.entries[0].bestEnd, 101);

    // Each entry of a grid finds what it finds alone.
    grid = gridOf({2, 3});
    searchMeanMaximalDate(dates.data(), values.data(), dates.size(), grid);
    for (VXMeanMaxEntry const& entry : grid.entries) {
        VXMeanMaxEntries alone = gridOf({entry.target});
        searchMeanMaximalDate(dates.data(), values.data(), dates.size(), alone);
        EXPECT_EQ(alone.entries[0].bestMean, entry.bestMean);
        EXPECT_EQ(alone.entries[0].bestStart, entry.bestStart);
        EXPECT_EQ(alone.entries[0].bestEnd, entry.bestEnd);
    }
}

TEST(VXMeanMaxDateSearch, TargetsAreWholeDaysRoundedUp)
{
    std::vector<double> dates, values;
    for (int d = 0; d < 20; ++d) {
        dates.push_back(1000 + d);
        values.push_back(d);
    }
    // 7.5 becomes 8 days, and the best of those are days 12..19 of the series, with mean 15.5. 20
    // is exactly the span of the series and 21 is one day too many.
    VXMeanMaxEntries grid = gridOf({7.5, 20, 21, 0, -3, std::numeric_limits<double>::quiet_NaN()});
    searchMeanMaximalDate(dates.data(), values.data(), dates.size(), grid);
    EXPECT_EQ(grid.entries[0].bestEnd - grid.entries[0].bestStart, 8);
    EXPECT_EQ(grid.entries[0].bestMean, (12 + 19) / 2.0);
    EXPECT_EQ(grid.entries[1].bestMean, 9.5);
    EXPECT_EQ(grid.entries[1].bestStart, 999);
    for (size_t i = 2; i < grid.entries.size(); ++i)
        EXPECT_EQ(grid.entries[i].bestMean, DBL_MAX) << i;
}

TEST(VXMeanMaxDateSearch, UnsortedFractionalAndMissingDatesEnd)
{
    // Fractional days are times of day; unsorted samples, several on one day and samples
    // without a date all end and give the windows' sums.
    std::vector<double> const dates = {105.75, 100.25, NA, 101.5, 101.9, std::numeric_limits<double>::quiet_NaN(), 103};
    std::vector<double> const values = {50, 10, 1000, 20, 5, 1000, NA};
    VXMeanMaxEntries grid = gridOf({1, 2, 6, 7});
    searchMeanMaximalDate(dates.data(), values.data(), dates.size(), grid);
    EXPECT_EQ(grid.entries[0].bestMean, 50);
    EXPECT_EQ(grid.entries[0].bestEnd, 105);
    EXPECT_EQ(grid.entries[1].bestMean, 25);
    EXPECT_EQ(grid.entries[1].bestEnd, 105); // 104-105 (25) beats 100-101 (17.5)
    EXPECT_EQ(grid.entries[2].bestMean, 85 / 6.0);
    EXPECT_EQ(grid.entries[3].bestMean, DBL_MAX);

    // Far-apart days end at once, however many days lie between them.
    std::vector<double> const far = {0, 1e9, 2e15};
    std::vector<double> const farValues = {5, 7, 9};
    grid = gridOf({1, 2, 1e6});
    searchMeanMaximalDate(far.data(), farValues.data(), far.size(), grid);
    EXPECT_EQ(grid.entries[0].bestMean, 9);
    EXPECT_EQ(grid.entries[1].bestMean, 4.5);
    EXPECT_EQ(grid.entries[2].bestMean, 9 / 1e6);

    // Nothing with a date: no result.
    std::vector<double> const none = {NA};
    grid = gridOf({1});
    searchMeanMaximalDate(none.data(), farValues.data(), 1, grid);
    EXPECT_EQ(grid.entries[0].bestMean, DBL_MAX);
}

// The reference tries each end day from the first full window to the last date. Windows do not
// reach beyond the first or last date, and dates whose value is missing still count towards that
// span.
TEST(VXMeanMaxDateSearch, AgreesWithDayByDayWindows)
{
    std::mt19937 random(42);
    for (int series = 0; series < 40; ++series) {
        std::vector<double> dates, values;
        double day = 40000 + random() % 100;
        size_t const n = 1 + random() % 80;
        for (size_t k = 0; k < n; ++k) {
            dates.push_back(day);
            // Values run from -20 to 179, so a best mean can be negative and the first window must
            // be taken whatever its mean is.
            values.push_back(random() % 5 == 0 ? NA : static_cast<double>(random() % 200) - 20);
            day += 1 + (random() % 3 == 0 ? random() % 15 : 0);
        }
        VXMeanMaxEntries grid = gridOf({1, 2, 3, 7, 14, 28, 42, 90});
        searchMeanMaximalDate(dates.data(), values.data(), n, grid);
        double const first = dates.front(), last = dates.back();
        for (VXMeanMaxEntry const& entry : grid.entries) {
            double const length = entry.target;
            double best = DBL_MAX, bestEnd = 0;
            for (double end = first + length - 1; end <= last; end += 1) {
                double sum = 0;
                for (size_t k = 0; k < n; ++k) {
                    if (dates[k] > end - length && dates[k] <= end && values[k] != NA)
                        sum += values[k];
                }
                // Unlike the time search, the divisor is the full length however many days are
                // missing, and a window without values has mean 0.
                double const mean = sum / length;
                if (best == DBL_MAX || mean > best) {
                    best = mean;
                    bestEnd = end;
                }
            }
            // Exact comparison works here because the sums are of small whole numbers, which a
            // double holds without rounding, and both sides divide them by the same length.
            EXPECT_EQ(entry.bestMean, best) << series << " " << length;
            if (best != DBL_MAX) {
                EXPECT_EQ(entry.bestEnd, bestEnd) << series << " " << length;
                EXPECT_EQ(entry.bestStart, bestEnd - length) << series << " " << length;
            }
        }
    }
}

} // namespace
