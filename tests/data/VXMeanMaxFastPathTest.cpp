#include "data/VXMeanMaxKernels.h"
#include "data/VXMeanMaxPrefix.h"
#include "data/VXMeanMaxSearch.h"
#include "data/VXMeanMaxWindowMaxima.h"
#include "data/VXVector.h"

#include "MeanMaxTestHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using meanmaxtest::expectSameResults;
using meanmaxtest::searchBothWays;

constexpr double NA = DBL_MAX;

enum class Shape {
    even,             // 1 Hz, a few samples without a value
    evenComplete,     // 1 Hz, every sample with a value
    pauses,           // 1 Hz with a few pauses of the recording
    longPauses,       // 1 Hz with a few pauses longer than many windows
    manyPauses,       // pauses too frequent for the fast path
    missingAtEnds,    // long runs without values at both ends
    denseMissing,     // a fifth of the samples without a value, some in runs over 2 %
    glitches,         // x missing, not a number, spikes and a sample out of line
    restart,          // x drops back and counts on (a device reset)
    negative,         // all values below zero
    negativeGaps,     // below zero, with about 2 % of the samples without a value
    flat,             // equal values with zero stretches: ties everywhere
    quarterSecond,    // 4 Hz
    fifthSecond,      // 5 Hz: steps that are not exact in binary
    epoch,            // positions as seconds since 1970
    huge,             // values whose sums overflow
};

struct Case {
    Shape shape;
    char const* name;
    bool fast; // whether the fast path must be taken
};

Case const cases[] = {
    {Shape::even, "even", true},
    {Shape::evenComplete, "evenComplete", true},
    {Shape::pauses, "pauses", true},
    {Shape::longPauses, "longPauses", true},
    {Shape::manyPauses, "manyPauses", false},
    {Shape::missingAtEnds, "missingAtEnds", true},
    {Shape::denseMissing, "denseMissing", true},
    {Shape::glitches, "glitches", true},
    {Shape::restart, "restart", true},
    {Shape::negative, "negative", true},
    {Shape::negativeGaps, "negativeGaps", true},
    {Shape::flat, "flat", true},
    {Shape::quarterSecond, "quarterSecond", true},
    {Shape::fifthSecond, "fifthSecond", false},
    {Shape::epoch, "epoch", true},
    {Shape::huge, "huge", true},
};

struct Ride {
    std::vector<double> x;
    std::vector<double> values;
    double before = 0;
};

Ride makeRide(Shape shape, size_t n, std::mt19937& random)
{
    Ride ride;
    double step = 1;
    if (shape == Shape::quarterSecond)
        step = 0.25;
    if (shape == Shape::fifthSecond)
        step = 0.2;
    double position = shape == Shape::epoch ? 1.6e9 : static_cast<double>(random() % 100);
    ride.before = position;
    for (size_t k = 0; k < n; ++k) {
        position += step;
        if ((shape == Shape::pauses && random() % 300 == 0) || (shape == Shape::manyPauses && random() % 5 == 0))
            position += static_cast<double>(1 + random() % 90);
        if (shape == Shape::longPauses && random() % 400 == 0)
            position += static_cast<double>(100 + random() % 3000);
        ride.x.push_back(position);
        double value = 100 + 250 * std::sin(static_cast<double>(k) / 97.0) + static_cast<double>(random() % 200);
        if (shape == Shape::negative || shape == Shape::negativeGaps)
            value = -1 - static_cast<double>(random() % 300);
        if (shape == Shape::flat)
            value = (k / 50) % 3 == 0 ? 0 : 180;
        if (shape == Shape::huge)
            value = random() % 4 == 0 ? 1.5e308 : 1e306;
        unsigned const missingOneIn = shape == Shape::denseMissing ? 5 : shape == Shape::negativeGaps ? 47 : 400;
        if (shape != Shape::evenComplete && random() % missingOneIn == 0)
            value = NA;
        ride.values.push_back(value);
    }
    if (shape == Shape::denseMissing) {
        for (int run = 0; run < 3; ++run) {
            size_t const start = random() % n;
            for (size_t k = start; k < std::min(n, start + 5 + random() % 40); ++k)
                ride.values[k] = NA;
        }
    }
    if (shape == Shape::missingAtEnds) {
        size_t const head = std::min(n, static_cast<size_t>(1 + random() % 80));
        size_t const tail = std::min(n, static_cast<size_t>(1 + random() % 80));
        for (size_t k = 0; k < head; ++k)
            ride.values[k] = NA;
        for (size_t k = n - tail; k < n; ++k)
            ride.values[k] = NA;
    }
    if (shape == Shape::glitches && n > 20) {
        ride.x[random() % n] = NA;
        ride.x[random() % n] = std::numeric_limits<double>::quiet_NaN();
        ride.x[random() % n] += 5000;    // a spike
        ride.x[5 + random() % (n - 10)] -= 3; // out of line backwards
    }
    if (shape == Shape::restart && n > 20) {
        size_t const at = 1 + random() % (n - 1);
        double const drop = ride.x[at] - 1;
        for (size_t k = at; k < n; ++k)
            ride.x[k] -= drop;
    }
    return ride;
}

