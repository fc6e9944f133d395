#include "runtime/VXPrintf.h"

#include "runtime/VXNumbers.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <langinfo.h>
#include <locale.h>
#if defined(__APPLE__)
#include <xlocale.h>
#endif

namespace {

// ---- Numeric locale ---------------------------------------------------------------------------

// Separators longer than this are not used (no real locale comes close); the bound keeps the
// fixed text buffer of a decimal field large enough whatever the locale says.
constexpr size_t kMaxSeparator = 16;

struct NumericLocale {
    char decimalPoint[kMaxSeparator + 1] = ".";
    char thousandsSep[kMaxSeparator + 1] = "";
    char grouping[kMaxSeparator + 1] = "";
};

void copySeparator(char* to, char const* from, char const* fallback)
{
    if (!from)
        from = fallback;
    size_t n = std::strlen(from);
    if (n > kMaxSeparator) {
        from = fallback;
        n = std::strlen(from);
    }
    std::memcpy(to, from, n + 1);
}

// Reads the calling thread's numeric locale. localeconv() shares one static buffer between all
// threads, so it is avoided: glibc's nl_langinfo reads the thread's current locale (set by
// uselocale, or the global one) without shared scratch space; macOS offers localeconv_l on the
// thread's locale object. Only a concurrent setlocale() could race, as it would for sprintf.
void readNumericLocale(NumericLocale& info)
{
#if defined(__APPLE__)
    struct lconv const* lc = localeconv_l(uselocale(nullptr));
    char const* point = lc ? lc->decimal_point : nullptr;
    char const* sep = lc ? lc->thousands_sep : nullptr;
    char const* grouping = lc ? lc->grouping : nullptr;
#else
    char const* point = nl_langinfo(RADIXCHAR);
    char const* sep = nl_langinfo(THOUSEP);
    char const* grouping = nl_langinfo(GROUPING);
#endif
    copySeparator(info.decimalPoint, point, ".");
    if (info.decimalPoint[0] == 0)
        std::memcpy(info.decimalPoint, ".", 2);
    copySeparator(info.thousandsSep, sep, "");
    copySeparator(info.grouping, grouping, "");
}

// ---- Bounded text building --------------------------------------------------------------------

// Appends to a fixed buffer, never past its end, and remembers how much was asked for.
class TextBuilder {
public:
    TextBuilder(char* buffer, size_t size) : _buffer(buffer), _size(size) {}

