/*
 * Checks prefix operators and quoted unit annotations, in evaluation and in validate mode. A
 * parser subclass adds symbols whose frames lack units or values, have several units, or share a
 * vector, so that edge cases can be written as ordinary expressions. Most tests start a new parser
 * for each text through one helper, while the annotation tests that need a common tag or a shared
 * vector keep one parser. The tests after the second group of includes create an application, so
 * that names can be looked up among its registered units.
 */
#include "ParserTestHelpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace parsertest;

namespace {

using Numbers = std::vector<double>;

// Adds operands with unusual unit vectors and a series with an axis of its own.
class ProbeParser : public VXExpressionParser {
public:
    ProbeParser() : VXExpressionParser("", nullptr) {}

    // Each call returns a newly allocated frame for the caller to own. Names not listed here go on
    // to the base class, which is how foo still gives its usual message.
    VXDataFrame* symbol(std::string const& name) override
    {
        if (name == "nounits")
            return new VXDataFrame(1.0);
        if (name == "emptyunits") {
            auto* f = new VXDataFrame(1.0);
            // The vector exists but has no entries, unlike nounits, which has no such vector.
            f->createStringVector("unitsy", 1, 0);
            return f;
        }
        if (name == "twounits") {
            auto* f = new VXDataFrame(1.0);
            VXVector* u = f->createStringVector("unitsy", 2, 0);
            u->add("A");
            u->add("B");
            return f;
        }
        if (name == "noy") {
            auto* f = new VXDataFrame();
            // Units without any y vector, the opposite of nounits.
            f->createStringVector("unitsy", 1, 0)->add("NONE");
            return f;
        }
        if (name == "series") {
            auto* f = new VXDataFrame();
            VXVector* y = f->createVector("y", 3, 0);
            VXVector* x = f->createVector("x", 3, 0);
            // 0.2 rounds to zero while 1 and -3 don't, so the logical not gives a different answer
            // within the series.
            for (double v : {0.2, 1.0, -3.0})
                y->add(v);
            for (double v : {10.0, 20.0, 30.0})
                x->add(v);
            f->createStringVector("unitsy", 1, 0)->add("WATTS");
            f->createStringVector("unitsx", 1, 0)->add("HHMMSS");
            return f;
        }
        if (name == "shared") {
            // Hands out views of one unit vector, so a change in place would show in both.
            auto* f = new VXDataFrame(2.0);
            f->addVector("unitsy", sharedUnits);
            return f;
        }
        return VXExpressionParser::symbol(name);
    }