VXMeanMaxEntries gridFor(Ride const& ride)
{
    VXMeanMaxEntries grid;
    grid.setMaxDuration(ride.x.empty() ? 0 : ride.x.back() - ride.before);
    // Targets between whole steps, and at the ride's length.
    for (double const target : {0.2, 0.5, 1.5, 2.5, 7.25})
        grid.entries.emplace_back(target);
    if (!ride.x.empty())
        grid.entries.emplace_back(ride.x.back() - ride.before);
    return grid;
}

TEST(VXMeanMaxFastPath, SameResultsAsTheGeneralLoopOnRandomRides)
{
    std::mt19937 random(20261213);
    for (Case const& c : cases) {
        for (size_t const n : {1u, 2u, 17u, 40u, 333u, 1000u, 4000u}) {
            Ride const ride = makeRide(c.shape, n, random);
            std::string const what = std::string(c.name) + " n=" + std::to_string(n);
            VXMeanMaxPrefix prefix;
            prefix.assign(ride.x.data(), ride.values.data(), nullptr, n, ride.before, ride.before);
            // Short rides have too few steps to tell.
            if (n >= 333) {
                EXPECT_EQ(prefix.hasEvenSteps(), c.fast) << what;
            }
            VXMeanMaxEntries const grid = gridFor(ride);
            searchBothWays(prefix, grid, what);
        }
    }
}

// Long rides, where the fast path passes over thousands of windows with one scan where it can:
// gaps of every length, pauses, and a grid in no order with repeated, empty and unreachable
// sizes.
TEST(VXMeanMaxFastPath, LongRidesGiveTheGeneralLoopsResults)
{
    std::mt19937 random(36000);
    // Ten hours once; the other shapes over a little more than two hours.
    std::pair<Shape, size_t> const rides[] = {{Shape::denseMissing, 36000}, {Shape::even, 8000},
        {Shape::pauses, 8000}, {Shape::longPauses, 8000}, {Shape::negativeGaps, 8000}, {Shape::flat, 8000}};
    for (auto const& [shape, n] : rides) {
        Ride ride = makeRide(shape, n, random);
        // Runs without values from one sample to longer than the longest windows of the grid.
        for (size_t const length : {1u, 2u, 31u, 700u, 2049u, 5000u}) {
            size_t const start = random() % (n - length);
            std::fill(ride.values.begin() + static_cast<std::ptrdiff_t>(start),
                ride.values.begin() + static_cast<std::ptrdiff_t>(start + length), NA);
        }
        VXMeanMaxEntries grid = gridFor(ride);
        std::shuffle(grid.entries.begin(), grid.entries.end(), random);
        for (double const target : {0.0, -5.0, std::numeric_limits<double>::quiet_NaN(), 60.0, 1e9})
            grid.entries.emplace_back(target);
        VXMeanMaxPrefix prefix;
        prefix.assign(ride.x.data(), ride.values.data(), nullptr, n, ride.before, ride.before);
        ASSERT_TRUE(prefix.hasEvenSteps()) << static_cast<int>(shape);
        searchBothWays(prefix, grid, "shape " + std::to_string(static_cast<int>(shape)) + " n=" + std::to_string(n));
    }
}

