/*
 * Checks the arithmetic operators from the text side, so precedence, associativity and function
 * names are covered together with values, units and axes. SetUp defines the named series that the
 * expressions refer to; run then evaluates a text and check only validates it. The error text is
 * read from the same parser after each call.
 */
#include "VXExpressionParserOperandsTestHelpers.h"

#include <gtest/gtest.h>

using namespace optest;

namespace {

class ArithmeticText : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The data is chosen for the edge cases: "speed" ends in 0 for a division by zero, "mph"
        // has no axis, and "heartrate" starts at 1 so that a join with "power" loses a row.
        parser.define("power", {100, 200, 300}, "WATTS", {0, 1, 2});
        parser.define("speed", {10, 12, 0}, "KPH", {0, 1, 2});
        parser.define("mph", {10, 12}, "MPH");
        parser.define("heartrate", {120, 130}, "BPM", {1, 2});
    }

    SeriesParser parser;
};

} // namespace

TEST_F(ArithmeticText, PrecedenceAndGrouping)
{
    struct Case {
        char const* text;
        double value;
    };
    // Powers group from the right, 2 ^ (3 ^ 2) = 512 and not 64, while subtraction groups from the
    // left, (2 - 3) - 4 = -5. Undefined results are NA values, not errors, so the error text stays
    // empty for them too.
    Case const cases[] = {
        {"1 + 2 * 3", 7}, {"(1 + 2) * 3", 9}, {"2 ^ 3 ^ 2", 512}, {"2 - 3 - 4", -5},
        {"5 - 7", -2},    {"7 / 2", 3.5},     {"1 / 0", NA},      {"0 ^ -1", NA},
        {"(-8) ^ 0.5", NA},
    };
    for (auto const& c : cases) {
        Result r = parser.run(c.text);
        ASSERT_TRUE(r) << c.text << ": " << parser.error();
        EXPECT_EQ(values(r.get(), "y"), (Numbers{c.value})) << c.text;
        EXPECT_EQ(tag(r.get(), "unitsy"), "NONE") << c.text;
        EXPECT_EQ(parser.error(), "") << c.text;
    }
}

TEST_F(ArithmeticText, SixtyOverASpeedIsAPace)
{
    Result r = parser.run("60 / speed");
    ASSERT_TRUE(r) << parser.error();
    // 60 / 10 = 6 and 60 / 12 = 5, while the division by the zero speed gives NA and keeps its
    // place on the axis.
    EXPECT_EQ(values(r.get(), "y"), (Numbers{6, 5, NA}));
    EXPECT_EQ(tag(r.get(), "unitsy"), "PACEKM");
    EXPECT_EQ(values(r.get(), "x"), (Numbers{0, 1, 2}));
    EXPECT_EQ(tag(r.get(), "unitsx"), "SECONDS");

    r = parser.run("60 / mph");
    EXPECT_EQ(tag(r.get(), "unitsy"), "PACEMI");
    // Only the number 60 turns a speed into a pace; 60.5 falls back to NONE.
    r = parser.run("60.5 / mph");
    EXPECT_EQ(tag(r.get(), "unitsy"), "NONE");
}

TEST_F(ArithmeticText, SeriesJoinOnTheirAxis)
{
    Result r = parser.run("power + heartrate");
    ASSERT_TRUE(r) << parser.error();
    // The row at x = 0 has no heart rate. The others give 200 + 120 = 320 and 300 + 130 = 430, and
    // WATTS plus BPM has no common unit.
    EXPECT_EQ(values(r.get(), "x"), (Numbers{1, 2}));
    EXPECT_EQ(values(r.get(), "y"), (Numbers{320, 430}));
    EXPECT_EQ(tag(r.get(), "unitsy"), "NONE");
}

TEST_F(ArithmeticText, PowerUnits)
{
    Result r = parser.run("power ^ 4");
    EXPECT_EQ(tag(r.get(), "unitsy"), "WATTS4");
    r = parser.run("(power ^ 4) ^ 0.25");
    EXPECT_EQ(tag(r.get(), "unitsy"), "WATTS");
    ASSERT_EQ(values(r.get(), "y").size(), 3u);
    // 200 to the 4 is 1.6e9 and its fourth root may carry a rounding error, hence the comparison
    // with a small tolerance.
    EXPECT_DOUBLE_EQ(values(r.get(), "y")[1], 200);
    r = parser.check("power ^ 4");
    ASSERT_TRUE(r);
    EXPECT_TRUE(values(r.get(), "y").empty());
    EXPECT_EQ(tag(r.get(), "unitsy"), "WATTS4");
}

TEST_F(ArithmeticText, FunctionsAreTheOperators)
{
    struct Case {
        char const* call;
        char const* operation;
    };
    // In "power(power, 2)" the same name is first a function and then a series, so the parser has
    // to tell them apart by the parenthesis.
    Case const cases[] = {
        {"add(power, 2)", "power + 2"},          {"subtract(power, 2)", "power - 2"},
        {"multiply(power, 2)", "power * 2"},     {"divide(power, 2)", "power / 2"},
        {"power(power, 2)", "power ^ 2"},        {"divide(60, speed)", "60 / speed"},
    };
    for (auto const& c : cases) {
        Result a = parser.run(c.call);
        ASSERT_TRUE(a) << c.call << ": " << parser.error();
        Result b = parser.run(c.operation);
        ASSERT_TRUE(b) << c.operation << ": " << parser.error();
        EXPECT_EQ(values(a.get(), "y"), values(b.get(), "y")) << c.call;
        EXPECT_EQ(tag(a.get(), "unitsy"), tag(b.get(), "unitsy")) << c.call;
        EXPECT_EQ(values(a.get(), "x"), values(b.get(), "x")) << c.call;
    }
}

TEST_F(ArithmeticText, CountMismatch)
{
    EXPECT_FALSE(parser.run("{1, 2, 3} + {1, 2, 3, 4}"));
    EXPECT_EQ(parser.error(), "Mismatched count while merging.");
}

TEST_F(ArithmeticText, ValidateDoesNotAlign)
{
    // Evaluating three elements against two would fail, but validation computes no values and so
    // has no counts to compare.
    Result r = parser.check("{1, 2, 3} * {1, 2}");
    ASSERT_TRUE(r);
    EXPECT_EQ(parser.error(), "");
    EXPECT_TRUE(values(r.get(), "y").empty());
}
