/*
 * Pins down how merge lines up two operand frames into one frame with the columns y1, y2 and, in
 * many cases, x. The cases cover the ways of pairing: a single value repeated, equal lengths taken
 * row by row, and a join on axis values where both sides bring an axis and more than one value.
 * Failures and their messages, validate mode, text columns and copied storage are covered too. The
 * long joins at the end are compared with a plain walk over both axes, kept in the test itself.
 */
#include "VXExpressionParserOperandsTestHelpers.h"

#include "runtime/VXNumbers.h"

#include <gtest/gtest.h>

#include <cstddef>

using namespace optest;

namespace {

class Merge : public ::testing::Test {
protected:
    // The raw pointer merge hands back is owned by the Result from here on; a failed merge becomes
    // an empty Result, which tests as false.
    Result merge(VXDataFrame const* a, VXDataFrame const* b) { return Result(parser.merge(a, b)); }

    Parser parser;
};

Frame axisSeries(Numbers const& x, Numbers const& y, std::string const& unitsx = "SECONDS")
{
    return Frame().y(y).unitsy("NONE").x(x).unitsx(unitsx);
}

} // namespace

TEST_F(Merge, OneValueIsRepeatedAgainstALongerOperand)
{
    Result r = merge(Frame().y({5}), Frame().y({1, 2, 3}));
    ASSERT_TRUE(r);
    EXPECT_EQ(values(r.get(), "y1"), (Numbers{5, 5, 5}));
    EXPECT_EQ(values(r.get(), "y2"), (Numbers{1, 2, 3}));
    EXPECT_FALSE(has(r.get(), "x"));

    r = merge(Frame().y({1, 2, 3}), Frame().y({5}));
    EXPECT_EQ(values(r.get(), "y1"), (Numbers{1, 2, 3}));
    EXPECT_EQ(values(r.get(), "y2"), (Numbers{5, 5, 5}));
}

TEST_F(Merge, TwoSingleValuesStaySingle)
{
    Result r = merge(Frame().y({1}), Frame().y({2}));
    EXPECT_EQ(values(r.get(), "y1"), (Numbers{1}));
    EXPECT_EQ(values(r.get(), "y2"), (Numbers{2}));
}

TEST_F(Merge, EqualLengthsPairAndOtherLengthsFail)
{
    Result r = merge(Frame().y({1, 2, 3}), Frame().y({4, 5, 6}));
    EXPECT_EQ(values(r.get(), "y1"), (Numbers{1, 2, 3}));
    EXPECT_EQ(values(r.get(), "y2"), (Numbers{4, 5, 6}));
    EXPECT_EQ(parser.error(), "");

    EXPECT_FALSE(merge(Frame().y({1, 2, 3}), Frame().y({1, 2, 3, 4})));
    EXPECT_EQ(parser.error(), "Mismatched count while merging.");
}

TEST_F(Merge, SeriesJoinOnEqualAxisValues)
{
    // Axis 0 is below 1 and is passed over, 1 meets 1 and gives 11 with 20, 2 is below 3 and is
    // passed over, 3 meets 3 and gives 13 with 21. The first side then ends, so the row at 5 finds
    // no partner.
    Result r = merge(axisSeries({0, 1, 2, 3}, {10, 11, 12, 13}), axisSeries({1, 3, 5}, {20, 21, 22}));
    ASSERT_TRUE(r);
    EXPECT_EQ(values(r.get(), "x"), (Numbers{1, 3}));
    EXPECT_EQ(values(r.get(), "y1"), (Numbers{11, 13}));
    EXPECT_EQ(values(r.get(), "y2"), (Numbers{20, 21}));
    EXPECT_FALSE(has(r.get(), "unitsx"));
    EXPECT_FALSE(has(r.get(), "unitsy"));
}

TEST_F(Merge, JoinNeedsTheSameAxisUnits)
{
    EXPECT_FALSE(merge(axisSeries({0, 1, 2, 3}, {10, 11, 12, 13}), axisSeries({1, 3, 5}, {20, 21, 22}, "METERS")));
    EXPECT_EQ(parser.error(), "Mismatched units while merging.");
}

TEST_F(Merge, JoinDropsRowsWithoutAValueAndWalksOn)
{
    Result r = merge(axisSeries({0, 1, 2, 3}, {10, 11, 12, NA}), axisSeries({1, 3, 5}, {20, 21, 22}));
    EXPECT_EQ(values(r.get(), "x"), (Numbers{1}));
    EXPECT_EQ(values(r.get(), "y1"), (Numbers{11}));
    EXPECT_EQ(values(r.get(), "y2"), (Numbers{20}));

    // The row at 1 is dropped for its missing left value, and the walk carries on to pair 3 and 5.
    r = merge(axisSeries({0, 1, 2, 3, 5}, {10, NA, 12, 13, 15}), axisSeries({1, 3, 5}, {20, 21, 22}));
    EXPECT_EQ(values(r.get(), "x"), (Numbers{3, 5}));
    EXPECT_EQ(values(r.get(), "y1"), (Numbers{13, 15}));
    EXPECT_EQ(values(r.get(), "y2"), (Numbers{21, 22}));
}

