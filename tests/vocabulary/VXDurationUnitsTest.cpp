/*
 * Checks how seconds are written as a clock text, in words or in short letters, and how such texts
 * are read back. Tables fix single cases, with kNA standing for a refused text, and sweeps from
 * -7300 to 100000 seconds then format and parse in turn, so a change to one direction that the
 * other does not follow fails here. Expected texts are in English form and pass through inLocale
 * for the locale under test.
 */
#include "UnitsTestSupport.h"

#include "vocabulary/VXDurationUnits.h"
#include "vocabulary/VXGlobals.h"

#include <cmath>
#include <limits>

namespace {

constexpr int kOwn = VXUnits::kUnitsRounding;

// Half away from zero, as the clock form rounds whole seconds.
double roundToWhole(double x) { return x < 0 ? -std::floor(-x + 0.5) : std::floor(x + 0.5); }

VXDurationUnits const& clock()
{
    static VXDurationUnits const units(uHHMMSS, "h:m:s", 0);
    return units;
}

class DurationInLocale : public testing::TestWithParam<LocaleCase> {};

struct DurationParse {
    char const* english;
    double seconds;
};

struct DurationText {
    double seconds;
    // The power of ten of the last digit kept: -2 is hundredths, 0 whole seconds. kOwn takes the 0
    // given to the constructor.
    int rounding;
    char const* english;
};

TEST_P(DurationInLocale, ClockForm)
{
    LocaleCase const& locale = GetParam();
    ZYL4_USE_LOCALE(scoped, locale.name);
    // Rounding comes before the split into fields: 59.6 becomes 60 and carries into the minute,
    // and -0.2 becomes 0 and loses its sign. Hours run on past 24, and trailing zeros of a
    // fraction are dropped. NaN and values too large to split show as dashes.
    DurationText const cases[] = {
        {3725, kOwn, "1:02:05"},
        {0, kOwn, "0:00:00"},
        {-3725, kOwn, "-1:02:05"},
        {-0.2, kOwn, "0:00:00"},
        {59.6, kOwn, "0:01:00"},
        {3725.25, -2, "1:02:05.25"},
        {3725.25, -1, "1:02:05.3"},
        {3725.0, -2, "1:02:05"},
        {90061, kOwn, "25:01:01"},
        {kNA, kOwn, "--"},
        {std::numeric_limits<double>::quiet_NaN(), kOwn, "--"},
        {1e300, kOwn, "--"},
    };
    for (DurationText const& c : cases)
        EXPECT_EQ(clock().format(c.seconds, c.rounding), inLocale(c.english, locale)) << c.seconds;
}

TEST_P(DurationInLocale, LongAndShortForms)
{
    LocaleCase const& locale = GetParam();
    ZYL4_USE_LOCALE(scoped, locale.name);
    VXDurationUnits const longForm(uHMSLONG, "hmslong", 0);
    VXDurationUnits const shortForm(uHMSSHORT, "hms", 0);
    // Fields that are zero are left out, so 0 gives an empty text. Seconds carry no word, and the
    // minus stands apart from the number.
    DurationText const longCases[] = {
        {3725, kOwn, "1 hour 2 minutes 5"},
        {3600, kOwn, "1 hour"},
        {7260, kOwn, "2 hours 1 minute"},
        {125, kOwn, "2 minutes 5"},
        {5, kOwn, "5"},
        {0, kOwn, ""},
        {-5, kOwn, "- 5"},
        {5.5, -1, "5.5"},
        {kNA, kOwn, "--"},
    };
    for (DurationText const& c : longCases)
        EXPECT_EQ(longForm.format(c.seconds, c.rounding), inLocale(c.english, locale)) << c.seconds;
    DurationText const shortCases[] = {
        {3725, kOwn, "1h2m5s"},
        {3605, kOwn, "1h5s"},
        {5.5, -1, "5.5s"},
        {5.5, 0, "6s"},
        {-125, kOwn, "-2m5s"},
        {0, kOwn, ""},
        {-0.2, kOwn, ""},
    };
    for (DurationText const& c : shortCases)
        EXPECT_EQ(shortForm.format(c.seconds, c.rounding), inLocale(c.english, locale)) << c.seconds;
}

TEST_P(DurationInLocale, LongAndShortFormsReadBack)
{
    LocaleCase const& locale = GetParam();
    ZYL4_USE_LOCALE(scoped, locale.name);
    VXDurationUnits const longForm(uHMSLONG, "hmslong", 0);
    VXDurationUnits const shortForm(uHMSSHORT, "hms", 0);
    // The reader accepts just what the writer makes: singular and plural must fit the number,
    // units go from large to small without repeats, and only seconds may have a fraction.
    DurationParse const longCases[] = {
        {"1 hour 2 minutes 5", 3725},
        {"2 hours 1 minute", 7260},
        {"5", 5},
        {"5.5", 5.5},
        {"- 5", -5},
        {"1 hours", kNA},
        {"2 hour", kNA},
        {"5 minutes 1 hour", kNA},
        {"1 hour 1 hour", kNA},
        {"1.5 hours", kNA},
        {"1h2m5s", kNA},
        {"", kNA},
        {"-", kNA},
        {"abc", kNA},
    };
    for (DurationParse const& c : longCases)
        EXPECT_EQ(longForm.unformat(inLocale(c.english, locale)), c.seconds) << c.english;
    // Here each number needs its letter, so a bare "5", which the long form reads as seconds, is
    // refused.
    DurationParse const shortCases[] = {
        {"1h2m5s", 3725},
        {"1h5s", 3605},
        {"5.5s", 5.5},
        {"-2m5s", -125},
        {"2m", 120},
        {"5s1h", kNA},
        {"1h1h", kNA},
        {"1.5h", kNA},
        {"5", kNA},
        {"1 hour", kNA},
        {"", kNA},
        {"hms", kNA},
    };
    for (DurationParse const& c : shortCases)
        EXPECT_EQ(shortForm.unformat(inLocale(c.english, locale)), c.seconds) << c.english;
    // Every shown value reads back; zero shows as the empty text, which reads as no value.
    for (double seconds = -7300; seconds <= 100000; seconds += 7.25) {
        if (seconds == 0)
            continue;
        for (VXDurationUnits const* units : {&longForm, &shortForm}) {
            std::string const text = units->format(seconds, -2);
            ASSERT_NEAR(units->unformat(text), seconds, 1e-9) << text;
            // The appended unit name has to be skipped by the reader.
            std::string const named = units->formatWithUnits(seconds, -2);
            ASSERT_NEAR(units->unformat(named), seconds, 1e-9) << named;
        }
    }
}

TEST_P(DurationInLocale, ClockParsing)
{
    LocaleCase const& locale = GetParam();
    ZYL4_USE_LOCALE(scoped, locale.name);
    // A lone number is read by its size: 9 is hours (32400 s), 10 to 300 are minutes, and 301 or
    // 300.5 are seconds. Two fields are hours and minutes. A minus may only lead a text with
    // colons, and minutes and seconds must stay below 60.
    DurationParse const cases[] = {
        {"1:02:05", 3725},
        {"1:30", 5400},
        {"9", 32400},
        {"5", 18000},
        {"10", 600},
        {"45", 2700},
        {"300", 18000},
        {"301", 301},
        {"300.5", 300.5},
        {"1:02:05.25", 3725.25},
        {"25:01:01", 90061},
        {"-1:02:05", -3725},
        {"-1:30", -5400},
        {"-5", kNA},
        {"1:-2:05", kNA},
        {"1:60", kNA},
        {"0:00:60", kNA},
        {"1:2:3:4", kNA},
        {"--", kNA},
        {"", kNA},
        {"abc", kNA},
        {"1:0x:05", kNA},
    };
    for (DurationParse const& c : cases)
        EXPECT_EQ(clock().unformat(inLocale(c.english, locale)), c.seconds) << c.english;
}

TEST_P(DurationInLocale, EveryShownDurationReadsBack)
{
    LocaleCase const& locale = GetParam();
    ZYL4_USE_LOCALE(scoped, locale.name);
    for (double seconds = -7300; seconds <= 100000; seconds += 7.25) {
        std::string const text = clock().format(seconds, -2);
        ASSERT_NEAR(clock().unformat(text), seconds, 1e-9) << text;
        // The name "h:m:s" has colons of its own, which must not be taken for fields. The value is
        // made whole first because kOwn shows no fraction, so the comparison can be exact.
        std::string const named = clock().formatWithUnits(roundToWhole(seconds), kOwn);
        ASSERT_EQ(clock().unformat(named), roundToWhole(seconds)) << named;
    }
}

INSTANTIATE_TEST_SUITE_P(Locales, DurationInLocale, testing::ValuesIn(kUnitLocales), localeCaseName);

TEST(VXDurationUnits, WithUnitsShowsTheNameButScaledTextDoesNot)
{
    EXPECT_EQ(clock().formatWithUnits(3725, kOwn), "1:02:05" + kThinSpace + "h:m:s");
    EXPECT_EQ(clock().scaleAndFormatWithUnits(3725, kOwn), "1:02:05");
    EXPECT_EQ(clock().rounding(), 0);
    // A tag the class does not know formats to an empty text and reads as no value, rather than
    // falling back to the clock form.
    VXDurationUnits const other("OTHER", "x", 0);
    EXPECT_EQ(other.format(3725, kOwn), "");
    EXPECT_EQ(other.unformat("1:02:05"), kNA);
}

} // namespace