// After an hour far below zero the prefix sums are so large that the sums of later windows are
// rounded by hundreds: a window may sum to more than its samples times the largest of them, and
// the stretches passed over for that bound must still hold none that the general loop takes.
TEST(VXMeanMaxFastPath, WindowSumsRoundedByLargePrefixSumsKeepTheirBest)
{
    std::mt19937 random(17);
    for (double const level : {-1e15, -3e17, 1e14}) {
        Ride ride;
        for (size_t k = 0; k < 9000; ++k) {
            ride.x.push_back(static_cast<double>(k + 1));
            double value = 100 + static_cast<double>(random() % 200);
            if (k < 3600)
                value = level;
            // Runs at the same highest value, where sums round up as often as down.
            if (k >= 5000 && k % 700 < 40)
                value = 299;
            ride.values.push_back(random() % 450 == 0 ? NA : value);
        }
        VXMeanMaxPrefix prefix;
        prefix.assign(ride.x.data(), ride.values.data(), nullptr, ride.x.size(), 0, 0);
        ASSERT_TRUE(prefix.hasEvenSteps());
        VXMeanMaxEntries grid = gridFor(ride);
        searchBothWays(prefix, grid, "level " + std::to_string(level));
    }
}

// The search of each entry starts from the last one's best window: where that is far from this
// one's, or beats it, the result is still the first window with the best mean.
TEST(VXMeanMaxFastPath, TheLastEntrysBestWindowLeavesTheResult)
{
    Ride ride;
    for (size_t k = 0; k < 6000; ++k) {
        ride.x.push_back(static_cast<double>(k + 1));
        // A short sprint late, a long effort early, and two equal efforts of 20 minutes.
        double value = 150;
        if (k >= 5000 && k < 5010)
            value = 900;
        if (k >= 200 && k < 1400)
            value = 260;
        if ((k >= 1500 && k < 2700) || (k >= 3000 && k < 4200))
            value = 280;
        ride.values.push_back(value);
    }
    VXMeanMaxPrefix prefix;
    prefix.assign(ride.x.data(), ride.values.data(), nullptr, ride.x.size(), 0, 0);
    ASSERT_TRUE(prefix.hasEvenSteps());
    VXMeanMaxEntries grid = gridFor(ride);
    searchBothWays(prefix, grid, "in order");
    std::reverse(grid.entries.begin(), grid.entries.end());
    searchBothWays(prefix, grid, "reversed");
    // The first of the two equal efforts, whichever entry came before.
    for (double const before : {5.0, 3600.0, 1200.0}) {
        VXMeanMaxPrefix::Window last;
        VXMeanMaxEntry first(before);
        prefix.search(first, VXMeanMaxMethod::automatic, last);
        VXMeanMaxEntry entry(1200);
        prefix.search(entry, VXMeanMaxMethod::automatic, last);
        EXPECT_EQ(entry.bestStart, 1500) << before;
        EXPECT_EQ(entry.bestMean, 280) << before;
    }
}

TEST(VXMeanMaxFastPath, EveryWayOfPassingTheSamplesTakesTheSameResults)
{
    // Time as its own array equal to x, or x itself, with or without a position before the
    // first sample, and through sample vectors.
    std::mt19937 random(7);
    Ride const ride = makeRide(Shape::even, 3000, random);
    size_t const n = ride.x.size();
    std::vector<double> const time = ride.x;
    for (double const before : {ride.before, NA}) {
        VXMeanMaxEntries expected = gridFor(ride);
        searchMeanMaximalTimeOrDistance(ride.x.data(), ride.values.data(), nullptr, n, before, before, expected,
            VXMeanMaxMethod::general);
        VXMeanMaxEntries grid = gridFor(ride);
        searchMeanMaximalTimeOrDistance(ride.x.data(), ride.values.data(), time.data(), n, before, before, grid);
        expectSameResults(grid, expected, "own time");
        grid = gridFor(ride);
        searchMeanMaximalTimeOrDistance(ride.x.data(), ride.values.data(), ride.x.data(), n, before, before, grid);
        expectSameResults(grid, expected, "x as time");
    }
    // A vector's position before its first sample is its first value less its first step.
    unsigned int const count = static_cast<unsigned int>(n);
    VXVector x(count, count, VXVectorStorageBase::storageDouble, 1);
    x.setValues(0, count, ride.x.data());
    VXVector values(count, count, VXVectorStorageBase::storageDouble, 1);
    values.setValues(0, count, ride.values.data());
    double const step = x.delta(0);
    double const before = step == NA ? NA : x.value(0) - step;
    VXMeanMaxEntries general = gridFor(ride);
    searchMeanMaximalTimeOrDistance(ride.x.data(), ride.values.data(), nullptr, n, before, before, general,
        VXMeanMaxMethod::general);
    VXMeanMaxEntries grid = gridFor(ride);
    ASSERT_TRUE(searchMeanMaximalTimeOrDistance(&x, &values, &x, grid));
    expectSameResults(grid, general, "vectors");
}

