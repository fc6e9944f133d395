/*
 * Calls add, subtract and power directly on hand-built frames, which checks unit rules, axis
 * joining and not-available values apart from any text parsing. The fixture wraps each returned
 * frame in a Result, from which values, tag, texts and has read single vectors. Validate mode and
 * the error text live in the fixture's parser, so within a test they depend on the calls made
 * before.
 */
#include "VXExpressionParserOperandsTestHelpers.h"

#include <gtest/gtest.h>

using namespace optest;

namespace {

// GoogleTest builds a new fixture for each test, so validate mode or an error left by one test
// doesn't reach the next.
class Arithmetic : public ::testing::Test {
protected:
    Result add(VXDataFrame const* a, VXDataFrame const* b) { return Result(parser.add(a, b)); }
    Result subtract(VXDataFrame const* a, VXDataFrame const* b) { return Result(parser.subtract(a, b)); }
    Result power(VXDataFrame const* a, VXDataFrame const* b) { return Result(parser.power(a, b)); }

    Parser parser;
};

} // namespace

TEST_F(Arithmetic, AUnitPlusAPlainNumberKeepsTheUnitInEitherOrder)
{
    // The single 10 is spread over all three elements, and having no unit of its own it leaves
    // WATTS in place.
    Result r = add(series({1, 2, 3}, "WATTS"), number(10));
    EXPECT_EQ(values(r.get(), "y"), (Numbers{11, 12, 13}));
    EXPECT_EQ(tag(r.get(), "unitsy"), "WATTS");
    r = add(number(10), series({1, 2, 3}, "WATTS"));
    EXPECT_EQ(values(r.get(), "y"), (Numbers{11, 12, 13}));
    EXPECT_EQ(tag(r.get(), "unitsy"), "WATTS");
}

TEST_F(Arithmetic, SumRuleForUnits)
{
    struct Case {
        char const* a;
        char const* b;
        char const* expected;
    };
    // Equal units are kept, NONE gives way to the other unit, and two different units give NONE.
    // The comparison is case-sensitive, so "watts" and "WATTS" count as different.
    Case const cases[] = {
        {"WATTS", "BPM", "NONE"},      {"SECONDS", "SECONDS", "SECONDS"}, {"NONE", "NONE", "NONE"},
        {"NONE", "KM", "KM"},          {"KM", "NONE", "KM"},             {"watts", "WATTS", "NONE"},
    };
    for (auto const& c : cases) {
        Result r = add(series({1, 2}, c.a), series({3, 4}, c.b));
        EXPECT_EQ(tag(r.get(), "unitsy"), c.expected) << c.a << " + " << c.b;
        EXPECT_EQ(values(r.get(), "y"), (Numbers{4, 6}));
        r = subtract(series({1, 2}, c.a), series({3, 4}, c.b));
        EXPECT_EQ(tag(r.get(), "unitsy"), c.expected) << c.a << " - " << c.b;
        EXPECT_EQ(values(r.get(), "y"), (Numbers{-2, -2}));
    }
}

TEST_F(Arithmetic, SumCopiesTheWholeUnitVector)
{
    Frame a = series({1});
    a.set("unitsy", textVector({"A", "B"}));
    Result r = add(a, Frame().y({2}).set("unitsy", textVector({"C", "D"})));
    // Both tags read as "", so they are equal and the first vector is kept as it is.
    EXPECT_EQ(texts(r.get(), "unitsy"), (Texts{"A", "B"}));
}

TEST_F(Arithmetic, MissingUnitsGiveNone)
{
    // Neither operand has a "unitsy" vector here, yet the result gets one: a missing unit is
    // treated like NONE.
    Result r = add(Frame().y({1}), Frame().y({2}));
    EXPECT_EQ(values(r.get(), "y"), (Numbers{3}));
    EXPECT_EQ(tag(r.get(), "unitsy"), "NONE");
    r = add(Frame().y({1}), number(2, "NONE"));
    EXPECT_EQ(tag(r.get(), "unitsy"), "NONE");
}