TEST_F(Merge, JoinWithoutAxisUnitsFailsSilently)
{
    // An error text set beforehand tells the silent failure apart from one that clears the text or
    // writes its own.
    parser.setError("earlier");
    Frame second = Frame().y({20, 21, 22}).unitsy("NONE").x({1, 3, 5});
    EXPECT_FALSE(merge(axisSeries({0, 1, 2, 3}, {10, 11, 12, 13}), second));
    EXPECT_EQ(parser.error(), "earlier");

    // An axis unit vector of two elements is no tag either.
    second.set("unitsx", textVector({"SECONDS", "SECONDS"}));
    EXPECT_FALSE(merge(axisSeries({0, 1, 2, 3}, {10, 11, 12, 13}), second));
    EXPECT_EQ(parser.error(), "earlier");
}

TEST_F(Merge, OneValueWithAnAxisIsRepeatedNotJoined)
{
    // The axis units differ here, which would fail a join, but the single value is repeated
    // instead: its axis value 7 goes along three times and the other axis is not used.
    Result r = merge(axisSeries({7}, {1}), axisSeries({1, 3, 5}, {20, 21, 22}, "METERS"));
    ASSERT_TRUE(r);
    EXPECT_EQ(values(r.get(), "y1"), (Numbers{1, 1, 1}));
    EXPECT_EQ(values(r.get(), "x"), (Numbers{7, 7, 7}));

    r = merge(axisSeries({1, 3, 5}, {20, 21, 22}), axisSeries({7}, {1}));
    EXPECT_EQ(values(r.get(), "x"), (Numbers{1, 3, 5}));
    EXPECT_EQ(values(r.get(), "y2"), (Numbers{1, 1, 1}));

    // Only the second operand has an axis: its elements go with its values.
    r = merge(Frame().y({1}), axisSeries({1, 3, 5}, {20, 21, 22}));
    EXPECT_EQ(values(r.get(), "x"), (Numbers{1, 3, 5}));
    // In this repeating case the axis of the first operand is taken if it has one, so the 9 does
    // not show up.
    r = merge(axisSeries({1, 3, 5}, {20, 21, 22}), Frame().y({1}).x({9}));
    EXPECT_EQ(values(r.get(), "x"), (Numbers{1, 3, 5}));
    r = merge(Frame().y({20, 21, 22}), axisSeries({9}, {1}));
    EXPECT_EQ(values(r.get(), "x"), (Numbers{9, 9, 9}));
}

TEST_F(Merge, EqualLengthsTakeTheAxisOfTheOperandThatHasOne)
{
    Result r = merge(Frame().y({1, 2}).x({10, 20}), Frame().y({3, 4}));
    EXPECT_EQ(values(r.get(), "x"), (Numbers{10, 20}));
    r = merge(Frame().y({1, 2}), Frame().y({3, 4}).x({30, 40}));
    EXPECT_EQ(values(r.get(), "x"), (Numbers{30, 40}));
}

TEST_F(Merge, OperandsWithoutValues)
{
    Result r = merge(Frame().x({1}), axisSeries({1, 2}, {5, 6}));
    ASSERT_TRUE(r);
    EXPECT_EQ(values(r.get(), "y1"), Numbers{});
    EXPECT_TRUE(has(r.get(), "y1"));
    EXPECT_EQ(values(r.get(), "y2"), (Numbers{5, 6}));
    EXPECT_EQ(values(r.get(), "x"), (Numbers{1, 2}));

    r = merge(axisSeries({1, 2}, {5, 6}), Frame().y({}));
    EXPECT_EQ(values(r.get(), "y1"), (Numbers{5, 6}));
    EXPECT_TRUE(has(r.get(), "y2"));
    EXPECT_EQ(values(r.get(), "x"), (Numbers{1, 2}));

    r = merge(Frame().y({5, 6}), Frame().x({1}));
    EXPECT_TRUE(has(r.get(), "x"));
    EXPECT_TRUE(values(r.get(), "x").empty());

    // Neither side has values, and then both columns exist while x is left out, although both
    // operands carry an axis.
    r = merge(Frame().x({1, 2}), Frame().y({}).x({3}));
    ASSERT_TRUE(r);
    EXPECT_TRUE(has(r.get(), "y1"));
    EXPECT_TRUE(has(r.get(), "y2"));
    EXPECT_FALSE(has(r.get(), "x"));
}

