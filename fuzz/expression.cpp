#include "data/VXDataFrame.h"
#include "expressions/VXExpressionParser.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

// Expression texts from the fuzzer's bytes: either the bytes as they are, or a sentence built
// from the language's own tokens, so that the parser is reached past its first token. Both are
// evaluated and validated; a message must never come with a value.
namespace {

char const* const vocabulary[] = {
    // numbers and literals
    "0", "1", "2", "3", "7", "10", ".5", "5.", ".", "0.1", "1000000", "999999999999", "1e5", "\"W\"", "\"laps\"",
    "\"\"", "\"a b\"", "\"", "\"W/kg\"",
    // symbols
    "pi", "e", "g", "na", "today", "x", "X", "foo", "_a",
    // operators
    "+", "-", "*", "/", "^", "=", "==", "!=", "<>", "<", "<=", ">", ">=", "!", "&&", "||", "and", "or", "not",
    "in", "matches", "&", "|",
    // punctuation
    "(", ")", ",", "{", "}", ":", ";",
    // calls
    "abs(", "add(", "avg(", "ceil(", "count(", "cross(", "date(", "divide(", "floor(", "frac(", "if(",
    "logicaland(", "logicalor(", "max(", "meanmax(", "min(", "multiply(", "nozero(", "power(", "sign(",
    "sqrt(", "subtract(", "sum(", "trunc(", "tl(", "nosuch(", "not(",
    // white space and stray bytes
    " ", "\t", "\n", "#", "[", "'", "\xC3\xA9",
};

constexpr size_t vocabularySize = sizeof(vocabulary) / sizeof(vocabulary[0]);

std::string sentence(uint8_t const* data, size_t size)
{
    std::string text;
    for (size_t i = 0; i < size; ++i) {
        text += vocabulary[data[i] % vocabularySize];
        if (data[i] >= 128)
            text += ' ';
    }
    return text;
}

void check(VXExpressionParser& parser, std::string const& text, bool validating)
{
    std::unique_ptr<VXDataFrame> result(validating ? parser.validate(text, nullptr, nullptr, {})
                                                   : parser.evaluate(text, nullptr, nullptr, {}));
    if (result && !parser.error().empty())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    if (size < 2 || size > 4096)
        return 0;
    uint8_t const mode = data[0];
    std::string const text = (mode & 1) ? std::string(reinterpret_cast<char const*>(data + 1), size - 1)
                                        : sentence(data + 1, size - 1);

    VXExpressionParser parser("", nullptr);
    // Some runs with a generated axis over a range picked by the mode byte.
    if (mode & 2) {
        parser.setMinX(static_cast<double>(mode >> 4) - 4);
        parser.setMaxX(static_cast<double>(mode >> 2) * 37.5);
    }
    check(parser, text, false);
    check(parser, text, true);
    // The same evaluator again: nothing of the first runs may leak into the next.
    check(parser, text, false);
    return 0;
}
