/*
 * Tests the parser's selection functions: taking rows from either end, picking the largest or
 * smallest, shifting values and sorting. Many cases hand frames straight to a parser method;
 * others go through expression text. A returned frame is owned by the test, and a null frame is
 * read together with the parser's error. When rows are picked or sorted, x and further vectors
 * must follow y, and validate mode must give units without values. The last test compares greatest
 * and least with the frame's own select on generated data.
 */
#include "StatisticsTestHelpers.h"

#include "runtime/VXNumbers.h"
#include "workout/VXWorkoutRangeItem.h"

#include <gtest/gtest.h>

#include <memory>

using namespace statstest;
using Frame = std::unique_ptr<VXDataFrame>;

namespace {

using Member = VXDataFrame* (VXExpressionParser::*)(VXDataFrame const*, VXDataFrame const*);

// Ten positions, 100 to 109, set off from the values 0 to 9 of tenY so that a mix-up of x and y
// would show.
std::vector<double> tenX()
{
    std::vector<double> x;
    for (int i = 0; i < 10; ++i)
        x.push_back(100 + i);
    return x;
}

std::vector<double> tenY()
{
    std::vector<double> y;
    for (int i = 0; i < 10; ++i)
        y.push_back(i);
    return y;
}

TEST(ExpressionSelection, CountRules)
{
    VXDataFrame const a = value({5, 6, 7, 8});
    struct Row {
        double count;
        size_t kept; // 0: refused
    };
    // The count is cut to a whole number, so 0.5 is refused and 2.5 keeps 2, but a value a
    // rounding step short of 3 counts as 3. 2147483648 is one more than a 32-bit int can hold. A
    // count beyond the four rows keeps them all.
    Row const rows[] = {{0, 0},   {0.5, 0}, {-3, 0}, {2147483648.0, 0}, {NA, 0},
                        {2.9999999999999996, 3}, {2.5, 2},  {1, 1},  {9, 4}};
    for (Member f : {&VXExpressionParser::first, &VXExpressionParser::last, &VXExpressionParser::limit,
                     &VXExpressionParser::greatest, &VXExpressionParser::least}) {
        for (Row const& r : rows) {
            // A parser holds on to its error, so each row starts with a fresh one.
            Parser parser;
            VXDataFrame const n = scalar(r.count);
            Frame out((parser.*f)(&a, &n));
            if (r.kept == 0) {
                EXPECT_FALSE(out) << r.count;
                EXPECT_EQ(parser.error(), "Count of elements must be 1 or greater.") << r.count;
            } else {
                ASSERT_TRUE(out) << r.count << parser.error();
                EXPECT_EQ(ys(out.get()).size(), r.kept) << r.count;
            }
        }
        // A count of two numbers, or of none, keeps one element without a message.
        for (std::vector<double> const& count : {std::vector<double>{3, 4}, std::vector<double>{}}) {
            Parser parser;
            VXDataFrame const n = value(count);
            Frame out((parser.*f)(&a, &n));
            ASSERT_TRUE(out);
            EXPECT_EQ(ys(out.get()).size(), 1u);
            EXPECT_EQ(parser.error(), "");
        }
    }
}

TEST(ExpressionSelection, FirstAndLastTakeTheirRowsWithX)
{
    std::vector<double> const x = tenX();
    VXDataFrame const a = series(tenY(), x, "WATTS", "SECONDS");
    VXDataFrame const three = scalar(3);
    Parser parser;
    Frame out(parser.first(&a, &three));
    ASSERT_TRUE(out);
    EXPECT_EQ(ys(out.get()), (std::vector<double>{0, 1, 2}));
    EXPECT_EQ(ys(out.get(), "x"), (std::vector<double>{100, 101, 102}));
    EXPECT_EQ(parsertest::units(out.get()), "WATTS");
    EXPECT_EQ(parsertest::units(out.get(), "unitsx"), "SECONDS");
    out.reset(parser.last(&a, &three));
    // The last rows keep their input order, 7, 8, 9, and are not reversed.
    EXPECT_EQ(ys(out.get()), (std::vector<double>{7, 8, 9}));
    EXPECT_EQ(ys(out.get(), "x"), (std::vector<double>{107, 108, 109}));
    out.reset(parser.limit(&a, &three));
    EXPECT_EQ(ys(out.get()), (std::vector<double>{0, 1, 2}));
}

TEST(ExpressionSelection, FirstOfEmptyTextAndValidate)
{
    Parser parser;
    VXDataFrame const one = scalar(1);
    std::vector<double> const noX;
    VXDataFrame const empty = series({}, noX, "WATTS", "SECONDS");
    Frame out(parser.first(&empty, &one));
    ASSERT_TRUE(out);
    EXPECT_EQ(ys(out.get()).size(), 0u);
    EXPECT_EQ(parsertest::units(out.get()), "WATTS");
    EXPECT_FALSE(parsertest::has(out.get(), "x"));
    EXPECT_FALSE(parsertest::has(out.get(), "unitsx"));

    VXDataFrame const words = text({"a", "b"});
    out.reset(parser.first(&words, &one));
    EXPECT_EQ(ys(out.get()), std::vector<double>{NA});

    std::vector<double> const x = {1, 2};
    VXDataFrame const a = series({5, 6}, x, "WATTS", "SECONDS");
    parser.setValidate(true);
    out.reset(parser.first(&a, &one));
    ASSERT_TRUE(out);
    EXPECT_EQ(ys(out.get()).size(), 0u);
    // In validate mode first drops x yet keeps its unit, unlike greatest and least, which keep an
    // x vector too.
    EXPECT_FALSE(parsertest::has(out.get(), "x"));
    EXPECT_EQ(parsertest::units(out.get(), "unitsx"), "SECONDS");

    // Without one unit tag there is no answer and no message.
    VXDataFrame noUnits;
    noUnits.addVector("y", numbers({1}));
    parser.setValidate(false);
    out.reset(parser.first(&noUnits, &one));
    EXPECT_FALSE(out);
    EXPECT_EQ(parser.error(), "");
}

TEST(ExpressionSelection, GreatestAndLeastKeepInputOrderAndTieRule)
{
    struct Row {
        std::vector<double> y;
        double n;
        bool greatest;
        std::vector<double> expected;
    };
    // The chosen rows stay in input order: 9 and 7 come from rows 1 and 3. NA ranks below the
    // numbers for both functions: {5, NA, 4} with a count of 2 gives 5 and 4 either way, and NA
    // returns only when three are asked for.
    Row const rows[] = {
        {{3, 9, 1, 7}, 2, true, {9, 7}},
        {{3, 9, 1, 7}, 2, false, {3, 1}},
        // Once row 3 has displaced row 0, the later of the two equal 2s is the next to go.
        {{1, 2, 2, 3, 9}, 3, true, {2, 3, 9}},
        {{5, NA, 4}, 2, true, {5, 4}},
        {{5, NA, 4}, 3, true, {5, NA, 4}},
        {{5, NA, 4}, 2, false, {5, 4}},
        // Almost equal values rank equal: the earlier stays.
        {{1, 1 + 1e-16, 0}, 1, true, {1}},
    };
    for (Row const& r : rows) {
        Parser parser;
        VXDataFrame const a = value(r.y);
        VXDataFrame const n = scalar(r.n);
        Frame out(r.greatest ? parser.greatest(&a, &n) : parser.least(&a, &n));
        ASSERT_TRUE(out) << parser.error();
        EXPECT_EQ(ys(out.get()), r.expected) << r.y.size() << " " << r.greatest;
    }
}

TEST(ExpressionSelection, GreatestCarriesEveryVector)
{
    std::vector<double> const x = {10, 11, 12, 13};
    VXDataFrame a = series({3, 9, 1, 7}, x, "WATTS", "SECONDS");
    a.addVector("names", texts({"a", "b", "c", "d"}));
    Parser parser;
    VXDataFrame const two = scalar(2);
    Frame out(parser.greatest(&a, &two));
    ASSERT_TRUE(out);
    EXPECT_EQ(ys(out.get(), "x"), (std::vector<double>{11, 13}));
    EXPECT_EQ(parsertest::texts(out.get(), "names"), (std::vector<std::string>{"b", "d"}));
    EXPECT_EQ(parsertest::units(out.get()), "WATTS");
    EXPECT_EQ(parsertest::units(out.get(), "unitsx"), "SECONDS");

    // A text "y" keeps its first rows, as not-available numbers.
    VXDataFrame const words = text({"a", "b", "c"});
    out.reset(parser.greatest(&words, &two));
    ASSERT_TRUE(out);
    EXPECT_EQ(ys(out.get()), (std::vector<double>{NA, NA}));
    EXPECT_TRUE(out->vectorByName("y")->hasNumbers());

    parser.setValidate(true);
    out.reset(parser.least(&a, &two));
    ASSERT_TRUE(out);
    EXPECT_EQ(ys(out.get()).size(), 0u);
    EXPECT_TRUE(parsertest::has(out.get(), "x"));
    EXPECT_EQ(parsertest::units(out.get(), "unitsx"), "SECONDS");
}

TEST(ExpressionSelection, Shift)
{
    VXWorkoutRangeItem const lap("Lap", "lap", 0, 4, true);
    auto const* someRange = &lap;
    struct Row {
        double amount;
        std::vector<double> expected;
    };
    // A positive amount moves values to later rows, a negative one to earlier rows, and NA fills
    // the gap. Amounts are rounded with halves away from zero: 2.5 shifts by 3 and leaves only the
    // 5, -2.5 shifts by -3 and leaves only the 8.
    Row const rows[] = {{2, {NA, NA, 5, 6}},     {-2, {7, 8, NA, NA}},     {4, {NA, NA, NA, NA}},
                        {-5, {NA, NA, NA, NA}},  {0, {5, 6, 7, 8}},        {0.4, {5, 6, 7, 8}},
                        {2.5, {NA, NA, NA, 5}},  {-2.5, {8, NA, NA, NA}}};
    std::vector<double> const x = {1, 2, 3, 4};
    VXDataFrame const a = series({5, 6, 7, 8}, x, "WATTS", "SECONDS");
    for (Row const& r : rows) {
        Parser parser;
        // Without a range shift refuses to run, even for an amount that rounds to 0; see
        // ShiftFailures.
        parser.setRange(someRange);
        VXDataFrame const m = scalar(r.amount);
        Frame out(parser.shift(&a, &m));
        ASSERT_TRUE(out) << r.amount << parser.error();
        EXPECT_EQ(ys(out.get()), r.expected) << r.amount;
        EXPECT_EQ(ys(out.get(), "x"), x) << r.amount;
        EXPECT_EQ(parsertest::units(out.get()), "WATTS");
        EXPECT_EQ(parsertest::units(out.get(), "unitsx"), "SECONDS");
    }

    // A view inside a longer storage takes its neighbours from the storage.
    VXVector const whole = numbers(tenY());
    VXDataFrame view;
    // The slice is inclusive at both ends and holds 5, 6, 7 out of 0 to 9. Shifted by 1 it takes
    // in the 4 lying before it; shifted by -3 it reads 8 and 9 and then runs off the storage,
    // which gives the single NA.
    view.addVector("y", whole.sliceV(5, 7));
    view.addVector("unitsy", unit("NONE"));
    Parser parser;
    parser.setRange(someRange);
    VXDataFrame const one = scalar(1);
    Frame out(parser.shift(&view, &one));
    ASSERT_TRUE(out);
    EXPECT_EQ(ys(out.get()), (std::vector<double>{4, 5, 6}));
    VXDataFrame const back = scalar(-3);
    out.reset(parser.shift(&view, &back));
    EXPECT_EQ(ys(out.get()), (std::vector<double>{8, 9, NA}));
}

TEST(ExpressionSelection, ShiftFailures)
{
    VXWorkoutRangeItem const lap("Lap", "lap", 0, 4, true);
    VXDataFrame const a = value({5, 6});
    VXDataFrame const two = value({1, 2});
    VXDataFrame const one = scalar(1);
    VXDataFrame noY;
    noY.addVector("unitsy", unit("NONE"));
    struct Row {
        VXDataFrame const* values;
        VXDataFrame const* amount;
        bool range;
        char const* message;
    };
    VXDataFrame const notAvailable = scalar(NA);
    VXDataFrame const huge = scalar(3e9);
    VXDataFrame const zero = scalar(0.4);
    // An amount must be one available number that fits an int: 3e9 is past 2147483647. The 0.4
    // rounds to no shift at all and still needs the range.
    Row const rows[] = {{&noY, &one, true, "Internal error"},
                        {&a, &noY, true, "Invalid shift amount."},
                        {&a, &two, true, "Invalid shift amount."},
                        {&a, &notAvailable, true, "Invalid shift amount."},
                        {&a, &huge, true, "Invalid shift amount."},
                        {&a, &one, false, "Internal error. Missing range."},
                        {&a, &zero, false, "Internal error. Missing range."}};
    for (Row const& r : rows) {
        Parser parser;
        if (r.range)
            parser.setRange(&lap);
        Frame out(parser.shift(r.values, r.amount));
        EXPECT_FALSE(out);
        EXPECT_EQ(parser.error(), r.message);
    }
    // Validation needs neither one amount nor a range.
    Parser parser;
    parser.setValidate(true);
    Frame out(parser.shift(&a, &two));
    ASSERT_TRUE(out);
    EXPECT_TRUE(parsertest::has(out.get(), "x"));
    EXPECT_EQ(ys(out.get()).size(), 0u);
}

TEST(ExpressionSelection, SortAscendingAndDescending)
{
    std::vector<double> const x = {10, 11, 12, 13};
    VXDataFrame const a = series({3, NA, 1, 3}, x, "WATTS", "SECONDS");
    Parser parser;
    Frame out(parser.sortascending(&a));
    ASSERT_TRUE(out);
    // NA goes to the end in both directions. Equal values keep their input order, so the 3 at x 10
    // stays ahead of the 3 at x 13 whether sorting up or down; descending is therefore not
    // ascending reversed.
    EXPECT_EQ(ys(out.get()), (std::vector<double>{1, 3, 3, NA}));
    EXPECT_EQ(ys(out.get(), "x"), (std::vector<double>{12, 10, 13, 11}));
    out.reset(parser.sortdescending(&a));
    EXPECT_EQ(ys(out.get()), (std::vector<double>{3, 3, 1, NA}));
    EXPECT_EQ(ys(out.get(), "x"), (std::vector<double>{10, 13, 12, 11}));
    EXPECT_EQ(parsertest::units(out.get(), "unitsx"), "SECONDS");

    // "x" without "unitsx" is dropped; "unitsx" without "x" is kept.
    VXDataFrame noUnitsX = value({2, 1});
    noUnitsX.addVector("x", numbers({5, 6}));
    out.reset(parser.sortascending(&noUnitsX));
    EXPECT_FALSE(parsertest::has(out.get(), "x"));
    VXDataFrame onlyUnitsX = value({2, 1});
    onlyUnitsX.addVector("unitsx", unit("SECONDS"));
    out.reset(parser.sortascending(&onlyUnitsX));
    EXPECT_EQ(parsertest::units(out.get(), "unitsx"), "SECONDS");

    VXDataFrame noUnits;
    noUnits.addVector("y", numbers({1}));
    out.reset(parser.sortascending(&noUnits));
    EXPECT_FALSE(out);
    EXPECT_EQ(parser.error(), "Internal error: Missing y units.");
    // The held error now stops the next call at once.
    out.reset(parser.sortdescending(&a));
    EXPECT_FALSE(out);
}

// Names set against values: each selection keeps the rows it picks, names and values together.
TEST(ExpressionSelection, PairsWithTextLabels)
{
    // The pair puts the names in x and the numbers in y. For greatest, b with 3 and c with 2 are
    // kept in input order; for sort the names follow their numbers, so 1, 2, 3 gives a, c, b.
    struct Row {
        char const* text;
        std::vector<std::string> x;
        std::vector<double> y;
    } const rows[] = {
        {"greatest(({\"a\", \"b\", \"c\"}, {1, 3, 2}), 2)", {"b", "c"}, {3, 2}},
        {"least(({\"a\", \"b\", \"c\"}, {1, 3, 2}), 2)", {"a", "c"}, {1, 2}},
        {"first(({\"a\", \"b\", \"c\"}, {1, 3, 2}), 2)", {"a", "b"}, {1, 3}},
        {"limit(({\"a\", \"b\", \"c\"}, {1, 3, 2}), 2)", {"a", "b"}, {1, 3}},
        {"last(({\"a\", \"b\", \"c\"}, {1, 3, 2}), 2)", {"b", "c"}, {3, 2}},
        {"sort(({\"a\", \"b\", \"c\"}, {1, 3, 2}))", {"a", "c", "b"}, {1, 2, 3}},
        {"sortd(({\"a\", \"b\", \"c\"}, {1, 3, 2}))", {"b", "c", "a"}, {3, 2, 1}},
    };
    for (Row const& r : rows) {
        parsertest::Outcome o = parsertest::evaluate(r.text);
        ASSERT_TRUE(o.frame) << r.text << ": " << o.error;
        EXPECT_EQ(ys(o.frame.get()), r.y) << r.text;
        EXPECT_EQ(parsertest::texts(o.frame.get(), "x"), r.x) << r.text;
    }
}

// Validation has no values to count, and still answers with the shape and units of the result.
TEST(ExpressionSelection, ValidatingASelectionOfAPair)
{
    // The tags are taken from the parser itself rather than spelt out, by validating a single
    // value with each unit.
    std::string const laps = parsertest::units(parsertest::validate("1 \"laps\"").frame.get());
    std::string const reps = parsertest::units(parsertest::validate("1 \"reps\"").frame.get());
    // Equal tags would let swapped x and y units pass unnoticed.
    ASSERT_NE(laps, reps);
    for (char const* name : {"first", "last", "limit", "greatest", "least"}) {
        std::string const text = std::string(name) + "(({1, 2, 3} \"laps\", {4, 5, 6} \"reps\"), 2)";
        parsertest::Outcome o = parsertest::validate(text);
        ASSERT_TRUE(o.frame) << text << ": " << o.error;
        EXPECT_EQ(ys(o.frame.get()).size(), 0u) << text;
        EXPECT_EQ(parsertest::units(o.frame.get()), reps) << text;
        EXPECT_EQ(parsertest::units(o.frame.get(), "unitsx"), laps) << text;
        bool const rows = std::string(name) == "greatest" || std::string(name) == "least";
        EXPECT_EQ(parsertest::has(o.frame.get(), "x"), rows) << text;
    }
}

TEST(ExpressionSelection, ThroughExpressions)
{
    parsertest::Outcome o = parsertest::evaluate("greatest({3, 9, 1, 7}, 2)");
    ASSERT_TRUE(o.frame) << o.error;
    EXPECT_EQ(ys(o.frame.get()), (std::vector<double>{9, 7}));
    o = parsertest::evaluate("sortd({3, 9, 1, 7})");
    ASSERT_TRUE(o.frame) << o.error;
    EXPECT_EQ(ys(o.frame.get()), (std::vector<double>{9, 7, 3, 1}));
    o = parsertest::evaluate("last({3, 9, 1, 7}, 0)");
    EXPECT_EQ(o.error, "Count of elements must be 1 or greater.");
}

} // namespace