    void put(char c)
    {
        if (_length + 1 < _size)
            _buffer[_length] = c;
        ++_length;
    }
    void put(char const* text)
    {
        while (*text)
            put(*text++);
    }
    void put(char const* text, size_t n)
    {
        for (size_t i = 0; i < n; ++i)
            put(text[i]);
    }
    void finish()
    {
        if (_size > 0)
            _buffer[std::min(_length, _size - 1)] = 0;
    }

private:
    char* _buffer;
    size_t _size;
    size_t _length = 0;
};

// Writes the integer digits with the locale's thousands separators.
void putGrouped(TextBuilder& out, char const* digits, size_t n, NumericLocale const& locale)
{
    bool separate[64] = {};
    if (locale.thousandsSep[0] && locale.grouping[0] && n < sizeof separate) {
        size_t index = 0;
        size_t pos = n;
        int group = static_cast<unsigned char>(locale.grouping[0]);
        while (group > 0 && group != CHAR_MAX && pos > static_cast<size_t>(group)) {
            pos -= static_cast<size_t>(group);
            separate[pos] = true;
            // A terminating zero repeats the last group size.
            if (locale.grouping[index + 1])
                group = static_cast<unsigned char>(locale.grouping[++index]);
        }
    }
    for (size_t i = 0; i < n; ++i) {
        if (separate[i])
            out.put(locale.thousandsSep);
        out.put(digits[i]);
    }
}

// ---- Field writers ----------------------------------------------------------------------------

// Budgets are 64-bit so that wide fields cannot overflow them; the engine's result is clamped.
using Budget = int64_t;

void printchar(char** sink, int c)
{
    if (*sink) {
        **sink = static_cast<char>(c);
        ++*sink;
    } else {
        std::putchar(c);
    }
}

// count copies of c; stored while the budget lasts, counted in full.
Budget produceRepeated(char** sink, Budget& budget, char c, Budget count)
{
    if (count <= 0)
        return 0;
    Budget stored = std::clamp<Budget>(budget, 0, count);
    for (Budget i = 0; i < stored; ++i)
        printchar(sink, c);
    budget -= count;
    return count;
}

Budget produceText(char** sink, Budget& budget, char const* text, size_t n)
{
    Budget stored = std::clamp<Budget>(budget, 0, static_cast<Budget>(n));
    for (Budget i = 0; i < stored; ++i)
        printchar(sink, text[i]);
    budget -= static_cast<Budget>(n);
    return static_cast<Budget>(n);
}

// One padded text field. The fill is counted from the whole text's length, also when a precision
// cuts the text; left-aligned, the trailing blanks stop once precision characters are out. Without
// a width, a precision keeps the scan within its first bytes.
Budget format_s(char** sink, Budget budget, char const* text, int width, int precision, int padMode)
{
    size_t shown = precision >= 0 ? strnlen(text, static_cast<size_t>(precision)) : std::strlen(text);
    size_t length = shown;
    if (width > 0 && precision >= 0 && shown == static_cast<size_t>(precision))
        length += std::strlen(text + shown);
    Budget fill = (width > 0 && static_cast<Budget>(length) < width) ? width - static_cast<Budget>(length) : 0;
    Budget produced = 0;
    if (padMode != 0)
        produced += produceRepeated(sink, budget, padMode == 2 ? '0' : ' ', fill);
    produced += produceText(sink, budget, text, shown);
    if (padMode == 0) {
        if (precision >= 0)
            fill = std::min(fill, std::max<Budget>(0, precision - static_cast<Budget>(shown)));
        produced += produceRepeated(sink, budget, ' ', fill);
    }
    return produced;
}

Budget format_ll(char** sink, Budget budget, uint64_t value, int base, bool isSigned, int width, int padMode,
                 bool plus, char letterBase)
{
    if (value == 0)
        return format_s(sink, budget, "0", width, -1, padMode);

    char sign = 0;
    if (isSigned && base == 10 && static_cast<int64_t>(value) < 0) {
        sign = '-';
        value = ~value + 1;
    } else if (isSigned && plus) {
        sign = '+';
    }

    char digits[72];
    char* p = digits + sizeof digits;
    *--p = 0;
    // The two bases spelled out: division by a constant compiles to a multiplication.
    if (base == 16) {
        for (; value; value >>= 4) {
            unsigned remainder = static_cast<unsigned>(value & 15);
            *--p = static_cast<char>(remainder < 10 ? '0' + remainder : letterBase + (remainder - 10));
        }
    } else {
        for (; value; value /= 10)
            *--p = static_cast<char>('0' + value % 10);
    }

    Budget produced = 0;
    if (sign && padMode == 2 && width != 0) {
        produced += produceRepeated(sink, budget, sign, 1);
        // A negative width gives no fill either way; not shrinking it keeps INT_MIN in range.
        if (width > 0)
            --width;
    } else if (sign) {
        *--p = sign;
    }
    return produced + format_s(sink, budget, p, width, -1, padMode);
}

Budget format_l(char** sink, Budget budget, unsigned long value, int base, bool isSigned, int width, int padMode,
                bool plus, char letterBase)
{
    uint64_t wide = isSigned ? static_cast<uint64_t>(static_cast<int64_t>(static_cast<long>(value)))
                             : static_cast<uint64_t>(value);
    return format_ll(sink, budget, wide, base, isSigned, width, padMode, plus, letterBase);
}

Budget format_i(char** sink, Budget budget, unsigned int value, int base, bool isSigned, int width, int padMode,
                bool plus, char letterBase)
{
    unsigned long wide = isSigned ? static_cast<unsigned long>(static_cast<long>(static_cast<int>(value)))
                                  : static_cast<unsigned long>(value);
    return format_l(sink, budget, wide, base, isSigned, width, padMode, plus, letterBase);
}

Budget format_f(char** sink, Budget budget, double x, int width, int precision, int padMode, bool plus, bool grouping)
{
    bool blank = false;
    if (precision < 0) {
        precision = 6;
        blank = true;
    } else if (precision > 15) {
        precision = 15;
    }
    char text[kDoubleTextSize];
    dbl2str(text, sizeof text, x, precision, plus, grouping, blank);
    size_t length = std::strlen(text);
    while (length > 0 && static_cast<Budget>(length) > width && text[length - 1] == ' ')
        --length;
    text[length] = 0;

    if (padMode == 2 && (text[0] == '-' || text[0] == '+')) {
        Budget produced = produceRepeated(sink, budget, text[0], 1);
        return produced + format_s(sink, budget, text + 1, width > 0 ? width - 1 : width, -1, padMode);
    }
    return format_s(sink, budget, text, width, -1, padMode);
}

// "0x" and the digits are each padded to the width by themselves.
Budget format_p(char** sink, Budget budget, void const* pointer, int width, int padMode)
{
    uint64_t value = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(pointer));
    Budget produced = format_s(sink, budget, "0x", width, -1, padMode);
    return produced + format_ll(sink, budget - produced, value, 16, false, width, padMode, false, 'a');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Decimal digits of a width or precision, saturating instead of overflowing.
int readNumber(char const*& f)
{
    int value = 0;
    while (isDigit(*f)) {
        value = value > (INT_MAX - 9) / 10 ? INT_MAX : value * 10 + (*f - '0');
        ++f;
    }
    return value;
}

int format_print(char* buffer, int size, char const* format, va_list args)
{
    if (size < 1)
        return 0;
    char* sinkPosition = buffer;
    char** sink = &sinkPosition;
    Budget budget = size;

    char const* f = format ? format : "";
    while (*f) {
        char c = *f++;
        if (c != '%' || *f == '%') {
            if (c == '%')
                ++f;
            if (budget > 1)
                printchar(sink, c);
            --budget;
            continue;
        }
        if (*f == 0)
            break;

        int padMode = 1;
        bool plus = false;
        bool grouping = false;
        int width = 0;
        int precision = -1;
        int length = 0;

        if (*f == '-') {
            padMode = 0;
            ++f;
        } else if (*f == '+') {
            plus = true;
            ++f;
        } else if (*f == '\'') {
            grouping = true;
            ++f;
        }
        while (*f == '0') {
            if (padMode != 0)
                padMode = 2;
            ++f;
        }
        if (*f == '*') {
            width = va_arg(args, int);
            ++f;
        } else {
            width = readNumber(f);
        }
        if (*f == '.') {
            ++f;
            if (*f == '*') {
                precision = va_arg(args, int);
                ++f;
            } else {
                precision = readNumber(f);
            }
        }
        if (*f == 'l') {
            ++f;
            length = 1;
            if (*f == 'l') {
                ++f;
                length = 2;
            }
        } else if (*f == 'z') {
            // A size: the compiler checks "%zu" as standard, so it must not print nothing here.
            ++f;
            length = sizeof(size_t) > sizeof(unsigned long) ? 2 : 1;
        }
        if (*f == 0)
            break;
        char conversion = *f++;

        Budget field = budget - 1;
        Budget produced = 0;
        switch (conversion) {
        case 'd':
            if (length == 2)
                produced = format_ll(sink, field, static_cast<uint64_t>(va_arg(args, long long)), 10, true, width,
                                     padMode, plus, 'a');
            else if (length == 1)
                produced = format_l(sink, field, static_cast<unsigned long>(va_arg(args, long)), 10, true, width,
                                    padMode, plus, 'a');
            else
                produced = format_i(sink, field, static_cast<unsigned int>(va_arg(args, int)), 10, true, width,
                                    padMode, plus, 'a');
            break;
        case 'u':
        case 'x':
        case 'X': {
            int base = conversion == 'u' ? 10 : 16;
            char letterBase = conversion == 'X' ? 'A' : 'a';
            if (length == 2)
                produced = format_ll(sink, field, va_arg(args, unsigned long long), base, false, width, padMode,
                                     plus, letterBase);
            else if (length == 1)
                produced = format_l(sink, field, va_arg(args, unsigned long), base, false, width, padMode, plus,
                                    letterBase);
            else
                produced = format_i(sink, field, va_arg(args, unsigned int), base, false, width, padMode, plus,
                                    letterBase);
            break;
        }
        case 'c': {
            char text[2] = {static_cast<char>(va_arg(args, int)), 0};
            produced = format_s(sink, field, text, width, -1, padMode);
            break;
        }
        case 's': {
            char const* text = va_arg(args, char const*);
            produced = format_s(sink, field, text ? text : "(null)", width, precision, padMode);
            break;
        }
        case 'p':
            produced = format_p(sink, field, va_arg(args, void const*), width, padMode);
            break;
        case 'f':
            produced = format_f(sink, field, va_arg(args, double), width, precision, padMode, plus, grouping);
            break;
        default:
            // Unsupported conversion: no text, no argument, and the character after it is passed
            // over too, but never the terminator.
            if (*f)
                ++f;
            break;
        }
        budget -= produced;
    }

    if (buffer)
        **sink = 0;
    else
        std::fflush(stdout);

    Budget total = static_cast<Budget>(size) - budget;
    return total > INT_MAX ? INT_MAX : static_cast<int>(total);
}

} // namespace

