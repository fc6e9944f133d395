/*
 * Checks the text and the returned length of the printf-style functions. A table row carries its
 * arguments inside a lambda, and checkCase runs it into a heap buffer of an exact size, first with
 * ample room and then over a range of small sizes. Later tests set a numeric locale through
 * ThreadLocale, format doubles and compare them with fixed texts, an uncut reference or the C
 * library's snprintf. These need the en_US, de_DE and fr_FR UTF-8 locales installed and fail when
 * one is missing.
 */
#include "runtime/VXPrintf.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <limits>
#include <locale.h>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using Call = int (*)(char* buffer, int size, char const* format);

// One row of the table. For a size above zero the call must return result, the length of the
// complete text, however little the buffer holds; text is compared only as far as it fits.
struct Case {
    char const* format;
    char const* text;
    int result;
    Call call;
};

// The arguments live in a captureless lambda so one table can hold every argument type.
#define PRINTF_CASE(format, text, result, ...)                                                                        \
    Case                                                                                                             \
    {                                                                                                                \
        format, text, result, [](char* b, int n, char const* f) { return safe_snprintf(b, n, f, __VA_ARGS__); }      \
    }

// Only printed, never read through. The fixed value gives %p digits that the table can spell out.
void* const kPointer = reinterpret_cast<void*>(static_cast<uintptr_t>(0x1f2e));
char const* const kNullText = nullptr;

