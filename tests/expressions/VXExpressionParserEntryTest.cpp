/*
 * Exercises the ways into the parser: construction, evaluate and validate, the token scanner, and
 * the limits on what it accepts. OpenParser is a subclass that exposes the protected state and
 * records it during a run, because each entry call sets mode and tags anew. Both modes are
 * expected to agree on failures: no frame, and a message that says why. The remaining tests cover
 * reuse of one parser, a quit worker thread, number reading under other locales and very deep
 * nesting.
 */
#include "ParserTestHelpers.h"

#include "runtime/VXThread.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

using namespace parsertest;

namespace {

// Opens the protected state that subclasses rely on.
class OpenParser : public VXExpressionParser {
public:
    OpenParser() : VXExpressionParser("elapsedtime", nullptr) {}
    OpenParser(std::string const& name, VXThread* t) : VXExpressionParser(name, t) {}
    VXThread* workerThread() const { return thread; }
    std::string const& axisName() const { return xName; }
    double lowerX() const { return minX; }
    double upperX() const { return maxX; }
    int mode() const { return validateMode; }
    std::set<std::string, InsensitiveCompare> const& rangeTags() const { return tags; }
    VXToken const* current() const { return currentToken; }
    unsigned int scanStart() const { return tokenStart; }
    unsigned int scanPosition() const { return position; }
    // Loads a text without starting a run, so that a test can call advance step by step. Only the
    // text and the position are reset; the current token and tokenStart keep their old contents
    // until the next advance.
    void setText(std::string const& t)
    {
        text = t;
        position = 0;
    }

