/*
 * Tests the smallest parts of an expression: literals, parentheses and brace lists, whose elements
 * may be ranges "start:end:step" or repetitions "value;count". The one-argument evaluate and
 * validate use a new parser per text, while tests about the plotted axis, the value bound and
 * quitting pass in their own. Tables drive the list, failure and bound cases, the last of these in
 * both modes, because validation must refuse early whatever the literals already show.
 */
#include "ParserTestHelpers.h"

#include "runtime/VXThread.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace parsertest;

namespace {

using Numbers = std::vector<double>;
using Texts = std::vector<std::string>;

TEST(ExpressionAtoms, NumberLiterals)
{
    struct Row {
        char const* text;
        double value;
    };
    // Leading zeros don't mean octal, so "0012" is 12; a lone "." reads as 0; and the last value
    // needs more than 32 bits.
    Row const rows[] = {{"42", 42},   {".5", 0.5},         {"5.", 5},        {".", 0},
                        {"0012", 12}, {"3.25", 3.25},      {"0.1", 0.1},     {"123456789012", 123456789012.0}};
    for (Row const& r : rows) {
        Outcome o = evaluate(r.text);
        ASSERT_TRUE(o.frame) << r.text << ": " << o.error;
        EXPECT_EQ(numbers(o.frame.get()), Numbers{r.value}) << r.text;
        EXPECT_EQ(units(o.frame.get()), "NONE") << r.text;
        EXPECT_TRUE(o.frame->vectorByName("y")->hasNumbers());
    }
}

TEST(ExpressionAtoms, NumbersBeyondTheDoubleRange)
{
    // A 1 with 400 zeros is 1e400, above the double range, and becomes NA rather than infinity or
    // an error.
    Outcome o = evaluate("1" + std::string(400, '0'));
    ASSERT_TRUE(o.frame) << o.error;
    EXPECT_EQ(numbers(o.frame.get()), Numbers{NA});
    // The opposite case, 1e-401, is below the smallest positive double and becomes a plain 0, not
    // NA.
    o = evaluate("0." + std::string(400, '0') + "1");
    ASSERT_TRUE(o.frame) << o.error;
    EXPECT_EQ(numbers(o.frame.get()), Numbers{0});
}

TEST(ExpressionAtoms, StringLiteral)
{
    Outcome o = evaluate("\"abc\"");
    ASSERT_TRUE(o.frame);
    EXPECT_TRUE(o.frame->vectorByName("y")->hasStrings());
    EXPECT_EQ(texts(o.frame.get()), Texts{"abc"});
    EXPECT_EQ(units(o.frame.get()), "NONE");
}

TEST(ExpressionAtoms, ParenthesisedExpression)
{
    Outcome o = evaluate("(42)");
    ASSERT_TRUE(o.frame) << o.error;
    EXPECT_EQ(numbers(o.frame.get()), Numbers{42});
    // Parentheses may be nested, may contain spaces and may enclose a symbol as well as a number.
    o = evaluate("( ( pi ) )");
    ASSERT_TRUE(o.frame) << o.error;
    EXPECT_EQ(numbers(o.frame.get()), Numbers{3.141592653589793});
}

struct ListCase {
    char const* text;
    Numbers y;
};

class ListValues : public ::testing::TestWithParam<ListCase> {};

TEST_P(ListValues, Evaluates)
{
    Outcome o = evaluate(GetParam().text);
    ASSERT_TRUE(o.frame) << GetParam().text << ": " << o.error;
    EXPECT_EQ(o.error, "");
    EXPECT_EQ(numbers(o.frame.get()), GetParam().y) << GetParam().text;
    EXPECT_TRUE(o.frame->vectorByName("y")->hasNumbers()) << GetParam().text;
    EXPECT_EQ(units(o.frame.get()), "NONE") << GetParam().text;
    // Plain values have no position, so a list made only of them gets no "x".
    EXPECT_FALSE(has(o.frame.get(), "x")) << GetParam().text;
}

// Both ends of a range are included and the step defaults to 1, so "{1:4, 10, 7;2}" gives 1, 2, 3,
// 4, then 10, then 7 twice. A start above the end gives no values, and no error. A fractional
// count is rounded up, 2.5 to three and 0.1 to one, while zero or less gives none. Nested lists
// are flattened and a trailing comma is accepted.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListValues,
    ::testing::Values(ListCase{"{1, 2, 3}", {1, 2, 3}}, ListCase{"{1:4, 10, 7;2}", {1, 2, 3, 4, 10, 7, 7}},
                      ListCase{"{1:5}", {1, 2, 3, 4, 5}}, ListCase{"{3:1}", {}}, ListCase{"{1, 2,}", {1, 2}},
                      ListCase{"{7;3}", {7, 7, 7}}, ListCase{"{7;2.5}", {7, 7, 7}}, ListCase{"{7;0}", {}},
                      ListCase{"{7;-2}", {}}, ListCase{"{7;0.1}", {7}}, ListCase{"{2:3:0.5}", {2, 2.5, 3}},
                      ListCase{"{5:1:-1}", {}}, ListCase{"{na, 1}", {NA, 1}}, ListCase{"{{1, 2}, {3}}", {1, 2, 3}},
                      ListCase{"{1:1}", {1}}, ListCase{"{-1:1}", {-1, 0, 1}}));

