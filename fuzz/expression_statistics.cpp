#include "data/VXDataFrame.h"
#include "expressions/VXExpressionParser.h"

#include <TestApp.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

// Sentences of the statistics functions over lists, ranges and texts, with the widths, counts,
// kernels and dates that reach their edges. Each is evaluated and validated; a message must
// never come with a value.
namespace {

char const* const vocabulary[] = {
    // numbers
    "0", "1", "2", "3", "-1", "-50", "0.5", "2.5", "50", "1e-9", "1e308", "-1e308", "2147483648", "1000",
    "1001", "2016", "2099", "1900", "na", "pi",
    // lists and texts
    "{1, 2, 3, 4, 5}", "{1, na, 3}", "{}", "{-5, na, -2}", "{100, 130, 180}", "{1, 1, 1}", "{-1, 1}",
    "1:100", "1:5", "\"race\"", "\"cogganclassic\"", "{\"a\", \"--\", \"\"}", "\"KM\"", "\"W\"", "\"KPH\"",
    // structure
    "(", ")", ",", "{", "}", ":", "+", "-", "*", "/", "=", "<",
    // calls
    "avg(", "count(", "sum(", "max(", "min(", "first(", "last(", "limit(", "greatest(", "least(", "shift(",
    "sort(", "sortd(", "ewma(", "filter(", "gaussian(", "slr(", "levelfrom(", "levelto(", "levelname(", "bin(",
    "english(", "metric(", "date(", "hastag(", "cross(",
    " ",
};

constexpr size_t vocabularySize = sizeof(vocabulary) / sizeof(vocabulary[0]);

std::string sentence(uint8_t const* data, size_t size)
{
    std::string text;
    for (size_t i = 0; i < size; ++i)
        text += vocabulary[data[i] % vocabularySize];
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
    if (size < 2 || size > 2048)
        return 0;
    // Units and elapsed-time tags come from the application's registry.
    static TestApp app;
    std::string const text = (data[0] & 1) ? std::string(reinterpret_cast<char const*>(data + 1), size - 1)
                                           : sentence(data + 1, size - 1);
    VXExpressionParser parser("", nullptr);
    check(parser, text, false);
    check(parser, text, true);
    return 0;
}
