/*
 * Checks how an expression text is cut into tokens and what the operator tables hold. A scanner
 * derived from the tokenizer opens the text, the position and the tables, and one helper collects
 * tokens until the tokenizer returns null. Null means either the end or an error, so the tests
 * look at the error text and at the position as well. Two tables of cases cover good and bad
 * texts, and single tests cover what happens after the end, after an error and after the position
 * was changed.
 */
#include "expressions/VXTokenizer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using TokenKind = VXTokenizer::TokenType;

// Opens the scan state, which the evaluator normally drives.
class Scanner : public VXTokenizer {
public:
    // The text goes straight into the scan state, and scanning starts at the position the base
    // class begins with.
    explicit Scanner(std::string const& t) { text = t; }
    unsigned int pos() const { return position; }
    void setPos(unsigned int p) { position = p; }
    // Gives 0 for a name that is not in the table, so a row can tell a missing operator from a
    // present one, whose precedences start at 1.
    int binaryPrecedence(std::string const& op) const
    {
        auto it = binaryOperators.find(op);
        return it == binaryOperators.end() ? 0 : it->second.first;
    }
    // The operator must be in the table: at throws for any other name, where the precedence lookup
    // gives 0.
    AssocType binaryAssoc(std::string const& op) const { return binaryOperators.at(op).second; }
    int unaryPrecedence(std::string const& op) const
    {
        auto it = unaryOperators.find(op);
        return it == unaryOperators.end() ? 0 : it->second;
    }
    size_t binaryCount() const { return binaryOperators.size(); }
    size_t unaryCount() const { return unaryOperators.size(); }
};

struct Tok {
    TokenKind kind;
    std::string text;
    bool operator==(Tok const& o) const { return kind == o.kind && text == o.text; }
};

// Lets a failed comparison print the tokens as kind and text instead of raw bytes.
std::ostream& operator<<(std::ostream& os, Tok const& t)
{
    return os << "{" << static_cast<int>(t.kind) << ", \"" << t.text << "\"}";
}

// Every token up to the end or the first error.
std::vector<Tok> scan(Scanner& s)
{
    std::vector<Tok> out;
    while (true) {
        // The caller owns each token, so it is held by a smart pointer and its content copied out
        // before the next call.
        std::unique_ptr<VXTokenizer::VXToken> t(s.token());
        if (!t)
            break;
        out.push_back({t->kind, t->text});
    }
    return out;
}

constexpr TokenKind N = VXTokenizer::tokenNumber;
constexpr TokenKind O = VXTokenizer::tokenOperator;
constexpr TokenKind S = VXTokenizer::tokenSymbol;
constexpr TokenKind F = VXTokenizer::tokenFunction;
constexpr TokenKind Str = VXTokenizer::tokenString;

// One text with the tokens it must give. The whole text has to be consumed without an error.
struct ScanCase {
    char const* text;
    std::vector<Tok> tokens;
};

class TokenizerScan : public ::testing::TestWithParam<ScanCase> {};

TEST_P(TokenizerScan, GivesTheTokens)
{
    ScanCase const& c = GetParam();
    Scanner s(c.text);
    EXPECT_EQ(scan(s), c.tokens) << c.text;
    EXPECT_EQ(s.error(), "") << c.text;
    // The position must reach the end of the text, blanks included, so a scan that stopped early
    // cannot pass.
    EXPECT_EQ(s.pos(), std::string(c.text).size());
}

