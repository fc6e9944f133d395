/*
 * Checks the expression kernels against small results written out by hand, from arithmetic and
 * comparisons to joins and set lookups. The helpers size the output by the pairing rule, call one
 * kernel over the full range and return the result, so a table of cases can state inputs and
 * expected output as plain lists. Not available is a finite number here, which lets whole result
 * vectors be compared with ==. Joins and sets are called directly, because they yield row numbers
 * or yes and no instead of a column of numbers.
 */
#include "expressions/VXExpressionParserKernels.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

using namespace exprkernels;

namespace {

constexpr double NA = DBL_MAX;

std::vector<double> run(Arithmetic op, std::vector<double> const& a, std::vector<double> const& b)
{
    // The output starts as -1, so an element the kernel fails to write stands out wherever another
    // value is expected.
    std::vector<double> out(pairedLength(a.size(), b.size()), -1);
    arithmetic(op, a.data(), a.size(), b.data(), b.size(), out.data(), 0, out.size());
    return out;
}

std::vector<double> run(Comparison op, std::vector<double> const& a, std::vector<double> const& b)
{
    std::vector<double> out(pairedLength(a.size(), b.size()), -1);
    compareNumbers(op, a.data(), a.size(), b.data(), b.size(), out.data(), 0, out.size());
    return out;
}

std::vector<double> runTexts(Comparison op, std::vector<std::string> const& a, std::vector<std::string> const& b)
{
    std::vector<double> out(pairedLength(a.size(), b.size()), -1);
    compareTexts(op, a.data(), a.size(), b.data(), b.size(), out.data(), 0, out.size());
    return out;
}

std::vector<double> run(Unary op, std::vector<double> const& in)
{
    // A unary kernel has one input, so the result takes its length and no pairing is needed.
    std::vector<double> out(in.size(), -1);
    unary(op, in.data(), out.data(), 0, out.size());
    return out;
}

} // namespace

TEST(ExpressionKernels, PairedLengthIsEmptyWithAnEmptySideElseTheLonger)
{
    EXPECT_EQ(pairedLength(0, 5), 0u);
    EXPECT_EQ(pairedLength(5, 0), 0u);
    EXPECT_EQ(pairedLength(1, 5), 5u);
    // Lengths 3 and 4 cannot be paired, yet the result still has 4 elements. The kernels fill them
    // with NA, as the unpaired cases below expect.
    EXPECT_EQ(pairedLength(3, 4), 4u);
}

TEST(ExpressionKernels, ArithmeticPairsBroadcastsAndPropagatesNotAvailable)
{
    struct Case {
        char const* what;
        Arithmetic op;
        std::vector<double> a, b, expected;
    };
    // 1e200 * 1e200 exceeds the range of a double and becomes NA, as do 0 to the power -1, which
    // is infinite, and -8 to the power 0.5, which is NaN. A divisor of 1e-310 is subnormal and
    // counts as zero, whereas 1e-300 is a normal number and 1e-300 / 1e-300 gives 1.
    Case const cases[] = {
        {"equal lengths", Arithmetic::Add, {1, 2, 3}, {10, 20, 30}, {11, 22, 33}},
        {"one on the right", Arithmetic::Add, {1, 2, 3}, {10}, {11, 12, 13}},
        {"one on the left", Arithmetic::Subtract, {10}, {1, 2, 3}, {9, 8, 7}},
        {"two single values", Arithmetic::Subtract, {5}, {7}, {-2}},
        {"unpaired lengths", Arithmetic::Add, {1, 2, 3}, {1, 2, 3, 4}, {NA, NA, NA, NA}},
        {"NA on either side", Arithmetic::Add, {1, NA, 3}, {NA, 2, 3}, {NA, NA, 6}},
        {"NA broadcast", Arithmetic::Multiply, {NA}, {1, 2}, {NA, NA}},
        {"overflow", Arithmetic::Multiply, {1e200}, {1e200}, {NA}},
        {"product", Arithmetic::Multiply, {2, -3}, {4, 5}, {8, -15}},
        {"quotient", Arithmetic::Divide, {300, 10}, {75, 4}, {4, 2.5}},
        {"division by zero", Arithmetic::Divide, {100, 1, 1}, {0, -0.0, 1e-310}, {NA, NA, NA}},
        {"tiny normal divisor", Arithmetic::Divide, {1e-300}, {1e-300}, {1}},
        {"power", Arithmetic::Power, {2, 3}, {10, 2}, {1024, 9}},
        {"zero to a negative power", Arithmetic::Power, {0}, {-1}, {NA}},
        {"negative base, fractional power", Arithmetic::Power, {-8}, {0.5}, {NA}},
        {"power of NA exponent", Arithmetic::Power, {2}, {NA}, {NA}},
    };
    for (auto const& c : cases)
        EXPECT_EQ(run(c.op, c.a, c.b), c.expected) << c.what;
    // An empty side gives an empty result, not a column of NA.
    EXPECT_TRUE(run(Arithmetic::Add, {}, {1, 2}).empty());
}

