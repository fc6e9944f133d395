/*
 * Checks how binary operators combine operands in expressions, from text to value. A parameterized
 * suite covers binding strength and grouping, and the other tests cover failures in a right
 * operand, unit annotations, computed range bounds, function calls that match operators, and
 * bracketed pairs. Each text goes through the evaluate or validate helper, which returns an
 * outcome with a frame and an error message. No application object is created here, so annotated
 * names become custom units.
 */
#include "ParserTestHelpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace parsertest;

namespace {

using Numbers = std::vector<double>;

struct ValueCase {
    char const* text;
    double value;
};

// Each row becomes a test of its own, so one wrong grouping doesn't hide the others.
class Precedence : public ::testing::TestWithParam<ValueCase> {};

TEST_P(Precedence, Evaluates)
{
    Outcome o = evaluate(GetParam().text);
    ASSERT_TRUE(o.frame) << GetParam().text << ": " << o.error;
    EXPECT_EQ(o.error, "");
    Numbers const y = numbers(o.frame.get());
    // Asserted before y[0] is read, since an empty result would make that access invalid.
    ASSERT_EQ(y.size(), 1u) << GetParam().text;
    EXPECT_DOUBLE_EQ(y[0], GetParam().value) << GetParam().text;
}

// The bracketed twins show which grouping applies without brackets. Powers group from the right: 2
// ^ 3 ^ 2 is 2 ^ 9 = 512, not 8 ^ 2 = 64. Minus groups from the left: 2 - 3 - 4 is -1 - 4 = -5. A
// power binds tighter than a leading minus, so -2 ^ 2 is -4. Comparison comes before equality: 1 <
// 2 == 1 is 1 == 1, while 1 < (2 == 1) would be 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, Precedence,
    ::testing::Values(ValueCase{"1 + 2 * 3", 7}, ValueCase{"(1 + 2) * 3", 9}, ValueCase{"2 ^ 3 ^ 2", 512},
                      ValueCase{"(2 ^ 3) ^ 2", 64}, ValueCase{"-2 ^ 2", -4}, ValueCase{"(-2) ^ 2", 4},
                      ValueCase{"2 - 3 - 4", -5}, ValueCase{"2 - (3 - 4)", 3}, ValueCase{"12 / 3 / 2", 2},
                      ValueCase{"-2 * 3", -6}, ValueCase{"2 * -3", -6}, ValueCase{"2 - -3", 5},
                      ValueCase{"2 ^ -1", 0.5}, ValueCase{"1 < 2 == 1", 1}, ValueCase{"2 < 1 == 0", 1},
                      ValueCase{"not 0 and 1", 1}, ValueCase{"not (0 and 1)", 1}, ValueCase{"!0 == 1", 1},
                      ValueCase{"1 or 0 and 0", 1}, ValueCase{"(1 or 0) and 0", 0}, ValueCase{"1 AND 0", 0},
                      ValueCase{"0 Or 1", 1}, ValueCase{"1 && 1 || 0", 1}, ValueCase{"1 + 1 == 2", 1},
                      ValueCase{"3 > 2 and 2 >= 2", 1}, ValueCase{"1 <> 2", 1}, ValueCase{"1 != 1", 0},
                      ValueCase{"1 = 1", 1}, ValueCase{"2 in {1, 2}", 1}, ValueCase{"1 + 2 * 3 ^ 2 - 4 / 2", 17}));

TEST(ExpressionClimb, TheRightOperandsFailureStands)
{
    Outcome o = evaluate("1 + foo");
    EXPECT_EQ(o.frame, nullptr);
    EXPECT_EQ(o.error, "Unknown symbol 'foo'.");
    // The failure lies three operators deep, and its message must come up unchanged through the
    // power, the product and the sum.
    o = evaluate("1 + 2 * foo ^ 2");
    EXPECT_EQ(o.error, "Unknown symbol 'foo'.");
    o = evaluate("1 +");
    EXPECT_EQ(o.error, "Expected number or symbol.");
}

TEST(ExpressionClimb, AnnotationAfterARightOperandThenOnTheResult)
{
    // "a" annotates 2 inside the right operand; "b" then annotates the sum.
    Outcome o = evaluate("1 + 2 \"a\" \"b\"");
    ASSERT_TRUE(o.frame) << o.error;
    // The sum ends up with the second name alone; the unit given to its right operand doesn't show
    // in the result.
    EXPECT_EQ(units(o.frame.get()), "CUSTOMb");
    EXPECT_EQ(numbers(o.frame.get()), Numbers{3});
}