// ---- Entry points -----------------------------------------------------------------------------

int safe_printf(char const* format, ...)
{
    va_list args;
    va_start(args, format);
    int n = format_print(nullptr, INT_MAX, format, args);
    va_end(args);
    return n;
}

int safe_sprintf(char* buffer, char const* format, ...)
{
    va_list args;
    va_start(args, format);
    int n = format_print(buffer, INT_MAX, format, args);
    va_end(args);
    return n;
}

int safe_snprintf(char* buffer, int size, char const* format, ...)
{
    va_list args;
    va_start(args, format);
    int n = format_print(buffer, size, format, args);
    va_end(args);
    return n;
}

int safe_vprintf(char const* format, va_list args)
{
    return format_print(nullptr, INT_MAX, format, args);
}

int safe_vsprintf(char* buffer, char const* format, va_list args)
{
    return format_print(buffer, INT_MAX, format, args);
}

int safe_vsnprintf(char* buffer, int size, char const* format, va_list args)
{
    return format_print(buffer, size, format, args);
}

// ---- Conversions ------------------------------------------------------------------------------

char* dbl2str(char* buffer, size_t size, double x, int precision, bool plus, bool grouping, bool blank)
{
    if (!buffer || size == 0)
        return buffer;
    precision = std::clamp(precision, 0, 15);

    NumericLocale locale;
    readNumericLocale(locale);
    TextBuilder out(buffer, size);

    // The digits come from to_chars, which rounds exactly as printf does but never consults the
    // locale; the locale's decimal point and grouping are put in here.
    char digits[64];
    if (x >= 1e12 || x <= -1e12) {
        auto result = std::to_chars(digits, digits + sizeof digits - 1, x, std::chars_format::general, precision);
        *result.ptr = 0;
        if (plus && digits[0] != '-')
            out.put('+');
        for (char const* p = digits; *p; ++p) {
            if (*p == '.')
                out.put(locale.decimalPoint);
            else
                out.put(*p);
        }
        out.finish();
        return buffer;
    }

    if (x <= 0 && roundToDouble(x, -precision) == 0)
        x = 0.0;
    auto result = std::to_chars(digits, digits + sizeof digits - 1, x, std::chars_format::fixed, precision);
    *result.ptr = 0;

    char const* p = digits;
    bool negative = *p == '-';
    if (negative)
        ++p;
    if (!isDigit(*p)) {
        // NaN: the text as printf writes it.
        out.put(negative ? "-" : plus ? "+" : "");
        out.put(p);
        out.finish();
        return buffer;
    }

    char const* point = std::strchr(p, '.');
    size_t integerDigits = point ? static_cast<size_t>(point - p) : std::strlen(p);
    // A value that printf would show as zero keeps no minus sign.
    if (negative && std::strspn(p, "0.") == std::strlen(p))
        negative = false;

    if (negative)
        out.put('-');
    else if (plus)
        out.put('+');
    if (grouping)
        putGrouped(out, p, integerDigits, locale);
    else
        out.put(p, integerDigits);

    if (point) {
        char const* decimals = point + 1;
        size_t count = std::strlen(decimals);
        size_t kept = count;
        if (blank)
            while (kept > 0 && decimals[kept - 1] == '0')
                --kept;
        if (blank && kept == 0) {
            // Point and decimals all become blanks, one per byte, so columns stay aligned.
            for (size_t i = std::strlen(locale.decimalPoint) + count; i > 0; --i)
                out.put(' ');
        } else {
            out.put(locale.decimalPoint);
            out.put(decimals, kept);
            for (size_t i = kept; i < count; ++i)
                out.put(' ');
        }
    }
    out.finish();
    return buffer;
}

