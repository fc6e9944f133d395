/*
 * Checks the conditional functions with two and three arguments, called directly with frames
 * instead of expression text. The shape of the condition decides the path: a single value picks
 * one whole frame, several values without an axis choose position by position, and a condition
 * with an axis matches rows by axis value. Each path has its own rules for units, sizes and values
 * that are not available, and the tests follow them in that order. The two-argument form and
 * validate mode come last.
 */
#include "VXExpressionParserOperandsTestHelpers.h"

#include <gtest/gtest.h>

using namespace optest;

namespace {

class Conditional : public ::testing::Test {
protected:
    // Wraps the returned pointer at once, so it is released when the result is replaced or goes
    // out of scope. Temporary frames passed in live until the end of the calling expression.
    Result if3(VXDataFrame const* p, VXDataFrame const* t, VXDataFrame const* f)
    {
        return Result(parser.iffn3(p, t, f));
    }
    Result if2(VXDataFrame const* p, VXDataFrame const* t) { return Result(parser.iffn2(p, t)); }

    // One parser serves a whole test, so its error is that of the latest call that set one.
    Parser parser;
};

// Takes the axis before the values, the reverse of the order in the binning helper.
Frame onAxis(Numbers const& x, Numbers const& y, std::string const& unitsy = "NONE",
             std::string const& unitsx = "SECONDS")
{
    return Frame().y(y).unitsy(unitsy).x(x).unitsx(unitsx);
}

} // namespace

TEST_F(Conditional, OneConditionValueChoosesAWholeValue)
{
    Frame t = onAxis({1, 2}, {10, 20}, "WATTS");
    // An additional vector shows that the chosen frame is taken over whole, not rebuilt from y and
    // x.
    t.set("extra", textVector({"kept"}));
    Frame f = series({5}, "BPM");

    // The two sides differ in length, units and axis. That is allowed here because they are never
    // combined.
    Result r = if3(number(1), t, f);
    ASSERT_TRUE(r);
    EXPECT_EQ(values(r.get(), "y"), (Numbers{10, 20}));
    EXPECT_EQ(values(r.get(), "x"), (Numbers{1, 2}));
    EXPECT_EQ(tag(r.get(), "unitsx"), "SECONDS");
    EXPECT_EQ(tag(r.get(), "unitsy"), "WATTS");
    EXPECT_EQ(texts(r.get(), "extra"), (Texts{"kept"}));

    r = if3(number(0), t, f);
    EXPECT_EQ(values(r.get(), "y"), (Numbers{5}));
    EXPECT_EQ(tag(r.get(), "unitsy"), "BPM");
    // The axis of the side not chosen must not leak into the result.
    EXPECT_FALSE(has(r.get(), "x"));

    // Below the smallest normal double counts as zero.
    r = if3(number(1e-320), t, f);
    EXPECT_EQ(values(r.get(), "y"), (Numbers{5}));
    r = if3(number(1e-300), t, f);
    EXPECT_EQ(values(r.get(), "y"), (Numbers{10, 20}));

    // A text other than "--" is true.
    r = if3(Frame().texts({"yes"}), t, f);
    EXPECT_EQ(values(r.get(), "y"), (Numbers{10, 20}));
}

TEST_F(Conditional, NotAvailableConditionGivesTheFalseValueAsNotAvailableNumbers)
{
    Frame f = onAxis({1, 2, 3}, {4, 5, 6}, "WATTS");
    Result r = if3(number(NA), number(1), f);
    ASSERT_TRUE(r);
    // The result copies the shape of the false side, three rows with an axis, and fills it with
    // NA. The true side, a single number, has no part in it.
    EXPECT_EQ(values(r.get(), "y"), (Numbers{NA, NA, NA}));
    EXPECT_EQ(values(r.get(), "x"), (Numbers{NA, NA, NA}));
    VXVector const* unitsy = r->vectorByName("unitsy");
    ASSERT_TRUE(unitsy);
    // The unit vectors are filled as well and so hold numbers instead of texts; code that reads a
    // unit tag from this result finds none.
    EXPECT_TRUE(unitsy->hasNumbers());
    EXPECT_EQ(values(r.get(), "unitsy"), (Numbers{NA}));
    EXPECT_EQ(values(r.get(), "unitsx"), (Numbers{NA}));

    r = if3(Frame().texts({"--"}), number(1), f);
    EXPECT_EQ(values(r.get(), "y"), (Numbers{NA, NA, NA}));
}