TEST_F(Merge, CopiesDoNotShareTheOperandsStorage)
{
    Frame a = axisSeries({1, 2}, {5, 6});
    Result r = merge(a, Frame());
    a.edit()->vectorByName("y")->set(0, 99);
    EXPECT_EQ(values(r.get(), "y1"), (Numbers{5, 6}));
}

TEST_F(Merge, ValidateModeGivesEmptyVectorsByUnits)
{
    parser.setValidate(true);
    // Lengths 3 and 2 without a join would fail outside validate mode. Here no rows are paired:
    // each tagged side gets its y column, and the columns stay empty.
    Result r = merge(Frame().y({1, 2, 3}).unitsy("WATTS"), Frame().y({1, 2}).unitsy("BPM").x({1, 2}));
    ASSERT_TRUE(r);
    EXPECT_TRUE(has(r.get(), "y1"));
    EXPECT_TRUE(has(r.get(), "y2"));
    EXPECT_TRUE(has(r.get(), "x"));
    EXPECT_TRUE(values(r.get(), "y1").empty());
    EXPECT_TRUE(values(r.get(), "x").empty());
    EXPECT_EQ(parser.error(), "");

    r = merge(Frame().y({1}), Frame().y({1}).unitsy("BPM"));
    EXPECT_FALSE(has(r.get(), "y1"));
    EXPECT_TRUE(has(r.get(), "y2"));
    EXPECT_FALSE(has(r.get(), "x"));
}

TEST_F(Merge, KindsOfValues)
{
    Result r = merge(Frame().texts({"run"}), Frame().y({1, 2}));
    VXVector const* y1 = r->vectorByName("y1");
    ASSERT_TRUE(y1);
    EXPECT_TRUE(y1->hasStrings());
    EXPECT_EQ(texts(r.get(), "y1"), (Texts{"run", "run"}));
    EXPECT_TRUE(r->vectorByName("y2")->hasNumbers());

    // Paired element by element, each side keeps its own values: texts against numbers lose
    // neither.
    r = merge(Frame().texts({"a", "b"}), Frame().y({1, 2}));
    EXPECT_EQ(texts(r.get(), "y1"), (Texts{"a", "b"}));
    EXPECT_TRUE(r->vectorByName("y2")->hasNumbers());
    EXPECT_EQ(values(r.get(), "y2"), (Numbers{1, 2}));

    r = merge(Frame().y({1, 2}), Frame().texts({"a", "b"}));
    EXPECT_EQ(values(r.get(), "y1"), (Numbers{1, 2}));
    EXPECT_TRUE(r->vectorByName("y2")->hasStrings());
    EXPECT_EQ(texts(r.get(), "y2"), (Texts{"a", "b"}));

    r = merge(Frame().texts({"a", "b"}), Frame().texts({"c", "d"}));
    EXPECT_EQ(texts(r.get(), "y1"), (Texts{"a", "b"}));
    EXPECT_EQ(texts(r.get(), "y2"), (Texts{"c", "d"}));
}

TEST_F(Merge, JoinedTextsAreAppendedAsNumbers)
{
    Frame a = Frame().texts({"a", "b"}).x({1, 2}).unitsx("SECONDS");
    Frame b = axisSeries({1, 2}, {5, 6});
    Result r = merge(a, b);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->vectorByName("y1")->hasStrings());
    EXPECT_EQ(texts(r.get(), "y1"), (Texts{"", ""}));
    EXPECT_EQ(values(r.get(), "y2"), (Numbers{5, 6}));
}

TEST_F(Merge, LongSeriesJoin)
{
    // The second axis holds the 18000 even numbers below 36000, so the joined row 100 lies at axis
    // 200, where y is 200 % 400 = 200.
    Numbers x(36000), y(36000), x2, y2;
    for (size_t i = 0; i < x.size(); ++i) {
        x[i] = double(i);
        y[i] = double(i % 400);
        if (i % 2 == 0) {
            x2.push_back(double(i));
            y2.push_back(1);
        }
    }
    Result r = merge(axisSeries(x, y), axisSeries(x2, y2));
    ASSERT_TRUE(r);
    EXPECT_EQ(values(r.get(), "x").size(), 18000u);
    EXPECT_EQ(values(r.get(), "x")[100], 200);
    EXPECT_EQ(values(r.get(), "y1")[100], 200);
}

