// The vectorised kernels against the plain element rules they replace: truth by rounding to a
// whole number, comparisons with almostEqual, powers with std::pow.

#include "expressions/VXExpressionParserKernels.h"
#include "runtime/VXNumbers.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

using namespace exprkernels;

namespace {

double const inf = std::numeric_limits<double>::infinity();
double const nan = std::numeric_limits<double>::quiet_NaN();

// Values at the edges of each rule, NaN and infinities among them (a vector's last value can
// hold them).
std::vector<double> const edges = {0.0, -0.0, 0.5, -0.5, 0.49999999999999994, -0.49999999999999994, 1.5, -1.5,
                                   1, -1, 2, 3, 1e-310, -1e-310, DBL_MIN, 1e300, -1e300, 1e308, 4503599627370496.5,
                                   2147483648.0, -2147483649.0, 120, 119.99999999999997, inf, -inf, nan};

// Kernels write truth values as the doubles 1 and 0, so each rule in these tests is put in the
// same form before it is compared with their output.
double flag(bool b)
{
    return b ? 1.0 : 0.0;
}

// A number counts as true when it rounds to something other than zero, so -0.5 or 1.5 can be true
// while 0.4 is not. The rule leans on roundToInt itself, so the kernels are held to whatever that
// function does at the halves.
bool truth(double v)
{
    return roundToInt(v) != 0;
}

// Infinity and NaN both turn into kNA. For example 1e300 * 1e300 overflows to infinity and is
// expected as kNA, while a finite result passes through unchanged.
double storedAs(double v)
{
    return std::isfinite(v) ? v : kNA;
}

// Plain equality already covers equal infinities, and it takes 0.0 and -0.0 as the same. NaN is
// not equal to itself, so two NaNs need the second clause. Tests that care about the sign of zero
// have to check it on their own.
void expectSame(double got, double want, double x, double y, char const* what)
{
    if (!(got == want || (std::isnan(got) && std::isnan(want))))
        ADD_FAILURE() << what << "(" << x << ", " << y << ") gave " << got << " instead of " << want;
}

// Runs op over every pair as a whole array against a single element, so that the vector loop
// and its remainder both take part.
template <class Kernel, class Rule>
void checkAllPairs(Kernel kernel, Rule rule, char const* what)
{
    // There are 26 edge values, which leaves two over after vectors of four or of eight, and those
    // two are -inf and NaN. Adding or removing edges changes which values land in the remainder.
    std::vector<double> out(edges.size());
    for (double y : edges) {
        // First y is passed as a one-element side, which the kernel has to pair with every element
        // of the other side.
        kernel(edges.data(), edges.size(), &y, 1, out.data(), 0, edges.size());
        for (size_t i = 0; i < edges.size(); ++i)
            expectSame(out[i], rule(edges[i], y), edges[i], y, what);
        // The same y repeated to full length goes through element-by-element pairing. Both forms
        // are held to the same rule, so a shortcut taken for a single number may not change a
        // result.
        std::vector<double> const ys(edges.size(), y);
        kernel(edges.data(), edges.size(), ys.data(), ys.size(), out.data(), 0, edges.size());
        for (size_t i = 0; i < edges.size(); ++i)
            expectSame(out[i], rule(edges[i], y), edges[i], y, what);
    }
}

auto comparing(Comparison op)
{
    // The operator is captured by value because the returned lambda outlives this function's
    // parameter. It gives compareNumbers the call shape checkAllPairs expects, with the operator
    // already bound.
    return [op](double const* a, size_t na, double const* b, size_t nb, double* out, size_t begin, size_t end) {
        compareNumbers(op, a, na, b, nb, out, begin, end);
    };
}

auto computing(Arithmetic op)
{
    return [op](double const* a, size_t na, double const* b, size_t nb, double* out, size_t begin, size_t end) {
        arithmetic(op, a, na, b, nb, out, begin, end);
    };
}

} // namespace