TEST(ExpressionClimb, ValidateModeKeepsUnitsAndDropsValues)
{
    Outcome o = validate("1 + 2 * 3");
    ASSERT_TRUE(o.frame) << o.error;
    EXPECT_EQ(numbers(o.frame.get()).size(), 0u);
    EXPECT_EQ(units(o.frame.get()), "NONE");

    // Operators give no values in validate mode, so a computed range end is not one number.
    o = validate("{1:2+3}");
    // 2+3 yields an empty frame here, so the range has no end to read. Evaluation of the same text
    // below gets 5 and runs from 1 to 5.
    EXPECT_EQ(o.frame, nullptr);
    EXPECT_EQ(o.error, "Unexpected '' after :.\n");
    o = evaluate("{1:2+3}");
    ASSERT_TRUE(o.frame) << o.error;
    EXPECT_EQ(numbers(o.frame.get()), (Numbers{1, 2, 3, 4, 5}));
}

TEST(ExpressionClimb, ComputedRangeAndRepetitionBounds)
{
    // The range becomes 4:9:2, which gives 4, 6 and 8 and stops because 10 would pass 9. The
    // second item is the value 2 repeated 2+1 = 3 times.
    Outcome o = evaluate("{2*2:3*3:1+1, 1+1;2+1}");
    ASSERT_TRUE(o.frame) << o.error;
    EXPECT_EQ(numbers(o.frame.get()), (Numbers{4, 6, 8, 2, 2, 2}));
    // The step works out to 0, which would never reach 3, so the range is refused instead of
    // looping.
    o = evaluate("{1:3:0*1}");
    EXPECT_EQ(o.frame, nullptr);
    EXPECT_EQ(o.error, "The step of a range must lead from its start to its end.");
}

TEST(ExpressionFunctionsWithOperators, CallsGiveWhatTheOperatorsGive)
{
    struct Row {
        char const* call;
        char const* written;
    };
    // The rows mix letter case in the function names, so the lookup must ignore it. Units are
    // compared as well as values, so a call that lost its units would fail.
    Row const rows[] = {{"multiply(2, 3)", "2 * 3"}, {"subtract(5, 2)", "5 - 2"}, {"add(5, 2)", "5 + 2"},
                        {"divide(6, 4)", "6 / 4"},   {"power(2, 10)", "2 ^ 10"},  {"logicaland(1, 0)", "1 and 0"},
                        {"LogicalOr(1, 0)", "1 or 0"}};
    for (Row const& r : rows) {
        Outcome a = evaluate(r.call);
        Outcome b = evaluate(r.written);
        ASSERT_TRUE(a.frame) << r.call << ": " << a.error;
        ASSERT_TRUE(b.frame) << r.written << ": " << b.error;
        EXPECT_EQ(numbers(a.frame.get()), numbers(b.frame.get())) << r.call;
        EXPECT_EQ(units(a.frame.get()), units(b.frame.get())) << r.call;
    }
}

TEST(ExpressionFunctionsWithOperators, NumericFunctionsAndConditions)
{
    struct Row {
        char const* text;
        double value;
    };
    // trunc(-2.7) gives -2 because it cuts towards zero, where floor would give -3. In the last
    // row the argument is a whole expression and the call is then an operand: abs(-3) * 2 = 6.
    Row const rows[] = {{"abs(-2)", 2}, {"ABS(-2)", 2},    {"Abs(3)", 3},      {"sqrt(16)", 4},
                        {"floor(2.7)", 2}, {"ceil(2.2)", 3}, {"trunc(-2.7)", -2}, {"if(1, 5, 6)", 5},
                        {"if(0, 5, 6)", 6}, {"abs(1 - 4) * 2", 6}};
    for (Row const& r : rows) {
        Outcome o = evaluate(r.text);
        ASSERT_TRUE(o.frame) << r.text << ": " << o.error;
        EXPECT_EQ(numbers(o.frame.get()), Numbers{r.value}) << r.text;
    }
}

TEST(ExpressionPairs, PairsReachThePairingOperation)
{
    // Either side of a pair may be left out. The loop asks that the syntax is accepted and leaves
    // open whether the pairing itself gives a value, so the frame isn't checked.
    for (char const* text : {"(1, 2)", "(, 2)", "(1, )", "({1, 2}, {3, 4})"}) {
        Outcome o = evaluate(text);
        EXPECT_EQ(o.error.find("Unmatched"), std::string::npos) << text;
        EXPECT_EQ(o.error.find("Unexpected"), std::string::npos) << text;
    }
    // A pair ends after its second part. The second comma stands where the closing bracket is due,
    // so the message names the bracket.
    Outcome o = evaluate("(1, 2, 3)");
    EXPECT_EQ(o.frame, nullptr);
    EXPECT_EQ(o.error, "Unmatched '('.");
    o = evaluate("(1, foo)");
    EXPECT_EQ(o.frame, nullptr);
    EXPECT_EQ(o.error, "Unknown symbol 'foo'.");
}

} // namespace
