/*
 * Checks that distances kept in kilometres are shown in miles or kilometres, and that short ones
 * switch to feet or metres when the text carries a unit name. Expected numbers are written in
 * English form and converted by inLocale, so one table serves each locale.
 */
#include "UnitsTestSupport.h"

#include "vocabulary/VXEnglishDistanceUnits.h"
#include "vocabulary/VXGlobals.h"
#include "vocabulary/VXMetricDistanceUnits.h"

namespace {

// Selects the rounding given to the constructor, here -1, which shows one decimal.
constexpr int kOwn = VXUnits::kUnitsRounding;

class DistanceInLocale : public testing::TestWithParam<LocaleCase> {};

struct DistanceText {
    double kilometres;
    char const* number; // English form
    char const* name;
};

TEST_P(DistanceInLocale, EnglishSwitchesToFeetBelowAQuarterKilometre)
{
    LocaleCase const& locale = GetParam();
    ZYL4_USE_LOCALE(scoped, locale.name);
    VXEnglishDistanceUnits const miles(-1);
    EXPECT_EQ(miles.tag(), uMI);
    EXPECT_EQ(miles.name(), "mi");
    // 0.2499 km is 819.9 ft and shows as whole feet; 0.25 km is 0.155 mi and shows as 0.2. Zero
    // and negative distances stay in miles.
    DistanceText const cases[] = {
        {0.1, "328", "ft"},
        {0.2499, "820", "ft"},
        {0.25, "0.2", "mi"},
        {0, "0.0", "mi"},
        {-0.1, "-0.1", "mi"},
        {kNA, "--", "mi"},
        {1609.344, "1,000.0", "mi"},
    };
    for (DistanceText const& c : cases)
        EXPECT_EQ(miles.scaleAndFormatWithUnits(c.kilometres, kOwn), inLocale(c.number, locale) + kThinSpace + c.name)
            << c.kilometres;
    // Without the name the unit stays in miles.
    EXPECT_EQ(miles.scaleAndFormat(0.1, kOwn), inLocale("0.1", locale));
    // The argument is already in miles here, so nothing is converted or switched.
    EXPECT_EQ(miles.formatWithUnits(0.1, kOwn), inLocale("0.1", locale) + kThinSpace + "mi");
}

TEST_P(DistanceInLocale, MetricSwitchesToMetresBelowOneKilometre)
{
    LocaleCase const& locale = GetParam();
    ZYL4_USE_LOCALE(scoped, locale.name);
    VXMetricDistanceUnits const kilometres(-1);
    EXPECT_EQ(kilometres.tag(), uKM);
    // The limit is tested before rounding: 0.9996 km is 999.6 m, which shows as 1,000 m and not as
    // 1.0 km.
    DistanceText const cases[] = {
        {0.25, "250", "m"},
        {0.9996, "1,000", "m"},
        {1, "1.0", "km"},
        {0, "0.0", "km"},
        {1234.56, "1,234.6", "km"},
    };
    for (DistanceText const& c : cases)
        EXPECT_EQ(kilometres.scaleAndFormatWithUnits(c.kilometres, kOwn),
                  inLocale(c.number, locale) + kThinSpace + c.name)
            << c.kilometres;
    EXPECT_DOUBLE_EQ(kilometres.unformatAndUnscale(inLocale("1,234.5", locale)), 1234.5);
}

INSTANTIATE_TEST_SUITE_P(Locales, DistanceInLocale, testing::ValuesIn(kUnitLocales), localeCaseName);

} // namespace
