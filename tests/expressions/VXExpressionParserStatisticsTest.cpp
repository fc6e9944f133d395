/*
 * Checks the aggregates avg, count, sum, max and min, first by direct calls and then through
 * expression text. The direct tests share a table of member pointers, and run() calls one of them
 * on a fresh parser and reduces the returned frame to its single y value. Looping over the table
 * shows where count departs from the others: its unit is NONE and it ignores an error already
 * held. The last test covers a wider list of functions and looks only at the wording of their
 * errors.
 */
#include "StatisticsTestHelpers.h"

#include "vocabulary/VXGlobals.h"

#include <TestApp.h>
#include <gtest/gtest.h>

#include <memory>

using namespace statstest;
using Frame = std::unique_ptr<VXDataFrame>;

namespace {

using Member = VXDataFrame* (VXExpressionParser::*)(VXDataFrame const*);

struct Aggregate {
    // Labels failures and also decides the expectations that differ for count, so the spelling
    // "count" matters.
    char const* name;
    Member member;
};

// The order is relied on by NumbersWithGaps, whose expected values are listed as avg, count, sum,
// max, min and which takes index 1 to be count.
Aggregate const aggregates[] = {{"avg", &VXExpressionParser::avg},
                                {"count", &VXExpressionParser::count},
                                {"sum", &VXExpressionParser::sum},
                                {"max", &VXExpressionParser::maxval},
                                {"min", &VXExpressionParser::minval}};

// Returns the single y value of an aggregate and, on request, its unit. A missing frame or an
// empty y records a failure and returns -1, so the calling loop goes on to its next row. EXPECT is
// used because the ASSERT macros return without a value and cannot be used in a function returning
// double.
double run(Member member, VXDataFrame const& argument, std::string* unit = nullptr)
{
    Parser parser;
    Frame r((parser.*member)(&argument));
    EXPECT_TRUE(r) << parser.error();
    if (!r)
        return -1;
    if (unit)
        *unit = parsertest::units(r.get());
    std::vector<double> y = ys(r.get());
    EXPECT_EQ(y.size(), 1u);
    return y.empty() ? -1 : y[0];
}

TEST(ExpressionAggregates, NumbersWithGaps)
{
    struct Row {
        std::vector<double> y;
        double avg, count, sum, max, min;
    };
    // Gaps are left out of both total and count: -5 and -2 give -7 / 2 = -3.5. With no available
    // value sum and count are 0, while avg, max and min are NA.
    Row const rows[] = {
        {{-5, NA, -2}, -3.5, 2, -7, -2, -5},
        {{1, NA, 3, NA, 5}, 3, 3, 9, 5, 1},
        {{}, NA, 0, 0, NA, NA},
        {{NA, NA}, NA, 0, 0, NA, NA},
        // A total beyond the largest double is not available.
        {{1e308, 1e308}, NA, 2, NA, 1e308, 1e308},
    };
    for (Row const& r : rows) {
        VXDataFrame const a = value(r.y, "WATTS");
        double const expected[] = {r.avg, r.count, r.sum, r.max, r.min};
        for (size_t k = 0; k < std::size(aggregates); ++k) {
            std::string unit;
            EXPECT_EQ(run(aggregates[k].member, a, &unit), expected[k]) << aggregates[k].name << " of " << r.y.size();
            EXPECT_EQ(unit, k == 1 ? "NONE" : "WATTS") << aggregates[k].name;
        }
    }
}

TEST(ExpressionAggregates, TextSeries)
{
    VXDataFrame const a = text({"a", "", "--", "b"});
    EXPECT_EQ(run(&VXExpressionParser::count, a), 3); // "--" counts, the empty text does not
    // Real text among the values makes the sum NA, unlike the series of "--" alone below, which
    // sums to 0.
    EXPECT_EQ(run(&VXExpressionParser::sum, a), NA);
    EXPECT_EQ(run(&VXExpressionParser::avg, a), NA);
    EXPECT_EQ(run(&VXExpressionParser::maxval, a), NA);
    EXPECT_EQ(run(&VXExpressionParser::minval, a), NA);
    // Only not-available texts: nothing to add.
    EXPECT_EQ(run(&VXExpressionParser::sum, text({"--", "--"})), 0);
}

TEST(ExpressionAggregates, MissingVectorsAndHeldErrors)
{
    VXDataFrame noUnits;
    noUnits.addVector("y", numbers({1, 2}));
    VXDataFrame noY;
    noY.addVector("unitsy", unit("WATTS"));
    for (Aggregate const& f : aggregates) {
        Parser parser;
        // The parentheses around parser.*f.member are required because a call binds tighter than
        // the .* operator.
        Frame r((parser.*f.member)(&noUnits));
        EXPECT_FALSE(r) << f.name;
        EXPECT_EQ(parser.error(), "Internal error: Missing y units.") << f.name;
        // A second parser keeps the error from the first call out of this one; a held error would
        // stop most aggregates before they look for y.
        Parser other;
        r.reset((other.*f.member)(&noY));
        EXPECT_FALSE(r) << f.name;
        EXPECT_EQ(other.error(), "Internal error: Missing y.") << f.name;
    }
    // An error already held stops every aggregate but count.
    VXDataFrame const a = value({1, 2}, "WATTS");
    for (Aggregate const& f : aggregates) {
        Parser parser;
        parser.setError("earlier");
        Frame r((parser.*f.member)(&a));
        EXPECT_EQ(r != nullptr, std::string(f.name) == "count") << f.name;
        EXPECT_EQ(parser.error(), "earlier") << f.name;
    }
}

TEST(ExpressionAggregates, ValidateOnlyGivesTheShape)
{
    VXDataFrame const a = value({100, 200}, "WATTS");
    for (Aggregate const& f : aggregates) {
        Parser parser;
        parser.setValidate(true);
        Frame r((parser.*f.member)(&a));
        ASSERT_TRUE(r) << f.name;
        VXVector const* y = r->vectorByName("y");
        ASSERT_TRUE(y);
        EXPECT_EQ(y->length(), 0u);
        // The placeholder y has no element type either, so code reading a validated result cannot
        // rely on it being numeric.
        EXPECT_FALSE(y->hasNumbers() || y->hasStrings()) << f.name;
        EXPECT_EQ(parsertest::units(r.get()), std::string(f.name) == "count" ? "NONE" : "WATTS");
    }
}

// Against elapsed time each available sample weighs the time since the sample before it.
TEST(ExpressionAggregates, AverageAgainstElapsedTime)
{
    // The application object has to live through the calls below: without one avg falls back to
    // the plain mean, as the next test shows.
    TestApp app;
    std::string const time = uHHMMSS;
    struct Row {
        std::vector<double> y, x;
        double expected;
    };
    // The first sample weighs its distance from 0, the start of the range. For times 1 and 4 that
    // is (1 * 100 + 3 * 200) / 4 = 175. A gap still counts as the sample before: in the first row
    // 200 weighs 3 - 2 = 1, giving 150. In the last row the weights are 5 and -4, so (500 - 800) /
    // 1 = -300; only a total weight that is not positive gives NA.
    Row const rows[] = {
        {{100, NA, 200}, {1, 2, 3}, 150},
        {{100, 200}, {1, 4}, 175},
        // The only available sample lies at the start of the range: no weight at all.
        {{100, NA}, {0, 5}, NA},
        // Time running backwards gives no positive weight.
        {{NA, 200}, {5, 1}, NA},
        // Weights are differences of time, negative ones included.
        {{100, 200}, {5, 1}, -300},
    };
    for (Row const& r : rows) {
        VXDataFrame const a = series(r.y, r.x, "WATTS", time);
        EXPECT_EQ(run(&VXExpressionParser::avg, a), r.expected);
    }
    // Another axis, or a units vector of two tags, gives the plain mean.
    std::vector<double> const x = {1, 4};
    // These are the samples that gave 175 against elapsed time, so 150 shows that the axis was
    // ignored.
    EXPECT_EQ(run(&VXExpressionParser::avg, series({100, 200}, x, "WATTS", "KM")), 150);
    VXDataFrame twoTags = value({100, 200}, "WATTS");
    twoTags.addVector("x", numbers(x));
    twoTags.addVector("unitsx", VXVector::repV(2, time));
    EXPECT_EQ(run(&VXExpressionParser::avg, twoTags), 150);
}

TEST(ExpressionAggregates, AverageWithoutApplicationOrRangeIsThePlainMean)
{
    // No application object: no elapsed-time units to compare with, and no range to read.
    std::vector<double> const x = {1, 4};
    EXPECT_EQ(run(&VXExpressionParser::avg, series({100, 200}, x, "WATTS", "HHMMSS")), 150);
}

TEST(ExpressionAggregates, ThroughExpressions)
{
    struct Row {
        char const* text;
        double expected;
    };
    // The last row also shows that function names are accepted in upper case and that an empty
    // list is a valid argument.
    Row const rows[] = {{"count({1, 2, 3})", 3}, {"sum({1, 2, 3})", 6},  {"max({1, 5, 3})", 5},
                        {"min({4, 2, 3})", 2},   {"avg({1, 2, 6})", 3},  {"COUNT({})", 0}};
    for (Row const& r : rows) {
        parsertest::Outcome o = parsertest::evaluate(r.text);
        ASSERT_TRUE(o.frame) << r.text << ": " << o.error;
        EXPECT_EQ(ys(o.frame.get()), std::vector<double>{r.expected}) << r.text;
    }
}

// Every statistics function is built: none answers that it is not available yet.
TEST(ExpressionAggregates, NoStatisticsFunctionIsPending)
{
    struct Entry {
        char const* name;
        unsigned int count;
    };
    Entry const entries[] = {{"avg", 1},      {"count", 1},     {"sum", 1},       {"max", 1},      {"min", 1},
                             {"first", 2},    {"last", 2},      {"limit", 2},     {"greatest", 2}, {"least", 2},
                             {"shift", 2},    {"sort", 1},      {"sortd", 1},     {"ewma", 2},     {"filter", 3},
                             {"gaussian", 2}, {"slr", 1},       {"levelfrom", 2}, {"levelto", 2},  {"levelname", 2},
                             {"bin", 2},      {"english", 1},   {"metric", 1},    {"date", 3},     {"hastag", 1}};
    for (Entry const& e : entries) {
        std::string text = std::string(e.name) + "(";
        // Builds a call with the listed number of arguments, each 1, for example "filter(1, 1,
        // 1)".
        for (unsigned int i = 0; i < e.count; ++i)
            text += i ? ", 1" : "1";
        text += ")";
        for (bool validating : {false, true}) {
            parsertest::Outcome o = validating ? parsertest::validate(text) : parsertest::evaluate(text);
            // Other errors are allowed, since 1 need not be a suitable argument for each function.
            EXPECT_EQ(o.error.find("not available yet"), std::string::npos) << text << ": " << o.error;
        }
    }
}

} // namespace
