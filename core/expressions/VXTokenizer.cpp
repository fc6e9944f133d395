/*
 * Branches on the first character after any blanks to choose the kind of token, then runs on to
 * the end of a number, word or quoted literal. The constructor fills the operator tables, whose
 * keys have to match the operator texts that token() hands out. A call starts at position and
 * leaves it just after the characters it used, so repeated calls walk through the text. Nothing
 * here clears errorText, so code that goes on to another text has to reset it along with position.
 */
#include "expressions/VXTokenizer.h"

#include "runtime/VXStringHelpers.h"
#include "runtime/VXTranslate.h"

namespace {

// The three character tests compare ASCII ranges and so do not depend on the locale; a byte of 128
// or more is neither blank, digit nor letter.
bool isBlank(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

bool isLetter(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// A word listed here needs an entry in an operator table: "not" is unary, the other four are
// binary. Letter case is ignored, so "AND" is an operator too.
bool isWordOperator(std::string const& word)
{
    static char const* const words[] = {"and", "or", "not", "in", "matches"};
    for (char const* w : words)
        if (asciiEqualNoCase(word, w))
            return true;
    return false;
}

} // namespace

VXTokenizer::VXToken::VXToken(TokenType k, std::string t) : kind(k), text(std::move(t)) {}

VXTokenizer::VXToken::VXToken(VXToken const& other) = default;

VXTokenizer::VXToken::~VXToken() = default;

VXTokenizer::VXTokenizer()
{
    // Each entry holds precedence and associativity. Unary operators, at 8, sit between * at 7 and
    // ^ at 9: a climb that binds the higher number first reads -2^2 as -(2^2). Keys are in lower
    // case because token() lowers word operators.
    binaryOperators = {
        {"or", {1, assocLeft}},  {"||", {1, assocLeft}},      {"and", {2, assocLeft}}, {"&&", {2, assocLeft}},
        {"in", {3, assocLeft}},  {"matches", {3, assocLeft}}, {"==", {4, assocLeft}},  {"=", {4, assocLeft}},
        {"<>", {4, assocLeft}},  {"!=", {4, assocLeft}},      {"<", {5, assocLeft}},   {"<=", {5, assocLeft}},
        {">", {5, assocLeft}},   {">=", {5, assocLeft}},      {"+", {6, assocLeft}},   {"-", {6, assocLeft}},
        {"*", {7, assocLeft}},   {"/", {7, assocLeft}},       {"^", {9, assocRight}},
    };
    unaryOperators = {{"+", 8}, {"-", 8}, {"!", 8}, {"not", 8}};
}

VXTokenizer::~VXTokenizer() = default;

VXTokenizer::VXToken* VXTokenizer::token()
{
    // The owner may set position anywhere; never read past the text.
    size_t const length = text.size();
    if (position > length)
        position = static_cast<unsigned int>(length);

    while (position < length && isBlank(static_cast<unsigned char>(text[position])))
        ++position;
    if (position >= length)
        return nullptr;

    // Consumed before it is classified, so the number and word branches step back by one to find
    // their start, and an unexpected character is already passed when its error is set.
    unsigned char const ch = static_cast<unsigned char>(text[position++]);
    auto nextIs = [&](char c) { return position < length && text[position] == c; };
    auto twoOrOne = [&](char second, char const* both, char const* one) {
        if (nextIs(second)) {
            ++position;
            return new VXToken(tokenOperator, both);
        }
        return new VXToken(tokenOperator, one);
    };

    switch (ch) {
    case '(':
        return new VXToken(tokenOpenParen, std::string());
    case ')':
        return new VXToken(tokenCloseParen, std::string());
    case ',':
        return new VXToken(tokenComma, std::string());
    case '{':
        return new VXToken(tokenOpenBrace, std::string());
    case '}':
        return new VXToken(tokenCloseBrace, std::string());
    case ':':
        return new VXToken(tokenColon, std::string());
    case ';':
        return new VXToken(tokenSemicolon, std::string());
    case '+':
    case '-':
    case '*':
    case '/':
    case '^':
        return new VXToken(tokenOperator, std::string(1, static_cast<char>(ch)));
    case '=':
        return twoOrOne('=', "==", "=");
    case '<':
        // Tried before twoOrOne, which knows a single second character; without this, <> would
        // come out as < followed by >.
        if (nextIs('>')) {
            ++position;
            return new VXToken(tokenOperator, "<>");
        }
        return twoOrOne('=', "<=", "<");
    case '>':
        return twoOrOne('=', ">=", ">");
    case '!':
        return twoOrOne('=', "!=", "!");
    case '|':
    case '&':
        if (nextIs(static_cast<char>(ch))) {
            ++position;
            return new VXToken(tokenOperator, std::string(2, static_cast<char>(ch)));
        }
        // A lone | or & fits neither the number nor the word branch and ends in the error at the
        // bottom.
        break;
    case '"': {
        size_t const close = text.find('"', position);
        if (close == std::string::npos) {
            // Moving to the end makes a further call return null instead of reading the unclosed
            // literal as expression text.
            position = static_cast<unsigned int>(length);
            errorText = "Missing \".";
            return nullptr;
        }
        // The quotes are dropped and there are no escapes, so a literal cannot contain a quote;
        // two adjacent quotes give an empty string token.
        std::string literal = text.substr(position, close - position);
        position = static_cast<unsigned int>(close + 1);
        return new VXToken(tokenString, std::move(literal));
    }
    default:
        break;
    }

    if (isDigit(ch) || ch == '.') {
        unsigned int const begin = position - 1;
        // A number takes one point at most: 1.5.2 gives 1.5 and then .2. A sign is not part of it,
        // so -3 is an operator and a number.
        bool point = ch == '.';
        while (position < length) {
            unsigned char const c = static_cast<unsigned char>(text[position]);
            if (isDigit(c)) {
                ++position;
            } else if (c == '.' && !point) {
                point = true;
                ++position;
            } else {
                break;
            }
        }
        return new VXToken(tokenNumber, text.substr(begin, position - begin));
    }

    if (isLetter(ch) || ch == '_') {
        unsigned int const begin = position - 1;
        while (position < length) {
            unsigned char const c = static_cast<unsigned char>(text[position]);
            if (!isLetter(c) && !isDigit(c))
                break;
            ++position;
        }
        std::string word = text.substr(begin, position - begin);
        // The parenthesis is consumed with the name, so no tokenOpenParen follows a tokenFunction.
        // It must touch the word: "max(" is a function, "max (" a symbol and a parenthesis. This
        // test precedes the one for operators, so "not(" is a function token as well.
        if (nextIs('(')) {
            ++position;
            return new VXToken(tokenFunction, std::move(word));
        }
        if (isWordOperator(word))
            return new VXToken(tokenOperator, lowercase(word));
        return new VXToken(tokenSymbol, std::move(word));
    }

    errorText = stringFormat(translate("Unexpected '%c'."), static_cast<int>(static_cast<char>(ch)));
    return nullptr;
}