TEST(ExpressionKernels, RangesOfTheResultCanBeFilledSeparately)
{
    std::vector<double> a(10), b{2}, whole(10), parts(10);
    for (size_t i = 0; i < a.size(); ++i)
        a[i] = double(i);
    arithmetic(Arithmetic::Power, a.data(), a.size(), b.data(), 1, whole.data(), 0, 10);
    // Ranges are half open, and positions count from the start of the whole result. Both calls get
    // the same unshifted output pointer, so 0 to 3 and 3 to 10 meet without a gap or an overlap.
    arithmetic(Arithmetic::Power, a.data(), a.size(), b.data(), 1, parts.data(), 0, 3);
    arithmetic(Arithmetic::Power, a.data(), a.size(), b.data(), 1, parts.data(), 3, 10);
    EXPECT_EQ(parts, whole);
}

TEST(ExpressionKernels, NumberComparisonsUseTheTolerantEquality)
{
    double const x = 0.1 + 0.2; // differs from 0.3 in its last bits
    struct Case {
        Comparison op;
        std::vector<double> expected; // for (1,2), (2,2), (3,2), (x,0.3)
    };
    // The last column is the tolerant one: 0.1 + 0.2 lies slightly above 0.3, yet = and <= and >=
    // give 1 while > gives 0.
    Case const cases[] = {
        {Comparison::Equal, {0, 1, 0, 1}},        {Comparison::NotEqual, {1, 0, 1, 0}},
        {Comparison::Less, {1, 0, 0, 0}},         {Comparison::LessEqual, {1, 1, 0, 1}},
        {Comparison::Greater, {0, 0, 1, 0}},      {Comparison::GreaterEqual, {0, 1, 1, 1}},
    };
    for (auto const& c : cases)
        EXPECT_EQ(run(c.op, {1, 2, 3, x}, {2, 2, 2, 0.3}), c.expected) << int(c.op);
    // NA compared with NA is NA and not 1, so an equality test cannot be used to find missing
    // values.
    EXPECT_EQ(run(Comparison::Equal, {NA, 1}, {NA, NA}), (std::vector<double>{NA, NA}));
    EXPECT_EQ(run(Comparison::Less, {1, 2, 3}, {2}), (std::vector<double>{1, 0, 0}));
    EXPECT_EQ(run(Comparison::Less, {1, 2}, {1, 2, 3}), (std::vector<double>{NA, NA, NA}));
}

TEST(ExpressionKernels, LogicalOperatorsRoundHalfAwayFromZero)
{
    // 0.49999999999999994 counts as true because adding 0.5 to it rounds to exactly 1.0. 0.4
    // rounds to 0, and -0.5 rounds away from zero to -1, which is true.
    EXPECT_EQ(run(Comparison::And, {0.4, 0.5, -0.5, 0.49999999999999994}, {1}),
              (std::vector<double>{0, 1, 1, 1}));
    EXPECT_EQ(run(Comparison::Or, {-0.5, 0, 0.4, NA}, {0, 0, 0.4, 0}), (std::vector<double>{1, 0, 0, NA}));
    // There is no short cut for a false operand: NA and 0 is NA, although the 0 alone would settle
    // an ordinary and.
    EXPECT_EQ(run(Comparison::And, {NA}, {0}), (std::vector<double>{NA}));
    // 1e300 lies far outside the range of the integer types, and it still has to count as true.
    EXPECT_EQ(run(Comparison::And, {1e300}, {-1e300}), (std::vector<double>{1}));
}

