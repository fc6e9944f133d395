/*
 * Checks the searches for the highest mean over given spans of time, distance or dates when the
 * samples come as vectors. Each test builds its vectors with numbers(), puts the wanted spans into
 * a grid, runs a search that writes bestMean, bestStart and bestEnd into the grid's entries, and
 * reads them back. An entry that still holds DBL_MAX found no window. Windows are open at the
 * start: bestStart is the position just before the first sample counted.
 */
#include "data/VXMeanMaxSearch.h"
#include "data/VXVector.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <random>
#include <vector>

namespace {

constexpr double NA = DBL_MAX;

VXVector numbers(std::vector<double> const& values)
{
    unsigned int const n = static_cast<unsigned int>(values.size());
    VXVector v(n, n, VXVectorStorageBase::storageDouble, 1);
    v.setValues(0, n, values.data());
    return v;
}

// Keeps the targets in the order given, so that entries[i] below is the result for the i-th
// target.
VXMeanMaxEntries gridOf(std::initializer_list<double> targets)
{
    VXMeanMaxEntries grid;
    for (double const target : targets)
        grid.entries.emplace_back(target);
    return grid;
}

TEST(VXMeanMaxVectorSearch, NullOrEmptyInputsAreRefused)
{
    VXVector const x = numbers({1, 2, 3});
    VXVector const empty;
    VXMeanMaxEntries grid = gridOf({1});
    EXPECT_FALSE(searchMeanMaximalTimeOrDistance(nullptr, &x, &x, grid));
    EXPECT_FALSE(searchMeanMaximalTimeOrDistance(&x, nullptr, &x, grid));
    EXPECT_FALSE(searchMeanMaximalDate(nullptr, &x, grid));
    EXPECT_FALSE(searchMeanMaximalDate(&x, nullptr, grid));
    EXPECT_FALSE(searchMeanMaximalDate(&empty, &x, grid));
    // A refused search must leave the entry untouched, with DBL_MAX still standing for no result.
    EXPECT_EQ(grid.entries[0].bestMean, DBL_MAX);
    // Unlike the date search, this one accepts an empty first vector, here with a null third one
    // as well: it returns true and simply finds no window.
    EXPECT_TRUE(searchMeanMaximalTimeOrDistance(&empty, &x, nullptr, grid));
    EXPECT_EQ(grid.entries[0].bestMean, DBL_MAX);
}

TEST(VXMeanMaxVectorSearch, ConstantRideOfAnHour)
{
    std::vector<double> time, power;
    for (int k = 1; k <= 3600; ++k) {
        time.push_back(k);
        power.push_back(200);
    }
    VXVector const x = numbers(time);
    VXVector const values = numbers(power);
    VXMeanMaxEntries grid;
    grid.setMaxDuration(3600);
    ASSERT_EQ(grid.entries.size(), 142u);
    // Twice the ride's 3600 s, so no window of this length fits and its mean has to stay DBL_MAX,
    // while targets up to 3600 must give exactly 200.
    grid.entries.emplace_back(7200);
    ASSERT_TRUE(searchMeanMaximalTimeOrDistance(&x, &values, &x, grid));
    for (VXMeanMaxEntry const& entry : grid.entries)
        EXPECT_EQ(entry.bestMean, entry.target <= 3600 ? 200 : DBL_MAX) << entry.target;
}

TEST(VXMeanMaxVectorSearch, SliceStartsAfterTheSampleBeforeIt)
{
    // Elapsed time 1..100; the slice shows samples 50..99 (x 51..100), whose first window
    // begins after x 50, the sample before the slice.
    std::vector<double> time, power;
    for (int k = 1; k <= 100; ++k) {
        time.push_back(k);
        power.push_back(k <= 55 ? 400 : 100);
    }
    VXVector const x = numbers(time);
    VXVector const values = numbers(power);
    VXVector const xs = x.sliceV(50, 99);
    VXVector const vs = values.sliceV(50, 99);
    ASSERT_EQ(xs.length(), 50u);
    VXMeanMaxEntries grid = gridOf({5, 10, 50, 51});
    ASSERT_TRUE(searchMeanMaximalTimeOrDistance(&xs, &vs, &xs, grid));
    EXPECT_EQ(grid.entries[0].bestMean, 400);
    EXPECT_EQ(grid.entries[0].bestStart, 50);
    EXPECT_EQ(grid.entries[0].bestEnd, 55);
    // Five samples at 400 and five at 100 give (2000 + 500) / 10 = 250.
    EXPECT_EQ(grid.entries[1].bestMean, 250);
    EXPECT_EQ(grid.entries[2].bestMean, (5 * 400 + 45 * 100) / 50.0);
    EXPECT_EQ(grid.entries[2].bestStart, 50);
    EXPECT_EQ(grid.entries[2].bestEnd, 100);
    // The slice covers only 50 s, from 50 to 100, so a window of 51 s does not fit.
    EXPECT_EQ(grid.entries[3].bestMean, DBL_MAX);

    // The whole vector from its start: the window before the first sample begins at 0.
    grid = gridOf({5});
    ASSERT_TRUE(searchMeanMaximalTimeOrDistance(&x, &values, nullptr, grid));
    EXPECT_EQ(grid.entries[0].bestStart, 0);
    EXPECT_EQ(grid.entries[0].bestEnd, 5);
}

TEST(VXMeanMaxVectorSearch, VectorSearchMatchesTheArraySearchOnSlices)
{
    // The fixed seed repeats the same samples on each run, so a mismatch can be reproduced.
    std::mt19937 random(99);
    std::vector<double> time, distance, power;
    double t = 0, d = 0;
    for (int k = 0; k < 2000; ++k) {
        t += random() % 5 == 0 ? 2.5 : 1.0;
        // The step can be 0, so neighbouring samples may share one distance.
        d += (random() % 20) / 1000.0;
        time.push_back(t);
        distance.push_back(d);
        power.push_back(random() % 9 == 0 ? NA : static_cast<double>(100 + random() % 400));
    }
    VXVector const tv = numbers(time), dv = numbers(distance), pv = numbers(power);
    // Slice starts with no sample before them, with exactly one, and with many.
    for (unsigned int first : {0u, 1u, 333u}) {
        unsigned int const last = 1500;
        VXVector const ts = tv.sliceV(first, last), ds = dv.sliceV(first, last), ps = pv.sliceV(first, last);
        VXMeanMaxEntries byVector;
        byVector.setMaxDistance(10);
        VXMeanMaxEntries byArray = byVector;
        ASSERT_TRUE(searchMeanMaximalTimeOrDistance(&ds, &ps, &ts, byVector));
        size_t const n = last - first + 1;
        // Plain arrays do not know what precedes them, so the position and time before the slice
        // are passed in, 0 at the very start. The vector search has to find the same two values
        // from the slice itself.
        searchMeanMaximalTimeOrDistance(distance.data() + first, power.data() + first, time.data() + first, n,
            first ? distance[first - 1] : 0, first ? time[first - 1] : 0, byArray);
        for (size_t i = 0; i < byVector.entries.size(); ++i) {
            EXPECT_EQ(byVector.entries[i].bestMean, byArray.entries[i].bestMean) << first << " " << i;
            EXPECT_EQ(byVector.entries[i].bestStart, byArray.entries[i].bestStart) << first << " " << i;
            EXPECT_EQ(byVector.entries[i].bestEnd, byArray.entries[i].bestEnd) << first << " " << i;
        }
    }
}

TEST(VXMeanMaxVectorSearch, ShortValueVectorReadsAsNotAvailable)
{
    VXVector const x = numbers({1, 2, 3, 4, 5, 6});
    VXVector const values = numbers({10, 20, 30});
    VXMeanMaxEntries grid = gridOf({1, 3, 6});
    ASSERT_TRUE(searchMeanMaximalTimeOrDistance(&x, &values, &x, grid));
    EXPECT_EQ(grid.entries[0].bestMean, 30);
    // The window from 0 to 3 gives (10 + 20 + 30) / 3 = 20; one second later it would be only (20
    // + 30 + 0) / 3.
    EXPECT_EQ(grid.entries[1].bestMean, 20);
    EXPECT_EQ(grid.entries[2].bestMean, 10); // half the time has no value: it counts as zero
}

TEST(VXMeanMaxVectorSearch, DateSearchOverVectors)
{
    VXVector const dates = numbers({100, 101, 103, 104});
    VXVector const values = numbers({10, 20, 30, 40});
    VXMeanMaxEntries grid = gridOf({2});
    ASSERT_TRUE(searchMeanMaximalDate(&dates, &values, grid));
    EXPECT_EQ(grid.entries[0].bestMean, 35);
    // Days 103 and 104 give (30 + 40) / 2 = 35. The start is the end less the target, 104 - 2 =
    // 102, although no sample has that date.
    EXPECT_EQ(grid.entries[0].bestStart, 102);
    EXPECT_EQ(grid.entries[0].bestEnd, 104);
}

} // namespace
