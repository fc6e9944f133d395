/*
 * Follows a function call from its text to the function that answers it: splitting the arguments,
 * finding the name, checking the count and dispatching. CallParser overrides two of these steps to
 * record what passes through, and adds two functions of its own that answer predictably. A table
 * of names with their argument counts then drives the checks on the built-in functions, right
 * counts and wrong ones alike. The last tests look up names from several threads and make sure
 * that no function answers as unavailable.
 */
#include "ParserTestHelpers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using namespace parsertest;

namespace {

// Records every call that reaches the function lookup, with the argument texts of the last call.
class CallParser : public VXExpressionParser {
public:
    CallParser() : VXExpressionParser("", nullptr) {}

    VXDataFrame* tokFunction(std::vector<std::string>& argumentTexts) override
    {
        // The base class fills argumentTexts while it parses, so the copy is taken afterwards. It
        // is taken for a failed call too, which lets the tests see how far the parser got.
        VXDataFrame* result = VXExpressionParser::tokFunction(argumentTexts);
        lastTexts = argumentTexts;
        return result;
    }

    VXDataFrame* function(std::string const& name, std::vector<VXDataFrame*> const& arguments) override
    {
        // Recorded before the name is looked at, so unknown functions are counted as well. An
        // empty list therefore proves that the call failed while its arguments were being read.
        calls.push_back({name, arguments.size()});
        // Answers with the number of its arguments, so "f(1, 2, 3, 4)" is 4 and the tests can read
        // the count from the result. The unit tag NONE marks it as dimensionless.
        if (name == "f") {
            auto* frame = new VXDataFrame(static_cast<double>(arguments.size()));
            frame->createStringVector("unitsy", 1, 0)->add("NONE");
            return frame;
        }
        if (name == "twice")
            return callFunction(&twiceRecord, arguments);
        return VXExpressionParser::function(name, arguments);
    }

    // An operation of a derived evaluator, dispatched through the base.
    VXDataFrame* doubled(VXDataFrame const* a)
    {
        auto* frame = new VXDataFrame(2 * a->vectorByName("y")->value(0));
        frame->createStringVector("unitsy", 1, 0)->add("NONE");
        return frame;
    }

