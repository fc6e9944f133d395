/*
 * Tests the functions that turn one operand into one result element by element, such as abs, sqrt
 * and nozero. They sit in one table with their member pointers, so a rule common to them can be
 * checked in a loop over the table, while the values are checked by name. The rules are that y and
 * its unit tag must be present, an axis is kept only together with its tag, an error text already
 * set fails the call, and the result holds copies.
 */
#include "VXExpressionParserOperandsTestHelpers.h"

#include <gtest/gtest.h>

using namespace optest;

namespace {

using Member = VXDataFrame* (VXExpressionParser::*)(VXDataFrame const*);

struct Function {
    char const* name;
    Member member;
    // True where a WATTS operand comes out tagged NONE, false where it stays WATTS.
    bool dimensionless;
};

Function const functions[] = {
    {"abs", &VXExpressionParser::abs, false},       {"ceil", &VXExpressionParser::ceil, false},
    {"floor", &VXExpressionParser::floor, false},   {"frac", &VXExpressionParser::frac, false},
    {"nozero", &VXExpressionParser::nozero, false}, {"sign", &VXExpressionParser::sign, true},
    {"sqrt", &VXExpressionParser::sqrt, true},      {"trunc", &VXExpressionParser::trunc, false},
};

class Numeric : public ::testing::Test {
protected:
    Result apply(Member m, VXDataFrame const* a) { return Result((parser.*m)(a)); }
    Result apply(char const* name, VXDataFrame const* a)
    {
        for (auto const& f : functions)
            if (std::string(f.name) == name)
                return apply(f.member, a);
        // A name not in the table gives an empty Result, which the ASSERT_TRUE of the caller turns
        // into a test failure rather than a crash.
        return nullptr;
    }

    Parser parser;
};

} // namespace

TEST_F(Numeric, ValuesByFunction)
{
    // Below DBL_MIN, about 2.2e-308, a double is subnormal. Such a value counts as zero: sign
    // gives 0 and nozero gives NA, while 1e-300 is still normal and stays nonzero.
    double const sub = 1e-320;
    struct Case {
        char const* name;
        Numbers in, expected;
    };
    // NA passes through abs, sqrt and nozero unchanged. The root of -1 is NA too and not a NaN,
    // which would never compare equal in the check below.
    Case const cases[] = {
        {"abs", {-3, 0, NA}, {3, 0, NA}},
        {"ceil", {-1.5, 1.5}, {-1, 2}},
        {"floor", {-1.5, 1.5}, {-2, 1}},
        {"frac", {-1.25, 2.75, 3}, {-0.25, 0.75, 0}},
        {"trunc", {-1.75, 3}, {-1, 3}},
        {"sign", {-0.0, 0, sub, 1e-300, -2}, {0, 0, 0, 1, -1}},
        {"sqrt", {4, -1, NA}, {2, NA, NA}},
        {"nozero", {0, -0.0, 5, NA, sub, 1e-300}, {NA, NA, 5, NA, NA, 1e-300}},
    };
    for (auto const& c : cases) {
        Result r = apply(c.name, series(c.in, "WATTS"));
        ASSERT_TRUE(r) << c.name;
        EXPECT_EQ(values(r.get(), "y"), c.expected) << c.name;
    }
}

TEST_F(Numeric, UnitsOfTheResult)
{
    for (auto const& f : functions) {
        Result r = apply(f.member, series({4}, "WATTS"));
        EXPECT_EQ(tag(r.get(), "unitsy"), f.dimensionless ? "NONE" : "WATTS") << f.name;
    }
}

TEST_F(Numeric, TextOperandsGiveNotAvailable)
{
    for (auto const& f : functions) {
        Result r = apply(f.member, Frame().texts({"a", "--"}).unitsy("NONE"));
        EXPECT_EQ(values(r.get(), "y"), (Numbers{NA, NA})) << f.name;
    }
}

TEST_F(Numeric, AxisGoesWithItsUnitsOnly)
{
    // An axis without a tag and, next, a tag without an axis: either half alone is dropped.
    Result r = apply(&VXExpressionParser::abs, series({-1, 2}).x({0, 1}));
    EXPECT_FALSE(has(r.get(), "x"));
    EXPECT_FALSE(has(r.get(), "unitsx"));

    r = apply(&VXExpressionParser::abs, series({-1, 2}).unitsx("SECONDS"));
    EXPECT_FALSE(has(r.get(), "x"));
    EXPECT_FALSE(has(r.get(), "unitsx"));

    r = apply(&VXExpressionParser::sqrt, series({4, 9}).x({0, 1}).unitsx("SECONDS"));
    EXPECT_EQ(values(r.get(), "x"), (Numbers{0, 1}));
    EXPECT_EQ(tag(r.get(), "unitsx"), "SECONDS");
}

TEST_F(Numeric, MissingVectorsFailWithTheirMessages)
{
    for (auto const& f : functions) {
        // Each call gets its own parser, because an error text left by one call would make the
        // next one fail.
        Parser p;
        EXPECT_FALSE(Result((p.*f.member)(Frame().y({1}))));
        EXPECT_EQ(p.error(), "Internal error: Missing y units.") << f.name;
        Parser q;
        EXPECT_FALSE(Result((q.*f.member)(Frame().unitsy("WATTS"))));
        EXPECT_EQ(q.error(), "Internal error: Missing y.") << f.name;
    }
}

TEST_F(Numeric, AnEarlierMessageFailsTheCall)
{
    for (auto const& f : functions) {
        Parser p;
        p.setError("earlier");
        EXPECT_FALSE(Result((p.*f.member)(series({1}))));
        EXPECT_EQ(p.error(), "earlier") << f.name;
    }
}

TEST_F(Numeric, EmptyOperand)
{
    Result r = apply(&VXExpressionParser::floor, series({}, "KM").x({}).unitsx("SECONDS"));
    ASSERT_TRUE(r);
    EXPECT_TRUE(has(r.get(), "y"));
    EXPECT_TRUE(values(r.get(), "y").empty());
    EXPECT_EQ(tag(r.get(), "unitsy"), "KM");
    EXPECT_EQ(tag(r.get(), "unitsx"), "SECONDS");
}

TEST_F(Numeric, ValidateMode)
{
    parser.setValidate(true);
    Result r = apply(&VXExpressionParser::sign, series({-1, 2}, "WATTS").x({0, 1}).unitsx("SECONDS"));
    ASSERT_TRUE(r);
    EXPECT_TRUE(has(r.get(), "y"));
    EXPECT_TRUE(values(r.get(), "y").empty());
    EXPECT_TRUE(has(r.get(), "x"));
    EXPECT_TRUE(values(r.get(), "x").empty());
    EXPECT_EQ(tag(r.get(), "unitsy"), "NONE");
    EXPECT_EQ(tag(r.get(), "unitsx"), "SECONDS");
}

TEST_F(Numeric, ResultIsACopy)
{
    Frame a = series({-1, 2}, "WATTS").x({0, 1}).unitsx("SECONDS");
    Result r = apply(&VXExpressionParser::trunc, a);
    // x and unitsy are changed in the operand afterwards, so a result that still shared them would
    // read 50 and BPM.
    a.edit()->vectorByName("x")->set(0, 50);
    a.edit()->vectorByName("unitsy")->set(0, std::string("BPM"));
    EXPECT_EQ(values(r.get(), "x"), (Numbers{0, 1}));
    EXPECT_EQ(tag(r.get(), "unitsy"), "WATTS");
}
