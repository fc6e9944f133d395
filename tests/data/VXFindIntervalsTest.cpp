/*
 * Tests the steps that turn a ride's time and power series into work and recovery intervals. The
 * steps are first checked one at a time on short series that can be worked out by hand: kernels,
 * convolution, zero crossings, thresholds, rules on runs and the building of records. Then
 * analyzeForIntervals runs them together on made-up rides. Small helpers convert between plain
 * doubles and VXVector, and session() builds rides from constant-power blocks with seeded noise,
 * so a test sees the same ride each time it runs. Status vectors hold 1 for samples in a run and 0
 * elsewhere.
 */
#include "data/VXFindIntervals.h"

#include "data/VXDataFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace {

// Stands for a missing sample in the input and for "no result" in what the statistics and
// thresholds return.
constexpr double NA = DBL_MAX;

VXVector vec(std::vector<double> const& values)
{
    VXVector v = VXVector::repV(static_cast<unsigned int>(values.size()), 0.0);
    // An empty list leaves a vector of length 0 and skips the call, since data() of an empty
    // std::vector may be null.
    if (!values.empty())
        v.setValues(0, static_cast<unsigned int>(values.size()), values.data());
    return v;
}

// Gives a std::vector, which the test macros can compare as a whole and print when it differs.
std::vector<double> valuesOf(VXVector const& v)
{
    return v.values();
}

struct Block {
    double seconds;
    double watts;
};

// A 1 Hz session of constant-power blocks, with a little noise.
VXDataFrame session(std::vector<Block> const& blocks, unsigned int seed = 1, double noise = 5)
{
    // The seed fixes the noise. Tests that pass another seed get another ride with the same
    // blocks.
    std::mt19937 random(seed);
    std::normal_distribution<double> jitter(0, noise);
    VXDataFrame frame;
    VXVector* t = frame.createVector("elapsedtime", 0, 0);
    VXVector* p = frame.createVector("power", 0, 0);
    double now = 0;
    for (Block const& block : blocks)
        for (int i = 0; i < block.seconds; ++i) {
            // Time advances before the sample is stored, so the first sample is at 1 and a first
            // block of 900 s has its last one at 900. This matches the interval records, where
            // work starts at the time of the sample before it.
            now += 1;
            t->add(now);
            // Noise can push a low block below zero, so the power is clamped there. With noise 0
            // the samples are exactly the watts of the block.
            p->add(std::max(0.0, block.watts + (noise > 0 ? jitter(random) : 0)));
        }
    return frame;
}

} // namespace

// Values very close to zero count as zero: 1e-310 gives 0 while 2e-300 gives 1, so rounding dust
// of that size does not make a sign change.
TEST(VXFindIntervalsTest, Sign)
{
    EXPECT_EQ(sign(0.0), 0);
    EXPECT_EQ(sign(-0.0), 0);
    EXPECT_EQ(sign(1e-310), 0);
    EXPECT_EQ(sign(-3), -1);
    EXPECT_EQ(sign(2e-300), 1);
}

TEST(VXFindIntervalsTest, Kernels)
{
    // 150 at a spacing of 1 gives 150 taps, raised to the odd 151. The peak is at index 74, one
    // before the middle tap, and that is just the shift convolveShifted applies to 151 taps, so
    // smoothing does not move the data.
    VXVector const gauss = buildFirGaussian(1, 3, 150);
    ASSERT_EQ(gauss.length(), 151u);
    std::vector<double> const g = valuesOf(gauss);
    EXPECT_EQ(std::max_element(g.begin(), g.end()) - g.begin(), 74);
    EXPECT_DOUBLE_EQ(g[74], 1 / (3 * std::sqrt(2 * std::numbers::pi)));
    EXPECT_DOUBLE_EQ(g[75], g[73]);
    double gaussSum = 0;
    for (double x : g)
        gaussSum += x;
    EXPECT_NEAR(gaussSum, 1, 1e-9);

    // This kernel falls off by the factor 1 - 0.05 = 0.95 per tap on both sides of index 75, and
    // its sum is 1 to within rounding.
    VXVector const isef = buildISEF(1, 0.05, 150);
    ASSERT_EQ(isef.length(), 151u);
    std::vector<double> const e = valuesOf(isef);
    EXPECT_EQ(std::max_element(e.begin(), e.end()) - e.begin(), 75);
    double sum = 0;
    for (double x : e)
        sum += x;
    EXPECT_NEAR(sum, 1, 1e-12);
    EXPECT_NEAR(e[76] / e[75], 0.95, 1e-12);

    // An even tap count becomes odd; a wide spacing leaves few taps.
    EXPECT_EQ(buildFirGaussian(2, 3, 150).length(), 75u);
    EXPECT_EQ(buildISEF(0.5, 0.05, 150).length(), 301u);
    EXPECT_EQ(buildISEF(1000, 0.05, 150).length(), 1u);
    // The gaussian is not renormalised: sampled every 2 s it sums to about 1 still, since the
    // tap weight carries the spacing, but sampled coarsely it does not.
    std::vector<double> const coarse = valuesOf(buildFirGaussian(5, 1, 150));
    double coarseSum = 0;
    for (double x : coarse)
        coarseSum += x;
    EXPECT_GT(std::fabs(coarseSum - 1), 1e-3);
}

