/*
 * Checks how multiplication and division combine two frames: the values, the units of the result
 * and the scaling that some quotients need. The fixture calls the parser's multiply and divide
 * directly on frames built by the helpers, without any expression text. Both first align their
 * operands, so a failure there comes back as a null result with the text in the parser's error. In
 * validate mode the same rules give the units while the values stay empty.
 */
#include "VXExpressionParserOperandsTestHelpers.h"

#include <gtest/gtest.h>

using namespace optest;

namespace {

// Holds one parser for each test, so that the mode set on it and its error text can be followed
// over several calls.
class UnitAlgebra : public ::testing::Test {
protected:
    // The parser hands out a raw pointer; wrapping it at once lets every test drop or overwrite a
    // result without a leak.
    Result multiply(VXDataFrame const* a, VXDataFrame const* b) { return Result(parser.multiply(a, b)); }
    Result divide(VXDataFrame const* a, VXDataFrame const* b) { return Result(parser.divide(a, b)); }

    Parser parser;
};

} // namespace

TEST_F(UnitAlgebra, QuotientsDeriveUnitsAndRescale)
{
    struct Case {
        double a;
        char const* unitsA;
        double b;
        char const* unitsB;
        double expected;
        char const* expectedUnits;
    };
    // Some unit pairs also rescale: 10 km in 3600 seconds is multiplied by 3600 to give 10 KPH,
    // and 1800 seconds over 5 km is 360 per km, divided by 60 to give a pace of 6. A plain 60 over
    // a speed is a pace too, but 60.5 or 60 PERCENT is not. A divisor in NONE, PERCENT or BALANCE
    // keeps the units of the dividend, equal units cancel, and unit names are matched with their
    // case, so watts over KG derives nothing.
    Case const cases[] = {
        {300, "WATTS", 75, "KG", 4, "WATTSKG"},
        {300, "WATTS", 150, "LB", 2 * 2.204623, "WATTSKG"},
        {10, "KM", 3600, "SECONDS", 10, "KPH"},
        {5, "MI", 1800, "HHMMSS", 10, "MPH"},
        {1800, "SECONDS", 5, "KM", 6, "PACEKM"},
        {3600, "HHMMSS", 6, "MI", 10, "PACEMI"},
        {60, "NONE", 12, "KPH", 5, "PACEKM"},
        {60, "NONE", 10, "MPH", 6, "PACEMI"},
        {60.5, "NONE", 12, "KPH", 60.5 / 12, "NONE"},
        {60, "PERCENT", 12, "KPH", 5, "NONE"},
        {100, "WATTS", 0, "NONE", NA, "WATTS"},
        {100, "WATTS", 2, "PERCENT", 50, "WATTS"},
        {100, "WATTS", 2, "BALANCE", 50, "WATTS"},
        {100, "WATTS", 4, "WATTS", 25, "NONE"},
        {10, "KM", 5, "KM", 2, "NONE"},
        {300, "watts", 75, "KG", 4, "NONE"},
    };
    for (auto const& c : cases) {
        Result r = divide(number(c.a, c.unitsA), number(c.b, c.unitsB));
        ASSERT_TRUE(r);
        Numbers y = values(r.get(), "y");
        ASSERT_EQ(y.size(), 1u);
        EXPECT_DOUBLE_EQ(y[0], c.expected) << c.unitsA << " / " << c.unitsB;
        EXPECT_EQ(tag(r.get(), "unitsy"), c.expectedUnits) << c.unitsA << " / " << c.unitsB;
    }
}

TEST_F(UnitAlgebra, SixtyOverASpeedSeriesIsAPace)
{
    Result r = divide(number(60), Frame().y({10, 12, 0, NA}).unitsy("KPH").x({0, 1, 2, 3}).unitsx("SECONDS"));
    ASSERT_TRUE(r);
    // 60 / 10 is 6 and 60 / 12 is 5; a speed of zero and a missing speed both give NA. The axis
    // comes from the series, as the single number has none.
    EXPECT_EQ(values(r.get(), "y"), (Numbers{6, 5, NA, NA}));
    EXPECT_EQ(tag(r.get(), "unitsy"), "PACEKM");
    EXPECT_EQ(values(r.get(), "x"), (Numbers{0, 1, 2, 3}));
    EXPECT_EQ(tag(r.get(), "unitsx"), "SECONDS");

    r = divide(number(60), series({10, 20}, "MPH"));
    EXPECT_EQ(tag(r.get(), "unitsy"), "PACEMI");

    // Only a single 60 counts.
    r = divide(series({60, 60}), series({10, 20}, "MPH"));
    // Every element is 60, yet the dividend has two of them, so it is an ordinary series and no
    // pace is derived.
    EXPECT_EQ(tag(r.get(), "unitsy"), "NONE");
}

TEST_F(UnitAlgebra, RescalingLeavesNotAvailableElements)
{
    Result r = divide(series({10, NA, 20}, "KM"), series({3600, 3600, 0}, "SECONDS"));
    // The factor 3600 applies to the first element only. NA is an ordinary number, so scaling it
    // would turn a gap, or the quotient by zero, into a value.
    EXPECT_EQ(values(r.get(), "y"), (Numbers{10, NA, NA}));
    EXPECT_EQ(tag(r.get(), "unitsy"), "KPH");
}