TEST(KernelsExact, TruthValuesAreThoseOfRounding)
{
    checkAllPairs(comparing(Comparison::And), [](double x, double y) { return flag(truth(x) && truth(y)); }, "and");
    checkAllPairs(comparing(Comparison::Or), [](double x, double y) { return flag(truth(x) || truth(y)); }, "or");
}

TEST(KernelsExact, ComparisonsAreThoseOfAlmostEqual)
{
    // Exact equality is asked first so that two equal infinities count as the same whatever
    // almostEqual makes of them. The ordered rules below build on this: a value a hair below y is
    // equal to it, so < gives 0 and <= gives 1.
    auto same = [](double x, double y) { return x == y || almostEqual(x, y); };
    checkAllPairs(comparing(Comparison::Equal), [&](double x, double y) { return flag(same(x, y)); }, "=");
    checkAllPairs(comparing(Comparison::NotEqual), [&](double x, double y) { return flag(!same(x, y)); }, "!=");
    checkAllPairs(comparing(Comparison::Less), [&](double x, double y) { return flag(x < y && !same(x, y)); }, "<");
    checkAllPairs(comparing(Comparison::LessEqual), [&](double x, double y) { return flag(x < y || same(x, y)); },
                  "<=");
    checkAllPairs(comparing(Comparison::Greater), [&](double x, double y) { return flag(x > y && !same(x, y)); },
                  ">");
    checkAllPairs(comparing(Comparison::GreaterEqual),
                  [&](double x, double y) { return flag(x > y || same(x, y)); }, ">=");
}

TEST(KernelsExact, ArithmeticStoresWhatIsNotFiniteAsNotAvailable)
{
    checkAllPairs(computing(Arithmetic::Add), [](double x, double y) { return storedAs(x + y); }, "+");
    checkAllPairs(computing(Arithmetic::Subtract), [](double x, double y) { return storedAs(x - y); }, "-");
    checkAllPairs(computing(Arithmetic::Multiply), [](double x, double y) { return storedAs(x * y); }, "*");
    // The divisor is tested before dividing. 1e-310 is below the smallest normal double and counts
    // as zero, so 1 / 1e-310 is expected as kNA, as is 1 / 0.
    checkAllPairs(computing(Arithmetic::Divide),
                  [](double x, double y) { return almostEqual(y, 0) ? kNA : storedAs(x / y); }, "/");
    // std::pow gives 1 for any base to the power 0, even a NaN base, so that pair is expected as 1
    // and not as kNA. A negative base with a fractional exponent gives NaN and therefore kNA.
    checkAllPairs(computing(Arithmetic::Power), [](double x, double y) { return storedAs(std::pow(x, y)); }, "^");
}

TEST(KernelsExact, NotAvailableStaysNotAvailable)
{
    std::vector<double> const a = {1, kNA, 3};
    std::vector<double> out(3);
    // Exponents with an easy shortcut are the risky ones: anything to the power 0 is 1, so the
    // kernel has to look for kNA in the base before it takes the power.
    for (double exponent : {0.0, 1.0, 2.0, 0.5}) {
        arithmetic(Arithmetic::Power, a.data(), a.size(), &exponent, 1, out.data(), 0, 3);
        EXPECT_EQ(out[1], kNA) << exponent;
    }
    // Each element is or-ed with itself. The 3 must come out as 1, since the result is a truth
    // value and not the operand, and kNA must stay kNA.
    compareNumbers(Comparison::Or, a.data(), a.size(), a.data(), a.size(), out.data(), 0, 3);
    EXPECT_EQ(out, (std::vector<double>{1, kNA, 1}));
}