TEST_F(Conditional, PositionWise)
{
    Result r = if3(series({1, 0, NA}), series({10, 20, 30}), series({1, 2, 3}));
    ASSERT_TRUE(r);
    // Row by row: 1 takes 10 from the true side, 0 takes 2 from the false side, and NA gives NA.
    EXPECT_EQ(values(r.get(), "y"), (Numbers{10, 2, NA}));
    EXPECT_EQ(tag(r.get(), "unitsy"), "NONE");
    EXPECT_FALSE(has(r.get(), "x"));

    // A side with one value is used for each position, so 7 appears twice before the third row
    // takes 3.
    r = if3(series({1, 1, 0}), series({7}), series({1, 2, 3}));
    EXPECT_EQ(values(r.get(), "y"), (Numbers{7, 7, 3}));

    // Texts are read as numbers.
    r = if3(series({1, 0}), Frame().texts({"a", "b"}).unitsy("NONE"), series({1, 2}));
    // The text "a" is no number and becomes NA; the second row comes from the false side.
    EXPECT_EQ(values(r.get(), "y"), (Numbers{NA, 2}));

    // An empty condition gives an empty result.
    r = if3(series({}), series({1}), series({2}));
    ASSERT_TRUE(r);
    EXPECT_TRUE(values(r.get(), "y").empty());
}

TEST_F(Conditional, PositionWiseChecks)
{
    // Each side needs one value or as many as the condition. Two against three is neither, on
    // whichever side it stands.
    EXPECT_FALSE(if3(series({1, 0, 1}), series({1, 2}), series({1, 2, 3})));
    EXPECT_EQ(parser.error(), "Mismatched sizes.");
    EXPECT_FALSE(if3(series({1, 0, 1}), series({1, 2, 3}), series({1, 2})));
    EXPECT_EQ(parser.error(), "Mismatched sizes.");

    // The check is strict: WATTS conflicts with NONE and also with a side that has no unit at all.
    EXPECT_FALSE(if3(series({1, 0}), series({1, 2}, "WATTS"), series({1, 2}, "NONE")));
    EXPECT_EQ(parser.error(), "True and false Y units mismatch.");
    EXPECT_FALSE(if3(series({1, 0}), series({1, 2}, "WATTS"), Frame().y({1, 2})));
    EXPECT_EQ(parser.error(), "True and false Y units mismatch.");

    EXPECT_FALSE(if3(series({1, 0}), series({1, 2}).unitsx("KM"), series({1, 2})));
    EXPECT_EQ(parser.error(), "True and false X units mismatch.");
    EXPECT_FALSE(if3(series({1, 0}), series({1, 2}).unitsx("KM"), series({1, 2}).unitsx("MI")));
    EXPECT_EQ(parser.error(), "True and false X units mismatch.");

    // Without units on both sides nothing is compared.
    Result r = if3(series({1, 0}), Frame().y({1, 2}), Frame().y({3, 4}));
    ASSERT_TRUE(r);
    EXPECT_EQ(values(r.get(), "y"), (Numbers{1, 4}));
    EXPECT_FALSE(has(r.get(), "unitsy"));
}

TEST_F(Conditional, PositionWiseAxis)
{
    Frame t = onAxis({10, 20, 30}, {1, 2, 3});
    Frame f = onAxis({11, 21, 31}, {4, 5, 6});
    Result r = if3(series({1, 0, NA}), t, f);
    ASSERT_TRUE(r);
    // The axis value comes from the same side as y. In the NA row y is not available, but the axis
    // still takes 31 from the false side.
    EXPECT_EQ(values(r.get(), "x"), (Numbers{10, 21, 31}));
    EXPECT_EQ(values(r.get(), "y"), (Numbers{1, 5, NA}));
    EXPECT_EQ(tag(r.get(), "unitsx"), "SECONDS");

    // The condition's axis units stand in when T and F have none.
    r = if3(series({1, 0}).unitsx("KM"), series({1, 2}), series({3, 4}));
    EXPECT_EQ(tag(r.get(), "unitsx"), "KM");
}