TEST(ExpressionKernels, TextComparisonsIgnoreCaseAndNeverGiveNotAvailable)
{
    std::vector<std::string> const a{"run", "Bike", "", "--", "apple"};
    std::vector<std::string> const b{"RUN", "bike", "x", "--", "Banana"};
    EXPECT_EQ(runTexts(Comparison::Equal, a, b), (std::vector<double>{1, 1, 0, 1, 0}));
    // "apple" comes before "Banana" only when case is ignored, since a capital B has a lower
    // character code than a small a. The empty text sorts before "x".
    EXPECT_EQ(runTexts(Comparison::Less, a, b), (std::vector<double>{0, 0, 1, 0, 1}));
    EXPECT_EQ(runTexts(Comparison::GreaterEqual, a, b), (std::vector<double>{1, 1, 0, 1, 0}));
    // For And and Or a text is true when it is not empty.
    EXPECT_EQ(runTexts(Comparison::And, {"", "a", "a"}, {"b", "", "b"}), (std::vector<double>{0, 0, 1}));
    EXPECT_EQ(runTexts(Comparison::Or, {"", "", "a"}, {"b", "", ""}), (std::vector<double>{1, 0, 1}));
    EXPECT_EQ(runTexts(Comparison::Equal, {"x", "X", "y"}, {"x"}), (std::vector<double>{1, 1, 0}));
    // Only lengths that do not pair, here 2 against 3, bring NA into a text comparison.
    EXPECT_EQ(runTexts(Comparison::Equal, {"x", "y"}, {"x", "y", "z"}), (std::vector<double>{NA, NA, NA}));
}

TEST(ExpressionKernels, UnaryFunctions)
{
    // This is below DBL_MIN, so NoZero and Sign must treat it as zero, while 1e-300 is still a
    // number with a sign.
    double const sub = 1e-320;
    struct Case {
        Unary op;
        std::vector<double> in, expected;
    };
    // Frac and Trunc both work towards zero, so -1.25 leaves -0.25 and -1.75 becomes -1, whereas
    // Floor takes -1.5 down to -2. The root of a negative number is NA.
    Case const cases[] = {
        {Unary::Abs, {-3, 0, NA}, {3, 0, NA}},
        {Unary::Ceil, {-1.5, 1.2, NA}, {-1, 2, NA}},
        {Unary::Floor, {-1.5, 1.8}, {-2, 1}},
        {Unary::Frac, {2.75, -1.25, 3}, {0.75, -0.25, 0}},
        {Unary::Trunc, {-1.75, 3, 2.9}, {-1, 3, 2}},
        {Unary::NoZero, {0, -0.0, 5, NA, sub, 1e-300}, {NA, NA, 5, NA, NA, 1e-300}},
        {Unary::Sign, {-0.0, 0, sub, 1e-300, -2, NA}, {0, 0, 0, 1, -1, NA}},
        {Unary::Sqrt, {4, -1, NA, 0}, {2, NA, NA, 0}},
    };
    for (auto const& c : cases)
        EXPECT_EQ(run(c.op, c.in), c.expected) << int(c.op);
}

TEST(ExpressionKernels, AlmostZeroAgreesWithAlmostEqualToZero)
{
    // The values lie on both sides of DBL_MIN, where a number stops counting as zero, so the
    // shorter test cannot drift from the general one.
    for (double v : {0.0, -0.0, 1e-320, -1e-310, DBL_MIN, -DBL_MIN, 1e-300, 1.0, NA})
        EXPECT_EQ(almostZero(v), almostEqual(v, 0)) << v;
}

TEST(ExpressionKernels, RescaleLeavesNotAvailableAlone)
{
    std::vector<double> v{1, NA, 2, 1e308};
    // The last argument picks the direction: false multiplies, true divides, as in 360 / 60 = 6
    // below. 1e308 * 3600 overflows and becomes NA.
    rescale(v.data(), 0, v.size(), 3600, false);
    EXPECT_EQ(v, (std::vector<double>{3600, NA, 7200, NA}));
    std::vector<double> w{360, NA};
    rescale(w.data(), 0, w.size(), 60, true);
    EXPECT_EQ(w, (std::vector<double>{6, NA}));
}