TEST(KernelsExact, DivisionByAPowerOfTwoIsTheQuotientToTheBit)
{
    std::vector<double> xs = edges;
    // These add the smallest subnormals and values near the overflow limit. 4.9e-324 / 2 rounds to
    // zero, and -DBL_MAX / 0.5 overflows and is stored as kNA.
    for (double v : {4.9e-324, -4.9e-324, 3e-308, DBL_MAX / 2, -DBL_MAX, 0.1, 1.0 / 3, 7e22, -123.456})
        xs.push_back(v);
    std::vector<double> out(xs.size());
    // Dividing by 2^k equals multiplying by 2^-k to the last bit as long as both powers are
    // representable, which holds even for 2^1023, whose reciprocal is an exact subnormal. 3.0 has
    // no exact reciprocal, and 1e-310 is small enough to count as zero, so these two must follow
    // the general rule.
    for (double y : {2.0, 0.5, -4.0, 1024.0, 1.0, -1.0, std::ldexp(1.0, -1022), std::ldexp(1.0, -1000),
                     std::ldexp(1.0, 1000), std::ldexp(1.0, 1023), 3.0, 1e-310}) {
        arithmetic(Arithmetic::Divide, xs.data(), xs.size(), &y, 1, out.data(), 0, xs.size());
        for (size_t i = 0; i < xs.size(); ++i) {
            double const want = std::fabs(y) < DBL_MIN ? kNA : storedAs(xs[i] / y);
            // Equality cannot tell 0.0 from -0.0, so the sign bit is compared separately: -0.0 / 2
            // must keep its minus. A result stored as kNA has to carry the sign of kNA, also when
            // the quotient was -inf.
            EXPECT_EQ(std::signbit(out[i]), std::signbit(want)) << xs[i] << " / " << y;
            if (!std::isnan(xs[i])) {
                EXPECT_EQ(out[i], want) << xs[i] << " / " << y;
            }
        }
    }
}

namespace {

// Values around c: the doubles next to it, the edges of almostEqual's relative and absolute
// reach, and far ones, in runs long enough that some runs hold no value near c.
std::vector<double> valuesAround(double c)
{
    std::vector<double> xs;
    for (int k = 0; k < 150; ++k)
        xs.push_back(1000.0 + k);
    double up = c;
    double down = c;
    // For an infinite c, up stays at infinity while down begins with the largest finite double.
    // For a NaN, both stay NaN.
    for (int k = 0; k < 48; ++k) {
        up = std::nextafter(up, inf);
        down = std::nextafter(down, -inf);
        xs.push_back(up);
        xs.push_back(down);
    }
    // The first offset grows with c and the second is absolute. For c = 120 and m = 16 the
    // relative step is about 4.3e-13. For c = 0 it vanishes, and only the multiples of DBL_MIN / 4
    // move away from c. The neighbours of each v put values on both sides of a limit that falls on
    // such a multiple.
    for (double m = 1; m <= 32; ++m) {
        for (double side : {1.0, -1.0}) {
            double const v = c + side * m * DBL_EPSILON * std::fabs(c);
            xs.insert(xs.end(), {v, std::nextafter(v, inf), std::nextafter(v, -inf)});
            xs.push_back(c + side * m * DBL_MIN / 4);
        }
    }
    xs.insert(xs.end(), edges.begin(), edges.end());
    // Only kNA itself means not available. -kNA and the double just below kNA are ordinary numbers
    // and must be compared as such, although they are as large or nearly so.
    xs.insert(xs.end(), {kNA, -kNA, std::nextafter(kNA, 0.0), -c, 2 * c, 0.0});
    for (int k = 0; k < 150; ++k)
        xs.push_back(-1000.0 - k);
    return xs;
}

} // namespace

