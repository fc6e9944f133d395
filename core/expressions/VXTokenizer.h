#pragma once

#include <map>
#include <string>
#include <utility>

// Cuts an expression text into tokens, one per call of token(). Holds the operator tables and
// the error text that a whole evaluation shares. Not polymorphic: the expression parser is its
// only subclass and is destroyed as a whole.
class VXTokenizer {
public:
    enum AssocType : int { assocLeft = 0, assocRight = 1 };

    enum TokenType : int {
        tokenNumber = 0,
        tokenOperator = 1,
        tokenOpenParen = 2,
        tokenCloseParen = 3,
        tokenComma = 4,
        tokenString = 5,
        tokenSymbol = 6,
        tokenFunction = 7,
        tokenOpenBrace = 8,
        tokenCloseBrace = 9,
        tokenColon = 10,
        tokenSemicolon = 11
    };

    struct VXToken {
        VXToken(TokenType kind, std::string text);
        VXToken(VXToken const& other);
        ~VXToken();

        TokenType kind;
        std::string text;
    };

    VXTokenizer();
    ~VXTokenizer();

    VXTokenizer(VXTokenizer const&) = delete;
    VXTokenizer& operator=(VXTokenizer const&) = delete;

    // The next token as a new object the caller owns; null at the end of the text or on a
    // lexical error (only the error text tells the two apart).
    VXToken* token();

    // A copy of the error text; empty while nothing has failed.
    std::string error() const { return errorText; }

protected:
    std::string text;
    unsigned int position = 0;
    unsigned int tokenStart = 0;
    std::string errorText;
    std::map<std::string, std::pair<int, AssocType>> binaryOperators;
    std::map<std::string, int> unaryOperators;
};