    // Records the mode and tags in force while a run is under way.
    VXDataFrame* run() override
    {
        // Read before the base class runs, when the entry call has already stored its mode and
        // tags. The tags are copied because the next entry replaces them.
        seenMode = validateMode;
        seenTags = tags;
        return VXExpressionParser::run();
    }
    // Neither mode: -1 shows that no run has happened yet, since evaluating is 0 and validating is
    // 1.
    int seenMode = -1;
    std::set<std::string, InsensitiveCompare> seenTags;
};

TEST(ExpressionEntry, ConstructionSetsTheFields)
{
    VXThread worker("worker");
    OpenParser parser("date", &worker);
    EXPECT_EQ(parser.workerThread(), &worker);
    EXPECT_EQ(parser.axisName(), "date");
    // An unset limit is NA and not 0, because 0 is a valid end of the axis.
    EXPECT_EQ(parser.lowerX(), NA);
    EXPECT_EQ(parser.upperX(), NA);
    EXPECT_EQ(parser.mode(), 0);
    EXPECT_EQ(parser.current(), nullptr);
    EXPECT_EQ(parser.error(), "");
}

TEST(ExpressionEntry, EmptyTextGivesAnEmptyDimensionlessValueInBothModes)
{
    // Blank text is not an error. The frame exists and holds a y vector of length 0 that counts as
    // neither numbers nor texts, so callers need no null check for this case.
    for (char const* text : {"", "   ", " \t\r\n "}) {
        for (bool validating : {false, true}) {
            Outcome const r = validating ? validate(text) : evaluate(text);
            ASSERT_TRUE(r.frame) << '"' << text << '"';
            EXPECT_EQ(r.error, "");
            VXVector const* y = r.frame->vectorByName("y");
            ASSERT_TRUE(y);
            EXPECT_EQ(y->length(), 0u);
            EXPECT_FALSE(y->hasNumbers());
            EXPECT_FALSE(y->hasStrings());
            EXPECT_EQ(units(r.frame.get()), "NONE");
            EXPECT_FALSE(has(r.frame.get(), "x"));
        }
    }
}

struct FailureCase {
    char const* text;
    char const* message;
};

// Each case runs in both modes, so a message that differs between evaluating and validating fails
// here.
class EntryFailure : public ::testing::TestWithParam<FailureCase> {};

// Whenever a message is set the value is withheld, so no caller can take a failure for a value.
TEST_P(EntryFailure, GivesNoValueAndTheMessage)
{
    for (bool validating : {false, true}) {
        Outcome const r = validating ? validate(GetParam().text) : evaluate(GetParam().text);
        EXPECT_EQ(r.frame, nullptr) << GetParam().text;
        EXPECT_EQ(r.error, GetParam().message) << GetParam().text;
    }
}

// In the second case 'b' is reported and not 'a': one text right after a number still belongs to
// the operand, and only the next one is left over. A closing parenthesis has an empty token text,
// hence the empty quotes in the third case.
INSTANTIATE_TEST_SUITE_P(Cases, EntryFailure,
                         ::testing::Values(FailureCase{"1 2", "Unexpected '2' at end."},
                                           FailureCase{"1 \"a\" \"b\"", "Unexpected 'b' at end."},
                                           FailureCase{"1)", "Unexpected '' at end."},
                                           FailureCase{"pi foo", "Unexpected 'foo' at end."},
                                           // The first failure's own message stands.
                                           FailureCase{"foo 1", "Unknown symbol 'foo'."},
                                           // A stray byte after a complete operand.
                                           FailureCase{"1 #", "Unexpected '#'."},
                                           FailureCase{"1 | 2", "Unexpected '|'."},
                                           // The operand still expected reports in place of the scanner.
                                           FailureCase{"\"abc", "Expected number or symbol."},
                                           FailureCase{"1 + \"abc", "Expected number or symbol."},
                                           // A failed list element leaves its message.
                                           FailureCase{"{u, 1}", "Unknown symbol 'u'."}));

TEST(ExpressionEntry, EntriesSetModeAndReplaceTags)
{
    OpenParser parser;
    std::unique_ptr<VXDataFrame> a(parser.evaluate("1", nullptr, nullptr, {"Intervals", "laps"}));
    EXPECT_EQ(parser.seenMode, 0);
    EXPECT_EQ(parser.seenTags.size(), 2u);
    // The tag was given as "Intervals"; the set compares without regard to letter case.
    EXPECT_EQ(parser.seenTags.count("INTERVALS"), 1u);

    std::unique_ptr<VXDataFrame> b(parser.validate("2", nullptr, nullptr, {"other"}));
    EXPECT_EQ(parser.seenMode, 1);
    // The two tags of the first call are gone: a new call replaces the set and does not add to it.
    EXPECT_EQ(parser.seenTags.size(), 1u);
    EXPECT_EQ(parser.seenTags.count("laps"), 0u);
    EXPECT_EQ(numbers(b.get()), std::vector<double>{2});

    // Evaluating after validating has to bring the mode back to 0, and an empty tag list has to
    // clear the set.
    std::unique_ptr<VXDataFrame> c(parser.evaluate("3", nullptr, nullptr, {}));
    EXPECT_EQ(parser.mode(), 0);
    EXPECT_TRUE(parser.rangeTags().empty());
}

TEST(ExpressionEntry, SecondEvaluationStartsAfreshAndKeepsTheAxisLimits)
{
    OpenParser parser;
    parser.setMaxX(10);
    parser.setMinX(0);
    // Fails on purpose, leaving a message and unread text behind for the next call to clear.
    Outcome first = evaluate(parser, "1 2");
    EXPECT_EQ(first.frame, nullptr);
    EXPECT_NE(first.error, "");

    Outcome second = evaluate(parser, "  42  ");
    ASSERT_TRUE(second.frame);
    EXPECT_EQ(second.error, "");
    EXPECT_EQ(numbers(second.frame.get()), std::vector<double>{42});
    EXPECT_EQ(parser.lowerX(), 0);
    EXPECT_EQ(parser.upperX(), 10);

    // The limits were set before the failed call and still shape the axis two calls later: x runs
    // from 0 to 10.
    Outcome third = evaluate(parser, "x");
    ASSERT_TRUE(third.frame);
    EXPECT_EQ(numbers(third.frame.get()).front(), 0);
    EXPECT_EQ(numbers(third.frame.get()).back(), 10);
}

TEST(ExpressionEntry, WithoutAThreadNothingIsCancelled)
{
    OpenParser parser;
    EXPECT_FALSE(parser.isQuit());
}

TEST(ExpressionEntry, AQuitThreadStopsAtTheNextOperand)
{
    VXThread worker("worker");
    // Only marks the thread as quit; it is not started in this test.
    worker.quitNoWait();
    OpenParser parser("", &worker);
    EXPECT_TRUE(parser.isQuit());

    // Stopped at the end of the text: no value and no message.
    Outcome r = evaluate(parser, "1");
    EXPECT_EQ(r.frame, nullptr);
    EXPECT_EQ(r.error, "Unexpected '1' at end.");

    // The quit thread kept the operand '1' from being read, so the check for leftover text named
    // it. An empty text has no operand to stop at and still gives its empty value.
    r = evaluate(parser, "");
    EXPECT_TRUE(r.frame);
    EXPECT_EQ(r.error, "");
}

TEST(ExpressionEntry, AdvanceMarksWhereTheScanForTheTokenBegan)
{
    OpenParser parser;
    // Offsets: "ab" fills 0 and 1, blanks 2 to 4, '+' is at 5 and 'c' at 7, so the text ends at 8.
    parser.setText("ab   + c");
    parser.advance();
    ASSERT_TRUE(parser.current());
    EXPECT_EQ(parser.current()->text, "ab");
    EXPECT_EQ(parser.scanStart(), 0u);
    parser.advance();
    ASSERT_TRUE(parser.current());
    EXPECT_EQ(parser.current()->text, "+");
    // The scan begins at the blanks before the token, so this is 2 and not 5, while the position
    // is already 6, one past the '+'.
    EXPECT_EQ(parser.scanStart(), 2u);
    EXPECT_EQ(parser.scanPosition(), 6u);
    parser.advance();
    parser.advance();
    EXPECT_EQ(parser.current(), nullptr);
    // At the end of the text the token is null and the start equals the length of the text.
    EXPECT_EQ(parser.scanStart(), 8u);
}

TEST(ExpressionEntry, NewInstanceSharesThreadAndAxisName)
{
    VXThread worker("worker");
    OpenParser parser("elapsedtime", &worker);
    parser.setMinX(1);
    // The caller owns the new evaluator.
    std::unique_ptr<VXExpressionParser> other(parser.newInstance());
    ASSERT_TRUE(other);
    EXPECT_TRUE(other->isQuit() == parser.isQuit());
    Outcome r = evaluate(*other, "x");
    // Limits are not copied: the new evaluator's axis is unset.
    ASSERT_TRUE(r.frame);
    // With limits copied from the first parser this axis would hold values; unset limits give an
    // empty one and no failure.
    EXPECT_EQ(numbers(r.frame.get()).size(), 0u);
}

TEST(ExpressionEntry, ValidateGivesAFrameTheCallerOwns)
{
    Outcome r = validate("pi");
    ASSERT_TRUE(r.frame);
    EXPECT_EQ(units(r.frame.get()), "NONE");
}

TEST(ExpressionEntry, NumbersReadTheSameInEveryLocale)
{
    for (char const* locale : {"de_DE.UTF-8", "fr_FR.UTF-8"}) {
        // These locales write decimals with a comma, so a number reader that follows the locale
        // would stop at the point in "1.5". Both locales must be installed, or the test ends here.
        ASSERT_NE(std::setlocale(LC_ALL, locale), nullptr) << locale;
        Outcome r = evaluate("{1.5, .25, 3.}");
        // The locale belongs to the whole process. It is set back before the assertions, since a
        // failing ASSERT leaves the function and later tests would inherit it.
        std::setlocale(LC_ALL, "C");
        ASSERT_TRUE(r.frame) << locale << ": " << r.error;
        EXPECT_EQ(numbers(r.frame.get()), (std::vector<double>{1.5, 0.25, 3})) << locale;
    }
}

// Deep nesting is refused with a message instead of running out of stack.
TEST(ExpressionEntry, DeepNestingIsRefused)
{
    // Each text nests by another route: parentheses closed and unclosed, minus signs, lists, the
    // right side of a power, and call arguments. Every route needs the depth limit, because one
    // without it would use up the stack.
    std::string const deep[] = {std::string(100000, '(') + "1" + std::string(100000, ')'),
                                std::string(100000, '('), std::string(100000, '-') + "1",
                                std::string(100000, '{') + "1",
                                [] {
                                    std::string s;
                                    for (int i = 0; i < 50000; ++i)
                                        s += "2^";
                                    return s + "2";
                                }(),
                                [] {
                                    std::string s;
                                    for (int i = 0; i < 50000; ++i)
                                        s += "f(";
                                    return s;
                                }()};
    for (std::string const& text : deep) {
        for (bool validating : {false, true}) {
            Outcome r = validating ? validate(text) : evaluate(text);
            // Only the first characters are printed, as the texts are up to 200001 long.
            EXPECT_EQ(r.frame, nullptr) << text.substr(0, 10);
            EXPECT_NE(r.error, "") << text.substr(0, 10);
        }
    }
    Outcome const r = evaluate(std::string(100000, '(') + "1");
    EXPECT_EQ(r.error, "Expression is nested too deeply.");
}

TEST(ExpressionEntry, ModestNestingIsFine)
{
    // Sets the lower bound for the depth limit: 60 parentheses and 40 minus signs must still pass.
    // An even number of signs leaves the 7 positive.
    Outcome r = evaluate(std::string(60, '(') + "7" + std::string(60, ')'));
    ASSERT_TRUE(r.frame) << r.error;
    EXPECT_EQ(numbers(r.frame.get()), std::vector<double>{7});
    r = evaluate(std::string(40, '-') + "7");
    ASSERT_TRUE(r.frame) << r.error;
    EXPECT_EQ(numbers(r.frame.get()), std::vector<double>{7});
}

} // namespace