TEST(KernelsExact, ComparisonsWithOneNumberAreThoseOfAlmostEqualNearIt)
{
    auto same = [](double x, double y) { return x == y || almostEqual(x, y); };
    struct Case {
        Comparison op;
        // std::function gives the differently typed lambdas one common type. They capture same by
        // reference, so it has to live as long as the table.
        std::function<bool(double, double)> rule;
        char const* what;
    };
    std::vector<Case> const cases = {
        {Comparison::Equal, [&](double x, double y) { return same(x, y); }, "="},
        {Comparison::NotEqual, [&](double x, double y) { return !same(x, y); }, "!="},
        {Comparison::Less, [&](double x, double y) { return x < y && !same(x, y); }, "<"},
        {Comparison::LessEqual, [&](double x, double y) { return x < y || same(x, y); }, "<="},
        {Comparison::Greater, [&](double x, double y) { return x > y && !same(x, y); }, ">"},
        {Comparison::GreaterEqual, [&](double x, double y) { return x > y || same(x, y); }, ">="},
    };
    std::vector<double> const constants = {0.0, -0.0, 120, -30, 60.5, 0.1, 1.0 / 3, 1e-310, -4.9e-324, DBL_MIN,
                                           3 * DBL_MIN, 1e-300, 1e291, -std::ldexp(1.0, 968),
                                           std::nextafter(std::ldexp(1.0, 969), 0.0), std::ldexp(1.0, 969), 1e300,
                                           DBL_MAX / 2, kNA, inf, std::numeric_limits<double>::quiet_NaN()};
    for (double const c : constants) {
        std::vector<double> const xs = valuesAround(c);
        std::vector<double> out(xs.size());
        for (Case const& test : cases) {
            // kNA on either side comes before the rule, so kNA = kNA is expected as kNA and not as
            // 1.
            auto want = [&](double x, double y) {
                return x == kNA || y == kNA ? kNA : flag(test.rule(x, y));
            };
            compareNumbers(test.op, xs.data(), xs.size(), &c, 1, out.data(), 0, xs.size());
            for (size_t i = 0; i < xs.size(); ++i)
                expectSame(out[i], want(xs[i], c), xs[i], c, test.what);
            // The number on the left, and a range that starts and ends inside a run.
            compareNumbers(test.op, &c, 1, xs.data(), xs.size(), out.data(), 7, xs.size() - 5);
            // Only the requested range is checked, because the elements outside it still hold the
            // results of the call before.
            for (size_t i = 7; i < xs.size() - 5; ++i)
                expectSame(out[i], want(c, xs[i]), c, xs[i], test.what);
            // Each value alone, so that no neighbour near c takes its run the exact way.
            for (double const x : xs) {
                // Two copies make the array the longer side, so c is still the single number. One
                // call is read at index 0 and the other at index 1, which covers both places of
                // the pair.
                double const pair[2] = {x, x};
                double got[2];
                compareNumbers(test.op, pair, 2, &c, 1, got, 0, 2);
                expectSame(got[0], want(x, c), x, c, test.what);
                compareNumbers(test.op, &c, 1, pair, 2, got, 0, 2);
                expectSame(got[1], want(c, x), c, x, test.what);
            }
        }
    }
}

TEST(KernelsExact, TruthBeginsJustBelowOneHalf)
{
    std::vector<double> xs;
    for (double v : {0.5, 0.49999999999999994, 1.5, 1e-300, 0.0}) {
        for (double sign : {1.0, -1.0}) {
            double const s = sign * v;
            // In double arithmetic 0.49999999999999994 + 0.5 rounds up to 1.0, while the next
            // double below gives a sum under 1. The neighbours therefore lie on both sides of the
            // point where rounding by adding a half changes its answer.
            xs.insert(xs.end(), {s, std::nextafter(s, inf), std::nextafter(s, -inf)});
        }
    }
    std::vector<double> const ones(xs.size(), 1.0);
    std::vector<double> out(xs.size());
    // And with 1 leaves just the truth of the first operand, so a wrong result points to that
    // value alone.
    compareNumbers(Comparison::And, xs.data(), xs.size(), ones.data(), ones.size(), out.data(), 0, xs.size());
    for (size_t i = 0; i < xs.size(); ++i)
        EXPECT_EQ(out[i], flag(truth(xs[i]))) << xs[i];
}