TEST(VXFindIntervalsTest, Convolution)
{
    // The result is the full convolution with 2 + 3 - 1 = 4 values: 1*1, then 1*0 + 2*1, then 1*3
    // + 2*0, then 2*3. A missing sample acts like 0 in these sums.
    EXPECT_EQ(valuesOf(convolve(vec({1, 2}), vec({1, 0, 3}))), (std::vector<double>{1, 2, 3, 6}));
    // Unavailable samples add nothing.
    EXPECT_EQ(valuesOf(convolve(vec({1, 1}), vec({1, NA, 3}))), (std::vector<double>{1, 1, 3, 3}));
    EXPECT_EQ(convolve(vec({1}), vec({})).length(), 0u);

    // Three taps: no shift, cut to the data.
    EXPECT_EQ(valuesOf(convolveShifted(vec({1, -2, 1}), vec({0, 1, 4, 9, 16}))),
              (std::vector<double>{0, 1, 2, 2, 2}));
    // Five taps: shifted by one.
    EXPECT_EQ(valuesOf(convolveShifted(vec({0, 0, 1, 0, 0}), vec({1, 2, 3, 4}))),
              (std::vector<double>{0, 1, 2, 3}));
    // Four taps: shifted by two.
    EXPECT_EQ(valuesOf(convolveShifted(vec({0, 0, 1, 0}), vec({1, 2, 3, 4}))), (std::vector<double>{1, 2, 3, 4}));
    // A 151-tap kernel is shifted by 74: a unit impulse at the peak tap keeps the data in place.
    std::vector<double> impulse(151, 0.0);
    // The full result would have the data behind 74 zeros. Dropping those 74 values and keeping as
    // many as the data has gives 5, 6, 7 back in place.
    impulse[74] = 1;
    EXPECT_EQ(valuesOf(convolveShifted(vec(impulse), vec({5, 6, 7}))), (std::vector<double>{5, 6, 7}));
}

// A fall from plus to minus is marked 2 and a rise -2. The mark goes to the side with the larger
// magnitude, so 3, -1 marks the first sample and 1, -3 the second; a tie goes to the first. Around
// an exact zero the two directions differ: the rising series is marked at the zero and at the
// sample after it, the falling one once.
TEST(VXFindIntervalsTest, UnbiasedZeros)
{
    EXPECT_EQ(valuesOf(locateUnbiasedZeros(vec({3, -1}))), (std::vector<double>{2, 0}));
    EXPECT_EQ(valuesOf(locateUnbiasedZeros(vec({1, -3}))), (std::vector<double>{0, 2}));
    EXPECT_EQ(valuesOf(locateUnbiasedZeros(vec({-1, 1}))), (std::vector<double>{-2, 0}));
    EXPECT_EQ(valuesOf(locateUnbiasedZeros(vec({2, 1, 0, -1, -2, -3}))), (std::vector<double>{0, 0, 2, 0, 0, 0}));
    EXPECT_EQ(valuesOf(locateUnbiasedZeros(vec({-2, -1, 0, 1, 2, 3}))), (std::vector<double>{0, 0, -2, -2, 0, 0}));
    EXPECT_EQ(valuesOf(locateUnbiasedZeros(vec({1, 0, -1, -2, -3}))), (std::vector<double>{0, 0, 2, 0, 0}));
    EXPECT_EQ(locateUnbiasedZeros(vec({})).length(), 0u);
    // A lone sample has no neighbour to cross to, so it is not marked.
    EXPECT_EQ(valuesOf(locateUnbiasedZeros(vec({4}))), (std::vector<double>{0}));
}