TEST_F(Arithmetic, PlainNumbers)
{
    Result r = subtract(number(5), number(7));
    EXPECT_EQ(values(r.get(), "y"), (Numbers{-2}));
    EXPECT_EQ(tag(r.get(), "unitsy"), "NONE");
    // With no axis on either side the result has no axis vectors at all, rather than empty ones.
    EXPECT_FALSE(has(r.get(), "x"));
    EXPECT_FALSE(has(r.get(), "unitsx"));
}

TEST_F(Arithmetic, PowerRuleForUnits)
{
    struct Case {
        char const* base;
        Numbers exponent;
        char const* expected;
    };
    // An exponent of 1 keeps the unit, WATTS to the 4 becomes WATTS4, and WATTS4 to the 0.25 goes
    // back to WATTS; the other rows lose the unit. The exponent must be a single element: {4, 4}
    // gives NONE although both its values are 4.
    Case const cases[] = {
        {"WATTS", {4}, "WATTS4"}, {"WATTS4", {0.25}, "WATTS"},  {"BPM", {1}, "BPM"},
        {"WATTS", {2}, "NONE"},   {"WATTS", {4, 4}, "NONE"},    {"WATTS4", {4}, "NONE"},
        {"KM", {1, 1}, "NONE"},
    };
    for (auto const& c : cases) {
        Result r = power(series({2, 3}, c.base), series(c.exponent));
        EXPECT_EQ(tag(r.get(), "unitsy"), c.expected) << c.base << " ^ " << c.exponent.size();
    }
    // The exponent frame has no "y", so there is no exponent to derive a unit from and no values
    // to compute.
    Result r = power(series({2, 3}, "WATTS"), Frame().unitsy("NONE"));
    EXPECT_EQ(tag(r.get(), "unitsy"), "NONE");
    EXPECT_TRUE(values(r.get(), "y").empty());
}

TEST_F(Arithmetic, PowerValues)
{
    Result r = power(number(2), number(10));
    EXPECT_EQ(values(r.get(), "y"), (Numbers{1024}));
    // Three separate causes: 0 ^ -1 is infinite, -8 ^ 0.5 has no real result, and the last
    // exponent is itself missing.
    r = power(series({0, -8, 2}), series({-1, 0.5, NA}));
    EXPECT_EQ(values(r.get(), "y"), (Numbers{NA, NA, NA}));
    r = power(series({2, 3}), series({2, 2}));
    EXPECT_EQ(values(r.get(), "y"), (Numbers{4, 9}));
}

TEST_F(Arithmetic, NotAvailableElementsWithoutAJoin)
{
    // A missing element on either side makes that element missing, but its position stays, unlike
    // in a join on "x".
    Result r = add(series({1, NA, 3}), series({10, 20, NA}));
    EXPECT_EQ(values(r.get(), "y"), (Numbers{11, NA, NA}));
    // The sum 2e308 is beyond the largest double, about 1.8e308, and the overflow is reported as
    // NA instead of infinity.
    r = add(series({1e308}), series({1e308}));
    EXPECT_EQ(values(r.get(), "y"), (Numbers{NA}));
}

TEST_F(Arithmetic, TextsAreNotConcatenated)
{
    // Text elements don't make the operation fail: they have no numeric value, so the sum is one
    // NA.
    Result r = add(Frame().texts({"a"}).unitsy("NONE"), Frame().texts({"b"}).unitsy("NONE"));
    ASSERT_TRUE(r);
    EXPECT_EQ(values(r.get(), "y"), (Numbers{NA}));
}