namespace {

// The ranking rules, as a table would state them.
int rankGreatest(double a, double b)
{
    // The result is negative when a ranks below b, positive when above and 0 on a tie. Two NAs
    // tie, and a single NA ranks below any number. For 3 and 9 this function gives -1.
    if (a == NA || b == NA)
        return a == b ? 0 : (a == NA ? -1 : 1);
    // Near-equal values must tie before > is asked, or a rounding difference would decide which
    // row is kept.
    if (almostEqual(a, b))
        return 0;
    return b > a ? -1 : 1;
}

// Reverses only the order of numbers: 3 against 9 gives 1. The NA rule is the same as in
// rankGreatest, so gaps are the first to go here too.
int rankLeast(double a, double b)
{
    if (a == NA || b == NA)
        return a == b ? 0 : (a == NA ? -1 : 1);
    if (almostEqual(a, b))
        return 0;
    return b > a ? 1 : -1;
}

// greatest and least keep exactly the rows that the frame's own selection keeps, ties, gaps and
// near-equal values included, and carry every other vector the same way.
TEST(ExpressionSelection, SameRowsAsTheFramesSelection)
{
    // A fixed seed makes every run produce the same data, so a failing round can be repeated.
    unsigned int seed = 12345;
    auto next = [&seed] {
        // Unsigned overflow wraps by definition, which the generator relies on. The low 8 bits are
        // shifted away because in such a generator they repeat with short periods.
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % 1000;
    };
    for (int round = 0; round < 60; ++round) {
        unsigned int const total = 1 + next() % 300;
        std::vector<double> y(total), x(total);
        std::vector<std::string> names(total);
        for (unsigned int i = 0; i < total; ++i) {
            unsigned int const r = next();
            // About one value in ten is NA and one in five is 5; after the small near-5 group the
            // rest lies in 0 to 39. Up to 300 rows over so few values make ties and gaps frequent,
            // which is where two selections could differ.
            y[i] = r < 100 ? NA : r < 300 ? 5 : r < 350 ? 5 * (1 + 1e-16) : static_cast<double>(r % 40);
            x[i] = i;
            // x and names both carry the row number, so a difference in which of two tied rows was
            // kept becomes visible.
            names[i] = std::to_string(i);
        }
        VXDataFrame a = series(y, x, "WATTS", "SECONDS");
        a.addVector("names", texts(names));
        // This vector has two elements whatever the number of rows, so both selections must also
        // agree on a vector whose length does not follow y.
        a.addVector("other", numbers({1, 2}));
        unsigned int const n = 1 + next() % total;
        for (bool greatest : {true, false}) {
            Parser parser;
            VXDataFrame const count = scalar(n);
            std::unique_ptr<VXDataFrame> ours(greatest ? parser.greatest(&a, &count) : parser.least(&a, &count));
            std::unique_ptr<VXDataFrame> theirs(a.select("y", n, greatest ? &rankGreatest : &rankLeast));
            ASSERT_TRUE(ours && theirs);
            EXPECT_EQ(ys(ours.get()), ys(theirs.get())) << round;
            EXPECT_EQ(ys(ours.get(), "x"), ys(theirs.get(), "x")) << round;
            EXPECT_EQ(parsertest::texts(ours.get(), "names"), parsertest::texts(theirs.get(), "names")) << round;
            EXPECT_EQ(ys(ours.get(), "other"), ys(theirs.get(), "other")) << round;
            EXPECT_EQ(ours->count(), theirs->count());
        }
    }
}

} // namespace
