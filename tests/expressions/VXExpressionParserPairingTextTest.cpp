/*
 * Runs expression texts through a parser that knows two recorded series and compares the resulting
 * frames: the values in y, the positions in x and the unit tags. Each test gets a fresh fixture
 * whose SetUp defines the series before any text is run. Tables of text and expected y cover the
 * operators and functions, and single series expressions are then checked for x and units. A
 * failing text gives a null result, and the reason is read from the parser's error.
 */
#include "VXExpressionParserOperandsTestHelpers.h"

#include <gtest/gtest.h>

using namespace optest;

namespace {

class OperatorText : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The two series share only positions 1 and 2, so joining them must drop the first power
        // row and the last heart rate row.
        parser.define("power", {100, 250, 300}, "WATTS", {0, 1, 2});
        parser.define("heartrate", {120, 130, 140}, "BPM", {1, 2, 3});
    }

    SeriesParser parser;
};

} // namespace

TEST_F(OperatorText, ComparisonsAndLogic)
{
    struct Case {
        char const* text;
        Numbers y;
    };
    // A number counts as true from a magnitude of 0.5: 0.4 is false, 0.5 and -0.5 are true. A
    // missing value wins over the zero in "na and 0", "1 < 2 == 1" holds because the left
    // comparison is taken first, and text against a number yields no value at all.
    Case const cases[] = {
        {"5 = 5", {1}},           {"1 < 2", {1}},         {"2 < 2", {0}},
        {"2 <= 2", {1}},          {"1 < 2 == 1", {1}},    {"0.4 and 1", {0}},
        {"0.5 && 1", {1}},        {"-0.5 or 0", {1}},     {"na and 0", {NA}},
        {"\"Run\" = \"run\"", {1}}, {"\"\" and \"a\"", {0}}, {"\"\" || \"a\"", {1}},
        {"power > 200", {0, 1, 1}}, {"\"a\" = 1", {}},
    };
    for (auto const& c : cases) {
        Result r = parser.run(c.text);
        ASSERT_TRUE(r) << c.text << ": " << parser.error();
        EXPECT_EQ(values(r.get(), "y"), c.y) << c.text;
        EXPECT_EQ(tag(r.get(), "unitsy"), "NONE") << c.text;
    }
    Result r = parser.run("power >= 250");
    EXPECT_EQ(values(r.get(), "x"), (Numbers{0, 1, 2}));
    EXPECT_EQ(tag(r.get(), "unitsx"), "SECONDS");
}

TEST_F(OperatorText, LogicalFunctionsAreTheOperators)
{
    Result a = parser.run("logicaland(power > 200, 1)");
    Result b = parser.run("power > 200 && 1");
    ASSERT_TRUE(a);
    ASSERT_TRUE(b);
    EXPECT_EQ(values(a.get(), "y"), values(b.get(), "y"));
    EXPECT_EQ(values(a.get(), "x"), values(b.get(), "x"));
    a = parser.run("logicalor(0, 0.5)");
    EXPECT_EQ(values(a.get(), "y"), (Numbers{1}));
}

TEST_F(OperatorText, Membership)
{
    struct Case {
        char const* text;
        Numbers y;
    };
    // Membership gives one answer per element on the left: {1, 5, 2} against {2, 1} is 1, 0, 1.
    // Unlike =, it tells "Run" from "run", and it matches na with na.
    Case const cases[] = {
        {"3 in {1, 2, 3}", {1}},
        {"4 in {1, 2, 3}", {0}},
        {"{1, 5, 2} in {2, 1}", {1, 0, 1}},
        {"\"run\" in {\"Run\", \"Bike\"}", {0}},
        {"\"Run\" in {\"Run\", \"Bike\"}", {1}},
        {"1 in {\"1\"}", {0}},
        {"na in {na}", {1}},
        {"2.000001 in {2}", {0}},
        {"1 in {2} or 2 in {2}", {1}},
    };
    for (auto const& c : cases) {
        Result r = parser.run(c.text);
        ASSERT_TRUE(r) << c.text << ": " << parser.error();
        EXPECT_EQ(values(r.get(), "y"), c.y) << c.text;
    }
    Result r = parser.run("power in {250, 300}");
    EXPECT_EQ(values(r.get(), "y"), (Numbers{0, 1, 1}));
    EXPECT_EQ(values(r.get(), "x"), (Numbers{0, 1, 2}));
}