TEST_F(Arithmetic, JoinedSeriesKeepTheJoinedAxisAndTheFirstAxisUnits)
{
    Frame a = Frame().y({10, 11, 12, 13}).unitsy("WATTS").x({0, 1, 2, 3}).unitsx("SECONDS");
    Frame b = Frame().y({20, 21, 22}).unitsy("WATTS").x({1, 3, 5}).unitsx("SECONDS");
    Result r = add(a, b);
    ASSERT_TRUE(r);
    // Only 1 and 3 occur on both axes, giving 11 + 20 = 31 and 13 + 21 = 34. The rows at 0, 2 and
    // 5 have no partner and are left out.
    EXPECT_EQ(values(r.get(), "x"), (Numbers{1, 3}));
    EXPECT_EQ(values(r.get(), "y"), (Numbers{31, 34}));
    EXPECT_EQ(tag(r.get(), "unitsx"), "SECONDS");
    EXPECT_EQ(tag(r.get(), "unitsy"), "WATTS");

    // A dropped row stays dropped.
    a.edit()->vectorByName("y")->set(3, NA);
    // The value of the first operand at x = 3 is now missing, which removes that row from the
    // join; only 11 - 20 = -9 at x = 1 remains.
    r = subtract(a, b);
    EXPECT_EQ(values(r.get(), "x"), (Numbers{1}));
    EXPECT_EQ(values(r.get(), "y"), (Numbers{-9}));
}

TEST_F(Arithmetic, UnitsxComesFromTheFirstElseTheSecond)
{
    Result r = add(number(1), Frame().y({1, 2}).unitsy("NONE").x({5, 6}).unitsx("KM"));
    EXPECT_EQ(tag(r.get(), "unitsx"), "KM");
    EXPECT_EQ(values(r.get(), "x"), (Numbers{5, 6}));
}

TEST_F(Arithmetic, CountMismatchFailsWithTheAlignmentMessage)
{
    // Without an axis, elements are paired by position. Only a single element is spread, so three
    // against four cannot be paired.
    EXPECT_FALSE(add(series({1, 2, 3}), series({1, 2, 3, 4})));
    EXPECT_EQ(parser.error(), "Mismatched count while merging.");
    EXPECT_FALSE(power(series({1, 2, 3}), series({1, 2, 3, 4})));
}

TEST_F(Arithmetic, AnOperandWithoutValuesGivesAnEmptyResultWithUnits)
{
    // An empty "y" is not a count mismatch, even against two elements: the result is empty but
    // still carries both units.
    Result r = add(Frame().y({}).unitsy("WATTS").unitsx("SECONDS"), series({1, 2}));
    ASSERT_TRUE(r);
    EXPECT_TRUE(has(r.get(), "y"));
    EXPECT_TRUE(values(r.get(), "y").empty());
    EXPECT_EQ(tag(r.get(), "unitsy"), "WATTS");
    EXPECT_EQ(tag(r.get(), "unitsx"), "SECONDS");
}

TEST_F(Arithmetic, ValidateModeSkipsAlignment)
{
    parser.setValidate(true);
    // The unit is still derived from the exponent 4, so a validated expression reports the unit it
    // will have when evaluated.
    Result r = power(series({1, 2, 3}, "WATTS"), number(4));
    ASSERT_TRUE(r);
    EXPECT_TRUE(values(r.get(), "y").empty());
    EXPECT_EQ(tag(r.get(), "unitsy"), "WATTS4");
    EXPECT_FALSE(has(r.get(), "x"));

    // Three against two would fail in evaluation. The second operand has only "unitsx" and no "x",
    // and that alone is enough for the result to declare an axis.
    r = add(series({1, 2, 3}), Frame().y({1, 2}).unitsy("NONE").unitsx("KM"));
    ASSERT_TRUE(r);
    EXPECT_TRUE(has(r.get(), "x"));
    EXPECT_EQ(tag(r.get(), "unitsx"), "KM");
    EXPECT_EQ(parser.error(), "");
}

TEST_F(Arithmetic, ResultOutlivesItsOperands)
{
    // The operands are gone once the inner block ends, so every vector read below, copied axis and
    // units included, must not depend on them.
    Result r;
    {
        Frame a = Frame().y({1, 2}).unitsy("WATTS").x({1, 2}).unitsx("SECONDS");
        r = add(a, number(1));
    }
    EXPECT_EQ(values(r.get(), "y"), (Numbers{2, 3}));
    EXPECT_EQ(values(r.get(), "x"), (Numbers{1, 2}));
    EXPECT_EQ(tag(r.get(), "unitsx"), "SECONDS");
    EXPECT_EQ(tag(r.get(), "unitsy"), "WATTS");
}
