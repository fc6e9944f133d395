/*
 * Checks the parser's comparison and logical operators by calling its member functions directly on
 * small frames. Most tests build two operands, let a `Result` take the returned frame and read its
 * y values, where 1 is true, 0 is false and NA is not available. Others look at what surrounds the
 * values: the x axis and unit tags carried over, the errors when operands do not line up, and the
 * shape returned in validate mode.
 */
#include "VXExpressionParserOperandsTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace optest;

namespace {

using Member = VXDataFrame* (VXExpressionParser::*)(VXDataFrame const*, VXDataFrame const*);

struct Operator {
    char const* name;
    Member member;
};

// The order is fixed: two tests index their expected rows by position in this table, so a new or
// moved operator needs the same change there.
Operator const comparisons[] = {
    {"=", &VXExpressionParser::equal},          {"!=", &VXExpressionParser::notequal},
    {"<", &VXExpressionParser::lessthan},       {"<=", &VXExpressionParser::lessthanequal},
    {">", &VXExpressionParser::greaterthan},    {">=", &VXExpressionParser::greaterthanequal},
};

class Logic : public ::testing::Test {
protected:
    // Calls the operator through its member pointer and hands the returned frame to a `Result`.
    Result apply(Member m, VXDataFrame const* a, VXDataFrame const* b) { return Result((parser.*m)(a, b)); }

    Parser parser;
};

} // namespace

TEST_F(Logic, ComparisonsOfNumbers)
{
    // Differs from 0.3 in the last digits only. The fifth column expects the two to count as
    // equal, so `<=` and `>=` hold while `<` and `>` do not.
    double const close = 0.1 + 0.2; // 0.30000000000000004
    // Expected for the pairs (5,5), (1,2), (2,2), (3,2), (0.1+0.2, 0.3), (NA, 1), (1, NA).
    Numbers const expected[] = {
        {1, 0, 1, 0, 1, NA, NA}, // =
        {0, 1, 0, 1, 0, NA, NA}, // !=
        {0, 1, 0, 0, 0, NA, NA}, // <
        {1, 1, 1, 0, 1, NA, NA}, // <=
        {0, 0, 0, 1, 0, NA, NA}, // >
        {1, 0, 1, 1, 1, NA, NA}, // >=
    };
    for (size_t k = 0; k < std::size(comparisons); ++k) {
        // One call compares all seven pairs element by element. The left side is tagged WATTS, yet
        // the result must be NONE, since a truth value has no unit.
        Result r = apply(comparisons[k].member, series({5, 1, 2, 3, close, NA, 1}, "WATTS"),
                         series({5, 2, 2, 2, 0.3, 1, NA}));
        ASSERT_TRUE(r) << comparisons[k].name;
        EXPECT_EQ(values(r.get(), "y"), expected[k]) << comparisons[k].name;
        EXPECT_EQ(tag(r.get(), "unitsy"), "NONE") << comparisons[k].name;
    }
}

TEST_F(Logic, ComparisonsOfTextsIgnoreCase)
{
    Frame a = Frame().texts({"Run", "bike", "swim"}).unitsy("NONE");
    Frame b = Frame().texts({"run", "BIKE", "Bike"}).unitsy("NONE");
    // Rows follow the operator table. "Run" and "bike" equal their partners despite the capitals,
    // and "swim" sorts after "Bike", so the third column is 1 for `!=`, `>` and `>=`.
    Numbers const expected[] = {
        {1, 1, 0}, {0, 0, 1}, {0, 0, 0}, {1, 1, 0}, {0, 0, 1}, {1, 1, 1},
    };
    for (size_t k = 0; k < std::size(comparisons); ++k) {
        Result r = apply(comparisons[k].member, a, b);
        EXPECT_EQ(values(r.get(), "y"), expected[k]) << comparisons[k].name;
    }
    // "--" is a text like any other here.
    Result r(parser.equal(Frame().texts({"--"}), Frame().texts({"--"})));
    EXPECT_EQ(values(r.get(), "y"), (Numbers{1}));
}

TEST_F(Logic, LogicalOperatorsRoundAndPropagateNotAvailable)
{
    struct Case {
        double a, b, andResult, orResult;
    };
    // Operands are rounded first and anything but 0 is true: 0.4 becomes 0, 0.5 becomes 1, and
    // -0.5 becomes -1, so "-0.5 or 0" is 1. NA wins even where the other side would settle the
    // answer: "NA and 0" is NA, and so is "1 or NA".
    Case const cases[] = {
        {0.4, 1, 0, 1}, {0.5, 1, 1, 1}, {-0.5, 0, 0, 1}, {0, 0, 0, 0}, {NA, 0, NA, NA}, {1, NA, NA, NA},
        {-3, 2, 1, 1},
    };
    for (auto const& c : cases) {
        Result r(parser.logicaland(number(c.a), number(c.b)));
        EXPECT_EQ(values(r.get(), "y"), (Numbers{c.andResult})) << c.a << " and " << c.b;
        r.reset(parser.logicalor(number(c.a), number(c.b)));
        EXPECT_EQ(values(r.get(), "y"), (Numbers{c.orResult})) << c.a << " or " << c.b;
    }
}