TEST_F(OperatorText, PairAndCross)
{
    Result a = parser.run("(power, heartrate)");
    Result b = parser.run("cross(power, heartrate)");
    ASSERT_TRUE(a) << parser.error();
    ASSERT_TRUE(b) << parser.error();
    for (char const* name : {"x", "y", "x'"}) {
        EXPECT_EQ(values(a.get(), name), values(b.get(), name)) << name;
    }
    // Only positions 1 and 2 occur in both series: there power is 250 and 300, heart rate 120 and
    // 130. The power values become x, and the shared positions move to x'.
    EXPECT_EQ(values(a.get(), "x"), (Numbers{250, 300}));
    EXPECT_EQ(values(a.get(), "y"), (Numbers{120, 130}));
    EXPECT_EQ(values(a.get(), "x'"), (Numbers{1, 2}));
    EXPECT_EQ(tag(a.get(), "unitsx"), "WATTS");
    EXPECT_EQ(tag(a.get(), "unitsy"), "BPM");

    EXPECT_FALSE(parser.run("cross({1, 2}, {1, 2, 3})"));
    EXPECT_EQ(parser.error(), "Mismatched count while merging.");
}

TEST_F(OperatorText, ConditionalAndNumericFunctions)
{
    struct Case {
        char const* text;
        Numbers y;
    };
    // Without a third argument a false condition gives na, and an na condition gives na too. A
    // single value is repeated along the condition, so if({1, 1, 0}, 7, {1, 2, 3}) takes 7, 7 and
    // then the 3.
    Case const cases[] = {
        {"if(1, 2, 3)", {2}},
        {"if(0, 2, 3)", {3}},
        {"if(0, 2)", {NA}},
        {"if({1, 0, na}, {10, 20, 30}, {1, 2, 3})", {10, 2, NA}},
        {"if({1, 1, 0}, 7, {1, 2, 3})", {7, 7, 3}},
        {"abs(-3)", {3}},
        {"ceil(-1.5)", {-1}},
        {"floor(-1.5)", {-2}},
        {"frac(-1.25)", {-0.25}},
        {"trunc(-1.75)", {-1}},
        {"sign(-2)", {-1}},
        {"sqrt({4, -1})", {2, NA}},
        {"nozero({0, 5})", {NA, 5}},
        {"ABS(-1)", {1}},
    };
    for (auto const& c : cases) {
        Result r = parser.run(c.text);
        ASSERT_TRUE(r) << c.text << ": " << parser.error();
        EXPECT_EQ(values(r.get(), "y"), c.y) << c.text;
    }
    EXPECT_FALSE(parser.run("if({1, 0, 1}, {1, 2}, {1, 2, 3})"));
    EXPECT_EQ(parser.error(), "Mismatched sizes.");

    Result r = parser.run("if(power > 200, power, 0)");
    ASSERT_TRUE(r) << parser.error();
    EXPECT_EQ(values(r.get(), "x"), (Numbers{0, 1, 2}));
    // 100 > 200 fails, so the first row takes the 0; the unit still comes from the power branch.
    EXPECT_EQ(values(r.get(), "y"), (Numbers{0, 250, 300}));
    EXPECT_EQ(tag(r.get(), "unitsy"), "WATTS");
}

TEST_F(OperatorText, MatchesHasNoValue)
{
    EXPECT_FALSE(parser.run("1 matches 1"));
    EXPECT_NE(parser.error(), "");
}

TEST_F(OperatorText, ValidateGivesUnitsOnly)
{
    Result r = parser.check("cross(power, heartrate)");
    ASSERT_TRUE(r);
    EXPECT_EQ(tag(r.get(), "unitsx"), "WATTS");
    EXPECT_EQ(tag(r.get(), "unitsy"), "BPM");
    EXPECT_TRUE(values(r.get(), "x").empty());
    // A square root of watts is no longer in watts, so the y tag becomes NONE while the x tag of
    // the series stays.
    r = parser.check("sqrt(power)");
    EXPECT_EQ(tag(r.get(), "unitsy"), "NONE");
    EXPECT_EQ(tag(r.get(), "unitsx"), "SECONDS");
    EXPECT_EQ(parser.error(), "");
}