// The longest operator wins, so <= is one token but =< is two. A name directly before a
// parenthesis becomes a function token that takes the parenthesis with it; with a blank between,
// both stay separate. A number holds one point and no exponent: 1.2.3 gives 1.2 and .3, and 1e5
// gives 1 and e5. An underscore can only begin a name, which splits my_var. Word operators come
// out in lower case while names keep theirs, and a backslash does not escape a quote.
INSTANTIATE_TEST_SUITE_P(
    Cases, TokenizerScan,
    ::testing::Values(
        ScanCase{"", {}}, ScanCase{" \t\r\n\v\f ", {}},
        ScanCase{"a==b", {{S, "a"}, {O, "=="}, {S, "b"}}}, ScanCase{"a=b", {{S, "a"}, {O, "="}, {S, "b"}}},
        ScanCase{"x<>1", {{S, "x"}, {O, "<>"}, {N, "1"}}}, ScanCase{"x<=1", {{S, "x"}, {O, "<="}, {N, "1"}}},
        ScanCase{"x>=1", {{S, "x"}, {O, ">="}, {N, "1"}}}, ScanCase{"x!=1", {{S, "x"}, {O, "!="}, {N, "1"}}},
        ScanCase{"x=<1", {{S, "x"}, {O, "="}, {O, "<"}, {N, "1"}}},
        ScanCase{"a!==b", {{S, "a"}, {O, "!="}, {O, "="}, {S, "b"}}},
        ScanCase{"a<b>c!d", {{S, "a"}, {O, "<"}, {S, "b"}, {O, ">"}, {S, "c"}, {O, "!"}, {S, "d"}}},
        ScanCase{"a ||b&& c", {{S, "a"}, {O, "||"}, {S, "b"}, {O, "&&"}, {S, "c"}}},
        ScanCase{"+-*/^", {{O, "+"}, {O, "-"}, {O, "*"}, {O, "/"}, {O, "^"}}},
        ScanCase{"-5", {{O, "-"}, {N, "5"}}}, ScanCase{".5", {{N, ".5"}}}, ScanCase{"5.", {{N, "5."}}},
        ScanCase{".", {{N, "."}}}, ScanCase{"1.2.3", {{N, "1.2"}, {N, ".3"}}}, ScanCase{"12.50", {{N, "12.50"}}},
        ScanCase{"2pi", {{N, "2"}, {S, "pi"}}}, ScanCase{"1e5", {{N, "1"}, {S, "e5"}}},
        ScanCase{"my_var", {{S, "my"}, {S, "_var"}}}, ScanCase{"_rapower4", {{S, "_rapower4"}}},
        ScanCase{"AND Not iN Matches oR", {{O, "and"}, {O, "not"}, {O, "in"}, {O, "matches"}, {O, "or"}}},
        ScanCase{"android index", {{S, "android"}, {S, "index"}}},
        ScanCase{"avg(x)", {{F, "avg"}, {S, "x"}, {VXTokenizer::tokenCloseParen, ""}}},
        ScanCase{"avg (x)",
                 {{S, "avg"}, {VXTokenizer::tokenOpenParen, ""}, {S, "x"}, {VXTokenizer::tokenCloseParen, ""}}},
        ScanCase{"not(x)", {{F, "not"}, {S, "x"}, {VXTokenizer::tokenCloseParen, ""}}},
        ScanCase{"Not (x)", {{O, "not"}, {VXTokenizer::tokenOpenParen, ""}, {S, "x"}, {VXTokenizer::tokenCloseParen, ""}}},
        ScanCase{"ABS(", {{F, "ABS"}}},
        ScanCase{"\"W/kg\"", {{Str, "W/kg"}}}, ScanCase{"\"\"", {{Str, ""}}},
        ScanCase{"\"a\\\"b", {{Str, "a\\"}, {S, "b"}}},
        ScanCase{"\"x y\n\xC3\xA9\"", {{Str, "x y\n\xC3\xA9"}}},
        ScanCase{"{1:4,10,7;2}",
                 {{VXTokenizer::tokenOpenBrace, ""},
                  {N, "1"},
                  {VXTokenizer::tokenColon, ""},
                  {N, "4"},
                  {VXTokenizer::tokenComma, ""},
                  {N, "10"},
                  {VXTokenizer::tokenComma, ""},
                  {N, "7"},
                  {VXTokenizer::tokenSemicolon, ""},
                  {N, "2"},
                  {VXTokenizer::tokenCloseBrace, ""}}}));

// One bad text: the tokens found before the error, the message, and where the scan stands
// afterwards.
struct ErrorCase {
    char const* text;
    std::vector<Tok> before;
    char const* message;
    // Counted in bytes from the start of the text and taken after the failure.
    unsigned int position;
};

class TokenizerError : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(TokenizerError, StopsWithTheMessage)
{
    ErrorCase const& c = GetParam();
    Scanner s(c.text);
    EXPECT_EQ(scan(s), c.before) << c.text;
    EXPECT_EQ(s.error(), c.message) << c.text;
    EXPECT_EQ(s.pos(), c.position) << c.text;
}

// The position is one past the byte that is refused: in a|b the bar has index 1 and the scan
// stands at 2. A string without its closing quote runs to the end of the text, hence 8 for the one
// that begins at index 4. For a character of two bytes the message names only the first byte.
INSTANTIATE_TEST_SUITE_P(Cases, TokenizerError,
                         ::testing::Values(ErrorCase{"a|b", {{S, "a"}}, "Unexpected '|'.", 2},
                                           ErrorCase{"a&b", {{S, "a"}}, "Unexpected '&'.", 2},
                                           ErrorCase{"a |", {{S, "a"}}, "Unexpected '|'.", 3},
                                           ErrorCase{"1 # 2", {{N, "1"}}, "Unexpected '#'.", 3},
                                           ErrorCase{"'x'", {}, "Unexpected '''.", 1},
                                           ErrorCase{"[1]", {}, "Unexpected '['.", 1},
                                           ErrorCase{"\xC3\xA9", {}, "Unexpected '\xC3'.", 1},
                                           ErrorCase{"1 + \"abc", {{N, "1"}, {O, "+"}}, "Missing \".", 8},
                                           ErrorCase{"\"", {}, "Missing \".", 1}));