TEST(KernelsExact, ScaledIntegersCompareAsTheirValues)
{
    constexpr std::int32_t integerNA = 2147483647;
    // The largest 32-bit integer marks not available, and its neighbours are ordinary values. The
    // smallest is written as a subtraction because 2147483648 does not fit an int literal. With
    // the loops below the list holds 1737 integers, an odd number, so vectors always leave a
    // remainder.
    std::vector<std::int32_t> integers = {integerNA, -2147483647 - 1, -2147483647, 2147483646, 2147483645, 0, 1, -1};
    for (std::int32_t k = -400; k <= 1200; ++k)
        integers.push_back(k);
    for (std::int32_t k = 0; k < 64; ++k) {
        integers.push_back(300000000 + k);
        integers.push_back(-300000000 - k);
    }
    std::vector<Comparison> const ops = {Comparison::Equal, Comparison::NotEqual, Comparison::Less,
                                         Comparison::LessEqual, Comparison::Greater, Comparison::GreaterEqual};
    for (double multiplier : {1.0, 10.0, 1000.0, 3.0, 1e7}) {
        // The values as the storage reads them.
        std::vector<double> values;
        // A stored integer stands for itself divided by the multiplier: 855 with multiplier 10 is
        // 85.5, and 300000000 with 1e7 is 30. Both numbers are in the list below, so exact hits
        // occur and not only near ones.
        for (std::int32_t n : integers)
            values.push_back(n == integerNA ? kNA : multiplier == 1 ? double(n) : n / multiplier);
        std::vector<double> numbers = {0.0, -0.0, 30, 85.5, 9.5, -0.1, 1.0 / 3, 100, 1e-310, 2147483646,
                                       -2147483648.0, 3e9, -3e9, 1e13, 1e291, 1e300};
        // The loop runs over a copy because push_back may move the elements of numbers, which
        // would leave iterators into it dangling.
        for (double v : std::vector<double>(numbers)) {
            numbers.push_back(std::nextafter(v, inf));
            numbers.push_back(std::nextafter(v, -inf));
            numbers.push_back(v * (1 + 15 * DBL_EPSILON));
            numbers.push_back(v * (1 + 25 * DBL_EPSILON));
        }
        std::vector<double> want(values.size());
        std::vector<double> got(values.size());
        for (double number : numbers) {
            for (Comparison op : ops) {
                for (bool numberFirst : {false, true}) {
                    ScaledComparison scaled;
                    // prepare may decline a combination, and then there is nothing to compare.
                    // What it accepts must match compareNumbers on the unscaled values exactly,
                    // not-available included.
                    if (!scaled.prepare(op, numberFirst, number, multiplier))
                        continue;
                    // The side matters for the ordered operators: 30 < x and x < 30 are different
                    // questions about the same stored integers.
                    if (numberFirst)
                        compareNumbers(op, &number, 1, values.data(), values.size(), want.data(), 0, values.size());
                    else
                        compareNumbers(op, values.data(), values.size(), &number, 1, want.data(), 0, values.size());
                    scaled.compare(integers.data(), integers.size(), got.data());
                    for (size_t i = 0; i < values.size(); ++i)
                        ASSERT_EQ(got[i], want[i]) << values[i] << " against " << number << " (" << int(op)
                                                   << (numberFirst ? ", number first)" : ")");
                }
            }
        }
    }
    ScaledComparison scaled;
    // prepare has to refuse logical operators, a multiplier below 1 and a number that is not
    // available, so a caller needs another way for these.
    EXPECT_FALSE(scaled.prepare(Comparison::And, false, 1, 1));
    EXPECT_FALSE(scaled.prepare(Comparison::Less, false, 1, 0.5));
    EXPECT_FALSE(scaled.prepare(Comparison::Less, false, kNA, 1));
}

