/*
 * Tests how units scale, round, format and parse values, in several locales. The parameterised
 * tests write their expected texts in English form and convert them with inLocale, so one table
 * serves each locale. Formatting and parsing are also checked against each other by reading
 * formatted values back. A missing or unreadable value travels as kNA through scaling and parsing
 * and is shown as "--". The last test runs two locales side by side on separate threads.
 */
#include "UnitsTestSupport.h"

#include "vocabulary/VXErrorUnits.h"
#include "vocabulary/VXGlobals.h"
#include "vocabulary/VXUnits.h"

#include <climits>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

namespace {

// Passed as the rounding to ask for the unit's own exponent instead of an explicit one.
constexpr int kOwn = VXUnits::kUnitsRounding;
double const kNaN = std::numeric_limits<double>::quiet_NaN();
double const kInf = std::numeric_limits<double>::infinity();

class UnitsInLocale : public testing::TestWithParam<LocaleCase> {};

struct FormatCase {
    double value;
    int rounding;
    char const* english; // the text in an English locale
};

TEST_P(UnitsInLocale, FormatGroupsRoundsAndKeepsTrailingZeros)
{
    LocaleCase const& locale = GetParam();
    ZYL4_USE_LOCALE(scoped, locale.name);
    VXUnits const units("KPH", -1, "km/h", 1.0);
    // The rounding is a power of ten: -2 keeps two decimals, 2 rounds to hundreds. Halves go away
    // from zero, so 1250 becomes 1,300 and -1250 becomes -1,300. The exponent is limited to 7
    // either way, which is why -9 shows seven decimals. A value that rounds to zero loses its
    // minus sign, and 1e12 is shown in exponent form.
    FormatCase const cases[] = {
        {1234.567, -2, "1,234.57"},
        {1234.567, kOwn, "1,234.6"},
        {1234.567, 2, "1,200"},
        {1250, 2, "1,300"},
        {-1250, 2, "-1,300"},
        {12.5, -2, "12.50"},
        {1.0 / 3.0, -9, "0.3333333"},
        {123456789.0, 9, "120,000,000"}, // clamped to 10^7
        {-0.0, 0, "0"},
        {-0.001, -2, "0.00"},
        {1e-320, -1, "0.0"},
        {1e12, 0, "1e+12"},
        {1234567.0, 0, "1,234,567"},
    };
    for (FormatCase const& c : cases)
        EXPECT_EQ(units.format(c.value, c.rounding), inLocale(c.english, locale))
            << c.value << " at " << c.rounding;
}

TEST_P(UnitsInLocale, FormattedValuesReadBack)
{
    LocaleCase const& locale = GetParam();
    ZYL4_USE_LOCALE(scoped, locale.name);
    VXUnits const units("WATTS", -2, "W", 1.0);
    // No value has more than the two decimals the unit keeps, so nothing is lost in the text; 1e12
    // also covers reading the exponent form.
    for (double value : {0.0, 1.5, -2.25, 999.99, 1234.5, 1234567.89, -9876543.21, 1e12}) {
        std::string const text = units.format(value, kOwn);
        EXPECT_DOUBLE_EQ(units.unformat(text), value) << text;
        EXPECT_DOUBLE_EQ(units.unformat(units.formatWithUnits(value, kOwn)), value) << text;
    }
}

struct ParseCase {
    char const* english;
    double expected;
};

TEST_P(UnitsInLocale, UnformatReadsNumbersInTheLocaleAndRejectsTheRest)
{
    LocaleCase const& locale = GetParam();
    ZYL4_USE_LOCALE(scoped, locale.name);
    VXUnits const units("KM", -1, "km", 1.0);
    // The whole text must be a number, optionally followed by this unit's name in any case; "12 W"
    // fails for a unit named km. Grouping must be correct if used: one to three digits, then
    // groups of exactly three, so "1234,567" and "1,5" are rejected. An overflow such as 1e999
    // gives kNA, as do "nan" and "inf".
    ParseCase const cases[] = {
        {"1,234.5", 1234.5},
        {" 42", 42},
        {"42 ", 42},
        {"-3.5", -3.5},
        {"+7", 7},
        {"1e3", 1000},
        {"12 km", 12},
        {"12 KM", 12},
        {"--", kNA},
        {"", kNA},
        {"   ", kNA},
        {"abc", kNA},
        {"12 W", kNA},
        {"12abc", kNA},
        {"1.2.3", kNA},
        {"1,234,567.25", 1234567.25},
        {"-12,345", -12345},
        {"1,5", kNA},
        {"12,34", kNA},
        {"1234,567", kNA},
        {"1,2345", kNA},
        {"1,,234", kNA},
        {"1,234,", kNA},
        {",5", kNA},
        {"-", kNA},
        {"1e", kNA},
        {"1e999", kNA},
        {"nan", kNA},
        {"inf", kNA},
    };
    for (ParseCase const& c : cases)
        EXPECT_EQ(units.unformat(inLocale(c.english, locale)), c.expected) << c.english;
    // The thin space that formatWithUnits writes before the name.
    EXPECT_EQ(units.unformat(inLocale("2.5", locale) + kThinSpace + "km"), 2.5);
}

TEST_P(UnitsInLocale, ErrorUnitsShowAndReadTheMagnitude)
{
    LocaleCase const& locale = GetParam();
    ZYL4_USE_LOCALE(scoped, locale.name);
    VXErrorUnits const units("WATTS_E", 0, "\xC2\xB1W", 1.0);
    EXPECT_EQ(units.format(-150, 0), "+/-150");
    EXPECT_EQ(units.format(150, 0), "+/-150");
    // The sign is dropped and the magnitude rounded: 155 is 15.5 tens, which rounds to 16 and
    // shows as 160 for either sign.
    EXPECT_EQ(units.format(-155, 1), "+/-160");
    EXPECT_EQ(units.format(155, 1), "+/-160");
    EXPECT_EQ(units.format(-2.5, -1), inLocale("+/-2.5", locale));
    EXPECT_EQ(units.format(1234.5, -1), inLocale("+/-1,234.5", locale));
    EXPECT_EQ(units.format(kNA, 0), "--");
    EXPECT_EQ(units.format(kNaN, 0), "--");
    EXPECT_EQ(units.unformat("+/-5"), 5);
    // The literal is split because a hex escape takes in all hex digits that follow, so the 5
    // would otherwise become part of it.
    EXPECT_EQ(units.unformat("\xC2\xB1" "5"), 5);
    // The unit's name itself starts with the plus-minus sign, so the text has one mark in front of
    // the number and another behind it.
    EXPECT_EQ(units.unformat(units.formatWithUnits(1234.5, -1)), 1234.5);
    EXPECT_EQ(units.unformat("+/-x"), kNA);
}

INSTANTIATE_TEST_SUITE_P(Locales, UnitsInLocale, testing::ValuesIn(kUnitLocales), localeCaseName);

TEST(VXUnits, ConstructionAndAccessors)
{
    VXUnits const units("WATTS", 0, "W", 1.0);
    EXPECT_EQ(units.tag(), "WATTS");
    EXPECT_EQ(units.name(), "W");
    EXPECT_EQ(units.rounding(), 0);
    VXUnits copy(units);
    EXPECT_EQ(copy.name(), "W");
    VXUnits assigned;
    EXPECT_EQ(assigned.tag(), uNONE);
    EXPECT_EQ(assigned.name(), "");
    assigned = VXUnits("KM", -1, "km", 1.0);
    EXPECT_EQ(assigned.tag(), "KM");
    EXPECT_EQ(assigned.rounding(), -1);
    // Units compare by tag only.
    EXPECT_TRUE(units.compareObjects(VXUnits("WATTS", -3, "other", 2.0)));
    EXPECT_FALSE(units.compareObjects(assigned));
}

TEST(VXUnits, NotAvailableAndNaNShowAsDashes)
{
    VXUnits const units("WATTS", 0, "W", 1.0);
    EXPECT_EQ(units.format(kNA, kOwn), "--");
    EXPECT_EQ(units.format(kNaN, kOwn), "--");
    // Infinities are shown like a missing value.
    EXPECT_EQ(units.format(kInf, kOwn), "--");
    EXPECT_EQ(units.format(-kInf, kOwn), "--");
    // The name is still appended to the dashes.
    EXPECT_EQ(units.formatWithUnits(kNA, kOwn), "--" + kThinSpace + "W");
    EXPECT_EQ(units.scaleAndFormatWithUnits(kNA, kOwn), "--" + kThinSpace + "W");
}

TEST(VXUnits, ScaleAndUnscale)
{
    VXUnits const miles("MI", -1, "mi", 0.621371);
    EXPECT_DOUBLE_EQ(miles.scale(10), 6.21371);
    EXPECT_DOUBLE_EQ(miles.unscale(6.21371), 10);
    // kNA passes through unchanged; multiplied by the factor it would turn into an
    // ordinary-looking number.
    EXPECT_EQ(miles.scale(kNA), kNA);
    EXPECT_EQ(miles.unscale(kNA), kNA);
    VXUnits const zero("Z", 0, "z", 0.0);
    // A factor of zero cannot be undone, so the result is kNA even for 0.
    EXPECT_EQ(zero.unscale(5), kNA);
    EXPECT_EQ(zero.unscale(0), kNA);
    EXPECT_EQ(miles.scaleAndFormat(10, kOwn), "6.2");
    EXPECT_EQ(miles.scaleAndFormatWithUnits(10, kOwn), "6.2" + kThinSpace + "mi");
    // The text is parsed first and then divided by the factor: 6.21371 / 0.621371 = 10. If parsing
    // fails, kNA comes through undivided.
    EXPECT_DOUBLE_EQ(miles.unformatAndUnscale("6.21371"), 10);
    EXPECT_EQ(miles.unformatAndUnscale("--"), kNA);
    EXPECT_EQ(miles.unformatAndUnscale("miles"), kNA);
}

TEST(VXUnits, FormatWithUnitsOfAnEmptyNameIsTheNumberAlone)
{
    VXUnits const units("NONE", 0, "", 1.0);
    // Without a name the thin space is left out as well.
    EXPECT_EQ(units.formatWithUnits(250, kOwn), "250");
    EXPECT_EQ(VXUnits("WATTS", 0, "W", 1.0).formatWithUnits(250, kOwn), "250" + kThinSpace + "W");
    EXPECT_EQ(kThinSpace, std::string(xTHINSPACE));
}

TEST(VXUnits, RoundingToTheUnitsExponent)
{
    VXUnits const ones("A", 0, "", 1.0);
    // Up and down follow the number line, not the magnitude, so -1.01 goes down to -2; only halves
    // in roundNearest go away from zero.
    EXPECT_EQ(ones.roundUp(1.01), 2);
    EXPECT_EQ(ones.roundDown(-1.01), -2);
    EXPECT_EQ(ones.roundNearest(2.5), 3);
    EXPECT_EQ(ones.roundNearest(-2.5), -3);
    VXUnits const tens("B", 1, "", 1.0);
    // With exponent 1 the step is ten: 11 is 1.1 tens, rounded up to 2, which gives 20.
    EXPECT_EQ(tens.roundUp(11), 20);
    EXPECT_EQ(tens.roundDown(19), 10);
    EXPECT_EQ(tens.roundNearest(25), 30);
    VXUnits const tenths("C", -1, "", 1.0);
    // Tenths have no exact binary form, so these results are compared with a small tolerance.
    EXPECT_NEAR(tenths.roundUp(1.01), 1.1, 1e-12);
    EXPECT_NEAR(tenths.roundDown(1.09), 1.0, 1e-12);
    EXPECT_EQ(ones.ceiling(), kNA);
    EXPECT_EQ(ones.floor(), kNA);
}

TEST(VXUnits, NullUnitsIsTheNoneUnit)
{
    EXPECT_EQ(nullUnits.tag(), uNONE);
    EXPECT_EQ(nullUnits.name(), "");
    EXPECT_EQ(nullUnits.rounding(), -7);
    EXPECT_DOUBLE_EQ(nullUnits.scale(3.5), 3.5);
}

TEST(VXUnits, NumberParserFollowsEachThreadsOwnLocale)
{
    // Two threads in different locales read and write at once; each sees only its own.
    VXUnits const units("KM", -2, "km", 1.0);
    auto work = [&units](char const* name, char const* text, char const* shown, bool& ok) {
        // Set inside the thread function, since the locale belongs to the thread that sets it.
        ScopedThreadLocale scoped(name);
        ok = scoped.ok();
        // Stops at the first mismatch and leaves ok false; a locale that could not be set skips
        // the loop and fails the test too.
        for (int i = 0; ok && i < 2000; ++i)
            ok = units.unformat(text) == 1234.5 && units.format(1234.5, kOwn) == shown;
    };
    // Each flag is written by one thread and read only after the join, so it needs no atomic.
    bool english = false;
    bool german = false;
    std::thread a(work, "en_US.UTF-8", "1,234.5", "1,234.50", std::ref(english));
    std::thread b(work, "de_DE.UTF-8", "1.234,5", "1.234,50", std::ref(german));
    a.join();
    b.join();
    EXPECT_TRUE(english);
    EXPECT_TRUE(german);
}

} // namespace