TEST_F(Conditional, AxisWise)
{
    Frame p = onAxis({0, 1, 2, 3}, {1, 1, 0, 1});
    Frame t = onAxis({1, 2, 3}, {10, 20, 30});
    Result r = if3(p, t, number(5));
    ASSERT_TRUE(r);
    EXPECT_EQ(values(r.get(), "x"), (Numbers{1, 2, 3}));
    // At 0 the condition is true but the true side has no such axis value, so the row is left out.
    // At 1 it gives 10, at 2 the condition is false and gives 5, and at 3 it gives 30. A single
    // number without an axis fits any row.
    EXPECT_EQ(values(r.get(), "y"), (Numbers{10, 5, 30}));
    EXPECT_EQ(tag(r.get(), "unitsx"), "SECONDS");
    EXPECT_EQ(tag(r.get(), "unitsy"), "NONE");

    // A not-available condition drops its row.
    r = if3(onAxis({1, 2, 3}, {1, NA, 0}), t, number(5));
    EXPECT_EQ(values(r.get(), "x"), (Numbers{1, 3}));
    EXPECT_EQ(values(r.get(), "y"), (Numbers{10, 5}));

    // A repeated axis value matches the same element again.
    r = if3(onAxis({1, 1}, {1, 1}), onAxis({1}, {42}), number(5));
    EXPECT_EQ(values(r.get(), "x"), (Numbers{1, 1}));
    EXPECT_EQ(values(r.get(), "y"), (Numbers{42, 42}));

    // Matching is exact.
    r = if3(onAxis({1 + 1e-15}, {1}), onAxis({1}, {42}), number(5));
    EXPECT_TRUE(values(r.get(), "y").empty());
}

TEST_F(Conditional, AxisWiseChecks)
{
    Frame p = onAxis({0, 1, 2}, {1, 0, 1});
    EXPECT_FALSE(if3(p, onAxis({0, 1, 2}, {1, 2, 3}, "NONE", "METERS"), number(5)));
    EXPECT_EQ(parser.error(), "True X units don't match conditional X units.");
    // Several values without an axis can't be matched to rows, so they are refused, while a single
    // number is accepted.
    EXPECT_FALSE(if3(p, series({1, 2, 3}), number(5)));
    EXPECT_EQ(parser.error(), "True X units don't match conditional X units.");

    EXPECT_FALSE(if3(p, number(5), onAxis({0, 1, 2}, {1, 2, 3}, "NONE", "METERS")));
    // The two messages for the false side differ in the case of one letter. The small x is for
    // units that differ and the capital X for a side without an axis, so they tell which check
    // refused it.
    EXPECT_EQ(parser.error(), "False x units don't match conditional X units.");
    EXPECT_FALSE(if3(p, number(5), series({1, 2, 3})));
    EXPECT_EQ(parser.error(), "False X units don't match conditional X units.");

    EXPECT_FALSE(if3(p, number(5), Frame().texts({"a"})));
    EXPECT_EQ(parser.error(), "True and false type does not match.");

    EXPECT_FALSE(if3(p, number(5, "WATTS"), number(6, "BPM")));
    EXPECT_EQ(parser.error(), "True and false Y units mismatch.");

    // Unlike the position-wise path, NONE is compatible with a real unit here, and the result
    // takes the real one. Two different real units, as just above, are refused.
    Result r = if3(p, number(5, "WATTS"), number(6, "NONE"));
    ASSERT_TRUE(r);
    EXPECT_EQ(tag(r.get(), "unitsy"), "WATTS");
    EXPECT_EQ(values(r.get(), "y"), (Numbers{5, 6, 5}));
    EXPECT_EQ(values(r.get(), "x"), (Numbers{0, 1, 2}));
}

TEST_F(Conditional, AxisWiseTexts)
{
    Frame p = onAxis({0, 1}, {1, 0});
    Result r = if3(p, Frame().texts({"on"}), Frame().texts({"off"}));
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->vectorByName("y")->hasStrings());
    EXPECT_EQ(texts(r.get(), "y"), (Texts{"on", "off"}));
}

