/*
 * Checks what a bare name evaluates to: the constants, the day number of today, the x axis built
 * from the limits of the parser, and the error for a name that is not known. Most tests go through
 * the evaluate and validate helpers, which give a frame or an error text, and then read the
 * vectors y and x and their units. The axis tests share one helper that sets both limits, and they
 * pin the number of points, the exact ends and the behaviour with limits that give no sensible
 * step.
 */
#include "ParserTestHelpers.h"

#include "runtime/VXDate.h"
#include "runtime/VXDateTime.h"

#include <gtest/gtest.h>

#include <TestApp.h>

#include <cmath>
#include <string>
#include <vector>

using namespace parsertest;

namespace {

using Numbers = std::vector<double>;

// Makes the lookup of a single name callable from a test, so that its null result and the error
// text can be checked without parsing an expression.
class OpenParser : public VXExpressionParser {
public:
    OpenParser() : VXExpressionParser("", nullptr) {}
    using VXExpressionParser::symbol;
};

TEST(ExpressionSymbols, Constants)
{
    struct Row {
        char const* text;
        double value;
        char const* units;
    };
    Row const rows[] = {{"pi", 3.141592653589793, "NONE"},  {"PI", 3.141592653589793, "NONE"},
                        {"Pi", 3.141592653589793, "NONE"},  {"e", 2.718281828459045, "NONE"},
                        {"E", 2.718281828459045, "NONE"},   {"g", 9.80665, "METERSPERSECOND"},
                        {"na", NA, "NONE"},                 {"NA", NA, "NONE"}};
    for (Row const& r : rows) {
        for (bool validating : {false, true}) {
            Outcome o = validating ? validate(r.text) : evaluate(r.text);
            ASSERT_TRUE(o.frame) << r.text << ": " << o.error;
            // The rows for na also pass through this comparison, which holds because NA equals
            // itself, as a NaN would not.
            EXPECT_EQ(numbers(o.frame.get()), Numbers{r.value}) << r.text;
            EXPECT_EQ(units(o.frame.get()), r.units) << r.text;
            EXPECT_FALSE(has(o.frame.get(), "x")) << r.text;
        }
    }
}

TEST(ExpressionSymbols, TodayIsTheDayNumberOfTheLocalDate)
{
    TestApp app;
    // The date is read before and after the evaluation, so a midnight that falls in between does
    // not fail the test.
    unsigned int const before = VXDate::currentDate().serial();
    Outcome o = evaluate("Today");
    unsigned int const after = VXDate::currentDate().serial();
    ASSERT_TRUE(o.frame) << o.error;
    EXPECT_EQ(units(o.frame.get()), "DATE");
    Numbers const y = numbers(o.frame.get());
    ASSERT_EQ(y.size(), 1u);
    EXPECT_GE(y[0], before);
    EXPECT_LE(y[0], after);
    EXPECT_GT(y[0], 40000); // after 2010
}

TEST(ExpressionSymbols, TodayWithoutAnApplicationDoesNotFail)
{
    Outcome o = evaluate("today");
    ASSERT_TRUE(o.frame) << o.error;
    // Only the units are checked here: without an application the test promises no particular day
    // number.
    EXPECT_EQ(units(o.frame.get()), "DATE");
}

TEST(ExpressionSymbols, UnknownNamesQuoteTheNameAsGiven)
{
    Outcome o = evaluate("foo");
    EXPECT_EQ(o.frame, nullptr);
    EXPECT_EQ(o.error, "Unknown symbol 'foo'.");
    o = validate("Foo");
    EXPECT_EQ(o.frame, nullptr);
    EXPECT_EQ(o.error, "Unknown symbol 'Foo'.");

    OpenParser parser;
    EXPECT_EQ(parser.symbol("Foo"), nullptr);
    // The error quotes the name with its capital letter, so the folding for the lookup must not
    // reach the message.
    EXPECT_EQ(parser.error(), "Unknown symbol 'Foo'.");
    // Only ASCII letters fold.
    EXPECT_EQ(parser.symbol("p\xC3\xAF"), nullptr);
}

// The expression is a capital X, so each axis test also shows that the name of the axis ignores
// case.
Outcome axis(double minX, double maxX, bool validating = false)
{
    VXExpressionParser parser("", nullptr);
    parser.setMaxX(maxX);
    parser.setMinX(minX);
    return validating ? validate(parser, "X") : evaluate(parser, "X");
}

TEST(ExpressionSymbols, AxisOverZeroToHundred)
{
    for (bool validating : {false, true}) {
        Outcome o = axis(0, 100, validating);
        ASSERT_TRUE(o.frame) << o.error;
        Numbers const y = numbers(o.frame.get());
        // A step of 0.2 takes 500 steps from 0 to 100, and the starting point makes 501. The ends
        // are compared exactly, the points between only to rounding.
        ASSERT_EQ(y.size(), 501u);
        EXPECT_EQ(y[0], 0);
        EXPECT_DOUBLE_EQ(y[1], 0.2);
        EXPECT_DOUBLE_EQ(y[499], 99.8);
        EXPECT_EQ(y[500], 100);
        EXPECT_EQ(numbers(o.frame.get(), "x"), y);
        EXPECT_EQ(units(o.frame.get()), "NONE");
        EXPECT_EQ(units(o.frame.get(), "unitsx"), "NONE");
    }
}

TEST(ExpressionSymbols, AxisOverAnHour)
{
    Outcome o = axis(0, 3600);
    ASSERT_TRUE(o.frame) << o.error;
    Numbers const y = numbers(o.frame.get());
    // Steps of 7 give 0 to 3598 at the indices 0 to 514. The upper limit is no multiple of 7 and
    // follows as a point of its own, which makes 516 with a last step of only 2.
    ASSERT_EQ(y.size(), 516u);
    EXPECT_EQ(y[1], 7);
    EXPECT_EQ(y[513], 3591);
    EXPECT_EQ(y[514], 3598);
    EXPECT_EQ(y[515], 3600);
}

TEST(ExpressionSymbols, AxisStartingOnAMultipleOfTheStep)
{
    Outcome o = axis(-3.3, 10);
    ASSERT_TRUE(o.frame) << o.error;
    Numbers const y = numbers(o.frame.get());
    ASSERT_GT(y.size(), 2u);
    EXPECT_EQ(y[0], -3.3);
    EXPECT_NEAR(y[1], -3.27, 1e-12);
    // The start is itself a multiple of the step, -110 times 0.03. Rounding must not bring it back
    // as a second point just beside the first.
    EXPECT_GT(y[1], y[0]);
    EXPECT_EQ(y.back(), 10);
}

TEST(ExpressionSymbols, AxisWithAFirstPointBeforeTheGrid)
{
    Outcome o = axis(12.5, 87.3);
    ASSERT_TRUE(o.frame) << o.error;
    Numbers const y = numbers(o.frame.get());
    // From 12.5 to 87.3 there are 748 steps of 0.1, and with the first point 749.
    EXPECT_EQ(y.size(), 749u);
    EXPECT_EQ(y.front(), 12.5);
    EXPECT_EQ(y.back(), 87.3);
}

TEST(ExpressionSymbols, AxisWithEqualEndsGivesThemTwice)
{
    Outcome o = axis(5, 5);
    ASSERT_TRUE(o.frame) << o.error;
    // The first point and the closing limit are both written, even when they are the same number.
    EXPECT_EQ(numbers(o.frame.get()), (Numbers{5, 5}));
}

TEST(ExpressionSymbols, AxisWithoutUsableLimitsIsEmpty)
{
    // Limits never set and limits in the wrong order are no error: both give a frame whose x and y
    // exist but hold neither numbers nor strings.
    Outcome unset = evaluate("x");
    Outcome reversed = axis(10, 0);
    for (Outcome const* o : {&unset, &reversed}) {
        ASSERT_TRUE(o->frame) << o->error;
        for (char const* name : {"x", "y"}) {
            VXVector const* v = o->frame->vectorByName(name);
            ASSERT_TRUE(v) << name;
            EXPECT_EQ(v->length(), 0u);
            EXPECT_FALSE(v->hasNumbers());
            EXPECT_FALSE(v->hasStrings());
        }
        EXPECT_EQ(units(o->frame.get()), "NONE");
        EXPECT_EQ(units(o->frame.get(), "unitsx"), "NONE");
    }
}

TEST(ExpressionSymbols, AxisWithOnlyTheLowerLimitRunsToNotAvailable)
{
    VXExpressionParser parser("", nullptr);
    parser.setMinX(0);
    Outcome o = evaluate(parser, "x");
    ASSERT_TRUE(o.frame) << o.error;
    Numbers const y = numbers(o.frame.get());
    ASSERT_GT(y.size(), 300u);
    EXPECT_LT(y.size(), 800u);
    // The upper limit was never set and counts as NA, so the axis ends on that value like on any
    // other limit.
    EXPECT_EQ(y.back(), NA);
}

// Limits whose step rounding makes useless still give a short axis, never an endless one.
TEST(ExpressionSymbols, AxisWithDegenerateLimitsStaysBounded)
{
    struct Row {
        double minX, maxX;
    };
    // A 500th of 1e-321 rounds to zero, the span of the second row overflows to infinity, and near
    // 1e20 neighbouring doubles lie 16384 apart, so adding a step of 2000 changes nothing. A loop
    // that just added the step until the limit would not end.
    Row const rows[] = {{0, 1e-321}, {-1.7e308, 1.7e308}, {1e20, 1e20 + 1e6}, {-NA, 0}, {0, 4.9e-324}};
    for (Row const& r : rows) {
        Outcome o = axis(r.minX, r.maxX);
        ASSERT_TRUE(o.frame) << r.minX << " " << r.maxX;
        Numbers const y = numbers(o.frame.get());
        EXPECT_GE(y.size(), 1u);
        EXPECT_LE(y.size(), 5000u);
        EXPECT_EQ(y.back(), r.maxX);
    }
}

} // namespace
