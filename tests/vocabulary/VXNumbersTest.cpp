/*
 * Pins down the exact results of the rounding, comparison and classification helpers, mostly as
 * tables of input and expected output. Besides ordinary values, the tests feed in NaN, infinities,
 * DBL_MAX and numbers one floating-point step away from an integer, because the helpers differ
 * from each other precisely there. Changing how one helper treats halves, negatives or overflow
 * will show up here as a changed number.
 */
#include "runtime/VXNumbers.h"

#include "runtime/VXPoint.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>

namespace {

// The largest double serves as a marker value. It is finite, so neither xisnan nor xisinf reports
// it, and the rounding functions have to hand it back unchanged.
constexpr double kNA = DBL_MAX;
double const kNaN = std::numeric_limits<double>::quiet_NaN();
double const kInf = std::numeric_limits<double>::infinity();

TEST(VXNumbers, ClassifiesNaNAndInfinityOfEitherSign)
{
    EXPECT_TRUE(xisnan(kNaN));
    EXPECT_TRUE(xisnan(-kNaN));
    EXPECT_FALSE(xisnan(kInf));
    EXPECT_FALSE(xisnan(kNA));
    EXPECT_FALSE(xisnan(0.0));
    EXPECT_TRUE(xisinf(kInf));
    EXPECT_TRUE(xisinf(-kInf));
    EXPECT_FALSE(xisinf(kNaN));
    EXPECT_FALSE(xisinf(kNA));
}

TEST(VXNumbers, AlmostEqual)
{
    struct Case {
        double a, b;
        bool equal;
    };
    // DBL_MAX must equal itself although the sum of the two overflows to infinity. Two infinities
    // are not equal here: their difference is NaN, and no comparison with NaN holds.
    Case const cases[] = {
        {0, 0, true},
        {0, -0.0, true},
        {0, 1e-300, false},
        {0, 1e-310, true}, // below the smallest normal double
        {1, -1, false},
        {1, 1 + 4 * DBL_EPSILON, true},
        {1, 1 + 30 * DBL_EPSILON, false}, // the tolerance is 10 epsilons of the sum, about 20 here
        {0.1 + 0.2, 0.3, true},
        {kNA, kNA, true},
        {kInf, kInf, false},
        {kNaN, kNaN, false},
        {kNaN, 1, false},
        {1, kNaN, false},
    };
    for (Case const& c : cases) {
        // Both orders are tried, since the result must not depend on which argument comes first.
        EXPECT_EQ(almostEqual(c.a, c.b), c.equal) << c.a << " vs " << c.b;
        EXPECT_EQ(almostEqual(c.b, c.a), c.equal) << c.b << " vs " << c.a;
    }
}

TEST(VXNumbers, CompareDoubleRoundsBothSidesFirst)
{
    // The last argument is the power of ten of the last digit kept. With -3 both sides become
    // 1.234 and compare equal, while 1.2351 becomes 1.235 and is the larger one.
    EXPECT_EQ(compareDouble(1.234, 1.2341, -3), 0);
    EXPECT_EQ(compareDouble(1.234, 1.2351, -3), -1);
    EXPECT_EQ(compareDouble(1.236, 1.234, -3), 1);
    EXPECT_EQ(compareDouble(0.1 + 0.2, 0.3, -10), 0);
    // NaN gives -1 on either side, so swapping the arguments does not flip the sign as it does for
    // numbers.
    EXPECT_EQ(compareDouble(kNaN, 1, 0), -1);
    EXPECT_EQ(compareDouble(1, kNaN, 0), -1);
}

TEST(VXNumbers, RoundToDouble)
{
    struct Case {
        double x;
        int n;
        double expected;
    };
    // A negative n keeps decimals and a positive n drops digits before the point: 0.125 at -2
    // gives 0.13, 250 at 2 gives 300. Halves go away from zero, so -2.5 becomes -3. The double
    // nearest to 1.005 lies slightly below it, which is why two decimals give 1.0 and not 1.01.
    Case const cases[] = {
        {-2.5, 0, -3},     {2.5, 0, 3},         {0.125, -2, 0.13},        {250, 2, 300},
        {1.005, -2, 1.0},  {1234.5678, -3, 1234.568}, {-1234.5678, -3, -1234.568},
        {123456789.0, 8, 100000000.0},          {0.123456789, -8, 0.12345679},
        {1.23456785, -7, 1.2345679},            {149, 2, 100}, {150, 2, 200},
        {-149.9, 1, -150},
    };
    for (Case const& c : cases)
        EXPECT_DOUBLE_EQ(roundToDouble(c.x, c.n), c.expected) << c.x << " at " << c.n;

    // Compared exactly, because code that tests for the marker with == would miss a value that is
    // off by a single bit.
    EXPECT_EQ(roundToDouble(kNA, -3), kNA);
    EXPECT_EQ(roundToDouble(kNA, 5), kNA);
    EXPECT_TRUE(std::isnan(roundToDouble(kNaN, 0)));
    EXPECT_EQ(roundToDouble(kInf, -2), kInf);
    EXPECT_EQ(roundToDouble(-kInf, -2), -kInf);
    // Extreme exponents are outside any caller's use but must stay defined.
    // (The factor overflows to infinity or underflows to zero, which gives NaN.)
    EXPECT_TRUE(std::isnan(roundToDouble(12.5, INT_MIN)));
    EXPECT_TRUE(std::isnan(roundToDouble(12.5, INT_MAX)));
    EXPECT_TRUE(std::isnan(roundToFloat(12.5f, INT_MIN)));
}

TEST(VXNumbers, RoundToDoubleOfZeroIsNegativeZero)
{
    for (int n : {-3, 0, 2}) {
        double r = roundToDouble(0.0, n);
        EXPECT_EQ(r, 0.0);
        // Negative zero compares equal to 0.0, so only the sign bit can tell the two apart.
        EXPECT_TRUE(std::signbit(r)) << n;
    }
}

TEST(VXNumbers, RoundToNearest)
{
    // The second argument is the number of steps per unit, not the step size. 1.13 * 4 = 4.52
    // rounds to 5, and 5 / 4 = 1.25. With 0.1 the steps are ten wide: 7.4 * 0.1 = 0.74 rounds to
    // 1, which gives 10.
    EXPECT_DOUBLE_EQ(roundToNearest(1.13, 4), 1.25);
    EXPECT_DOUBLE_EQ(roundToNearest(1.12, 4), 1.0);
    EXPECT_DOUBLE_EQ(roundToNearest(-1.375, 4), -1.5);
    EXPECT_DOUBLE_EQ(roundToNearest(7.4, 0.1), 10);
}

TEST(VXNumbers, RoundToIntegerTypes)
{
    EXPECT_EQ(roundToInt(2.5), 3);
    EXPECT_EQ(roundToInt(-2.5), -3);
    EXPECT_EQ(roundToInt(2.4999), 2);
    EXPECT_EQ(roundToInt(-0.4), 0);
    EXPECT_EQ(roundToInt(0.0), 0);
    // Negative input ends at 0 instead of wrapping round, unlike input above the range, which does
    // wrap: 4294967303 leaves 7.
    EXPECT_EQ(roundToUnsigned(-3.7), 0u);
    EXPECT_EQ(roundToUnsigned(0), 0u);
    EXPECT_EQ(roundToUnsigned(2.5), 3u);
    EXPECT_EQ(roundToUnsigned(kNaN), 0u);
    EXPECT_EQ(roundToUnsigned(4294967295.4), 4294967295u);
    EXPECT_EQ(roundToUnsigned(4294967296.0 + 7), 7u); // kept modulo 2^32
}

TEST(VXNumbers, OutOfRangeIntegerRoundingIsDefined)
{
    // Outside the callers' contract, but must not be undefined behaviour.
    EXPECT_EQ(roundToInt(1e300), INT_MAX);
    // The int functions stop at the nearest end of the range and turn NaN into 0. For the unsigned
    // one the last call only has to run; no value is promised.
    EXPECT_EQ(roundToInt(-1e300), INT_MIN);
    EXPECT_EQ(roundToInt(kNaN), 0);
    EXPECT_EQ(roundUpToInt(kInf), INT_MAX);
    EXPECT_EQ(roundDownToInt(-kInf), INT_MIN);
    EXPECT_EQ(roundUpToInt(kNaN), 0);
    EXPECT_EQ(roundDownToInt(kNaN), 0);
    (void)roundToUnsigned(1e300);
}

TEST(VXNumbers, TolerantCeilingAndFloor)
{
    // The literal is one floating-point step above 3. The integer versions take such a difference
    // for calculation noise and stay at 3, while 3.1 still goes up to 4.
    EXPECT_EQ(roundUpToInt(3.0000000000000004), 3);
    EXPECT_EQ(roundUpToInt(3.1), 4);
    EXPECT_EQ(roundUpToInt(-3.1), -3);
    EXPECT_EQ(roundUpToInt(3.0), 3);
    EXPECT_EQ(roundDownToInt(2.9999999999999996), 3);
    EXPECT_EQ(roundDownToInt(2.9), 2);
    EXPECT_EQ(roundDownToInt(-2.1), -3);
    EXPECT_EQ(roundUpToUnsigned(3.0000000000000004), 3u);
    // The ceiling of -1.5 is -1, which converts to the largest unsigned value. roundToUnsigned
    // would give 0 for the same input.
    EXPECT_EQ(roundUpToUnsigned(-1.5), static_cast<unsigned int>(-1));
    EXPECT_EQ(roundDownToUnsigned(2.9999999999999996), 3u);

    // The double versions have no tolerance: one step above 3 already gives 4, and one step below
    // gives 2.
    EXPECT_EQ(roundUpToDouble(3.0000000000000004), 4);
    EXPECT_EQ(roundDownToDouble(2.9999999999999996), 2);
    EXPECT_EQ(roundUpToDouble(-1.5), -1);
    EXPECT_EQ(roundDownToDouble(-1.5), -2);
    EXPECT_EQ(roundUpToDouble(kNA), kNA);
    EXPECT_EQ(roundDownToDouble(kNA), kNA);
}

TEST(VXNumbers, RoundToFloat)
{
    EXPECT_FLOAT_EQ(roundToFloat(2.5f, 0), 3.f);
    EXPECT_FLOAT_EQ(roundToFloat(-2.5f, 0), -3.f);
    EXPECT_FLOAT_EQ(roundToFloat(1.23456f, -2), 1.23f);
    EXPECT_FLOAT_EQ(roundToFloat(1234.f, 2), 1200.f);
    EXPECT_FLOAT_EQ(roundToFloat(0.123456789f, -8), 0.12345679f);
    EXPECT_EQ(roundToFloat(FLT_MAX, -2), FLT_MAX);
    EXPECT_EQ(roundUpToFloat(1.2f), 2.f);
    EXPECT_EQ(roundUpToFloat(-1.2f), -1.f);
    EXPECT_EQ(roundDownToFloat(1.8f), 1.f);
    EXPECT_EQ(roundDownToFloat(-1.2f), -2.f);
}

TEST(VXNumbers, PrettyRound)
{
    struct Case {
        double x, expected;
    };
    // The results above 100 lie on quarters of the leading power of ten: 137 goes to 125 in steps
    // of 25, 1234 to 1250 in steps of 250. The smaller inputs end at one significant digit.
    Case const cases[] = {{0.37, 0.4}, {37, 40}, {95, 100}, {137, 125}, {370, 375}, {1234, 1250}, {1, 1}, {0.0123, 0.01}};
    for (Case const& c : cases)
        EXPECT_DOUBLE_EQ(prettyRound(c.x), c.expected) << c.x;
    // Only positive input has a result; zero and negative numbers give NaN, which callers have to
    // expect.
    EXPECT_TRUE(std::isnan(prettyRound(0)));
    EXPECT_TRUE(std::isnan(prettyRound(-5)));
}

TEST(VXNumbers, IsStraightLine)
{
    EXPECT_TRUE(isStraightLine(VXPoint(0, 5), VXPoint(3, 5), VXPoint(10, 5)));
    EXPECT_TRUE(isStraightLine(VXPoint(0, 0), VXPoint(2, 4), VXPoint(4, 8)));
    EXPECT_TRUE(isStraightLine(VXPoint(1, 1), VXPoint(7, 7), VXPoint(4, 4))); // beyond the end still counts
    // The slopes differ: 4.5 / 2 = 2.25 to the second point, but 8 / 4 = 2 to the third.
    EXPECT_FALSE(isStraightLine(VXPoint(0, 0), VXPoint(2, 4.5f), VXPoint(4, 8)));
    EXPECT_FALSE(isStraightLine(VXPoint(3, 0), VXPoint(3, 1), VXPoint(3, 2))); // vertical
    EXPECT_FALSE(isStraightLine(maxPoint, VXPoint(1, 1), VXPoint(2, 2)));
    EXPECT_FALSE(isStraightLine(VXPoint(0, 0), maxPoint, VXPoint(2, 2)));
    EXPECT_FALSE(isStraightLine(VXPoint(0, 0), VXPoint(1, 1), maxPoint));
}

TEST(VXNumbers, RandomWorksWithoutApplicationObject)
{
    // Two draws from a 32-bit generator being equal several times running is practically impossible.
    int first = vxrandom();
    bool differs = false;
    for (int i = 0; i < 8 && !differs; ++i)
        differs = vxrandom() != first;
    EXPECT_TRUE(differs);
}

} // namespace