TEST(VXFindIntervalsTest, PointwiseSteps)
{
    // The result has the length of the first vector, and a missing factor counts as 0.
    // restoreEdgeSigns below treats its shorter second vector the same way.
    EXPECT_EQ(valuesOf(multiplyPointForPoint(vec({1, 2, 3}), vec({4, 5}))), (std::vector<double>{4, 10, 0}));
    EXPECT_EQ(valuesOf(suppressFalseCrossings(vec({-1, 0, 2}))), (std::vector<double>{0, 0, 2}));
    EXPECT_EQ(valuesOf(applyThreshold(vec({-3, 2, 1.5, -1}), 2)), (std::vector<double>{-3, 2, 0, 0}));
    EXPECT_EQ(valuesOf(restoreEdgeSigns(vec({3, 4, 5, 6}), vec({-1, 0, 2}))), (std::vector<double>{-3, 0, 5, 0}));
    // A positive edge opens a run and the next negative one closes it; the opening sample belongs
    // to the run and the closing one does not. Edge 1 at index 1 and -1 at index 4 therefore give
    // ones at 1, 2 and 3.
    EXPECT_EQ(valuesOf(cullToPairings(vec({0, 1, 0, 0, -1, 0}))), (std::vector<double>{0, 1, 1, 1, 0, 0}));
    // A negative edge with no run open, like the first one, is passed over, and a run that is
    // still open at the end lasts to the last sample.
    EXPECT_EQ(valuesOf(cullToPairings(vec({-1, 0, 2, -3, -1, 2}))), (std::vector<double>{0, 0, 1, 0, 0, 1}));
    // Clears the run that reaches the last sample, such as one left open by cullToPairings.
    // Earlier runs stay, and a series that ends in 0 is unchanged.
    EXPECT_EQ(valuesOf(kludgeNoWarmdown(vec({0, 1, 0, 1, 1}))), (std::vector<double>{0, 1, 0, 0, 0}));
    EXPECT_EQ(valuesOf(kludgeNoWarmdown(vec({1, 0}))), (std::vector<double>{1, 0}));
}

// Of neighbouring edges with the same sign, zeros between them ignored, the weaker one is cleared,
// so that rises and falls alternate: 3 gives way to 5, and -4 to -6.
TEST(VXFindIntervalsTest, WeightedPairFinder)
{
    EXPECT_EQ(valuesOf(weightedPairFinder(vec({5, 0, 3, 0, -4, 0, -6, 0, 2}))),
              (std::vector<double>{5, 0, 0, 0, 0, 0, -6, 0, 2}));
    // The last pair is never compared.
    EXPECT_EQ(valuesOf(weightedPairFinder(vec({1, 0, 2}))), (std::vector<double>{1, 0, 2}));
    // Equal magnitudes: the later one goes.
    EXPECT_EQ(valuesOf(weightedPairFinder(vec({3, 3, -1, 1}))), (std::vector<double>{3, 0, -1, 1}));
    // A long run of one sign ends, whatever its length.
    std::vector<double> run(5000, 0.0);
    for (std::size_t i = 0; i < run.size(); i += 2)
        run[i] = 1 + static_cast<double>(i % 7);
    // The run has 2500 non-zero edges of one sign. Nearly all must go and the loop must end; up to
    // three may stay because the last pair is left alone.
    std::vector<double> const thinned = valuesOf(weightedPairFinder(vec(run)));
    EXPECT_LE(std::count_if(thinned.begin(), thinned.end(), [](double x) { return x != 0; }), 3);
}

