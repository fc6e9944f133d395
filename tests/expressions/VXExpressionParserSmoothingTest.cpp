/*
 * Checks the smoothing functions ewma, filter and gaussian and the regression slr. Inputs are
 * frames built with the shared helpers; a parser method is called on them and the returned pointer
 * is owned by a Frame. A null result means no value, and parser.error() then holds the reason or
 * stays empty. The weights from gaussian serve as the kernel argument of filter, both in direct
 * calls and through expression text. Vectors holding NA are compared with EXPECT_EQ, so NA must
 * compare equal to itself, which a NaN would not.
 */
#include "StatisticsTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numeric>

using namespace statstest;
using Frame = std::unique_ptr<VXDataFrame>;

namespace {

TEST(ExpressionSmoothing, Ewma)
{
    struct Row {
        std::vector<double> y;
        double constant;
        std::vector<double> expected;
    };
    // The average starts at 0 and moves by (y - average) / constant: 10 / 2 = 5, then 5 + 5 / 2 =
    // 7.5, then 8.75. A constant of 1 therefore gives back the data. A gap yields NA and leaves
    // the average as it was, so the 10 after it gives 7.5. Negative constants are accepted: -5,
    // then -5 + 15 / -2 = -12.5.
    Row const rows[] = {{{10, 10, 10}, 2, {5, 7.5, 8.75}},
                        {{10, 20, 30}, 1, {10, 20, 30}},
                        {{10, NA, 10}, 2, {5, NA, 7.5}},
                        {{10, 10}, -2, {-5, -12.5}}};
    for (Row const& r : rows) {
        std::vector<double> x(r.y.size());
        std::iota(x.begin(), x.end(), 0.0);
        VXDataFrame const a = series(r.y, x, "WATTS", "SECONDS");
        VXDataFrame const c = scalar(r.constant);
        Parser parser;
        Frame out(parser.ewma(&a, &c));
        ASSERT_TRUE(out) << parser.error();
        EXPECT_EQ(ys(out.get()), r.expected) << r.constant;
        EXPECT_EQ(ys(out.get(), "x"), x);
        EXPECT_EQ(parsertest::units(out.get()), "WATTS");
        EXPECT_EQ(parsertest::units(out.get(), "unitsx"), "SECONDS");
    }
}

TEST(ExpressionSmoothing, EwmaRefusals)
{
    std::vector<double> const x = {0, 1};
    VXDataFrame const a = series({1, 2}, x, "WATTS", "SECONDS");
    VXDataFrame const zero = scalar(0);
    // Two elements do not make a scalar, and ewma answers with the same message as for 0 although
    // neither element is zero.
    VXDataFrame const two = value({2, 3});
    VXDataFrame const c = scalar(2);
    // An x vector without unitsx is refused, whereas a frame with no x at all, such as bare below,
    // is smoothed.
    VXDataFrame noUnitsX = value({1, 2}, "WATTS");
    noUnitsX.addVector("x", numbers(x));
    VXDataFrame twoUnits;
    twoUnits.addVector("y", numbers({1}));
    // The Y units have to be a single tag; a vector of two is reported as missing.
    twoUnits.addVector("unitsy", VXVector::repV(2, std::string("WATTS")));
    struct Row {
        VXDataFrame const* data;
        VXDataFrame const* constant;
        char const* message;
    };
    Row const rows[] = {{&a, &zero, "Constant must be non-zero."},
                        {&a, &two, "Constant must be non-zero."},
                        {&twoUnits, &c, "Missing Y units."},
                        {&noUnitsX, &c, "Missing X units."}};
    for (Row const& r : rows) {
        Parser parser;
        Frame out(parser.ewma(r.data, r.constant));
        EXPECT_FALSE(out);
        EXPECT_EQ(parser.error(), r.message);
    }
    // An empty axis gives no value and no message.
    std::vector<double> const none;
    VXDataFrame const empty = series({}, none, "WATTS", "SECONDS");
    Parser parser;
    Frame out(parser.ewma(&empty, &c));
    EXPECT_FALSE(out);
    EXPECT_EQ(parser.error(), "");
    // A series without an axis, on a parser without a range, is smoothed all the same.
    VXDataFrame const bare = value({10, 10}, "WATTS");
    out.reset(parser.ewma(&bare, &c));
    ASSERT_TRUE(out);
    EXPECT_EQ(ys(out.get()), (std::vector<double>{5, 7.5}));
    EXPECT_FALSE(parsertest::has(out.get(), "x"));

    // When validating, ewma still returns a frame, with an empty y but with the axis units, so
    // callers can check units without computing values.
    parser.setValidate(true);
    out.reset(parser.ewma(&a, &c));
    ASSERT_TRUE(out);
    EXPECT_EQ(ys(out.get()).size(), 0u);
    EXPECT_EQ(parsertest::units(out.get(), "unitsx"), "SECONDS");
}

TEST(ExpressionSmoothing, FilterWindows)
{
    struct Row {
        std::vector<double> y;
        std::vector<double> kernel;
        double sides;
        std::vector<double> expected;
    };
    // With 2 sides the window is centred; the values 1, 3 and 1.5 all give a window that trails.
    // Each sum is divided by the weights that met a value: the first centred element is (1 + 2) /
    // 2 = 1.5, the first trailing one 1 / 1. In a trailing window the last weight belongs to the
    // current element, so {-1, 1} gives 4 - 1 = 3, and because those weights sum to 0 the result
    // stays undivided.
    Row const rows[] = {
        {{1, 2, 3, 4, 5}, {1, 1, 1}, 2, {1.5, 2, 3, 4, 4.5}},
        {{1, 2, 3, 4, 5}, {1, 1, 1}, 1, {1, 1.5, 2, 3, 4}},
        {{1, 2, 3, 4, 5}, {1, 1, 1}, 3, {1, 1.5, 2, 3, 4}},
        {{1, 2, 3, 4, 5}, {1, 1, 1}, 1.5, {1, 1.5, 2, 3, 4}},
        // A difference kernel: the first element is renormalised by its single weight.
        {{1, 4, 9, 16}, {-1, 1}, 1, {1, 3, 5, 7}},
        // Gaps are renormalised over the weights used; a window with no value stays empty.
        {{1, NA, 3}, {1, 1, 1}, 2, {1, 2, 3}},
        {{NA, NA, 3}, {1, 1}, 1, {NA, NA, 3}},
        // Even kernel with two sides reaches one element further ahead.
        {{1, 2, 3, 4}, {1, 1}, 2, {1.5, 2.5, 3.5, 4}},
        {{1, 2, 3}, {}, 2, {NA, NA, NA}},
    };
    for (Row const& r : rows) {
        Parser parser;
        VXDataFrame const a = value(r.y, "WATTS");
        VXDataFrame const k = value(r.kernel);
        VXDataFrame const s = scalar(r.sides);
        Frame out(parser.filter(&a, &k, &s));
        ASSERT_TRUE(out) << parser.error();
        expectNear(ys(out.get()), r.expected, 1e-12, "filter");
        EXPECT_EQ(parsertest::units(out.get()), "WATTS");
    }
}

TEST(ExpressionSmoothing, FilterCopiesAxisAndRefuses)
{
    std::vector<double> const x = {0, 1, 2};
    VXDataFrame const a = series({1, 2, 3}, x, "WATTS", "SECONDS");
    VXDataFrame const k = value({1, 1});
    VXDataFrame const one = scalar(1);
    // Both elements are acceptable as a number of sides, so the refusal comes from there being two
    // of them.
    VXDataFrame const twoSides = value({1, 2});
    // This frame has units but no y. It stands in turn for data, kernel and sides, which shows
    // that each argument needs a y of its own and has its own message.
    VXDataFrame noY;
    noY.addVector("unitsy", unit("NONE"));
    VXDataFrame noUnits;
    noUnits.addVector("y", numbers({1}));
    struct Row {
        VXDataFrame const *data, *kernel, *sides;
        char const* message;
    };
    Row const rows[] = {{&noY, &k, &one, "Internal error: Missing data y."},
                        {&noUnits, &k, &one, "Internal error: Missing data y units."},
                        {&a, &noY, &one, "Internal error: Missing kernel."},
                        {&a, &k, &noY, "Internal error: Missing sides."},
                        {&a, &k, &twoSides, "Expected 1 or 2 sides in third argument."}};
    for (Row const& r : rows) {
        Parser parser;
        Frame out(parser.filter(r.data, r.kernel, r.sides));
        EXPECT_FALSE(out);
        EXPECT_EQ(parser.error(), r.message);
    }
    Parser parser;
    Frame out(parser.filter(&a, &k, &one));
    ASSERT_TRUE(out);
    EXPECT_EQ(ys(out.get(), "x"), x);
    EXPECT_EQ(parsertest::units(out.get(), "unitsx"), "SECONDS");
    // A text series comes back unchanged.
    VXDataFrame const words = text({"a", "b"});
    out.reset(parser.filter(&words, &k, &one));
    ASSERT_TRUE(out);
    EXPECT_EQ(parsertest::texts(out.get()), (std::vector<std::string>{"a", "b"}));
}

// The filter has no validation of its own: it works on whatever values it is given.
TEST(ExpressionSmoothing, FilterComputesWhenValidating)
{
    std::vector<double> const x = {1, 2, 3};
    VXDataFrame const a = series({1, 2, 3}, x, "WATTS", "SECONDS");
    VXDataFrame const k = value({1, 1});
    VXDataFrame const one = scalar(1);
    // The window trails, so both parsers should arrive at 1, 1.5, 2.5. This differs from ewma,
    // which returns an empty y when validating.
    Parser evaluating;
    Parser validating;
    validating.setValidate(true);
    Frame const expected(evaluating.filter(&a, &k, &one));
    Frame const out(validating.filter(&a, &k, &one));
    ASSERT_TRUE(expected);
    ASSERT_TRUE(out);
    EXPECT_EQ(ys(out.get()), ys(expected.get()));
    EXPECT_EQ(ys(out.get(), "x"), x);
    EXPECT_EQ(parsertest::units(out.get()), "WATTS");
}

TEST(ExpressionSmoothing, GaussianKernels)
{
    struct Row {
        double sigma, length;
        size_t weights;
    };
    // The number of weights is odd, which gives the kernel a middle element. The counts agree with
    // rounding the length to n and taking n / 2 weights, rounded down, on each side of the centre:
    // 4 gives 2 + 1 + 2 = 5, 1.4 rounds to 1 and gives 1, 1.5 rounds to 2 and gives 3.
    Row const rows[] = {{1, 4, 5}, {1, 1, 1}, {1, 1.4, 1}, {1, 1.5, 3}, {2, 7, 7}, {100, 1000, 1001}};
    for (Row const& r : rows) {
        Parser parser;
        VXDataFrame const s = scalar(r.sigma);
        VXDataFrame const l = scalar(r.length);
        Frame out(parser.gaussian(&s, &l));
        ASSERT_TRUE(out) << parser.error();
        std::vector<double> const w = ys(out.get());
        ASSERT_EQ(w.size(), r.weights) << r.length;
        EXPECT_NEAR(std::accumulate(w.begin(), w.end(), 0.0), 1, 1e-12);
        for (size_t i = 0; i < w.size(); ++i)
            EXPECT_NEAR(w[i], w[w.size() - 1 - i], 1e-15);
        EXPECT_EQ(parsertest::units(out.get()), "NONE");
    }
    // Sigma 2, length 7: exp(-d²/8) normalised.
    Parser parser;
    VXDataFrame const s = scalar(2);
    VXDataFrame const l = scalar(7);
    Frame out(parser.gaussian(&s, &l));
    double total = 0;
    // The expression groups as (-d) * d, so the exponent is negative on both sides of the centre.
    // The seven weights lie at d = -3 to 3, which puts the peak at index 3 and exp(-9 / 8) at
    // index 0.
    for (int d = -3; d <= 3; ++d)
        total += std::exp(-d * d / 8.0);
    EXPECT_NEAR(ys(out.get())[3], 1 / total, 1e-15);
    EXPECT_NEAR(ys(out.get())[0], std::exp(-9 / 8.0) / total, 1e-15);
}

TEST(ExpressionSmoothing, GaussianRefusals)
{
    struct Row {
        double sigma, length;
        char const* message;
    };
    // The limits themselves are allowed: GaussianKernels passes sigma 1 and 100 and lengths 1 and
    // 1000. A sigma that is not available gets the range message too.
    Row const rows[] = {{0.5, 5, "Sigma must be between 1 and 100."},
                        {101, 5, "Sigma must be between 1 and 100."},
                        {NA, 5, "Sigma must be between 1 and 100."},
                        {2, 0.5, "Length must be between 1 and 1000."},
                        {2, 1001, "Length must be between 1 and 1000."}};
    for (Row const& r : rows) {
        Parser parser;
        VXDataFrame const s = scalar(r.sigma);
        VXDataFrame const l = scalar(r.length);
        Frame out(parser.gaussian(&s, &l));
        EXPECT_FALSE(out);
        EXPECT_EQ(parser.error(), r.message);
    }
}

// The chart builder's smoothing: a bare parser, a kernel, then the filter.
TEST(ExpressionSmoothing, DirectSmoothingWithoutDocument)
{
    VXExpressionParser parser("", nullptr);
    VXDataFrame const s = scalar(5);
    VXDataFrame const l = scalar(31);
    VXDataFrame const sides = scalar(2);
    Frame kernel(parser.gaussian(&s, &l));
    ASSERT_TRUE(kernel);
    std::vector<double> y(200), x(200);
    for (int i = 0; i < 200; ++i) {
        // The values alternate around a mean of 200. The 31 weights reach 15 elements each way, so
        // index 100 has a full window, and at sigma 5 the even and odd positions carry almost
        // equal weight, which brings the result within 1 of that mean.
        y[i] = i % 2 ? 300 : 100;
        x[i] = i;
    }
    VXDataFrame const data = series(y, x, "WATTS", "SECONDS");
    Frame out(parser.filter(&data, kernel.get(), &sides));
    ASSERT_TRUE(out) << parser.error();
    std::vector<double> const smooth = ys(out.get());
    ASSERT_EQ(smooth.size(), 200u);
    EXPECT_NEAR(smooth[100], 200, 1);
    EXPECT_EQ(ys(out.get(), "x"), x);
}

TEST(ExpressionSmoothing, Regression)
{
    Parser parser;
    VXDataFrame const a = value({1, 3, 5}, "WATTS");
    Frame out(parser.slr(&a));
    ASSERT_TRUE(out);
    // The line comes back as its two end points. Without an axis the indices 0 to 2 serve as x, so
    // a slope of 2 gives (0, 1) and (2, 5).
    EXPECT_EQ(ys(out.get(), "x"), (std::vector<double>{0, 2}));
    expectNear(ys(out.get()), {1, 5}, 1e-12, "slr");
    EXPECT_EQ(parsertest::units(out.get(), "unitsx"), "NONE");

    std::vector<double> const x = {0, 1, 2};
    VXDataFrame const gap = series({1, NA, 3}, x, "WATTS", "SECONDS");
    out.reset(parser.slr(&gap));
    EXPECT_EQ(ys(out.get(), "x"), (std::vector<double>{0, 2}));
    expectNear(ys(out.get()), {1, 3}, 1e-12, "slr gap");
    EXPECT_EQ(parsertest::units(out.get(), "unitsx"), "SECONDS");

    // Offsets that sum to 0 still have a slope: the line through (4, 1) and (6, 3).
    std::vector<double> const around = {5, 4, 6};
    // The first x is 5, where y is a gap, and the other two lie at -1 and +1 from it. The ends
    // must come from the available samples, 4 and 6.
    VXDataFrame const balanced = series({NA, 1, 3}, around, "WATTS", "SECONDS");
    out.reset(parser.slr(&balanced));
    EXPECT_EQ(ys(out.get(), "x"), (std::vector<double>{4, 6}));
    expectNear(ys(out.get()), {1, 3}, 1e-12, "slr balanced");
}

TEST(ExpressionSmoothing, RegressionWithoutALine)
{
    // The available samples lie at x = 3, away from the first x of 0, so their offsets are not
    // zero but their spread is: for two of them the least-squares denominator is 2 * (9 + 9) - 6 *
    // 6 = 0.
    std::vector<double> const same = {0, 3, 3};
    struct Row {
        VXDataFrame data;
        // Tells whether the result carries unitsy and unitsx. Without a line slr still returns a
        // frame, lacking x and y, and the units appear only where the data had them.
        bool units;
    };
    VXDataFrame noUnits;
    noUnits.addVector("y", numbers({1, 2}));
    Row const rows[] = {
        {value({7}, "WATTS"), true},
        // All abscissas equal: no division by zero.
        {series({NA, 1, 2}, same, "WATTS", "SECONDS"), true},
        // One available point away from the first x.
        {series({NA, 1, NA}, same, "WATTS", "SECONDS"), true},
        {noUnits, false},
    };
    for (Row const& r : rows) {
        Parser parser;
        Frame out(parser.slr(&r.data));
        ASSERT_TRUE(out);
        EXPECT_FALSE(parsertest::has(out.get(), "y"));
        EXPECT_FALSE(parsertest::has(out.get(), "x"));
        EXPECT_EQ(parsertest::has(out.get(), "unitsy"), r.units);
        EXPECT_EQ(parsertest::has(out.get(), "unitsx"), r.units);
    }
    Parser parser;
    // An error already held makes slr return null, even though these two points do define a line.
    parser.setError("earlier");
    VXDataFrame const a = value({1, 2}, "WATTS");
    Frame out(parser.slr(&a));
    EXPECT_FALSE(out);
}

TEST(ExpressionSmoothing, ThroughExpressions)
{
    parsertest::Outcome o = parsertest::evaluate("filter({1, 2, 3, 4, 5}, {1, 1, 1}, 2)");
    ASSERT_TRUE(o.frame) << o.error;
    EXPECT_EQ(ys(o.frame.get()), (std::vector<double>{1.5, 2, 3, 4, 4.5}));
    // A length of 3 gives three weights, and the result of the inner call becomes the kernel of
    // the outer one.
    o = parsertest::evaluate("filter({1, 2, 3}, gaussian(1, 3), 2)");
    ASSERT_TRUE(o.frame) << o.error;
    EXPECT_EQ(ys(o.frame.get()).size(), 3u);
}

} // namespace

#include "runtime/VXThread.h"

namespace {

// Filtering is the one long loop here: a parser whose thread was told to quit stops it and gives
// no value and no message, also with a kernel as long as the series.
TEST(ExpressionSmoothing, FilterStopsOnceTheThreadIsToldToQuit)
{
    // With a kernel of the same length, a complete run could take up to 20000 products for each of
    // 20000 elements, so a check for quitting has to come often enough within this work.
    std::vector<double> y(20000, 1.0);
    VXDataFrame const data = value(y, "WATTS");
    VXDataFrame const kernel = value(y);
    VXDataFrame const sides = scalar(2);
    // Declared before the parser, which receives its address, so that it is destroyed after it.
    VXThread thread("evaluation");
    // The request is made before the filter starts, so the outcome does not depend on timing.
    thread.quitNoWait();
    class QuittingParser : public VXExpressionParser {
    public:
        explicit QuittingParser(VXThread* t) : VXExpressionParser("", t) {}
    } parser(&thread);
    Frame out(parser.filter(&data, &kernel, &sides));
    EXPECT_FALSE(out);
    EXPECT_EQ(parser.error(), "");
}

} // namespace