    // Belongs to the parser, so a test can still look at it after an expression has used it.
    VXVector sharedUnits = VXVector::repV(1, std::string("KEEP"));
};

// Makes a new parser for each text, so no message or setting carries over from an earlier row. The
// outcome outlives that parser.
Outcome run(std::string const& text, bool validating = false)
{
    ProbeParser parser;
    return validating ? validate(parser, text) : evaluate(parser, text);
}

TEST(ExpressionPrefix, Values)
{
    struct Row {
        char const* text;
        double value;
    };
    // Logical not takes a number as zero when its size is below 0.5: 0.4 and -0.4 give 1, while
    // 0.5 and -0.5 give 0. Prefixes apply from the inside out, so !!3 is !0 = 1. A value that is
    // not available stays so under each of the three operators.
    Row const rows[] = {{"-5", -5},     {"+5", 5},      {"- -3", 3},    {"--3", 3},       {"!0", 1},
                        {"! 0.4", 1},   {"!-0.4", 1},   {"!0.5", 0},    {"!-0.5", 0},     {"!7", 0},
                        {"not 0", 1},   {"NOT 2", 0},   {"-na", NA},    {"!na", NA},      {"+na", NA},
                        {"!!3", 1},     {"-(-(4))", 4}, {"not not 0", 0}, {"!\"abc\"", 0},
                        {"not \"\"", 0}};
    for (Row const& r : rows) {
        Outcome o = run(r.text);
        ASSERT_TRUE(o.frame) << r.text << ": " << o.error;
        EXPECT_EQ(numbers(o.frame.get()), Numbers{r.value}) << r.text;
        EXPECT_EQ(units(o.frame.get()), "NONE") << r.text;
    }
}

TEST(ExpressionPrefix, KeepsTheUnitsOfTheOperand)
{
    for (char const* text : {"-series", "+series", "!series"}) {
        Outcome o = run(text);
        ASSERT_TRUE(o.frame) << text << ": " << o.error;
        EXPECT_EQ(units(o.frame.get()), "WATTS") << text;
        EXPECT_EQ(units(o.frame.get(), "unitsx"), "HHMMSS") << text;
        EXPECT_EQ(numbers(o.frame.get(), "x"), (Numbers{10, 20, 30})) << text;
    }
    // The temporary outcome lives until the end of the full expression, long enough for its frame
    // to be read.
    EXPECT_EQ(numbers(run("-series").frame.get()), (Numbers{-0.2, -1, 3}));
    EXPECT_EQ(numbers(run("+series").frame.get()), (Numbers{0.2, 1, -3}));
    // 0.2 counts as zero and gives 1; 1 and -3 give 0.
    EXPECT_EQ(numbers(run("!series").frame.get()), (Numbers{1, 0, 0}));
}

// Validation works on what the operand holds there: a literal keeps its value, so that a
// negative argument reaches the function it is passed to as in evaluation.
TEST(ExpressionPrefix, ValidateMode)
{
    Outcome o = run("-series", true);
    ASSERT_TRUE(o.frame) << o.error;
    EXPECT_EQ(numbers(o.frame.get()), (Numbers{-0.2, -1, 3}));
    // Minus and logical not empty the axis in this mode but keep its unit. Plus, checked next,
    // leaves the axis values in place.
    EXPECT_EQ(numbers(o.frame.get(), "x").size(), 0u);
    EXPECT_EQ(units(o.frame.get()), "WATTS");
    EXPECT_EQ(units(o.frame.get(), "unitsx"), "HHMMSS");

    o = run("+series", true);
    ASSERT_TRUE(o.frame) << o.error;
    EXPECT_EQ(numbers(o.frame.get()), (Numbers{0.2, 1, -3}));
    EXPECT_EQ(numbers(o.frame.get(), "x"), (Numbers{10, 20, 30}));
    EXPECT_EQ(units(o.frame.get()), "WATTS");

    for (char const* text : {"-3", "- 3", "+-3", "-(3)"}) {
        o = run(text, true);
        ASSERT_TRUE(o.frame) << text << ": " << o.error;
        EXPECT_EQ(numbers(o.frame.get()), Numbers{-3}) << text;
    }

    o = run("!series", true);
    ASSERT_TRUE(o.frame) << o.error;
    EXPECT_EQ(numbers(o.frame.get()), (Numbers{1, 0, 0}));
    EXPECT_EQ(numbers(o.frame.get(), "x").size(), 0u);
    EXPECT_EQ(units(o.frame.get(), "unitsx"), "HHMMSS");
}

TEST(ExpressionPrefix, OperandWithoutValuesOrUnitsGivesNoValueAndNoMessage)
{
    // Both a y vector and its unit are needed, even for plus, which changes no values. The empty
    // message sets these cases apart from a syntax error.
    for (char const* text : {"-nounits", "+noy", "!nounits", "not noy"}) {
        Outcome o = run(text);
        EXPECT_EQ(o.frame, nullptr) << text;
        EXPECT_EQ(o.error, "") << text;
    }
}

TEST(ExpressionPrefix, OperatorsThatAreNoPrefixAreReported)
{
    struct Row {
        char const* text;
        char const* message;
    };
    // The message has the operator in its lower-case form, so AND is reported as 'and'. The
    // operand is parsed before the operator is reported, which is why a failure inside it, or its
    // absence, decides the message in the rows that have one.
    Row const rows[] = {{"* 1", "Unexpected operator '*'."},
                        {"and 1", "Unexpected operator 'and'."},
                        {"AND 1", "Unexpected operator 'and'."},
                        {"== 1", "Unexpected operator '=='."},
                        {"^2", "Unexpected operator '^'."},
                        // The operand takes every following operator, known or not.
                        {"* 1 ! 2", "Unexpected operator '*'."},
                        {"/ 1 not 2", "Unexpected operator '/'."},
                        // A failing operand keeps its own message.
                        {"* foo", "Unknown symbol 'foo'."},
                        {"*", "Expected number or symbol."},
                        {"- foo", "Unknown symbol 'foo'."},
                        {"-", "Expected number or symbol."}};
    for (Row const& r : rows) {
        Outcome o = run(r.text);
        EXPECT_EQ(o.frame, nullptr) << r.text;
        EXPECT_EQ(o.error, r.message) << r.text;
    }
}

TEST(ExpressionPrefix, PrefixBeforeANonBinaryOperatorEndsTheExpression)
{
    // After a complete operand the parser looks for a binary operator. Neither ! nor not is one,
    // so the expression ends at 1 and the rest is reported as left over.
    Outcome o = run("1 !");
    EXPECT_EQ(o.frame, nullptr);
    EXPECT_EQ(o.error, "Unexpected '!' at end.");
    o = run("1 not 2");
    EXPECT_EQ(o.error, "Unexpected 'not' at end.");
}

TEST(ExpressionAnnotation, SetsTheUnitTag)
{
    ProbeParser parser;
    // The tag made for a plain number is the reference for the rows below, so they don't depend on
    // how a tag is spelled.
    std::string const tag = units(evaluate(parser, "1 \"laps\"").frame.get());
    EXPECT_NE(tag, "NONE");
    EXPECT_NE(tag, "<none>");

    struct Row {
        char const* text;
        std::vector<std::string> units;
    };
    // A missing or empty unit vector gets one entry. With two entries the first is replaced and B
    // stays, so the annotation must not rebuild the whole vector.
    Row const rows[] = {{"nounits \"laps\"", {tag}},
                        {"emptyunits \"laps\"", {tag}},
                        {"twounits \"laps\"", {tag, "B"}},
                        {"{} \"laps\"", {tag}},
                        {"\"abc\" \"laps\"", {tag}},
                        {"(1) \"laps\"", {tag}},
                        {"-1 \"laps\"", {tag}}};
    for (bool validating : {false, true}) {
        for (Row const& r : rows) {
            Outcome o = validating ? validate(parser, r.text) : evaluate(parser, r.text);
            ASSERT_TRUE(o.frame) << r.text << ": " << o.error;
            EXPECT_EQ(texts(o.frame.get(), "unitsy"), r.units) << r.text;
        }
    }
}

TEST(ExpressionAnnotation, DoesNotChangeAVectorSharedWithAnotherFrame)
{
    ProbeParser parser;
    Outcome o = evaluate(parser, "shared \"laps\"");
    ASSERT_TRUE(o.frame) << o.error;
    EXPECT_NE(units(o.frame.get()), "KEEP");
    // The annotation has to give the frame a vector of its own. Writing into the existing one
    // would turn KEEP into the new tag here and in other frames that hold it.
    EXPECT_EQ(parser.sharedUnits.stringValue(0), "KEEP");
}

TEST(ExpressionAnnotation, ASecondLiteralIsLeftAtTheTopLevel)
{
    // No operator is present that could take the second literal for its result, as a sum does, so
    // it remains after the end.
    Outcome o = run("1 \"a\" \"b\"");
    EXPECT_EQ(o.frame, nullptr);
    EXPECT_EQ(o.error, "Unexpected 'b' at end.");
}

} // namespace