TEST(VXMeanMaxFastPath, AMeanOfMinusZeroBeforeZeroStaysTheBest)
{
    // The first 3 s window sums to the smallest negative number, whose mean rounds to -0; the
    // later windows of zeros have a mean of +0, which is no better.
    Ride ride;
    for (int k = 1; k <= 400; ++k) {
        ride.x.push_back(k);
        ride.values.push_back(0);
    }
    ride.values[0] = -std::numeric_limits<double>::denorm_min();
    VXMeanMaxPrefix prefix;
    prefix.assign(ride.x.data(), ride.values.data(), nullptr, ride.x.size(), 0, 0);
    ASSERT_TRUE(prefix.hasEvenSteps());
    VXMeanMaxEntries grid;
    grid.entries.emplace_back(3);
    searchBothWays(prefix, grid, "minus zero");
    prefix.search(grid.entries[0], VXMeanMaxMethod::automatic);
    EXPECT_TRUE(std::signbit(grid.entries[0].bestMean));
    EXPECT_EQ(grid.entries[0].bestStart, 0);
}

TEST(VXMeanMaxFastPath, TheDistanceGridKeepsTheGeneralLoop)
{
    // Distance has weights of its own (time), so its windows are never of equal weight.
    std::mt19937 random(11);
    Ride const ride = makeRide(Shape::even, 2000, random);
    std::vector<double> distance;
    double d = 0;
    for (size_t k = 0; k < ride.x.size(); ++k) {
        d += static_cast<double>(random() % 12) / 1000.0;
        distance.push_back(d);
    }
    VXMeanMaxPrefix prefix;
    prefix.assign(distance.data(), ride.values.data(), ride.x.data(), ride.x.size(), 0, ride.before);
    EXPECT_FALSE(prefix.hasEvenSteps());
    VXMeanMaxEntries grid;
    grid.setMaxDistance(d);
    searchBothWays(prefix, grid, "distance");
}

// The scans only pick windows out; both forms must pick the first one the plain test picks, at
// any start, end and span, with bounds and sums that are not numbers or not finite, and find the
// largest sum of windows.
TEST(VXMeanMaxFastPath, BulkScansFindTheFirstWindowReachingTheBound)
{
    std::mt19937 random(3);
    size_t const n = 200;
    std::vector<double> sums(n + 1), valid(n + 1);
    for (size_t k = 0; k < n; ++k) {
        sums[k + 1] = sums[k] + static_cast<double>(random() % 100);
        valid[k + 1] = valid[k] + (random() % 10 == 0 ? 0.0 : 1.0);
    }
    std::vector<double> withSpecials = sums;
    withSpecials[50] = std::numeric_limits<double>::quiet_NaN();
    withSpecials[120] = std::numeric_limits<double>::infinity();
    double const inf = std::numeric_limits<double>::infinity();
    for (std::vector<double> const* s : {&sums, &withSpecials}) {
        for (size_t const span : {1u, 3u, 16u, 50u}) {
            for (size_t const first : {0u, 1u, 5u, 17u, 100u}) {
                for (size_t const end : {first, first + 1, first + 4, first + 7, first + 8, first + 15, first + 33, first + 65,
                         n - span + 1}) {
                    if (end < first || end > n - span + 1)
                        continue;
                    if (s == &sums && end > first) {
                        double most = -inf;
                        for (size_t i = first; i < end; ++i)
                            most = std::max(most, sums[i + span] - sums[i]);
                        EXPECT_EQ(largestWindowSum(sums.data(), span, first, end), most) << span << " " << first;
                        EXPECT_EQ(largestWindowSumPortable(sums.data(), span, first, end), most) << span << " " << first;
                        EXPECT_EQ(largestWindowSumAvx2(sums.data(), span, first, end), most) << span << " " << first;
                    }
                    for (double const level : {-inf, 0.0, 40.0, 48.0, 60.0, inf, std::numeric_limits<double>::quiet_NaN()}) {
                        double const bound = level * static_cast<double>(span);
                        size_t expected = end;
                        for (size_t i = first; i < end && expected == end; ++i) {
                            if ((*s)[i + span] - (*s)[i] >= bound)
                                expected = i;
                        }
                        std::string const what = "span " + std::to_string(span) + " from " + std::to_string(first) +
                            " to " + std::to_string(end) + " level " + std::to_string(level);
                        EXPECT_EQ(firstWindowReaching(s->data(), span, first, end, bound), expected) << what;
                        EXPECT_EQ(firstWindowReachingPortable(s->data(), span, first, end, bound), expected) << what;

                        double const weight = static_cast<double>(span);
                        double const least = 0.9 * weight;
                        expected = end;
                        for (size_t i = first; i < end && expected == end; ++i) {
                            double const v = valid[i + span] - valid[i];
                            if ((*s)[i + span] - (*s)[i] >= level * (v >= least ? v : weight))
                                expected = i;
                        }
                        EXPECT_EQ(firstWindowReachingWithGaps(s->data(), valid.data(), span, first, end, level, least, weight),
                            expected) << what;
                        EXPECT_EQ(firstWindowReachingWithGapsPortable(s->data(), valid.data(), span, first, end, level,
                                      least, weight),
                            expected) << what;
                    }
                }
            }
        }
    }
}