TEST(Tokenizer, AfterTheEndEveryCallGivesNull)
{
    Scanner s("  a  ");
    EXPECT_EQ(scan(s).size(), 1u);
    // The null at the end comes after the closing blanks were skipped, so the position is the full
    // length, 5.
    EXPECT_EQ(s.pos(), 5u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(s.token(), nullptr);
    EXPECT_EQ(s.error(), "");
}

TEST(Tokenizer, RescanningFromASavedPositionGivesTheSameTokens)
{
    Scanner s("f(a , b) + 2");
    std::unique_ptr<VXTokenizer::VXToken> first(s.token());
    // The first token is the function f with its parenthesis, so the saved position is 2 and both
    // scans begin at a.
    unsigned int const saved = s.pos();
    std::vector<Tok> const once = scan(s);
    s.setPos(saved);
    EXPECT_EQ(scan(s), once);
}

TEST(Tokenizer, AnErrorLeavesTheScanAfterTheOffendingByte)
{
    Scanner s("a # b");
    EXPECT_EQ(scan(s).size(), 1u);
    EXPECT_EQ(s.error(), "Unexpected '#'.");
    // A later call goes on after the offending byte; the error text stays.
    std::unique_ptr<VXTokenizer::VXToken> t(s.token());
    ASSERT_TRUE(t);
    EXPECT_EQ(t->text, "b");
    // The error is not cleared by a token that succeeds, so a caller can still find it after later
    // calls, but cannot take it as the state of the last one.
    EXPECT_EQ(s.error(), "Unexpected '#'.");
}

TEST(Tokenizer, TokensCopyKindAndText)
{
    VXTokenizer::VXToken const t(VXTokenizer::tokenString, "abc");
    VXTokenizer::VXToken const copy(t);
    EXPECT_EQ(copy.kind, VXTokenizer::tokenString);
    EXPECT_EQ(copy.text, "abc");
}

TEST(Tokenizer, OperatorTables)
{
    Scanner s("");
    struct Row {
        char const* op;
        int precedence;
        VXTokenizer::AssocType assoc;
    };
    // A higher number binds tighter. Synonyms such as or and || must agree, and only the power
    // groups to the right.
    Row const rows[] = {{"or", 1, VXTokenizer::assocLeft},  {"||", 1, VXTokenizer::assocLeft},
                        {"and", 2, VXTokenizer::assocLeft}, {"&&", 2, VXTokenizer::assocLeft},
                        {"in", 3, VXTokenizer::assocLeft},  {"matches", 3, VXTokenizer::assocLeft},
                        {"==", 4, VXTokenizer::assocLeft},  {"=", 4, VXTokenizer::assocLeft},
                        {"<>", 4, VXTokenizer::assocLeft},  {"!=", 4, VXTokenizer::assocLeft},
                        {"<", 5, VXTokenizer::assocLeft},   {"<=", 5, VXTokenizer::assocLeft},
                        {">", 5, VXTokenizer::assocLeft},   {">=", 5, VXTokenizer::assocLeft},
                        {"+", 6, VXTokenizer::assocLeft},   {"-", 6, VXTokenizer::assocLeft},
                        {"*", 7, VXTokenizer::assocLeft},   {"/", 7, VXTokenizer::assocLeft},
                        {"^", 9, VXTokenizer::assocRight}};
    for (Row const& r : rows) {
        EXPECT_EQ(s.binaryPrecedence(r.op), r.precedence) << r.op;
        EXPECT_EQ(s.binaryAssoc(r.op), r.assoc) << r.op;
    }
    // The count makes an operator that is added to the table without a row here fail the test.
    EXPECT_EQ(s.binaryCount(), std::size(rows));
    EXPECT_EQ(s.binaryPrecedence("!"), 0);
    EXPECT_EQ(s.binaryPrecedence("not"), 0);
    // All unary operators share the 8, which lies between the product at 7 and the power at 9.
    for (char const* op : {"+", "-", "!", "not"})
        EXPECT_EQ(s.unaryPrecedence(op), 8) << op;
    EXPECT_EQ(s.unaryCount(), 4u);
    EXPECT_EQ(s.unaryPrecedence("*"), 0);
}

TEST(Tokenizer, PositionBeyondTheTextIsClamped)
{
    Scanner s("ab");
    // The text has 2 bytes; the scan brings the position back to 2 and reports a plain end, no
    // error.
    s.setPos(10);
    EXPECT_EQ(s.token(), nullptr);
    EXPECT_EQ(s.pos(), 2u);
    EXPECT_EQ(s.error(), "");
}

} // namespace