TEST(VXFindIntervalsTest, Thresholds)
{
    // No data, all values equal and a second argument of 9 each give NA. Callers have to test for
    // it, because used as a threshold it would clear the whole series.
    EXPECT_EQ(triThreshold(vec({}), 64), NA);
    EXPECT_EQ(triThreshold(vec({1, 2, 3}), 9), NA);
    EXPECT_EQ(triThreshold(vec({4, 4, 4}), 64), NA);
    // Many small values, a few large ones: the threshold lies between.
    std::vector<double> edges(1000, 0.0);
    // The large values, 100 to 139, sit at multiples of 25. The small ones, 0 to 18, sit one past
    // a multiple of 5, so the second loop cannot overwrite them.
    for (int i = 0; i < 40; ++i)
        edges[i * 25] = 100 + i;
    for (int i = 0; i < 200; ++i)
        edges[i * 5 + 1] = (i % 10) * 2;
    double const t = triThreshold(vec(edges), 64);
    EXPECT_GT(t, 0);
    EXPECT_LT(t, 100);

    // A value equal to the limit counts on both sides: 1 and 2 average 1.5, and 2, 3 and 4 average
    // 3. When no value lies on the side asked for, as above 5, the result is 0.
    EXPECT_EQ(averageThreshold(vec({1, 2, 3, 4}), 2, -1), 1.5);
    EXPECT_EQ(averageThreshold(vec({1, 2, 3, 4}), 2, 1), 3);
    EXPECT_EQ(averageThreshold(vec({1, 2}), 5, 1), 0);

    EXPECT_EQ(isoDataThreshold(vec({0, 0, 0}), 0.01, true), 0);
    EXPECT_EQ(isoDataThreshold(vec({0, 0, 0}), 0.01, false), 0);
    // All values equal come straight back as the threshold; the rounds described below would add
    // the minimum and move away from 3.
    EXPECT_EQ(isoDataThreshold(vec({3, 3}), 0.01, false), 3);
    double const iso = isoDataThreshold(vec({0, 0, 1, 1, 10, 10}), 0.01, false);
    EXPECT_GT(iso, 1);
    EXPECT_LT(iso, 10);
    // The minimum is added in every round, so 1, 2, 3 never settles: its threshold cycles 3,
    // 3.5, 2 from the start 2, and the 39th round ends on 2.
    EXPECT_EQ(isoDataThreshold(vec({1, 2, 3}), 0.01, false), 2);
    // With the zero left out, 1 and 2 average 1.5 and 2 and 3 average 2.5. The middle is 2 again
    // and the minimum adds 0, so this one settles at once.
    EXPECT_EQ(isoDataThreshold(vec({0, 1, 2, 3}), 0.01, true), 2);
    // Zeros left out move the threshold up.
    EXPECT_GT(isoDataThreshold(vec({0, 0, 0, 0, 0, 0, 1, 10}), 0.01, true),
              isoDataThreshold(vec({0, 0, 0, 0, 0, 0, 1, 10}), 0.01, false));
}

TEST(VXFindIntervalsTest, Statistics)
{
    EXPECT_EQ(averageSamples(vec({})), NA);
    EXPECT_EQ(averageSamples(vec({NA, NA})), NA);
    EXPECT_EQ(averageSamples(vec({1, NA, 3})), 2);
    EXPECT_EQ(stdDevSamples(vec({1, 1, 1})), NA);
    // The deviation divides by the number of samples, sqrt((1 + 1) / 2) = 1, and not by one less.
    // Equal samples give NA instead of 0, so a run without spread looks the same as one whose
    // spread is unknown.
    EXPECT_EQ(stdDevSamples(vec({1, 3})), 1);
    EXPECT_EQ(stdDevSamples(vec({1, NA, 3})), 1);
    EXPECT_EQ(stdDevSamples(vec({})), NA);

    // The pair is slope, then intercept. Two points are too few for a line even though they would
    // fit one exactly.
    auto const two = linearRegression(vec({1, 2}), vec({5, 7}), 0, 1);
    EXPECT_EQ(two.first, NA);
    EXPECT_EQ(two.second, NA);
    // Both range ends are included, so the samples are 7, 9 and 11 at times 11, 12 and 13. The
    // intercept is the power at the start of the range, 7, and not the -15 that the line would
    // have at time 0.
    auto const line = linearRegression(vec({10, 11, 12, 13}), vec({0, 7, 9, 11}), 1, 3);
    EXPECT_DOUBLE_EQ(line.first, 2);
    EXPECT_DOUBLE_EQ(line.second, 7);
    // Unavailable power is left out; a constant time gives no line; ranges past the end end.
    auto const gap = linearRegression(vec({0, 1, 2, 3}), vec({1, NA, 5, 7}), 0, 3);
    EXPECT_DOUBLE_EQ(gap.first, 2);
    EXPECT_DOUBLE_EQ(gap.second, 1);
    EXPECT_EQ(linearRegression(vec({1, 1, 1}), vec({1, 2, 3}), 0, 2).first, NA);
    EXPECT_DOUBLE_EQ(linearRegression(vec({0, 1, 2}), vec({0, 1, 2}), 0, 0xFFFFFFFFu).first, 1);
    // A range that ends before it starts holds no samples and gives no line.
    EXPECT_EQ(linearRegression(vec({0, 1, 2}), vec({0, 1, 2}), 2, 0).first, NA);
}