// The tables of largest window sums against a plain loop: stretches cut anywhere in a block or
// at its edges, rides of odd lengths, flat stretches (samples without a value), values below
// zero, spans shorter and longer than a block, more spans than one pass takes and spans too long
// for a table.
TEST(VXMeanMaxFastPath, TablesOfLargestSumsGiveThoseOfTheScans)
{
    std::mt19937 random(64);
    double const inf = std::numeric_limits<double>::infinity();
    for (size_t const n : {300u, 1001u, 4099u}) {
        std::vector<double> sums(n + 2);
        for (size_t k = 0; k < n; ++k) {
            double const value = random() % 9 == 0 ? 0.0 : static_cast<double>(random() % 400) - 60.0;
            sums[k + 1] = sums[k] + value;
        }
        sums[n + 1] = sums[n];
        std::vector<size_t> const spans = {1, 7, 63, 64, 65, 130, n / 2 + 1, n + 1 - 256, n - 10, n + 5};
        for (size_t const first : {size_t(0), size_t(2), size_t(8)}) {
            for (bool const portable : {false, true}) {
                size_t const count = std::min<size_t>(VXMeanMaxWindowMaxima::mostSpans, spans.size() - first);
                VXMeanMaxWindowMaxima maxima;
                maxima.build(sums.data(), n, spans.data() + first, count, portable);
                for (size_t j = first; j < first + count; ++j) {
                    size_t const span = spans[j];
                    std::string const what = "n " + std::to_string(n) + " span " + std::to_string(span) +
                        (portable ? " portable" : "");
                    EXPECT_EQ(maxima.has(span), span <= n && n + 1 - span >= VXMeanMaxWindowMaxima::leastWindows)
                        << what;
                    if (span > n)
                        continue;
                    size_t const windows = n + 1 - span;
                    std::vector<size_t> edges = {0, 1, 7, 63, 64, 65, 127, 128, 200, windows - 65, windows - 64,
                        windows - 1, windows};
                    for (int k = 0; k < 12; ++k)
                        edges.push_back(random() % (windows + 1));
                    for (size_t const from : edges) {
                        for (size_t const end : edges) {
                            if (from >= end || end > windows)
                                continue;
                            double most = -inf;
                            for (size_t i = from; i < end; ++i)
                                most = std::max(most, sums[i + span] - sums[i]);
                            std::string const where = what + " from " + std::to_string(from) + " to " + std::to_string(end);
                            EXPECT_EQ(maxima.largest(span, from, end, -inf), most) << where;
                            for (double const bound : {most, most + 1.0, most - 100.0, std::nextafter(most, inf)}) {
                                size_t reachFrom = 0;
                                size_t reachTo = 0;
                                double const exact = maxima.largest(span, from, end, bound, &reachFrom, &reachTo);
                                double const upper = maxima.largest(span, from, end, bound, nullptr, nullptr, false);
                                if (most >= bound) {
                                    EXPECT_EQ(exact, most) << where;
                                } else {
                                    EXPECT_LT(exact, bound) << where;
                                }
                                EXPECT_GE(upper, most) << where;
                                // No window outside the stretch given reaches the bound.
                                ASSERT_LE(reachFrom, reachTo) << where;
                                for (size_t i = from; i < end; ++i) {
                                    if (i < reachFrom || i >= reachTo) {
                                        EXPECT_LT(sums[i + span] - sums[i], bound) << where << " window " << i;
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}

// The same maxima by each form of the pass, block by block, however many spans one pass takes.
TEST(VXMeanMaxFastPath, BlockMaximaOfEveryFormAgree)
{
    std::mt19937 random(8);
    size_t const n = 3000;
    std::vector<double> sums(n + 1);
    for (size_t k = 0; k < n; ++k)
        sums[k + 1] = sums[k] + static_cast<double>(random() % 1000) - 300.0;
    size_t const spans[] = {3, 64, 65, 500, 999, 1000, 1001, 2000};
    size_t const blocks = (n + 1 - 2000) / meanMaxBlockWindows;
    for (size_t count = 1; count <= meanMaxBlockSpans; ++count) {
        std::vector<double> fast(blocks * meanMaxBlockSpans, 0.0);
        std::vector<double> portable(blocks * meanMaxBlockSpans, 0.0);
        windowBlockMaxima(sums.data(), spans, count, 1, blocks, fast.data());
        windowBlockMaximaPortable(sums.data(), spans, count, 1, blocks, portable.data());
        for (size_t b = 1; b < blocks; ++b) {
            for (size_t j = 0; j < count; ++j) {
                size_t const first = b * meanMaxBlockWindows;
                double const most = largestWindowSumPortable(sums.data(), spans[j], first, first + meanMaxBlockWindows);
                EXPECT_EQ(fast[b * meanMaxBlockSpans + j], most) << count << " " << b << " " << j;
                EXPECT_EQ(portable[b * meanMaxBlockSpans + j], most) << count << " " << b << " " << j;
            }
        }
        // Block 0 was not asked for.
        for (size_t j = 0; j < meanMaxBlockSpans; ++j)
            EXPECT_EQ(fast[j], 0.0);
    }
}

TEST(VXMeanMaxFastPath, BulkScanOfWindowsWithOneEnd)
{
    std::mt19937 random(5);
    size_t const n = 120;
    std::vector<double> sums(n + 1), valid(n + 1), weights(n + 1);
    for (size_t k = 0; k < n; ++k) {
        double const dt = 1 + static_cast<double>(random() % 3);
        weights[k + 1] = weights[k] + dt;
        bool const has = random() % 30 != 0;
        valid[k + 1] = valid[k] + (has ? dt : 0.0);
        sums[k + 1] = sums[k] + (has ? dt * static_cast<double>(random() % 100) : 0.0);
    }
    double const inf = std::numeric_limits<double>::infinity();
    for (size_t const to : {1u, 9u, 64u, 120u}) {
        for (size_t const first : {0u, 3u, 8u}) {
            for (size_t const end : {first, first + 1, first + 5, to}) {
                if (end < first || end > to)
                    continue;
                for (double const low : {-inf, -20.0, 0.0, 45.0, 52.0, inf}) {
                    size_t expected = end;
                    for (size_t i = first; i < end && expected == end; ++i) {
                        double const weight = weights[to] - weights[i];
                        double const v = valid[to] - valid[i];
                        double const divisor = low >= 0 && v >= meanMaxBelowLeastValid * weight ? v : weight;
                        if (sums[to] - sums[i] >= low * divisor)
                            expected = i;
                    }
                    std::string const what = std::to_string(to) + " " + std::to_string(first) + " " +
                        std::to_string(end) + " " + std::to_string(low);
                    EXPECT_EQ(firstEndingWindowReaching(sums.data(), valid.data(), weights.data(), to, first, end, low),
                        expected) << what;
                    EXPECT_EQ(firstEndingWindowReachingPortable(sums.data(), valid.data(), weights.data(), to, first,
                                  end, low),
                        expected) << what;
                }
            }
        }
    }
}

} // namespace