#include "vocabulary/VXUnits.h"

#include <TestApp.h>

namespace {

TEST(ExpressionAnnotation, NamesFindTheRegisteredUnits)
{
    TestApp app;
    struct Row {
        char const* text;
        char const* tag;
    };
    // Names match in any letter case and with blanks around them. In the bracketed row the unit is
    // set inside and must survive the closing bracket.
    Row const rows[] = {{"1 \"W/kg\"", "WATTSKG"}, {"1 \"w/KG\"", "WATTSKG"}, {"1 \" bpm \"", "BPM"},
                        {"1 \"W\"", "WATTS"},       {"(2 \"W\")", "WATTS"},     {"1 \"\"", "NONE"}};
    for (bool validating : {false, true}) {
        for (Row const& r : rows) {
            Outcome o = run(r.text, validating);
            ASSERT_TRUE(o.frame) << r.text << ": " << o.error;
            EXPECT_EQ(units(o.frame.get()), r.tag) << r.text;
        }
    }
}

// Validation runs at every keystroke: it must not fill the registry with every half-typed name.
TEST(ExpressionAnnotation, OnlyEvaluationRegistersCustomUnits)
{
    // Starts with a fresh registry. The validating loop has to run before the evaluation further
    // down, which adds laps and would make the lookup for that name succeed.
    TestApp app;
    for (char const* partial : {"l", "la", "lap", "laps"}) {
        Outcome o = run(std::string("3 \"") + partial + "\"", true);
        ASSERT_TRUE(o.frame) << o.error;
        EXPECT_EQ(units(o.frame.get()), std::string("CUSTOM") + partial);
        EXPECT_EQ(app.unitsWithName(partial, false), nullptr) << partial;
    }

    Outcome o = run("3 \" laps \"");
    ASSERT_TRUE(o.frame) << o.error;
    // The blanks are removed before the name is used, both in the tag and in the registry.
    EXPECT_EQ(units(o.frame.get()), "CUSTOMlaps");
    VXUnits const* made = app.unitsWithName("laps", false);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->tag(), "CUSTOMlaps");

    // Once registered, validation finds the custom unit by its name in any letter case.
    o = run("3 \"LAPS\"", true);
    ASSERT_TRUE(o.frame) << o.error;
    // The tag keeps the spelling that was registered. A name not found would have given CUSTOMLAPS
    // instead.
    EXPECT_EQ(units(o.frame.get()), "CUSTOMlaps");
}

TEST(ExpressionAnnotation, WithoutAnApplicationTheNameIsACustomUnit)
{
    // The same letter gives WATTS when an application is there to look it up. Without one, the
    // trimmed name itself forms the tag.
    Outcome o = run("1 \" W \"");
    ASSERT_TRUE(o.frame) << o.error;
    EXPECT_EQ(units(o.frame.get()), "CUSTOMW");
}

} // namespace