TEST(VXFindIntervalsTest, RunRules)
{
    // The rule looks at the average of a run, not at single samples, and clears the whole run or
    // none of it. Run 4..5 averages 300 and passes the 200 asked for.
    VXVector const power = vec({50, 199, 199, 0, 300, 300, 0, 250, 50});
    VXVector const status = vec({1, 1, 1, 0, 1, 1, 0, 1, 1});
    // Run 0..2 averages 149.3: cleared; run 4..5 stays; run 7..8 averages 150: cleared.
    EXPECT_EQ(valuesOf(applyMinPowerandSigmaRules(power, status, 200)),
              (std::vector<double>{0, 0, 0, 0, 1, 1, 0, 0, 0}));
    EXPECT_EQ(valuesOf(applyMinPowerandSigmaRules(vec({50, 0, 199, 199}), vec({1, 0, 1, 1}), 200)),
              (std::vector<double>{1, 0, 0, 0}));

    double mean = 0, deviation = 0;
    // Picks the run with the lowest average and reports that average and its spread. The runs
    // average 305 and 260, and 250 and 270 deviate by 10; the lone 100 at the end is not taken.
    // Without runs both outputs are set to NA, so no old value is left in them.
    commonMinStats(vec({300, 310, 0, 250, 270, 0, 100}), vec({1, 1, 0, 1, 1, 0, 1}), mean, deviation);
    EXPECT_EQ(mean, 260);
    EXPECT_EQ(deviation, 10);
    commonMinStats(vec({1, 2}), vec({0, 0}), mean, deviation);
    EXPECT_EQ(mean, NA);
    EXPECT_EQ(deviation, NA);

    // A disagreement run whose power reaches the common minimum is accepted; an unknown spread
    // is always accepted.
    VXVector const p = vec({200, 220, 100, 100, 300, 300, 150});
    // Run 0..1 averages 210 with a spread of 10, so it passes a minimum of 215 but not the 250
    // used further down. The single samples at 3 and 6 have no spread and pass with only 100 and
    // 150. Samples 4 and 5 are kept because s already has them.
    VXVector const d = vec({1, 1, 0, 1, 0, 0, 1});
    VXVector const s = vec({0, 0, 0, 0, 1, 1, 0});
    EXPECT_EQ(valuesOf(decideDiffStatus(p, d, s, 215)), (std::vector<double>{1, 1, 0, 1, 1, 1, 1}));
    EXPECT_EQ(valuesOf(decideDiffStatus(p, vec({1, 1, 0, 0, 0, 0, 0}), s, 250)),
              (std::vector<double>{0, 0, 0, 0, 1, 1, 0}));
}