// An empty text counts as false and any other text here as true.
TEST_F(Logic, LogicalOperatorsOnTexts)
{
    Result r(parser.logicaland(Frame().texts({"", "a"}), Frame().texts({"b", "c"})));
    EXPECT_EQ(values(r.get(), "y"), (Numbers{0, 1}));
    r.reset(parser.logicalor(Frame().texts({"", ""}), Frame().texts({"b", ""})));
    EXPECT_EQ(values(r.get(), "y"), (Numbers{1, 0}));
}

TEST_F(Logic, SeriesAgainstANumberCarriesTheAxis)
{
    Frame s = Frame().y({100, 250, 300}).unitsy("WATTS").x({0, 1, 2}).unitsx("SECONDS");
    Result r(parser.greaterthan(s, number(200)));
    ASSERT_TRUE(r);
    EXPECT_EQ(values(r.get(), "y"), (Numbers{0, 1, 1}));
    EXPECT_EQ(values(r.get(), "x"), (Numbers{0, 1, 2}));
    EXPECT_EQ(tag(r.get(), "unitsx"), "SECONDS");
    EXPECT_EQ(tag(r.get(), "unitsy"), "NONE");

    // With the operands swapped, the series is on the right. The axis must still come from it, not
    // simply from the left operand.
    r.reset(parser.lessthan(number(200), s));
    EXPECT_EQ(values(r.get(), "y"), (Numbers{0, 1, 1}));
    EXPECT_EQ(tag(r.get(), "unitsx"), "SECONDS");
}

// Text against numbers is not a failure: the frame exists and has a y vector, but that vector is
// empty and no error is set.
TEST_F(Logic, TextAgainstNumbersGivesAnEmptyResult)
{
    Result r(parser.equal(Frame().texts({"a", "b"}).unitsy("NONE"), series({1, 2})));
    ASSERT_TRUE(r);
    EXPECT_TRUE(has(r.get(), "y"));
    EXPECT_TRUE(values(r.get(), "y").empty());
    EXPECT_EQ(tag(r.get(), "unitsy"), "NONE");
    EXPECT_EQ(parser.error(), "");

    r.reset(parser.lessthan(series({1, 2}), Frame().texts({"a", "b"})));
    ASSERT_TRUE(r);
    EXPECT_TRUE(values(r.get(), "y").empty());
}

TEST_F(Logic, AlignmentFailurePassesUp)
{
    // Two against three elements cannot be paired, and neither side has the single element that
    // would be repeated.
    EXPECT_FALSE(Result(parser.equal(series({1, 2}), series({1, 2, 3}))));
    EXPECT_EQ(parser.error(), "Mismatched count while merging.");
    // Counts and x values agree here, so only the differing x units can cause the refusal.
    EXPECT_FALSE(Result(parser.logicalor(Frame().y({1, 2}).x({1, 2}).unitsx("SECONDS"),
                                         Frame().y({1, 2}).x({1, 2}).unitsx("KM"))));
    EXPECT_EQ(parser.error(), "Mismatched units while merging.");
}

TEST_F(Logic, ValidateMode)
{
    parser.setValidate(true);
    // Two against three elements would fail in a normal run. Validation builds only the shape,
    // taking the x axis and its KM tag from the right operand, the only one that has them.
    Result r(parser.equal(series({1, 2}, "WATTS"), Frame().y({1, 2, 3}).unitsy("BPM").unitsx("KM")));
    ASSERT_TRUE(r);
    EXPECT_TRUE(values(r.get(), "y").empty());
    EXPECT_TRUE(has(r.get(), "x"));
    EXPECT_EQ(tag(r.get(), "unitsx"), "KM");
    EXPECT_EQ(tag(r.get(), "unitsy"), "NONE");
    EXPECT_EQ(parser.error(), "");

    r.reset(parser.logicaland(number(1), number(2)));
    EXPECT_FALSE(has(r.get(), "x"));
    EXPECT_FALSE(has(r.get(), "unitsx"));
}

// The single "x" is repeated against all three texts on the other side, again ignoring case.
TEST_F(Logic, BroadcastOfAOneElementSide)
{
    Result r(parser.equal(Frame().texts({"x"}), Frame().texts({"X", "y", "x"})));
    EXPECT_EQ(values(r.get(), "y"), (Numbers{1, 0, 1}));
}