TEST(ExpressionAtoms, RangeEndsOnAnAlmostEqualValue)
{
    Outcome o = evaluate("{0:1:0.1}");
    ASSERT_TRUE(o.frame) << o.error;
    Numbers const y = numbers(o.frame.get());
    ASSERT_EQ(y.size(), 11u);
    // Repeated steps of 0.1 need not land exactly on 1, so the last value is compared with a small
    // tolerance.
    EXPECT_DOUBLE_EQ(y.back(), 1);

    o = evaluate("{0:0.3:0.1}");
    ASSERT_TRUE(o.frame) << o.error;
    // Three steps of 0.1 give 0.30000000000000004, just past the end of 0.3. A strict comparison
    // with the end would lose this last value.
    EXPECT_EQ(numbers(o.frame.get()), (Numbers{0, 0.1, 0.2, 0.30000000000000004}));
}

TEST(ExpressionAtoms, EmptyList)
{
    // Both modes must agree here, since an empty list has nothing to compute. Its "y" exists but
    // is neither numeric nor text, which matters when it is the first element of another list.
    for (bool validating : {false, true}) {
        Outcome o = validating ? validate("{}") : evaluate("{}");
        ASSERT_TRUE(o.frame);
        VXVector const* y = o.frame->vectorByName("y");
        ASSERT_TRUE(y);
        EXPECT_EQ(y->length(), 0u);
        EXPECT_FALSE(y->hasNumbers());
        EXPECT_FALSE(y->hasStrings());
        EXPECT_EQ(units(o.frame.get()), "NONE");
        EXPECT_FALSE(has(o.frame.get(), "x"));
    }
}

TEST(ExpressionAtoms, TheFirstElementDecidesTheKindOfTheList)
{
    // Elements of the other kind are dropped without an error, so the number 1 disappears from
    // this text list.
    Outcome o = evaluate("{\"a\", 1}");
    ASSERT_TRUE(o.frame) << o.error;
    EXPECT_TRUE(o.frame->vectorByName("y")->hasStrings());
    EXPECT_EQ(texts(o.frame.get()), Texts{"a"});

    o = evaluate("{1, \"a\"}");
    ASSERT_TRUE(o.frame) << o.error;
    EXPECT_EQ(numbers(o.frame.get()), Numbers{1});

    o = evaluate("{\"a\", \"b\";2, \"\"}");
    ASSERT_TRUE(o.frame) << o.error;
    EXPECT_EQ(texts(o.frame.get()), (Texts{"a", "b", "b", ""}));

    // The empty list has a "y" of no kind, which makes a text list.
    o = evaluate("{{}, 1, \"c\"}");
    ASSERT_TRUE(o.frame) << o.error;
    EXPECT_TRUE(o.frame->vectorByName("y")->hasStrings());
    EXPECT_EQ(texts(o.frame.get()), Texts{"c"});
}