void writedigits(char* buffer, uint64_t value)
{
    char digits[21];
    char* p = digits + sizeof digits;
    *--p = 0;
    do {
        *--p = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value);
    std::memcpy(buffer, p, static_cast<size_t>(digits + sizeof digits - p));
}

void flt2str(float x)
{
    uint32_t bits = std::bit_cast<uint32_t>(x);
    int exponent = static_cast<int>((bits >> 23) & 0xFF) - 127;
    if (exponent < -5 || exponent > 23) {
        // Outside the exact range (zero, tiny, huge, infinite, NaN): an ordinary print.
        std::printf("%g\n", static_cast<double>(x));
        return;
    }
    uint32_t mantissa = (bits & 0x7FFFFF) | 0x800000;
    int fractionBits = 23 - exponent; // 0 ... 28, so fraction * 10 stays below 2^32
    uint32_t integer = fractionBits >= 24 ? 0 : mantissa >> fractionBits;
    uint32_t mask = fractionBits == 0 ? 0 : ((1u << fractionBits) - 1);
    uint32_t fraction = mantissa & mask;

    if (bits & 0x80000000u)
        std::putchar('-');
    char digits[21];
    writedigits(digits, integer);
    std::fputs(digits, stdout);
    std::putchar('.');
    for (int i = 0; i < 6 && fraction != 0; ++i) {
        fraction *= 10;
        std::putchar('0' + static_cast<int>(fraction >> fractionBits));
        fraction &= mask;
    }
    std::putchar('\n');
}