TEST_F(UnitAlgebra, ProductRule)
{
    struct Case {
        char const* a;
        char const* b;
        char const* expected;
    };
    // Equal units stay. NONE, PERCENT and BALANCE give way to the other operand's units, and
    // between PERCENT and BALANCE the first operand's stay. Two different real units give NONE. A
    // name that is not known, such as watts, is still kept beside NONE.
    Case const cases[] = {
        {"WATTS", "WATTS", "WATTS"},     {"NONE", "WATTS", "WATTS"}, {"PERCENT", "BALANCE", "PERCENT"},
        {"WATTS", "KG", "NONE"},         {"WATTS", "NONE", "WATTS"}, {"BALANCE", "KM", "KM"},
        {"watts", "NONE", "watts"},      {"watts", "KG", "NONE"},    {"NONE", "NONE", "NONE"},
    };
    for (auto const& c : cases) {
        Result r = multiply(number(3, c.a), number(4, c.b));
        EXPECT_EQ(values(r.get(), "y"), (Numbers{12})) << c.a << " * " << c.b;
        EXPECT_EQ(tag(r.get(), "unitsy"), c.expected) << c.a << " * " << c.b;
    }
    // A percentage is not divided by 100.
    Result r = multiply(number(200, "WATTS"), number(50, "PERCENT"));
    EXPECT_EQ(values(r.get(), "y"), (Numbers{10000}));
}

TEST_F(UnitAlgebra, ProductWithAMissingUnitVector)
{
    Result r = multiply(Frame().y({2}), number(3, "WATTS"));
    // A missing unit vector is not the same as NONE: NONE times WATTS gives WATTS in the product
    // rule, but a missing one times WATTS gives NONE.
    EXPECT_EQ(tag(r.get(), "unitsy"), "NONE");
    r = multiply(Frame().y({2}), Frame().y({3}));
    EXPECT_EQ(tag(r.get(), "unitsy"), "NONE");
    r = multiply(number(2, "NONE"), Frame().y({3}));
    EXPECT_EQ(tag(r.get(), "unitsy"), "NONE");
    r = divide(Frame().y({6}), number(3, "NONE"));
    EXPECT_EQ(values(r.get(), "y"), (Numbers{2}));
    EXPECT_EQ(tag(r.get(), "unitsy"), "NONE");
}

TEST_F(UnitAlgebra, KeptUnitsAreWholeCopies)
{
    // The second entry shows that the whole vector is carried over and not just its first tag.
    Frame a = Frame().y({2}).set("unitsy", textVector({"WATTS", "X"}));
    Result r = multiply(a, number(3));
    EXPECT_EQ(texts(r.get(), "unitsy"), (Texts{"WATTS", "X"}));
    r = divide(a, number(2, "PERCENT"));
    EXPECT_EQ(texts(r.get(), "unitsy"), (Texts{"WATTS", "X"}));
}

TEST_F(UnitAlgebra, ElementWiseAndBroadcast)
{
    Result r = multiply(series({1, 2, 3}, "WATTS"), number(2));
    EXPECT_EQ(values(r.get(), "y"), (Numbers{2, 4, 6}));
    r = divide(number(12), series({1, 2, 3, NA}));
    EXPECT_EQ(values(r.get(), "y"), (Numbers{12, 6, 4, NA}));
    r = multiply(series({1e200}), series({1e200}));
    // The product 1e400 is beyond the range of a double; the overflow becomes NA instead of
    // infinity.
    EXPECT_EQ(values(r.get(), "y"), (Numbers{NA}));
}

TEST_F(UnitAlgebra, AlignmentFailurePassesUp)
{
    EXPECT_FALSE(multiply(series({1, 2}), series({1, 2, 3})));
    EXPECT_EQ(parser.error(), "Mismatched count while merging.");
    // Counts and axis values agree here, so only the different axis units can cause the refusal.
    EXPECT_FALSE(divide(Frame().y({1, 2}).x({1, 2}).unitsx("SECONDS"), Frame().y({1, 2}).x({1, 2}).unitsx("KM")));
    EXPECT_EQ(parser.error(), "Mismatched units while merging.");
}

TEST_F(UnitAlgebra, FirstOperandsAxisUnitsWin)
{
    Frame a = Frame().y({1, 2}).unitsy("KM").x({1, 2}).unitsx("SECONDS");
    // The second operand is a single point and spreads over the first one, so its other axis units
    // are no mismatch as they are between two series.
    Frame b = Frame().y({3}).unitsy("SECONDS").x({1}).unitsx("DATE");
    Result r = divide(a, b);
    ASSERT_TRUE(r);
    EXPECT_EQ(tag(r.get(), "unitsx"), "SECONDS");
    EXPECT_EQ(tag(r.get(), "unitsy"), "KPH");
}

TEST_F(UnitAlgebra, ValidateModeGivesUnitsWithoutValues)
{
    parser.setValidate(true);
    // Three values over two would fail with a mismatched count in an evaluation. Validation does
    // not compare the counts and still derives the units.
    Result r = divide(series({300, 310, 320}, "WATTS"), series({75, 76}, "KG"));
    ASSERT_TRUE(r);
    EXPECT_TRUE(has(r.get(), "y"));
    EXPECT_TRUE(values(r.get(), "y").empty());
    EXPECT_EQ(tag(r.get(), "unitsy"), "WATTSKG");
    EXPECT_FALSE(has(r.get(), "x"));
    EXPECT_EQ(parser.error(), "");

    r = multiply(Frame().y({1}).unitsy("WATTS").unitsx("SECONDS"), number(2));
    // The operand names the units of an axis but has no x vector. The result still gets one, which
    // tells that an axis belongs to it.
    EXPECT_TRUE(has(r.get(), "x"));
    EXPECT_EQ(tag(r.get(), "unitsx"), "SECONDS");
    EXPECT_EQ(tag(r.get(), "unitsy"), "WATTS");

    // In validate mode the dividend's own 60 still decides.
    r = divide(number(60), series({}, "KPH"));
    // The divisor has no values at all, so the pace rests on the dividend's 60 and the units
    // alone.
    EXPECT_EQ(tag(r.get(), "unitsy"), "PACEKM");
}