TEST(ExpressionAtoms, TheListTakesTheUnitsOfTheElementThatCreatesIt)
{
    Outcome o = evaluate("{1 \"W\", 2 \"bpm\"}");
    ASSERT_TRUE(o.frame) << o.error;
    EXPECT_EQ(numbers(o.frame.get()), (Numbers{1, 2}));
    // The expected unit is read from a single value instead of being written out, so the test
    // doesn't depend on how the parser spells it. The 2 is taken over unconverted, though it was
    // given with another unit.
    std::string const first = units(evaluate("1 \"W\"").frame.get());
    EXPECT_EQ(units(o.frame.get()), first);
}

TEST(ExpressionAtoms, SeriesAndPlainValuesShareOneAxis)
{
    VXExpressionParser parser("", nullptr);
    // A narrow range for "x" keeps the series short.
    parser.setMinX(0);
    parser.setMaxX(0.004);
    Outcome series = evaluate(parser, "x");
    ASSERT_TRUE(series.frame) << series.error;
    // The series' own points serve as the expectation, so the test doesn't rely on how many
    // samples the parser takes.
    Numbers const xs = numbers(series.frame.get(), "x");
    ASSERT_FALSE(xs.empty());

    Outcome o = evaluate(parser, "{x, 5}");
    ASSERT_TRUE(o.frame) << o.error;
    Numbers expectX = xs;
    // The 5 has no position, so NA fills its place; without it "x" and "y" would differ in length
    // and the pairs would shift.
    expectX.push_back(NA);
    Numbers expectY = numbers(series.frame.get());
    expectY.push_back(5);
    EXPECT_EQ(numbers(o.frame.get(), "x"), expectX);
    EXPECT_EQ(numbers(o.frame.get()), expectY);
    EXPECT_EQ(units(o.frame.get(), "unitsx"), "NONE");

    // A plain value first: "x" starts with a placeholder for it.
    o = evaluate(parser, "{5, x}");
    ASSERT_TRUE(o.frame) << o.error;
    expectX = xs;
    expectX.insert(expectX.begin(), NA);
    EXPECT_EQ(numbers(o.frame.get(), "x"), expectX);
    EXPECT_EQ(numbers(o.frame.get()).size(), xs.size() + 1);
}

struct FailureCase {
    char const* text;
    char const* message;
};

class AtomFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(AtomFailure, GivesTheMessage)
{
    Outcome o = evaluate(GetParam().text);
    // A failure gives no partial result: the frame is null even where a list had already read
    // valid elements.
    EXPECT_EQ(o.frame, nullptr) << GetParam().text;
    EXPECT_EQ(o.error, GetParam().message) << GetParam().text;
}

// The message depends on where reading stops. "{1, 2" could go on with either a comma or a brace,
// while "{1," can only be closed, so it names just '}'. A nested list can't start a range or a
// repetition: in "{{1,2}:3}" the ':' is seen as a missing separator.
INSTANTIATE_TEST_SUITE_P(
    Cases, AtomFailure,
    ::testing::Values(FailureCase{"()", "Unexpected ''."}, FailureCase{"(1 2)", "Unmatched '('."},
                      FailureCase{"(1", "Unmatched '('."}, FailureCase{"(", "Expected number or symbol."},
                      FailureCase{"(u)", "Unknown symbol 'u'."}, FailureCase{",", "Unexpected ''."},
                      FailureCase{"}", "Unexpected ''."}, FailureCase{":", "Unexpected ''."},
                      FailureCase{";", "Unexpected ''."}, FailureCase{"{1, 2", "Expected ',' or '}'."},
                      FailureCase{"{1 2}", "Expected ',' or '}'."}, FailureCase{"{1,", "Expected '}'."},
                      FailureCase{"{", "Expected '}'."}, FailureCase{"{1:", "Expected ',' or '}'."},
                      FailureCase{"{1;", "Expected ',' or '}'."},
                      FailureCase{"{1:\"a\"}", "Unexpected '' after :.\n"},
                      FailureCase{"{\"a\":3}", "Unexpected '' after :.\n"},
                      FailureCase{"{1:3 4}", "Expected ',' or '}'."},
                      FailureCase{"{1;\"a\"}", "Unexpected '' after ;.\n"},
                      FailureCase{"{u:3}", "Expected ',' or '}'."}, FailureCase{"{{1,2}:3}", "Expected ',' or '}'."},
                      FailureCase{"{{1,2};3}", "Expected ',' or '}'."}));

