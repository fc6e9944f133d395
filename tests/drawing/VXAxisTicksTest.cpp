/*
 * Checks the arithmetic that picks axis steps and lists tick positions, without any app, font or
 * drawing context. Value axes first derive a step from range, height and line height, then list
 * ticks from the minimum; time axes take a step from fixed entries and list its multiples. Much of
 * the checking concerns input that must end in a sentinel, an empty list or a bounded one.
 */
#include "drawing/VXAxisTicks.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

namespace {

constexpr double NA = DBL_MAX;

} // namespace

TEST(VXAxisTicks, ValueStepFollowsTheLinesThatFit)
{
    // The n quoted in the cases matches the height divided by one and a half line heights, rounded
    // down: 201 / 15 gives 13 and 30 / 15 gives 2, while 29 / 15 stays below 2 and yields no step.
    struct Case {
        double range, height, lineHeight;
        int rounding;
        double step;
    } const cases[] = {
        {1000, 201, 10, 0, 100},  // n = 13: six plus floor(log2 7) intervals
        {10, 600, 10, 0, 1},      // n = 40, raw step 1
        {1, 600, 10, 0, 1},       // raw step 0.1 raised to the units' whole numbers
        {1, 600, 10, -2, 0.1},
        {7, 30, 10, 0, 7},        // n = 2: the whole range
        {7, 29, 10, 0, NA},       // fewer than two lines
        {0, 600, 10, 0, NA},      // empty range
        {-5, 600, 10, 0, NA},     // reversed range
        {10, 600, 0, 0, NA},      // no line height
        {std::nan(""), 600, 10, 0, NA},
        {1e12, 600, 10, 0, 1e11},
        {3, 120, 10, -7, 0.5},    // n = 8: raw 3/6 = 0.5
    };
    for (auto const& c : cases) {
        double const step = VXAxisTicks::valueStep(c.range, c.height, c.lineHeight, c.rounding);
        // The sentinel must come back exactly, while computed steps may differ by a few units in
        // the last place.
        if (c.step == NA)
            EXPECT_EQ(step, NA) << c.range << " " << c.height;
        else
            EXPECT_DOUBLE_EQ(step, c.step) << c.range << " " << c.height;
    }
}

TEST(VXAxisTicks, ValueTicksStartAtTheMinimumWithoutDrift)
{
    // Both ends count, so 0.7 / 0.1 + 1 makes 8 ticks. The exact comparisons below would catch
    // binary error piling up from repeated additions of 0.1.
    std::vector<double> const ticks = VXAxisTicks::valueTicks(0.3, 1.0, 0.1);
    ASSERT_EQ(ticks.size(), 8u);
    EXPECT_EQ(ticks[0], 0.3);
    EXPECT_EQ(ticks[7], 1.0);
    EXPECT_EQ(ticks[3], 0.6);

    EXPECT_EQ(VXAxisTicks::valueTicks(0, 1000, 100).size(), 11u);
}

TEST(VXAxisTicks, ValueTicksEndOnDegenerateSteps)
{
    // A step below the six-decimal rounding would stand still for ever.
    EXPECT_EQ(VXAxisTicks::valueTicks(0, 1e-6, 1e-7), std::vector<double>{0});
    // A step lost in the magnitude of the values.
    EXPECT_EQ(VXAxisTicks::valueTicks(9e9, 9e9 + 1, 1e-7).size(), 1u);
    EXPECT_TRUE(VXAxisTicks::valueTicks(0, 10, 0).empty());
    EXPECT_TRUE(VXAxisTicks::valueTicks(0, 10, -1).empty());
    EXPECT_TRUE(VXAxisTicks::valueTicks(std::nan(""), 10, 1).empty());
    // DBL_MAX * 10 overflows to infinity, so this is an endless range.
    EXPECT_TRUE(VXAxisTicks::valueTicks(0, NA * 10, 1).empty());
    EXPECT_TRUE(VXAxisTicks::valueTicks(5, 4, 1).empty());
    EXPECT_LE(VXAxisTicks::valueTicks(0, 1e9, 1).size(), VXAxisTicks::maxTicks);
}

TEST(VXAxisTicks, TimeStepTakesTheFirstLargeEnoughEntry)
{
    EXPECT_EQ(VXAxisTicks::timeStep(0.2), 1);
    EXPECT_EQ(VXAxisTicks::timeStep(1), 1);
    // 3601 / 8 is 450.125, and 600 is the first entry that reaches it.
    EXPECT_EQ(VXAxisTicks::timeStep(3601.0 / 8), 600);
    EXPECT_EQ(VXAxisTicks::timeStep(86400), 86400);
    // Nothing reaches 86401, and 0 reports that no step was found.
    EXPECT_EQ(VXAxisTicks::timeStep(86401), 0);
    EXPECT_EQ(VXAxisTicks::timeStep(std::numeric_limits<double>::infinity()), 0);
}

TEST(VXAxisTicks, MultipleTicksAreBounded)
{
    EXPECT_EQ(VXAxisTicks::multipleTicks(0, 3600, 600),
              (std::vector<double>{0, 600, 1200, 1800, 2400, 3000, 3600}));
    // Ticks are multiples of the step, so the list starts at -2 and not at the minimum -2.5.
    EXPECT_EQ(VXAxisTicks::multipleTicks(-2.5, 2.5, 2), (std::vector<double>{-2, 0, 2}));
    EXPECT_TRUE(VXAxisTicks::multipleTicks(0.2, 0.7, 1).empty());
    EXPECT_EQ(VXAxisTicks::multipleTicks(0, 1e12, 1).size(), VXAxisTicks::maxTicks);
    EXPECT_TRUE(VXAxisTicks::multipleTicks(0, 10, 0).empty());
}

TEST(VXAxisTicks, DurationTablesEndWithNotAvailable)
{
    // The index also pins the length: an entry added to a table moves its end marker.
    EXPECT_EQ(VXAxisTicks::durationTable1[18], NA);
    EXPECT_EQ(VXAxisTicks::durationTable2[10], NA);
    EXPECT_EQ(VXAxisTicks::durationTable3[4], NA);
    EXPECT_EQ(VXAxisTicks::durationTable3[3], 144000);
}