// Without a precision, %f writes six decimals and drops the trailing zeros; a width turns the
// dropped places into blanks. With %10f, 12.5 starts as 12.500000, nine characters: one blank of
// fill, then 12.5, then five blanks. Under %5f the blanks stop at the width, leaving one. An
// explicit precision keeps its zeros and is capped at 15 decimals, and from 1e12 on the exponent
// form takes over. The string fill ignores the precision: %5.2s of abc gets 5 - 3 = 2 blanks, then
// ab.
Case const kCases[] = {
    PRINTF_CASE("%d %5d %-5d %05d", "42   -42 -42   -0042", 20, 42, -42, -42, -42),
    PRINTF_CASE("%+d %+d %+05d", "+42 0 +0042", 11, 42, 0, 42),
    PRINTF_CASE("%u %x %X %08x", "4294967295 ff FF 0000beef", 25, -1, 255, 255, 48879),
    PRINTF_CASE("%lld", "-5000000000", 11, -5000000000LL),
    PRINTF_CASE("%ld", "-5000000000", 11, -5000000000L),
    PRINTF_CASE("%8s/%-8s/%.3s", "     abc/abc     /abc", 21, "abc", "abc", "abcdef"),
    PRINTF_CASE("%s", "(null)", 6, kNullText),
    PRINTF_CASE("%c%c %3c", "AB   Z", 6, 65, 66, 90),
    PRINTF_CASE("%f %f %f %f", "12.5 12 0.1 0", 13, 12.5, 12.0, 0.1, -0.0000001),
    PRINTF_CASE("%.2f %.0f", "12.50 3", 7, 12.5, 2.7),
    PRINTF_CASE("/%10f/%-10f/%5f/", "/ 12.5     /12.5      /12.5 /", 29, 12.5, 12.5, 12.5),
    PRINTF_CASE("%'f %'.2f", "12.5 12.50", 10, 12.5, 12.5),
    PRINTF_CASE("%+f %+f %+.1f", "+2.5 +0 +0.0", 12, 2.5, 0.0, -0.01),
    PRINTF_CASE("%f %.2f %f", "1e+12 1.5e+12 -3e+12", 20, 1e12, 1.5e12, -3e12),
    PRINTF_CASE("%.20f", "0.333333333333333", 17, 1.0 / 3),
    PRINTF_CASE("%05.1f %08.2f", "005.5 -0003.50", 14, 5.5, -3.5),
    PRINTF_CASE("%u:%0*.*f", "4:05.5", 6, 4, 4, 1, 5.5),
    PRINTF_CASE("%*d/%-*d/%.*s", "   7/7   /ab", 12, 4, 7, 4, 7, 2, "abc"),
    PRINTF_CASE("%+d", "0", 1, 0),
    PRINTF_CASE("%+f", "+0", 2, 0.0),
    PRINTF_CASE("%-05d|", "7    |", 6, 7),
    // Further conversions and corners.
    PRINTF_CASE("%d %d", "-2147483648 2147483647", 22, INT_MIN, INT_MAX),
    PRINTF_CASE("%lld %llu", "-9223372036854775808 18446744073709551615", 41, LLONG_MIN, ULLONG_MAX),
    PRINTF_CASE("%lx %llX", "ffffffffffffffff FFFFFFFFFFFFFFFF", 33, ~0UL, ~0ULL),
    PRINTF_CASE("%x", "ffffffff", 8, -1),
    PRINTF_CASE("%zu %zx %s", "3 ff left", 9, size_t{3}, size_t{255}, "left"),
    PRINTF_CASE("%zd|%5zu", "-5|   42", 8, static_cast<std::ptrdiff_t>(-5), size_t{42}),
    PRINTF_CASE("%+u %+x", "5 a", 3, 5u, 10u),
    PRINTF_CASE("%05d %05u %-3d|", "00000 00000 0  |", 16, 0, 0u, 0),
    PRINTF_CASE("%p %p", "0x1f2e 0x0", 10, kPointer, static_cast<void*>(nullptr)),
    // A width pads "0x" and the digits each by themselves.
    PRINTF_CASE("[%8p][%-8p][%08p]", "[      0x    1f2e][0x      1f2e    ][0000000x00001f2e]", 54, kPointer, kPointer,
                kPointer),
    PRINTF_CASE("%c|%c", "|A", 2, 0, 0x141), // zero byte: empty; only the low byte counts
    // With a precision the fill still counts from the whole text; left-aligned blanks stop once
    // precision characters are out.
    PRINTF_CASE("%5.2s|%-5.2s|%8.3s|%-8.3s|%08.2s|", "  ab|ab|  abc|ab |00000ab|", 26, "abc", "abc", "abcdef", "ab",
                "abc"),
    PRINTF_CASE("%*d|", "7|", 2, -5, 7), // a negative width means no fill
    PRINTF_CASE("%.*s|", "abc|", 4, -1, "abc"),
    PRINTF_CASE("%.3s", "ab", 2, "ab"),
    PRINTF_CASE("100%% %d%%", "100% 5%", 7, 5),
    PRINTF_CASE("%y!%d", "3", 1, 3), // unsupported conversion: no text, no argument, next character passed over
    PRINTF_CASE("%0*d|%0*d", "-5|-0005", 8, INT_MIN, -5, 5, -5), // a negative width from '*' gives no fill
    PRINTF_CASE("%.f|%.0f|%.1f", "2|2|0.1", 7, 2.5, 2.4999, 0.05), // printf's rounding of exact halves
    PRINTF_CASE("%f|%f|%f", "0.000001|100|-7.25", 18, 0.000001, 100.0, -7.25),
    PRINTF_CASE("%.15f", "0.100000000000000", 17, 0.1),
    PRINTF_CASE("%.3f|%.0f", "0.000|0", 7, -0.0004, -0.4), // no minus before a zero result
    PRINTF_CASE("%.0f", "0", 1, -0.5),                    // printf rounds to even here: still no minus
    PRINTF_CASE("%f|%+f|%f", "inf|+inf|-inf", 13, HUGE_VAL, HUGE_VAL, -HUGE_VAL),
    PRINTF_CASE("%f|%+f", "nan|+nan", 8, std::numeric_limits<double>::quiet_NaN(),
                std::numeric_limits<double>::quiet_NaN()),
    PRINTF_CASE("%'.0f|%'f|%.0f", "999999999999|999999999999.5|1e+12", 33, 999999999999.0, 999999999999.5, 1e12),
    PRINTF_CASE("%010f|%-10f|", "012.5     |12.5      |", 22, 12.5, 12.5),
    PRINTF_CASE("%+08.2f|%+05.1f", "+0012.50|-03.5", 14, 12.5, -3.5),
    PRINTF_CASE("%lf %.2lf", "1.5 1.50", 8, 1.5, 1.5),
    PRINTF_CASE("%s%s", "", 0, "", ""),
};

