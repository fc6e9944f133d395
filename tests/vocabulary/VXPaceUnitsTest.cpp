/*
 * Checks how a pace in minutes becomes text such as 5:30 and is read back. The parameterized tests
 * run once for each locale in kUnitLocales: the expected text is written in English form, and
 * inLocale turns it into what the locale shows. Formatting and parsing are first tested against
 * tables, then against each other over the range of paces that can be shown. The plain tests at
 * the end cover the scale factor and the rounding functions.
 */
#include "UnitsTestSupport.h"

#include "vocabulary/VXPaceUnits.h"

#include <cmath>
#include <limits>

namespace {

// Asks format for the unit's own rounding, which for a pace is 0, meaning whole seconds.
constexpr int kOwn = VXUnits::kUnitsRounding;

class PaceInLocale : public testing::TestWithParam<LocaleCase> {};

struct PaceText {
    double minutes;
    int rounding;
    char const* english;
};

TEST_P(PaceInLocale, FormatShowsMinutesAndSeconds)
{
    LocaleCase const& locale = GetParam();
    ZYL4_USE_LOCALE(scoped, locale.name);
    VXPaceUnits const pace("PACEKM", "min/km", 1.0);
    // Rounding happens on seconds and carries into the minutes: 5.999 minutes are 359.94 seconds,
    // which become 360 and show as 6:00, never as 5:60. From 300 minutes on only dashes are shown,
    // and a negative pace shows as zero.
    PaceText const cases[] = {
        {5.5, kOwn, "5:30"},
        {5.999, kOwn, "6:00"},
        {5.5, -1, "5:30.0"},
        {5 + 5.5 / 60, -1, "5:05.5"},
        {5 + 5.25 / 60, -2, "5:05.25"},
        {299.99, kOwn, "299:59"},
        {300, kOwn, "--:--"},
        {1e9, kOwn, "--:--"},
        {kNA, kOwn, "--:--"},
        {std::numeric_limits<double>::quiet_NaN(), kOwn, "--:--"},
        {-3, kOwn, "0:00"},
        {75.5, kOwn, "75:30"},
        {0, kOwn, "0:00"},
    };
    for (PaceText const& c : cases)
        EXPECT_EQ(pace.format(c.minutes, c.rounding), inLocale(c.english, locale)) << c.minutes;
    EXPECT_EQ(pace.formatWithUnits(5.5, kOwn), "5:30" + kThinSpace + "min/km");
}

struct PaceParse {
    char const* english;
    double minutes;
};

TEST_P(PaceInLocale, UnformatReadsWhatFormatWritesAndRejectsTheRest)
{
    LocaleCase const& locale = GetParam();
    ZYL4_USE_LOCALE(scoped, locale.name);
    VXPaceUnits const pace("PACEKM", "min/km", 1.0);
    // A number without a colon is decimal minutes, so 5.5 means 5:30. Seconds must stay below 60,
    // a fraction is allowed only in the last part, and 300 minutes or more are refused just as
    // format refuses to show them.
    PaceParse const cases[] = {
        {"5:30", 5.5},
        {"5.5", 5.5},
        {"5:", 5},
        {"59:59", 59 + 59.0 / 60},
        {"60:00", 60},
        {"75:30", 75.5},
        {"299:59", 299 + 59.0 / 60},
        {"75", 75},
        {"5:05.5", 5 + 5.5 / 60},
        {" 5:30 ", 5.5},
        {"--:--", kNA},
        {"--", kNA},
        {"5:--", kNA},
        {"5:30:00", kNA},
        {"", kNA},
        {"300", kNA},
        {"300:00", kNA},
        {"5:60", kNA},
        {"-5:30", kNA},
        {"-5", kNA},
        {"5.5:30", kNA},
        {"abc", kNA},
        {"5:3x", kNA},
        {":30", kNA},
    };
    for (PaceParse const& c : cases) {
        double const value = pace.unformat(inLocale(c.english, locale));
        if (c.minutes == kNA)
            EXPECT_EQ(value, kNA) << c.english;
        else
            EXPECT_NEAR(value, c.minutes, 1e-12) << c.english;
    }
    EXPECT_NEAR(pace.unformat("5:30" + kThinSpace + "min/km"), 5.5, 1e-12);
}

TEST_P(PaceInLocale, EveryShownPaceReadsBackToItsRoundedValue)
{
    LocaleCase const& locale = GetParam();
    ZYL4_USE_LOCALE(scoped, locale.name);
    // The scale plays no part in this test: format and unformat both work on minutes that are
    // already scaled.
    VXPaceUnits const pace("PACEMI", "min/mi", 1.609344);
    // Every whole second from 0:00 to 299:59, and tenths over the first ten minutes.
    for (int seconds = 0; seconds < 300 * 60; ++seconds) {
        double const minutes = seconds / 60.0;
        std::string const text = pace.format(minutes, kOwn);
        ASSERT_NEAR(pace.unformat(text), minutes, 1e-9) << text;
    }
    for (int tenths = 0; tenths < 6000; ++tenths) {
        // A tenth of a second is 1/600 minute, about 0.0017, so the tolerance of 1e-9 would reveal
        // a slip of even one tenth.
        double const minutes = tenths / 600.0;
        std::string const text = pace.format(minutes, -1);
        ASSERT_NEAR(pace.unformat(text), minutes, 1e-9) << text;
    }
}

INSTANTIATE_TEST_SUITE_P(Locales, PaceInLocale, testing::ValuesIn(kUnitLocales), localeCaseName);

TEST(VXPaceUnits, ScaleConvertsBetweenDistanceBases)
{
    VXPaceUnits const perMile("PACEMI", "min/mi", 1.609344);
    EXPECT_EQ(perMile.rounding(), 0);
    // 5 * 1.609344 = 8.04672 minutes, or 8 minutes and 2.8 seconds, shown as 8:03. Reading that
    // back gives about 5.002 and not 5, because the text holds whole seconds only.
    EXPECT_EQ(perMile.scaleAndFormat(5.0, kOwn), "8:03");
    EXPECT_NEAR(perMile.unformatAndUnscale("8:03"), 8.05 / 1.609344, 1e-12);
    VXPaceUnits const per500("PACE500M", "min/500m", 0.5);
    EXPECT_EQ(per500.scaleAndFormat(4.0, kOwn), "2:00");
}

TEST(VXPaceUnits, RoundingWorksInWholeSeconds)
{
    VXPaceUnits const pace("PACEKM", "min/km", 1.0);
    // 5.01 minutes are 300.6 seconds and go up to 301; 5.99 minutes are 359.4 seconds and go down
    // to 359.
    EXPECT_NEAR(pace.roundUp(5.01), 5 + 1.0 / 60, 1e-12);
    EXPECT_NEAR(pace.roundDown(5.99), 5 + 59.0 / 60, 1e-12);
    EXPECT_NEAR(pace.roundNearest(5 + 30.5 / 60), 5 + 31.0 / 60, 1e-12);
    EXPECT_NEAR(pace.roundNearest(5.5), 5.5, 1e-12);
}

} // namespace