TEST(KernelsExact, LogicOfComparisonResultsIsThatOfTheOperators)
{
    // Every pair of 1, 0 and not-available, in a run long enough for the vector loop.
    std::vector<double> const flags = {1, 0, kNA};
    std::vector<double> a;
    std::vector<double> b;
    // Nine pairs repeated seven times make 63 elements, which again leaves a remainder after
    // vectors of four or eight.
    for (int k = 0; k < 7; ++k) {
        for (double x : flags) {
            for (double y : flags) {
                a.push_back(x);
                b.push_back(y);
            }
        }
    }
    std::vector<double> got(a.size());
    std::vector<double> want(a.size());
    for (Comparison op : {Comparison::And, Comparison::Or}) {
        // flagLogic is fed only 1, 0 and kNA here, and compareNumbers, which takes any number,
        // serves as the reference for it.
        flagLogic(op, a.data(), b.data(), got.data(), a.size());
        compareNumbers(op, a.data(), a.size(), b.data(), b.size(), want.data(), 0, a.size());
        EXPECT_EQ(got, want) << (op == Comparison::And ? "and" : "or");
    }
}

TEST(KernelsExact, LargestMagnitudeSeesEveryElementAndWhatIsNotFinite)
{
    struct Case {
        std::vector<double> values;
        double largest;
    };
    std::vector<double> longRun(37, 1.5);
    longRun[36] = -2e300; // in the remainder after the vector loop
    std::vector<double> withNA(40, -3);
    withNA[17] = kNA;
    std::vector<double> withInfinity(40, 2);
    withInfinity[8] = -inf;
    std::vector<double> withNaN(40, 2);
    withNaN[31] = std::numeric_limits<double>::quiet_NaN();
    // An empty array gives 0, and the sign is dropped, so -1e-310 counts as 1e-310. NaN is
    // reported as infinity: an ordinary maximum could lose it, because comparisons with NaN are
    // false, and the caller would take the array for finite.
    for (Case const& c : {Case{{}, 0}, Case{{-0.0}, 0}, Case{{4.9e-324, -1e-310}, 1e-310}, Case{longRun, 2e300},
                          Case{withNA, kNA}, Case{withInfinity, inf}, Case{withNaN, inf}})
        EXPECT_EQ(largestMagnitude(c.values.data(), c.values.size()), c.largest) << c.values.size();
}

TEST(KernelsExact, ArithmeticInRangeIsTheOperatorsArithmetic)
{
    // Magnitudes far from overflow, signed zeros and subnormals among them.
    std::vector<double> const values = {0.0, -0.0, 4.9e-324, -1e-310, 1.05, -3.5, 1e150, -2e150, 7, 123456.789,
                                        0.1, 3e-200, -1};
    for (Arithmetic op : {Arithmetic::Add, Arithmetic::Subtract, Arithmetic::Multiply, Arithmetic::Divide}) {
        for (double y : {0.5, -4.0, 2.0, 1.0}) {
            std::vector<double> const ys(values.size(), y);
            std::vector<double> got(values.size());
            std::vector<double> want(values.size());
            arithmetic(op, values.data(), values.size(), &y, 1, want.data(), 0, values.size());
            arithmeticInRange(op, values.data(), values.size(), &y, 1, got.data(), values.size());
            // Comparing the bits also tells -0.0 from 0.0, which EXPECT_EQ on doubles would not:
            // -0.0 * 0.5 must stay -0.0.
            for (size_t i = 0; i < values.size(); ++i)
                EXPECT_EQ(std::bit_cast<std::uint64_t>(got[i]), std::bit_cast<std::uint64_t>(want[i]))
                    << int(op) << " " << values[i] << " " << y;
            // With the sides swapped the values would be divisors, and for the zeros and
            // subnormals among them arithmetic stores kNA. Division is therefore compared only
            // with a single ordinary divisor on the right.
            if (op == Arithmetic::Divide)
                continue;
            arithmetic(op, &y, 1, values.data(), values.size(), want.data(), 0, values.size());
            arithmeticInRange(op, &y, 1, values.data(), values.size(), got.data(), values.size());
            EXPECT_EQ(got, want) << int(op) << " " << y << " first";
            arithmetic(op, values.data(), values.size(), ys.data(), ys.size(), want.data(), 0, values.size());
            arithmeticInRange(op, values.data(), values.size(), ys.data(), ys.size(), got.data(), values.size());
            EXPECT_EQ(got, want) << int(op) << " " << y << " pairwise";
        }
    }
}