// Runs one row with room for size characters, terminator included. Size 0 must return 0; a larger
// size must return the complete length and leave the first size - 1 characters. The row with text
// "+42 0 +0042" at size 4 leaves "+42" and still returns 11.
void checkCase(Case const& c, int size)
{
    // The buffer is exactly size bytes on the heap, so the sanitizer catches any write past it.
    std::unique_ptr<char[]> buffer(size > 0 ? new char[static_cast<size_t>(size)] : nullptr);
    char untouched = 0;
    char* target = size > 0 ? buffer.get() : &untouched;
    // Filled with a nonzero byte, so the string comparison below can only end at a terminator that
    // the call wrote itself.
    if (size > 0)
        std::memset(target, '#', static_cast<size_t>(size));
    int n = c.call(target, size, c.format);

    std::string const full = c.text;
    if (size == 0) {
        EXPECT_EQ(n, 0) << c.format;
        EXPECT_EQ(untouched, 0) << c.format;
        return;
    }
    EXPECT_EQ(n, c.result) << c.format << " size " << size;
    // size is at least 1 here because size 0 has returned, so the subtraction cannot wrap when
    // cast to size_t.
    size_t kept = std::min(full.size(), static_cast<size_t>(size - 1));
    EXPECT_EQ(std::string(target), full.substr(0, kept)) << c.format << " size " << size;
}

// The longest text in the table has 54 characters, so a buffer of 100 cuts none of them. A new row
// with a longer text needs a larger size here.
TEST(VXPrintf, ConversionsByteForByte)
{
    for (Case const& c : kCases)
        checkCase(c, 100);
}

// Size result + 1 is the first that holds the whole text and its terminator. The loop therefore
// covers each cut, the exact fit and one spare byte.
TEST(VXPrintf, EveryBufferSizeCutsSafely)
{
    for (Case const& c : kCases)
        for (int size = 0; size <= c.result + 2; ++size)
            checkCase(c, size);
}

// With 123456789 the complete text is 2 + 9 + 1 = 12 characters. Eight bytes hold seven of them,
// x=12345, and one byte holds just the terminator, yet both calls return 12.
TEST(VXPrintf, CutTextReportsCompleteLength)
{
    char buffer[8];
    EXPECT_EQ(safe_snprintf(buffer, 8, "abcdefghij"), 10);
    EXPECT_STREQ(buffer, "abcdefg");
    EXPECT_EQ(safe_snprintf(buffer, 8, "x=%d!", 123456789), 12);
    EXPECT_STREQ(buffer, "x=12345");
    EXPECT_EQ(safe_snprintf(buffer, 1, "x=%d!", 123456789), 12);
    EXPECT_STREQ(buffer, "");
    // The call before left a terminator in the first byte. Marking it again lets the next checks
    // show that a zero or negative size writes nothing, not even a terminator.
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(safe_snprintf(buffer, 0, "x=%d!", 123456789), 0);
    EXPECT_EQ(buffer[0], '#');
    EXPECT_EQ(safe_snprintf(buffer, -5, "abc"), 0);
    EXPECT_EQ(buffer[0], '#');
}

// An unfinished conversion gives no text, so the 2 characters before it are the whole result. The
// %y entry is the delicate one: an unsupported conversion passes over the character after it, and
// here that is the terminator, where the scan has to stop.
TEST(VXPrintf, FormatEndingInsideAConversionStopsThere)
{
    char const* formats[] = {"ab%", "ab%-", "ab%05", "ab%5.", "ab%.3", "ab%l", "ab%ll", "ab%z", "ab%'", "ab%y"};
    for (char const* format : formats) {
        // Copy to an exact-size heap block: reading past the terminator would be caught.
        size_t n = std::strlen(format) + 1;
        std::unique_ptr<char[]> exact(new char[n]);
        std::memcpy(exact.get(), format, n);
        char buffer[16];
        EXPECT_EQ(safe_snprintf(buffer, sizeof buffer, exact.get(), 1), 2) << format;
        EXPECT_STREQ(buffer, "ab") << format;
    }
}