// Generation that would not end, or would fill memory, is refused.
struct GenerationCase {
    char const* text;
    char const* message;
    // True where the literals alone show the problem, so validation must give the same message as
    // evaluation. False where it shows only while values are generated, so validation must accept
    // the text.
    bool refusedInValidation;
};

// Validation sees only what needs no computing: literals, negative ones included, but no result
// of an operator between two operands.
class UnboundedGeneration : public ::testing::TestWithParam<GenerationCase> {};

TEST_P(UnboundedGeneration, IsRefused)
{
    GenerationCase const& c = GetParam();
    Outcome o = evaluate(c.text);
    EXPECT_EQ(o.frame, nullptr) << c.text;
    EXPECT_EQ(o.error, c.message) << c.text;

    o = validate(c.text);
    if (c.refusedInValidation) {
        EXPECT_EQ(o.frame, nullptr) << c.text;
        EXPECT_EQ(o.error, c.message) << c.text;
    } else {
        EXPECT_TRUE(o.frame) << c.text;
        EXPECT_EQ(o.error, "") << c.text;
    }
}

// Error texts are matched in full, so any change of wording in the parser must be repeated here.
char const* const badStep = "The step of a range must lead from its start to its end.";
char const* const badEnds = "A range needs numbers at both ends.";
char const* const tooMany = "A range or repetition makes too many values.";

// The count is checked before it is narrowed: 4294967296 is 2 to the 32 and would wrap to 0 in 32
// bits. The bound covers the whole expression, so "{0:599999} + {7;599999}" is refused for its
// 1,199,999 values although they belong to two operands. Near 1e20 neighbouring doubles are 16384
// apart, so adding 0.001 changes nothing and the range would never pass its end.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnboundedGeneration,
    ::testing::Values(GenerationCase{"{1:3:0}", badStep, true}, GenerationCase{"{1:3:-1}", badStep, true},
                      GenerationCase{"{1:1:-1}", badStep, true}, GenerationCase{"{1:3:na}", badStep, true},
                      GenerationCase{"{1:3:0.0000000000000000000000000000001}", tooMany, true},
                      GenerationCase{"{1:na}", badEnds, true}, GenerationCase{"{na:3}", badEnds, true},
                      GenerationCase{"{na:na}", badEnds, true},
                      GenerationCase{"{7;na}", "A repetition needs a count.", true},
                      GenerationCase{"{0:1000000000}", tooMany, true},
                      GenerationCase{"{0:1:0.0000000001}", tooMany, true},
                      GenerationCase{"{7;100000000000000000000}", tooMany, true},
                      GenerationCase{"{7;4294967296}", tooMany, true},
                      // Each range fits, together they do not, also spread over several lists.
                      GenerationCase{"{0:999999, 0:999999}", tooMany, true},
                      GenerationCase{"{7;999999, 7;999999}", tooMany, true},
                      GenerationCase{"{{0:599999}, {0:599999}}", tooMany, true},
                      GenerationCase{"{0:599999} + {7;599999}", tooMany, true},
                      // Rounding holds the values on the end: the bound stops it.
                      GenerationCase{"{100000000000000000000:100000000000000000000:0.001}", tooMany, false},
                      // Almost equal ends the wrong way round, with a tiny step.
                      GenerationCase{"{100000000000000131072:100000000000000000000:0.0000000001}", tooMany, false}));

TEST(ExpressionAtoms, ValidateModeChecksRangesWithoutGeneratingValues)
{
    Outcome o = validate("{1:5}");
    ASSERT_TRUE(o.frame) << o.error;
    // The list already knows that it is numeric although it holds no values, so later checks on
    // its kind still work.
    EXPECT_TRUE(o.frame->vectorByName("y")->hasNumbers());
    EXPECT_EQ(numbers(o.frame.get()).size(), 0u);
    EXPECT_EQ(units(o.frame.get()), "NONE");

    o = validate("{7;3, 1, 2}");
    ASSERT_TRUE(o.frame) << o.error;
    EXPECT_EQ(numbers(o.frame.get()).size(), 0u);
}