    struct Call {
        std::string name;
        size_t count;
    };
    std::vector<Call> calls;
    std::vector<std::string> lastTexts;
    // The record holds a pointer to a member of the base class, so the derived method has to be
    // cast. Calling through it is valid only on an object that really is a CallParser, which holds
    // here because the record is a member of one.
    VXFunctionTable twiceRecord{"twice", static_cast<VXFunctionTable::Operation1>(&CallParser::doubled)};
};

TEST(ExpressionCalls, ArgumentTextsAsWritten)
{
    CallParser parser;
    Outcome o = evaluate(parser, "f( a , b )");
    // a and b are unknown symbols; the texts are recorded all the same.
    EXPECT_EQ(o.frame, nullptr);
    // Reading stops at the first argument that fails: " a " is recorded, " b " is never reached.
    // Blanks are kept, since the text runs from just behind the parenthesis or comma to the next
    // separator.
    EXPECT_EQ(parser.lastTexts, (std::vector<std::string>{" a "}));

    o = evaluate(parser, "f( 1 , {2, 3},pi )");
    // The comma inside the braces belongs to the list and does not split the argument.
    EXPECT_EQ(parser.lastTexts, (std::vector<std::string>{" 1 ", " {2, 3}", "pi "}));

    o = evaluate(parser, "f( pi , {1, 2} )");
    ASSERT_TRUE(o.frame) << o.error;
    EXPECT_EQ(numbers(o.frame.get()), std::vector<double>{2});
    EXPECT_EQ(parser.lastTexts, (std::vector<std::string>{" pi ", " {1, 2} "}));
}

TEST(ExpressionCalls, ArgumentCounts)
{
    struct Row {
        char const* text;
        double count;
    };
    // A comma before the closing parenthesis adds no argument, so "f(1,)" counts 1. A list or an
    // expression in parentheses is one argument.
    Row const rows[] = {{"f()", 0}, {"f(1)", 1}, {"f(1,)", 1}, {"f(1, 2, 3, 4)", 4}, {"f({1, 2}, (3))", 2}};
    for (Row const& r : rows) {
        CallParser parser;
        Outcome o = evaluate(parser, r.text);
        ASSERT_TRUE(o.frame) << r.text << ": " << o.error;
        EXPECT_EQ(numbers(o.frame.get()), std::vector<double>{r.count}) << r.text;
    }
    CallParser parser;
    Outcome o = evaluate(parser, "f()");
    EXPECT_TRUE(parser.lastTexts.empty());
    ASSERT_EQ(parser.calls.size(), 1u);
    EXPECT_EQ(parser.calls[0].count, 0u);
}

TEST(ExpressionCalls, MalformedArgumentLists)
{
    struct Row {
        char const* text;
        char const* message;
        std::vector<std::string> texts;
    };
    // The texts include the argument that failed, even if it is empty as in "f(,1)". In "f(u 1)"
    // the missing separator is reported, not the unknown u. After "f(1," only ')' is asked for,
    // because a comma may be the last thing in the list.
    Row const rows[] = {{"f(1, u)", "Invalid parameter #2 to 'f'.", {"1", " u"}},
                        {"f(,1)", "Invalid parameter #1 to 'f'.", {""}},
                        {"F(u)", "Invalid parameter #1 to 'F'.", {"u"}},
                        {"f(u 1)", "Expected ',' or ')'.", {"u"}},
                        {"f(1", "Expected ',' or ')'.", {"1"}},
                        {"f(1 2)", "Expected ',' or ')'.", {"1"}},
                        {"f(1,", "Expected ')'.", {"1"}},
                        {"f(", "Expected ')'.", {}},
                        {"f(1}", "Expected ',' or ')'.", {"1"}}};
    for (Row const& r : rows) {
        CallParser parser;
        Outcome o = evaluate(parser, r.text);
        EXPECT_EQ(o.frame, nullptr) << r.text;
        EXPECT_EQ(o.error, r.message) << r.text;
        EXPECT_EQ(parser.lastTexts, r.texts) << r.text;
        // None of these calls may reach the function lookup.
        EXPECT_TRUE(parser.calls.empty()) << r.text;
    }
}

TEST(ExpressionCalls, NameKeepsItsCase)
{
    CallParser parser;
    Outcome o = evaluate(parser, "NoSuch(1)");
    ASSERT_EQ(parser.calls.size(), 1u);
    EXPECT_EQ(parser.calls[0].name, "NoSuch");
    EXPECT_EQ(o.error, "Unrecognized function 'NoSuch'.");
}

TEST(ExpressionCalls, DerivedRecordsDispatchThroughTheBase)
{
    CallParser parser;
    Outcome o = evaluate(parser, "twice(21)");
    ASSERT_TRUE(o.frame) << o.error;
    // 2 * 21 = 42 shows that the method of the derived class ran, although the base class made the
    // call.
    EXPECT_EQ(numbers(o.frame.get()), std::vector<double>{42});
}

TEST(ExpressionFunctions, CallFunctionChecksTheCount)
{
    CallParser parser;
    std::unique_ptr<VXDataFrame> a(new VXDataFrame(1.0)), b(new VXDataFrame(2.0));
    std::vector<VXDataFrame*> const none;
    std::vector<VXDataFrame*> const two{a.get(), b.get()};
    // Called directly with two arguments for a record that takes one. The answer is null with a
    // message, and the operation is not run.
    EXPECT_EQ(parser.callFunction(&parser.twiceRecord, two), nullptr);
    EXPECT_EQ(parser.error(), "Expected 1 parameter for 'twice'");

    // These records have a count but no operation. That is enough, because the count is refused
    // before an operation would be needed.
    VXFunctionTable const pairRecord("pairing", 2u);
    EXPECT_EQ(parser.callFunction(&pairRecord, none), nullptr);
    EXPECT_EQ(parser.error(), "Expected 2 parameters for 'pairing'");
    VXFunctionTable const threeRecord("three", 3u);
    EXPECT_EQ(parser.callFunction(&threeRecord, two), nullptr);
    EXPECT_EQ(parser.error(), "Expected 3 parameters for 'three'");
    VXFunctionTable const noneRecord("zero", 0u);
    EXPECT_EQ(parser.callFunction(&noneRecord, two), nullptr);
    // Only a count of 1 takes the singular; 0 is written as "parameters".
    EXPECT_EQ(parser.error(), "Expected 0 parameters for 'zero'");
}

struct Entry {
    char const* name;
    unsigned int count;
};

// The whole vocabulary of built-in functions with their argument counts.
Entry const table[] = {
    {"abs", 1},       {"add", 2},       {"avg", 1},       {"bin", 2},        {"ceil", 1},      {"count", 1},
    {"cross", 2},     {"date", 3},      {"divide", 2},    {"dmax", 1},       {"dmaxe", 1},     {"english", 1},
    {"ewma", 2},      {"filter", 3},    {"first", 2},     {"floor", 1},      {"frac", 1},      {"frc", 1},
    {"frccurve", 1},  {"frce", 1},      {"ftp", 1},       {"ftpcurve", 1},   {"ftpe", 1},      {"gaussian", 2},
    {"greatest", 2},  {"hastag", 1},    {"if", 2},        {"if", 3},         {"last", 2},      {"least", 2},
    {"levelfrom", 2}, {"levelto", 2},   {"levelname", 2}, {"limit", 2},      {"logicaland", 2}, {"logicalor", 2},
    {"max", 1},       {"meanmax", 2},   {"meanmax", 1},   {"metric", 1},     {"min", 1},       {"multiply", 2},
    {"nozero", 1},    {"phenotype", 1}, {"pdcurve", 1},   {"pdcurve", 2},    {"pdprofile", 1}, {"pmax", 1},
    {"pmaxe", 1},     {"power", 2},     {"s", 1},         {"se", 1},         {"shift", 2},     {"sign", 1},
    {"slr", 1},       {"sort", 1},      {"sortd", 1},     {"sqrt", 1},       {"subtract", 2},  {"sum", 1},
    {"sumsqr", 1},    {"tau1", 1},      {"tau1e", 1},     {"tau2", 1},       {"tau2e", 1},     {"trunc", 1},
};

// Builds a call whose arguments are all 1: name "if" with count 3 gives "if(1, 1, 1)", and count 0
// gives "if()".
std::string call(std::string const& name, unsigned int count)
{
    std::string text = name + "(";
    for (unsigned int i = 0; i < count; ++i)
        text += i ? ", 1" : "1";
    return text + ")";
}

// Looks for name and count together, since a name may have more than one row: "if" takes 2 or 3
// arguments, "meanmax" and "pdcurve" take 1 or 2.
bool hasCount(std::string const& name, unsigned int count)
{
    for (Entry const& e : table)
        if (name == e.name && e.count == count)
            return true;
    return false;
}

// A name with any other count is known, but refused; no record is reached.
TEST(ExpressionFunctions, EveryNameRefusesOtherCounts)
{
    for (Entry const& e : table) {
        // No function in the table takes more than 3 arguments, so 4 is too many for each of them
        // and 0 is too few.
        for (unsigned int count = 0; count <= 4; ++count) {
            // Counts from another row of the same name are valid too. For "if" this leaves 0, 1
            // and 4 to be refused.
            if (hasCount(e.name, count))
                continue;
            for (bool validating : {false, true}) {
                Outcome o = validating ? validate(call(e.name, count)) : evaluate(call(e.name, count));
                EXPECT_EQ(o.frame, nullptr) << call(e.name, count);
                EXPECT_EQ(o.error, std::string("Incorrect number of arguments to '") + e.name + "'.")
                    << call(e.name, count);
            }
        }
    }
}

// With the right count each record is reached: it either answers or reports for itself, and
// never with the messages of the lookup.
TEST(ExpressionFunctions, EveryRecordIsReached)
{
    for (Entry const& e : table) {
        // A plain 1 does not suit every function, and hastag, for one, wants a text. Failing with
        // a message of its own is fine, as it proves that the function was reached.
        Outcome o = evaluate(call(e.name, e.count));
        EXPECT_EQ(o.error.find("Incorrect number of arguments"), std::string::npos) << call(e.name, e.count);
        EXPECT_EQ(o.error.find("Unrecognized function"), std::string::npos) << call(e.name, e.count);
    }
}

TEST(ExpressionFunctions, NamesMatchInAnyLetterCaseAndMessagesQuoteThemAsWritten)
{
    Outcome o = evaluate("IF(1)");
    // The lookup ignores letter case, but the message repeats the name as the user typed it.
    EXPECT_EQ(o.error, "Incorrect number of arguments to 'IF'.");
    o = evaluate("Abs()");
    EXPECT_EQ(o.error, "Incorrect number of arguments to 'Abs'.");
    o = evaluate("aBs(1, 2)");
    EXPECT_EQ(o.error, "Incorrect number of arguments to 'aBs'.");
}

TEST(ExpressionFunctions, UnknownNames)
{
    // "abs2" and "ab" are one letter longer and shorter than "abs", so the whole name has to
    // match. With no arguments or with four, an unknown name is still reported as unknown and not
    // as a wrong count.
    for (char const* text : {"foo(1)", "foo()", "foo(1, 2, 3, 4)", "not(1)", "tl(1, 2)", "abs2(1)", "ab(1)"}) {
        for (bool validating : {false, true}) {
            Outcome o = validating ? validate(text) : evaluate(text);
            EXPECT_EQ(o.frame, nullptr) << text;
            // Takes the characters before the parenthesis: "foo(1)" gives "foo".
            std::string name(text, std::string(text).find('('));
            EXPECT_EQ(o.error, "Unrecognized function '" + name + "'.") << text;
        }
    }
}

TEST(ExpressionFunctions, ArgumentFailuresComeBeforeTheLookup)
{
    Outcome o = evaluate("foo(u)");
    // Both the name and the argument are unknown. The arguments are read first, so theirs is the
    // message.
    EXPECT_EQ(o.error, "Invalid parameter #1 to 'foo'.");
}

// The table is built once on first use, also when many evaluators ask at once.
TEST(ExpressionFunctions, ConcurrentFirstUse)
{
    // Counted by all threads at once, therefore atomic, and compared only after every thread has
    // been joined.
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&failures] {
            for (int i = 0; i < 50; ++i) {
                // Each round has its own parser, so the table of functions is what the threads
                // share.
                VXExpressionParser parser("", nullptr);
                std::unique_ptr<VXDataFrame> r(parser.evaluate("Foo(1)", nullptr, nullptr, {}));
                if (r || parser.error() != "Unrecognized function 'Foo'.")
                    ++failures;
                // A known name with a wrong count: a table seen half built could miss "if" and
                // call it unrecognized.
                r.reset(parser.evaluate("if(1)", nullptr, nullptr, {}));
                if (r || parser.error() != "Incorrect number of arguments to 'if'.")
                    ++failures;
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(failures.load(), 0);
}

} // namespace

namespace {

// Every function of the table is built: none of the power-duration family answers that it is
// not available yet, in validate mode either.
TEST(ExpressionFunctions, NoFunctionIsPending)
{
    Entry const built[] = {{"dmax", 1},      {"dmaxe", 1},    {"frc", 1},       {"frccurve", 1},  {"frce", 1},
                           {"ftp", 1},       {"ftpcurve", 1}, {"ftpe", 1},      {"meanmax", 2},   {"meanmax", 1},
                           {"phenotype", 1}, {"pdcurve", 1},  {"pdcurve", 2},   {"pdprofile", 1}, {"pmax", 1},
                           {"pmaxe", 1},     {"s", 1},        {"se", 1},        {"sumsqr", 1},    {"tau1", 1},
                           {"tau1e", 1},     {"tau2", 1},     {"tau2e", 1}};
    for (Entry const& e : built) {
        for (bool validating : {false, true}) {
            std::string const text = call(e.name, e.count);
            Outcome o = validating ? validate(text) : evaluate(text);
            // Other messages are accepted, because a 1 need not be a usable argument for these
            // functions.
            EXPECT_EQ(o.error.find("not available yet"), std::string::npos) << text << ": " << o.error;
        }
    }
}

} // namespace