TEST(VXFindIntervalsTest, IntervalRecords)
{
    std::vector<VXInterval> out;
    // A series that begins inside work and has no later work run gives no record.
    intervalsList(vec({1, 2, 3}), vec({100, 100, 100}), vec({1, 0, 0}), out);
    EXPECT_TRUE(out.empty());

    intervalsList(vec({1, 2, 3, 4, 5}), vec({100, 110, 300, 310, 120}), vec({0, 0, 1, 1, 0}), out);
    // The recovery before the first work becomes a record of its own, with its work fields at 0,
    // so one work run gives two records. Each record holds a work part and the recovery after it.
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].endTime, 2);
    EXPECT_EQ(out[0].recoveryPower, 105);
    EXPECT_EQ(out[0].workStart, 0);
    EXPECT_EQ(out[0].workPower, 0);
    // Work starts at the time of the last recovery sample, 2, and not at its own first sample, 3.
    // That way the records leave no gap.
    EXPECT_EQ(out[1].workStart, 2);
    EXPECT_EQ(out[1].workEnd, 4);
    EXPECT_EQ(out[1].endTime, 5);
    EXPECT_EQ(out[1].workPower, 305);
    // Two samples give an average of 305 but no line, so the slope is NA.
    EXPECT_EQ(out[1].workSlope, NA);
    EXPECT_EQ(out[1].recoveryPower, 120);

    // Ten work samples lose one at each end; recoveries under 61 samples keep theirs.
    std::vector<double> t, p, s;
    for (int i = 0; i < 40; ++i) {
        t.push_back(i);
        bool const work = i >= 5 && i < 15;
        s.push_back(work ? 1 : 0);
        // The two outer work samples are set to 1000 to show the trimming. Without them 300 to 314
        // remain, with average 307 and slope 2 from 300; kept in, they would lift the average to
        // 445.6.
        p.push_back(work ? (i == 5 || i == 14 ? 1000 : 300 + (i - 6) * 2) : 100 + i);
    }
    out.clear();
    intervalsList(vec(t), vec(p), vec(s), out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_DOUBLE_EQ(out[1].workPower, 307);
    EXPECT_DOUBLE_EQ(out[1].workSlope, 2);
    EXPECT_DOUBLE_EQ(out[1].workIntercept, 300);
    EXPECT_DOUBLE_EQ(out[1].recoveryPower, 100 + (15 + 39) / 2.0);
    EXPECT_DOUBLE_EQ(out[1].recoverySlope, 1);
    EXPECT_DOUBLE_EQ(out[1].recoveryIntercept, 115);
    // Trimming touches only the statistics. The times still cover the whole run: from sample 4,
    // just before it, to sample 14.
    EXPECT_EQ(out[1].workStart, 4);
    EXPECT_EQ(out[1].workEnd, 14);
    EXPECT_EQ(out[1].endTime, 39);
    EXPECT_EQ(out[0].endTime, out[1].workStart);
}

// Each case returns false: a missing channel, channels of unequal length, no samples, no power
// above zero, a time step that is zero, negative or NaN, further arguments out of range, and a
// null frame. The one record put in at the start shows that a refusal does not change the number
// of records.
TEST(VXFindIntervalsTest, RefusesWhatCannotBeAnalysed)
{
    std::vector<VXInterval> out(1);
    VXDataFrame noPower;
    noPower.createVector("elapsedtime", 3, 3);
    EXPECT_FALSE(analyzeForIntervals(&noPower, 1, 10, 10, out));
    VXDataFrame uneven;
    uneven.createVector("elapsedtime", 3, 3);
    uneven.createVector("power", 4, 4);
    EXPECT_FALSE(analyzeForIntervals(&uneven, 1, 10, 10, out));
    VXDataFrame empty;
    empty.createVector("elapsedtime", 0, 0);
    empty.createVector("power", 0, 0);
    EXPECT_FALSE(analyzeForIntervals(&empty, 1, 10, 10, out));
    VXDataFrame zeros = session({{600, 0}}, 1, 0);
    EXPECT_FALSE(analyzeForIntervals(&zeros, 1, 10, 10, out));
    VXDataFrame flat = session({{600, 200}});
    for (double dt : {0.0, -1.0, std::nan("")})
        EXPECT_FALSE(analyzeForIntervals(&flat, dt, 10, 10, out));
    EXPECT_FALSE(analyzeForIntervals(&flat, 1, 0, 10, out));
    EXPECT_FALSE(analyzeForIntervals(&flat, 1, 10, 200, out));
    EXPECT_FALSE(analyzeForIntervals(nullptr, 1, 10, 10, out));
    EXPECT_EQ(out.size(), 1u);
}