TEST_F(Conditional, ConditionWithAnAxisButNoAxisUnits)
{
    // Sets a message beforehand to show that this failure neither reports its own nor clears the
    // old one. Callers can't tell the cause from the error text.
    parser.setError("earlier");
    EXPECT_FALSE(if3(Frame().y({1, 0}).x({0, 1}), number(1), number(2)));
    EXPECT_EQ(parser.error(), "earlier");
}

TEST_F(Conditional, MissingValuesGiveNoValue)
{
    EXPECT_FALSE(if3(Frame().unitsy("NONE"), number(1), number(2)));
    EXPECT_FALSE(if3(number(1), Frame(), number(2)));
    // The false side is required even though the condition selects the true one.
    EXPECT_FALSE(if3(number(1), number(1), Frame()));
    EXPECT_EQ(parser.error(), "");
}

TEST_F(Conditional, TwoArgumentsUseANotAvailableDefault)
{
    // The missing third argument acts as a single NA with unit NONE, so a false condition loses
    // the unit of the true side.
    Result r = if2(number(0), number(5, "WATTS"));
    ASSERT_TRUE(r);
    EXPECT_EQ(values(r.get(), "y"), (Numbers{NA}));
    EXPECT_EQ(tag(r.get(), "unitsy"), "NONE");

    r = if2(number(0), Frame().texts({"a"}));
    // The default follows the type of the true side: for texts it is the not-available text
    // instead of a number.
    EXPECT_EQ(texts(r.get(), "y"), (Texts{"--"}));

    // Position-wise, only a dimensionless value passes the strict unit check.
    EXPECT_FALSE(if2(series({1, 0}), series({1, 2}, "WATTS")));
    EXPECT_EQ(parser.error(), "True and false Y units mismatch.");
    r = if2(series({1, 0}), series({1, 2}));
    EXPECT_EQ(values(r.get(), "y"), (Numbers{1, NA}));

    // Axis-wise, the false rows carry the condition's axis value.
    Frame p = onAxis({0, 1, 2}, {1, 0, 1});
    r = if2(p, number(7, "WATTS"));
    ASSERT_TRUE(r);
    EXPECT_EQ(values(r.get(), "x"), (Numbers{0, 1, 2}));
    // The axis-wise check accepts WATTS next to the default's NONE, so the same kind of call
    // passes here. Axis value 1 is false and gives NA, but its row is kept.
    EXPECT_EQ(values(r.get(), "y"), (Numbers{7, NA, 7}));
    EXPECT_EQ(tag(r.get(), "unitsy"), "WATTS");
    r = if2(p, Frame().texts({"yes"}));
    EXPECT_EQ(texts(r.get(), "y"), (Texts{"yes", "--", "yes"}));
}

TEST_F(Conditional, ValidateMode)
{
    parser.setValidate(true);
    // Sizes 3 and 2 and units WATTS and BPM would both be refused in evaluation. Validation lets
    // them pass and describes the result from the true side, with empty vectors.
    Result r = if3(series({1, 0, 1}), onAxis({1, 2}, {1, 2}, "WATTS"), series({1, 2}, "BPM"));
    ASSERT_TRUE(r);
    EXPECT_TRUE(values(r.get(), "y").empty());
    EXPECT_TRUE(has(r.get(), "x"));
    EXPECT_TRUE(values(r.get(), "x").empty());
    EXPECT_EQ(tag(r.get(), "unitsy"), "WATTS");
    EXPECT_EQ(tag(r.get(), "unitsx"), "SECONDS");
    EXPECT_EQ(parser.error(), "");
}

TEST_F(Conditional, TrueValueWithAxisUnitsButNoAxisGivesNoRows)
{
    Frame p = onAxis({0, 1}, {1, 1});
    // The matching unit gets past the check that refuses a side without one, but there are no axis
    // values to match. Both conditions are true, so the false side can't supply a row either.
    Result r = if3(p, Frame().y({1, 2}).unitsy("NONE").unitsx("SECONDS"), number(0));
    ASSERT_TRUE(r);
    EXPECT_TRUE(values(r.get(), "y").empty());
}