TEST(ExpressionAtoms, TheBoundIsPerEvaluation)
{
    VXExpressionParser parser("", nullptr);
    // Three runs on one parser make 1,800,000 values in total, which would be refused if the count
    // carried over from run to run.
    for (int i = 0; i < 3; ++i) {
        Outcome o = evaluate(parser, "{0:599999}");
        ASSERT_TRUE(o.frame) << o.error;
        EXPECT_EQ(numbers(o.frame.get()).size(), 600000u);
    }
}

// A long text repeated within the value bound would still take gigabytes: its bytes are
// bounded as well, also spread over several repetitions.
TEST(ExpressionAtoms, RepeatedTextsAreBoundedByTheirBytes)
{
    std::string const longText = "\"" + std::string(4000, 'a') + "\"";
    // The first text asks for 4000 times 1,000,000 bytes. The second makes only 20,000 values, far
    // within the value bound, but 80 million bytes, so here the bytes alone decide.
    for (std::string const& text : {"{" + longText + ";1000000}", "{" + longText + ";10000, " + longText + ";10000}"}) {
        Outcome o = evaluate(text);
        EXPECT_EQ(o.frame, nullptr);
        EXPECT_EQ(o.error, tooMany);
        o = validate(text);
        EXPECT_EQ(o.frame, nullptr);
        EXPECT_EQ(o.error, tooMany);
    }
    // 1000 copies take 4 million bytes and are accepted; the short text below shows that almost a
    // million values are fine when they are small.
    Outcome o = evaluate("{" + longText + ";1000}");
    ASSERT_TRUE(o.frame) << o.error;
    EXPECT_EQ(texts(o.frame.get()).size(), 1000u);
    o = evaluate("{\"ab\";999999}");
    ASSERT_TRUE(o.frame) << o.error;
    EXPECT_EQ(texts(o.frame.get()).size(), 999999u);
}

TEST(ExpressionAtoms, ALongRangeWithinTheBoundIsGenerated)
{
    Outcome o = evaluate("{1:100000}");
    ASSERT_TRUE(o.frame) << o.error;
    Numbers const y = numbers(o.frame.get());
    ASSERT_EQ(y.size(), 100000u);
    EXPECT_EQ(y.front(), 1);
    EXPECT_EQ(y.back(), 100000);
}

} // namespace

namespace {

// Asks its own thread to quit while a long range is being read.
class QuittingParser : public VXExpressionParser {
public:
    // The thread also goes to the base class, which is how the evaluator can notice the request to
    // quit.
    explicit QuittingParser(VXThread* t) : VXExpressionParser("", t), worker(t) {}
    VXDataFrame* symbol(std::string const& name) override
    {
        // The end of the range must be read before its values are made, so the request is already
        // pending when generation starts. 900,000 stays within the value bound; a larger number
        // could be refused for its size and hide what is tested.
        if (name == "stop") {
            worker->quitNoWait();
            auto* frame = new VXDataFrame(900000.0);
            // The unit completes the frame, so that it passes for an ordinary plain number.
            frame->createStringVector("unitsy", 1, 0)->add("NONE");
            return frame;
        }
        return VXExpressionParser::symbol(name);
    }
    VXThread* worker;
};

TEST(ExpressionAtoms, ALongRangeStopsWhenTheThreadIsToldToQuit)
{
    VXThread worker("worker");
    // Declared after the thread, so it is destroyed first and its pointer to the thread stays
    // valid for its whole life.
    QuittingParser parser(&worker);
    Outcome o = evaluate(parser, "{0:stop}");
    EXPECT_EQ(o.frame, nullptr);
    // Confirms that "stop" was really looked up; otherwise an earlier parse error would also
    // explain the null frame.
    EXPECT_TRUE(worker.isQuit());
}

} // namespace