// A session of known blocks: every hard block is found as one interval, its edges near the
// block's, and the records chain end to start.
TEST(VXFindIntervalsTest, FindsKnownIntervals)
{
    std::vector<Block> blocks = {{900, 120}};
    std::vector<std::pair<double, double>> expected;
    double now = 900;
    for (double work : {300.0, 240.0, 420.0, 180.0}) {
        blocks.push_back({work, 320});
        // Work blocks lie at 900 to 1200, 1500 to 1740, 2040 to 2460 and 2760 to 2940. The last
        // recovery and the closing 600 s form one stretch, so they add no further record.
        expected.emplace_back(now, now + work);
        now += work;
        blocks.push_back({300, 110});
        now += 300;
    }
    blocks.push_back({600, 100});
    for (unsigned int seed = 1; seed <= 3; ++seed) {
        VXDataFrame frame = session(blocks, seed);
        std::vector<VXInterval> out;
        ASSERT_TRUE(analyzeForIntervals(&frame, 1, 50, 10, out));
        // One record more than there are work blocks, because the warm-up comes first with no work
        // of its own. That is why block i is compared with record i + 1.
        ASSERT_EQ(out.size(), expected.size() + 1) << seed;
        EXPECT_EQ(out[0].workPower, 0);
        EXPECT_NEAR(out[0].recoveryPower, 120, 3);
        for (std::size_t i = 0; i < expected.size(); ++i) {
            VXInterval const& interval = out[i + 1];
            SCOPED_TRACE(i);
            EXPECT_NEAR(interval.workStart, expected[i].first, 5);
            EXPECT_NEAR(interval.workEnd, expected[i].second, 5);
            EXPECT_NEAR(interval.workPower, 320, 10);
            EXPECT_NEAR(interval.workSlope, 0, 0.2);
            // The limit is well above the 110 of the blocks, since an edge found a few seconds off
            // leaves some hard samples in the recovery.
            EXPECT_LT(interval.recoveryPower, 140);
            EXPECT_EQ(interval.workStart, out[i].endTime);
        }
    }
}

// The smoothing sees nothing outside the series, so even a constant ride has edges at its ends:
// it is analysed, not refused.
TEST(VXFindIntervalsTest, ConstantRideIsAnalysed)
{
    VXDataFrame frame = session({{1200, 300}}, 1, 0);
    std::vector<VXInterval> out;
    EXPECT_TRUE(analyzeForIntervals(&frame, 1, 50, 10, out));
    // The number of records is left open; only their end times are held to the last sample, 1200.
    for (VXInterval const& interval : out)
        EXPECT_LE(interval.endTime, 1200);
}

// Gaps in the power and uneven time steps: every record stays inside the ride, in order.
TEST(VXFindIntervalsTest, GapsAndUnevenSteps)
{
    VXDataFrame frame = session({{900, 120}, {300, 330}, {300, 110}, {300, 330}, {600, 100}}, 4);
    VXVector* p = frame.vectorByName("power");
    VXVector* t = frame.vectorByName("elapsedtime");
    // A dropout in the warm-up.
    for (unsigned int i = 400; i < 430; ++i)
        p->set(i, NA);
    // From index 1501 on the steps are 1.5 s instead of 1, which stretches the second hard block
    // and the rest of the ride. The analysis is still told 1, so the records have to take their
    // times from the channel and not from counting samples.
    for (unsigned int i = 0; i < t->length(); ++i)
        t->set(i, t->value(i) + (i > 1500 ? 0.5 * (i - 1500) : 0));
    std::vector<VXInterval> out;
    ASSERT_TRUE(analyzeForIntervals(&frame, 1, 50, 10, out));
    // The warm-up and the two hard blocks. The dropout must neither split the warm-up nor count as
    // an interval.
    ASSERT_EQ(out.size(), 3u);
    double previous = 0;
    for (VXInterval const& interval : out) {
        EXPECT_GE(interval.endTime, previous);
        EXPECT_LE(interval.endTime, t->value(t->length() - 1));
        previous = interval.endTime;
    }
    // Average power does not depend on how the time runs, so the stretched block is held to the
    // same limits as the even one.
    EXPECT_NEAR(out[1].workPower, 330, 10);
    EXPECT_NEAR(out[2].workPower, 330, 10);
}