namespace {

// The join as its definition reads: both axes walked upwards, rows at equal or almost equal
// axis values paired, those where either side has no value dropped.
struct Joined {
    Numbers x, y1, y2;
};

Joined joinByDefinition(Numbers const& ax, Numbers const& ay, Numbers const& bx, Numbers const& by)
{
    Joined out;
    size_t i = 0, j = 0;
    while (i < ax.size() && j < bx.size()) {
        if (ax[i] == bx[j] || almostEqual(ax[i], bx[j])) {
            // Rows beyond the end of a value list count as missing, so an axis longer than its
            // values is no error.
            if (i < ay.size() && ay[i] != NA && j < by.size() && by[j] != NA) {
                // For a nearly equal pair the axis value of the first side is the one kept.
                out.x.push_back(ax[i]);
                out.y1.push_back(ay[i]);
                out.y2.push_back(by[j]);
            }
            // Both sides move on even when the pair was dropped, so each row is matched at most
            // once.
            ++i;
            ++j;
        } else if (bx[j] > ax[i]) {
            ++i;
        } else {
            ++j;
        }
    }
    return out;
}

} // namespace

// Long series, as recordings give them: runs of thousands of rows where both sides hold values,
// gaps alone and in runs on either side, axes alike row by row or not, and values close enough
// to pair without being equal.
TEST_F(Merge, LongJoinsKeepTheRowsWhereBothHoldValues)
{
    size_t const n = 9000;
    Numbers time(n);
    for (size_t i = 0; i < n; ++i)
        time[i] = double(i);
    // A run covers the rows from runAt up to but not including runAt + runLength: 4000 and 700
    // blank the rows 4000 to 4699. With every at 61 the rows 3, 64, 125 and so on are blank too; 0
    // turns that off and must be tested first, since % 0 is undefined. The other rows run from -40
    // to 56, so zero is among the real values.
    auto valuesWith = [&](size_t every, size_t runAt, size_t runLength) {
        Numbers v(n);
        for (size_t i = 0; i < n; ++i)
            v[i] = (every && i % every == 3) || (i >= runAt && i < runAt + runLength) ? NA : double(i % 97) - 40;
        return v;
    };
    Numbers everyOther, nearly;
    for (size_t i = 0; i < n; i += 2)
        everyOther.push_back(double(i));
    // Rows 7, 57, 107 and so on are shifted by about one part in 10^15: no longer equal to the
    // time axis, so only almostEqual can pair them.
    for (size_t i = 0; i < n; ++i)
        nearly.push_back(i % 50 == 7 ? double(i) * (1 + 1e-15) : double(i));
    // The extra row at axis 9000 has no partner and must not appear in the result.
    Numbers longer = time;
    longer.push_back(double(n));
    struct Side {
        Numbers x, y;
    };
    struct Case {
        char const* name;
        Side a, b;
    };
    // Cuts a value list to the length of its axis. Gaps are therefore counted in list positions:
    // for everyOther with every at 5, the positions 3, 8 and 13 fall on the axis values 6, 16 and
    // 26.
    auto ys = [](Numbers const& x, Numbers const& y) { return Numbers(y.begin(), y.begin() + std::ptrdiff_t(x.size())); };
    Case const cases[] = {
        {"alike, all values", {time, valuesWith(0, 0, 0)}, {time, valuesWith(0, 0, 0)}},
        {"alike, sparse gaps", {time, valuesWith(997, 0, 0)}, {time, valuesWith(0, 0, 0)}},
        {"alike, gaps on both sides", {time, valuesWith(61, 0, 0)}, {time, valuesWith(0, 4000, 700)}},
        {"alike, dense gaps", {time, valuesWith(2, 0, 0)}, {time, valuesWith(3, 100, 64)}},
        {"alike, every row missing", {time, valuesWith(1, 0, 0)}, {time, valuesWith(0, 0, 0)}},
        {"every other row", {time, valuesWith(0, 63, 129)}, {everyOther, ys(everyOther, valuesWith(5, 0, 0))}},
        {"nearly equal axis", {time, valuesWith(0, 0, 0)}, {nearly, valuesWith(0, 8000, 64)}},
        {"one row longer", {longer, Numbers(n + 1, 2.5)}, {time, valuesWith(1000, 0, 0)}},
    };
    for (Case const& c : cases) {
        Joined const want = joinByDefinition(c.a.x, c.a.y, c.b.x, c.b.y);
        Result r = merge(axisSeries(c.a.x, c.a.y), axisSeries(c.b.x, c.b.y));
        ASSERT_TRUE(r) << c.name;
        EXPECT_EQ(values(r.get(), "x"), want.x) << c.name;
        EXPECT_EQ(values(r.get(), "y1"), want.y1) << c.name;
        EXPECT_EQ(values(r.get(), "y2"), want.y2) << c.name;
    }
}