// Fill beyond the buffer is counted but not stored: width 100000 returns 100000 while only seven
// blanks are kept.
TEST(VXPrintf, HugeWidthsCountWithoutOverflow)
{
    char buffer[8];
    EXPECT_EQ(safe_snprintf(buffer, sizeof buffer, "%*d", 100000, 1), 100000);
    EXPECT_STREQ(buffer, "       ");
    // The complete length no longer fits an int: the result saturates.
    // (Formats held in strings: the compiler would reject these as literals.)
    std::string const twoHuge = "%*d%*d";
    // Fourteen nines exceed an int while the width is still being read, so this string tests the
    // parsing of digits, whereas twoHuge tests the sum of two widths that each fit.
    std::string const hugeDigits = "%99999999999999d";
    EXPECT_EQ(safe_snprintf(buffer, sizeof buffer, twoHuge.c_str(), INT_MAX, 1, INT_MAX, 1), INT_MAX);
    EXPECT_EQ(safe_snprintf(buffer, sizeof buffer, hugeDigits.c_str(), 1), INT_MAX);
}

TEST(VXPrintf, OtherEntryPoints)
{
    char buffer[64];
    EXPECT_EQ(safe_sprintf(buffer, "%s-%03d", "id", 7), 6);
    EXPECT_STREQ(buffer, "id-007");

    // Both safe_printf and safe_snprintf with a null buffer write to stdout, so one capture
    // collects both. Size 4 lets three characters of abcdef through, and the result is still 6.
    testing::internal::CaptureStdout();
    int n = safe_printf("%d|%s\n", 42, "out");
    int m = safe_snprintf(nullptr, 4, "abcdef");
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(n, 7);
    EXPECT_EQ(m, 6);
    EXPECT_EQ(out, "42|out\nabc"); // a null buffer still honours the size
}

// The first flag of dbl2str puts a plus before a positive value; the last one keeps the places of
// dropped zeros as blanks. So 12.0, first 12.000000 with nine characters, becomes 12 and seven
// blanks, since the point is dropped too.
TEST(VXPrintf, Dbl2strAndWriteDigits)
{
    char text[kDoubleTextSize];
    EXPECT_STREQ(dbl2str(text, sizeof text, 12.5, 6, false, false, true), "12.5     ");
    EXPECT_STREQ(dbl2str(text, sizeof text, 12.0, 6, false, false, true), "12       ");
    EXPECT_STREQ(dbl2str(text, sizeof text, -1.25, 2, true, false, false), "-1.25");
    EXPECT_STREQ(dbl2str(text, sizeof text, 1.25, 2, true, false, false), "+1.25");
    // Room for three characters and the terminator: 12345.68 is cut to 123.
    char small[4];
    EXPECT_STREQ(dbl2str(small, sizeof small, 12345.678, 2, false, false, false), "123");

    // writedigits is given no size, so the caller must provide the room. The largest 64-bit value
    // has 20 digits, and the terminator makes 21.
    char digits[21];
    writedigits(digits, 0);
    EXPECT_STREQ(digits, "0");
    writedigits(digits, 1234567890);
    EXPECT_STREQ(digits, "1234567890");
    writedigits(digits, UINT64_MAX);
    EXPECT_STREQ(digits, "18446744073709551615");
}

TEST(VXPrintf, Flt2strPrintsTruncatedDecimals)
{
    testing::internal::CaptureStdout();
    flt2str(2.5f);
    flt2str(-0.125f);
    flt2str(0.1f);
    flt2str(16777215.0f);
    flt2str(0.03125f);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "2.5\n-0.125\n0.100000\n16777215.\n0.03125\n");
}

// ---- Locales ---------------------------------------------------------------------------------

// Switches the calling thread's numeric locale for a scope.
class ThreadLocale {
public:
    // newlocale returns null when the named locale is not installed. The thread then keeps the
    // locale it had, so a test has to ask ok() before it relies on the new one.
    explicit ThreadLocale(char const* name)
        : _locale(newlocale(LC_NUMERIC_MASK, name, static_cast<locale_t>(nullptr)))
    {
        if (_locale)
            _previous = uselocale(_locale);
    }
    // The previous locale goes back in first, because a locale must not be freed while a thread
    // still uses it. This has to run on the thread that constructed the object, since uselocale
    // affects only its caller.
    ~ThreadLocale()
    {
        if (_locale) {
            uselocale(_previous);
            freelocale(_locale);
        }
    }
    // A copy would free the same locale a second time.
    ThreadLocale(ThreadLocale const&) = delete;
    ThreadLocale& operator=(ThreadLocale const&) = delete;
    bool ok() const { return _locale != nullptr; }

private:
    locale_t _locale;
    // Set only when _locale is valid, and read only under the same condition.
    locale_t _previous = nullptr;
};

