/*
 * Uses std::to_chars, which ignores the locale, for texts that programs read back, and asks the C
 * library just for the locale's decimal point.
 */
#include "vocabulary/VXDecimalText.h"

#include "runtime/VXStringHelpers.h"

#include <algorithm>
#include <charconv>

#if defined(__APPLE__)
#include <locale.h>
#include <xlocale.h>
#else
#include <langinfo.h>
#endif

std::string fixedDecimalText(double x, int decimals)
{
    // The largest double has 309 integer digits.
    char buffer[400];
    // to_chars writes no terminating zero, so the returned end pointer sets the length. Sign, 309
    // digits, point and 15 decimals make 326 characters, which fit the buffer.
    auto const result =
        std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::fixed, std::clamp(decimals, 0, 15));
    return std::string(buffer, result.ptr);
}

std::string plainDecimalText(double x)
{
    std::string text = trimTrailingZeros(fixedDecimalText(x, 6));
    // A tiny negative such as -0.0000001 is written as "-0.000000" and trimmed to "-0".
    if (text == "-0")
        text = "0";
    return text;
}

std::string localeDecimalPoint()
{
    // Read from the thread's locale without the shared buffer of localeconv().
#if defined(__APPLE__)
    struct lconv const* lc = localeconv_l(uselocale(nullptr));
    char const* point = lc ? lc->decimal_point : nullptr;
#else
    char const* point = nl_langinfo(RADIXCHAR);
#endif
    return point && *point ? std::string(point) : std::string(".");
}