TEST(ExpressionKernels, JoinOnAlmostEqualAxisValuesDropsUnavailableRows)
{
    std::vector<double> const ax{0, 1, 2, 3}, bx{1, 3 + 1e-16, 5};
    std::vector<uint32_t> ra, rb;
    // Both axes are ascending. The first two callbacks say whether a row of each side is
    // available, and the last one asks whether to stop. ra and rb grow together: row 1 of the left
    // side belongs to row 0 of the right, and row 3 to row 1.
    joinAxes(ax.data(), ax.size(), bx.data(), bx.size(), [](size_t) { return true; }, [](size_t) { return true; },
             ra, rb, [] { return false; });
    EXPECT_EQ(ra, (std::vector<uint32_t>{1, 3}));
    EXPECT_EQ(rb, (std::vector<uint32_t>{0, 1}));

    ra.clear();
    rb.clear();
    // Row 3 of the left side is now unavailable, so its pair is dropped from both lists and only
    // (1, 0) remains.
    joinAxes(ax.data(), ax.size(), bx.data(), bx.size(), [](size_t i) { return i != 3; }, [](size_t) { return true; },
             ra, rb, [] { return false; });
    EXPECT_EQ(ra, (std::vector<uint32_t>{1}));
    EXPECT_EQ(rb, (std::vector<uint32_t>{0}));

    ra.clear();
    rb.clear();
    joinAxes(ax.data(), 0, bx.data(), bx.size(), [](size_t) { return true; }, [](size_t) { return true; }, ra, rb,
             [] { return false; });
    EXPECT_TRUE(ra.empty());
}

TEST(ExpressionKernels, BothAvailableFindsAGapAtAnyPlace)
{
    // Lengths from 0 to 13 put the gap into full vector blocks as well as into the remainder. With
    // no elements at all the answer is true.
    for (size_t n = 0; n < 14; ++n) {
        std::vector<double> a(n, 1.5), b(n, -2);
        EXPECT_TRUE(bothAvailable(a.data(), b.data(), n)) << n;
        for (size_t at = 0; at < n; ++at) {
            a[at] = NA;
            EXPECT_FALSE(bothAvailable(a.data(), b.data(), n)) << n << " " << at;
            // The value is restored before the next check, so there is exactly one gap at a time
            // and each side has to be found on its own.
            a[at] = 1.5;
            b[at] = NA;
            EXPECT_FALSE(bothAvailable(a.data(), b.data(), n)) << n << " " << at;
            b[at] = -2;
        }
    }
}

TEST(ExpressionKernels, JoinStopsWhenToldToQuit)
{
    std::vector<double> ax(100000), bx(100000);
    for (size_t i = 0; i < ax.size(); ++i)
        ax[i] = bx[i] = double(i);
    std::vector<uint32_t> ra, rb;
    int asked = 0;
    // The full join would give 100000 pairs. The callback says stop on its second call, so the
    // join must return false, must not ask a third time and must leave fewer pairs than rows.
    bool done = joinAxes(ax.data(), ax.size(), bx.data(), bx.size(), [](size_t) { return true; },
                         [](size_t) { return true; }, ra, rb, [&] { return ++asked == 2; });
    EXPECT_FALSE(done);
    EXPECT_EQ(asked, 2);
    EXPECT_LT(ra.size(), ax.size());
}

TEST(ExpressionKernels, NumberSetUsesExactEquality)
{
    // The input is unsorted, and -0.0 must be found when 0.0 is looked up. NA is a member like any
    // other number here.
    std::vector<double> const right{2, 1, NA, -0.0};
    NumberSet set(right.data(), right.size());
    EXPECT_TRUE(set.contains(1));
    EXPECT_TRUE(set.contains(2));
    EXPECT_TRUE(set.contains(NA));
    EXPECT_TRUE(set.contains(0.0));
    EXPECT_FALSE(set.contains(2.000001));
    // The next double after 2 is not a member, unlike in the tolerant = of compareNumbers.
    EXPECT_FALSE(set.contains(std::nextafter(2.0, 3.0)));
    EXPECT_FALSE(set.contains(5));
    // A null pointer is accepted with a count of zero and gives a set that contains nothing.
    EXPECT_FALSE(NumberSet(nullptr, 0).contains(0));
}

TEST(ExpressionKernels, TextSetIsCaseSensitive)
{
    std::vector<std::string> const right{"Run", "Bike", "--"};
    // Here "run" does not match "Run", whereas compareTexts would call the two equal.
    TextSet set(right.data(), right.size());
    EXPECT_TRUE(set.contains("Run"));
    EXPECT_FALSE(set.contains("run"));
    EXPECT_TRUE(set.contains("--"));
    EXPECT_FALSE(set.contains(""));
}