// fmt must take exactly one double. The result is copied into a string before the local buffer
// goes away.
std::string format(char const* fmt, double x)
{
    char buffer[kDoubleTextSize];
    safe_snprintf(buffer, sizeof buffer, fmt, x);
    return buffer;
}

struct LocaleCase {
    char const* locale;
    char const* grouped;   // "%'.2f" of 1234567.5
    char const* plain;     // "%f" of -1234.25
    char const* exponent;  // "%.2f" of 1.5e12
    char const* blanked;   // "/%10f/" of 12.5
};

// The C locale has no grouping separator, so the ' flag changes nothing there. The French
// separator U+202F takes three bytes in UTF-8, which makes the grouped text 10 + 2 * 3 = 16 bytes
// long.
LocaleCase const kLocales[] = {
    {"C", "1234567.50", "-1234.25", "1.5e+12", "/ 12.5     /"},
    {"en_US.UTF-8", "1,234,567.50", "-1234.25", "1.5e+12", "/ 12.5     /"},
    {"de_DE.UTF-8", "1.234.567,50", "-1234,25", "1,5e+12", "/ 12,5     /"},
    {"fr_FR.UTF-8", "1\u202f234\u202f567,50", "-1234,25", "1,5e+12", "/ 12,5     /"},
};

TEST(VXPrintf, DecimalPointAndGroupingFollowTheThreadLocale)
{
    for (LocaleCase const& c : kLocales) {
        // Lives for one pass of the loop, so the previous locale is back before the next one is
        // set.
        ThreadLocale scope(c.locale);
        if (!scope.ok()) {
            // A missing locale fails the test but lets the remaining rows run.
            ADD_FAILURE() << "locale missing: " << c.locale;
            continue;
        }
        EXPECT_EQ(format("%'.2f", 1234567.5), c.grouped) << c.locale;
        EXPECT_EQ(format("%f", -1234.25), c.plain) << c.locale;
        EXPECT_EQ(format("%.2f", 1.5e12), c.exponent) << c.locale;
        EXPECT_EQ(format("/%10f/", 12.5), c.blanked) << c.locale;
    }
}

// Grouping starts at four digits, and the minus is not counted as one: 999 stays as it is, -1000
// becomes -1,000. Decimals are not grouped, and 123456.0006 rounds to .001 at three places.
TEST(VXPrintf, GroupingInEnglishLocale)
{
    ThreadLocale scope("en_US.UTF-8");
    ASSERT_TRUE(scope.ok());
    char buffer[100];
    EXPECT_EQ(safe_snprintf(buffer, sizeof buffer, "%'f %'.2f", 1234567.5, 1234567.5), 24);
    EXPECT_STREQ(buffer, "1,234,567.5 1,234,567.50");
    EXPECT_EQ(safe_snprintf(buffer, sizeof buffer, "%'.0f|%'f|%'.3f|%'f", 999.0, -1000.0, 123456.0006, 0.5), 26);
    EXPECT_STREQ(buffer, "999|-1,000|123,456.001|0.5");
}

// No ThreadLocale here: a thread that has set no locale of its own follows the global one.
// 12345.25 lies exactly between two results at one decimal and goes to the even digit, 2.
TEST(VXPrintf, DecimalPointFollowsTheProcessLocale)
{
    ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr);
    std::string text = format("%'.1f", 12345.25);
    // Restored before the comparison because the setting is process-wide, and other tests expect a
    // decimal point.
    std::setlocale(LC_NUMERIC, "C");
    EXPECT_EQ(text, "12.345,2");
}

// Multi-byte separators must never push a grouped field past a small buffer.
TEST(VXPrintf, GroupedFieldsInSmallBuffers)
{
    // 999999999999 lies just below the switch to exponent form, so it has the most groups: three
    // separators, nine bytes in French, beside twelve digits.
    double const values[] = {999999999999.0, -999999999999.99, 123456789012.345, 1234.5, -0.004};
    char const* formats[] = {"%'f", "%'.15f", "%'.0f", "%'40.2f|", "%-'30.3f|", "%+'015.2f"};
    for (char const* locale : {"fr_FR.UTF-8", "de_DE.UTF-8", "en_US.UTF-8"}) {
        ThreadLocale scope(locale);
        ASSERT_TRUE(scope.ok()) << locale;
        for (char const* fmt : formats) {
            for (double x : values) {
                char reference[kDoubleTextSize];
                int full = safe_snprintf(reference, sizeof reference, fmt, x);
                // Makes sure the reference itself was not cut; otherwise it could not serve as the
                // complete text for the smaller sizes.
                ASSERT_LT(full, static_cast<int>(sizeof reference));
                for (int size = 0; size <= full + 1; ++size) {
                    std::unique_ptr<char[]> exact(size > 0 ? new char[static_cast<size_t>(size)] : nullptr);
                    int n = safe_snprintf(exact.get(), size, fmt, x);
                    if (size == 0) {
                        EXPECT_EQ(n, 0);
                        continue;
                    }
                    EXPECT_EQ(n, full) << locale << " " << fmt << " " << size;
                    // The comparison is by bytes, so a cut may fall inside a three-byte separator
                    // and must still give the plain prefix.
                    EXPECT_EQ(std::string(exact.get()), std::string(reference, static_cast<size_t>(std::min(full, size - 1))));
                }
            }
        }
    }
}

// With an explicit precision the digits, grouping and decimal point are exactly those of the
// C library's printf, in every locale.
TEST(VXPrintf, MatchesTheCLibraryWithExplicitPrecision)
{
    // The fixed seed repeats the same values in each run, so a reported failure can be reproduced.
    std::mt19937_64 random(12345);
    std::uniform_real_distribution<double> mantissa(-10, 10);
    // Together with a mantissa below 10 in magnitude this reaches about 1e14, so both sides of the
    // 1e12 switch are covered.
    std::uniform_int_distribution<int> exponent(-8, 13);
    std::uniform_int_distribution<int> precisions(0, 15);
    for (char const* locale : {"C", "en_US.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8"}) {
        ThreadLocale scope(locale);
        ASSERT_TRUE(scope.ok()) << locale;
        for (int i = 0; i < 3000; ++i) {
            double x = mantissa(random) * std::pow(10.0, exponent(random));
            int precision = precisions(random);
            bool grouping = i % 2 == 0;
            char mine[kDoubleTextSize];
            char theirs[kDoubleTextSize];
            safe_snprintf(mine, sizeof mine, grouping ? "%'.*f" : "%.*f", precision, x);
            // From 1e12 on the expected text is that of %g with the same precision, and the ' flag
            // has no effect: 1.5e12 at precision 2 is 1.5e+12.
            if (std::fabs(x) >= 1e12)
                std::snprintf(theirs, sizeof theirs, "%.*g", precision, x);
            else if (grouping)
                std::snprintf(theirs, sizeof theirs, "%'.*f", precision, x);
            else
                std::snprintf(theirs, sizeof theirs, "%.*f", precision, x);
            // For example "-0,00" holds nothing but a minus, zeros and a separator and loses its
            // minus; "-0,01" keeps it.
            std::string expected = theirs;
            // The engine never shows a minus before a zero result.
            if (expected[0] == '-' && expected.find_first_not_of("-0.,") == std::string::npos)
                expected.erase(0, 1);
            ASSERT_EQ(std::string(mine), expected) << locale << " " << x << " precision " << precision;
        }
    }
}

TEST(VXPrintf, ThreadsWithDifferentLocalesFormatIndependently)
{
    std::vector<std::thread> threads;
    // Sized before the threads start, so each thread writes only its own element and no lock is
    // needed. Each locale runs on two threads at once.
    std::vector<int> failures(std::size(kLocales) * 2, 0);
    for (size_t t = 0; t < failures.size(); ++t) {
        // t is captured by value because the loop goes on changing it; failures may be captured by
        // reference because the threads are joined before it is destroyed.
        threads.emplace_back([t, &failures] {
            LocaleCase const& c = kLocales[t % std::size(kLocales)];
            ThreadLocale scope(c.locale);
            for (int i = 0; i < 2000; ++i) {
                if (format("%'.2f", 1234567.5) != c.grouped || format("%f", -1234.25) != c.plain)
                    ++failures[t];
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (size_t t = 0; t < failures.size(); ++t)
        EXPECT_EQ(failures[t], 0) << kLocales[t % std::size(kLocales)].locale;
}

} // namespace
