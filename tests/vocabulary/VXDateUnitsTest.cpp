/*
 * Checks how day serials become week, month and year numbers with a day fraction, how these turn
 * back into serials, and how they are written and read as text. Four shared const units carry most
 * of the checks. Weeks also depend on a process-wide week-start source, which a guard object
 * installs and removes, so a test that needs a given first weekday keeps the guard alive while it
 * converts. Reading date texts needs a live TestApp; plain numbers and years are read without one.
 */
#include "UnitsTestSupport.h"

#include "TestApp.h"
#include "runtime/VXDate.h"
#include "vocabulary/VXDateUnits.h"
#include "vocabulary/VXGlobals.h"

#include <atomic>
#include <cmath>

namespace {

constexpr int kOwn = VXUnits::kUnitsRounding;
// Serial 0 is 1901-01-01 and this one is 2099-12-31: 199 years of 365 days plus 49 leap days make
// 72684 days, counted from 0.
constexpr unsigned int kLastSerial = 72683;

// Kept at namespace scope because the source is a plain function with no state of its own. The
// value outlives a guard, so each guard sets it anew.
std::atomic<unsigned int> gWeekStart{0};

unsigned int testWeekStart() { return gWeekStart.load(); }

// Installs a week start for the test and removes the source afterwards.
class WeekStart {
public:
    explicit WeekStart(unsigned int day)
    {
        // The day is stored before the source is installed, so the source cannot report the day an
        // earlier test left here.
        gWeekStart = day;
        VXDateUnits::setWeekStartSource(testWeekStart);
    }
    // Runs also when an ASSERT leaves the test early, so no later test inherits this source.
    ~WeekStart() { VXDateUnits::setWeekStartSource(nullptr); }
    void set(unsigned int day) { gWeekStart = day; }
};

VXDateUnits const dateUnits(uDATE, "date");
VXDateUnits const weekUnits(uWEEK, "week");
VXDateUnits const monthUnits(uMONTH, "month");
VXDateUnits const yearUnits(uYEAR, "year");

TEST(VXDateUnits, EverySerialOfTheCalendarRoundTrips)
{
    WeekStart start(0);
    // The comparison is exact although fractions such as 30/31 have no exact binary form, so
    // unscale has to land on the whole day again. ASSERT ends the test at the first bad serial
    // instead of reporting thousands.
    for (unsigned int serial = 0; serial <= kLastSerial; ++serial) {
        double const x = serial;
        ASSERT_EQ(monthUnits.unscale(monthUnits.scale(x)), x) << serial;
        ASSERT_EQ(yearUnits.unscale(yearUnits.scale(x)), x) << serial;
        ASSERT_EQ(dateUnits.unscale(dateUnits.scale(x)), x) << serial;
    }
    for (unsigned int day = 0; day < 7; ++day) {
        start.set(day);
        for (unsigned int serial = 0; serial <= kLastSerial; ++serial)
            ASSERT_EQ(weekUnits.unscale(weekUnits.scale(serial)), serial) << serial << " from weekday " << day;
    }
}

TEST(VXDateUnits, MonthScale)
{
    EXPECT_EQ(monthUnits.scale(0), 0);
    // The fraction is the day's index within its month over that month's length: serial 30 is 31
    // January, index 30 of 31 days.
    EXPECT_DOUBLE_EQ(monthUnits.scale(30), 30.0 / 31);
    EXPECT_EQ(monthUnits.scale(31), 1);
    EXPECT_EQ(monthUnits.scale(365), 12);
    EXPECT_DOUBLE_EQ(monthUnits.scale(72682), 2387 + 29.0 / 31);
    // The time of day is rounded to the nearest day first.
    EXPECT_EQ(monthUnits.scale(100.5), monthUnits.scale(101));
    EXPECT_EQ(monthUnits.scale(-3), 0);
    EXPECT_EQ(monthUnits.scale(80000), 0);
    // Far beyond the calendar is day 0 too, never a day that a wrapped day count lands on.
    for (double far : {4294967296.0 + 31, 8589934592.0 + 365, 1e300})
        EXPECT_EQ(monthUnits.scale(far), 0) << far;
}

TEST(VXDateUnits, YearScale)
{
    EXPECT_EQ(yearUnits.scale(0), 0);
    EXPECT_EQ(yearUnits.scale(365), 1);
    // 114 years after 1901 begin at serial 41638 (114 * 365 + 28 leap days), so 41711 is day 73 of
    // 2015, and 73/365 is 0.2.
    EXPECT_DOUBLE_EQ(yearUnits.scale(41711), 114 + 73.0 / 365);
    EXPECT_DOUBLE_EQ(yearUnits.scale(41711), 114.2);
    EXPECT_DOUBLE_EQ(yearUnits.scale(72682), 198 + 363.0 / 365);
    EXPECT_EQ(yearUnits.scale(100.5), yearUnits.scale(101));
    EXPECT_EQ(yearUnits.scale(4294967296.0 + 365), 0);
}

TEST(VXDateUnits, WeekScaleFollowsTheWeekStart)
{
    {
        WeekStart start(0);
        // Serial 0 is a Tuesday, two days after Sunday, and lies in week 1. With Sunday weeks the
        // scale is (serial + 9) / 7, so 41711 gives 41720 / 7 = 5960.
        EXPECT_DOUBLE_EQ(weekUnits.scale(0), 1 + 2.0 / 7);
        EXPECT_EQ(weekUnits.scale(41711), 5960);
        EXPECT_EQ(weekUnits.unscale(5960), 41711);
        // The const unit follows the new day without being rebuilt. 41711 is a Sunday, the last
        // day of a week that begins on Monday, hence 6/7 of the week before.
        start.set(1);
        EXPECT_DOUBLE_EQ(weekUnits.scale(41711), 5959 + 6.0 / 7);
        // Halfway between two days goes to the later day.
        start.set(0);
        EXPECT_EQ(weekUnits.unscale(5960 + 0.5 / 7), 41712);
    }
    // Without a source (no home document) weeks begin on Sunday.
    EXPECT_EQ(VXDateUnits::weekStart(), 0u);
    EXPECT_EQ(weekUnits.scale(41711), 5960);
}

TEST(VXDateUnits, DateKeepsTheTimeOfDay)
{
    EXPECT_EQ(dateUnits.scale(100.25), 100.25);
    EXPECT_EQ(dateUnits.unscale(100.25), 100.25);
}

TEST(VXDateUnits, OutsideTheCalendarMonthAndYearUnscaleToZero)
{
    // Valid months run from 0 up to but not including 2388 (199 * 12), and valid years likewise
    // below 199.
    for (double v : {-0.5, -1.0, -13.0, 2388.0, 2400.0, 1e300})
        EXPECT_EQ(monthUnits.unscale(v), 0) << v;
    for (double v : {-0.5, -1.0, 199.0, 1e300})
        EXPECT_EQ(yearUnits.unscale(v), 0) << v;
    // December 2099 begins at serial 72653; half of its 31 days adds 15.5, and 72668.5 rounds up
    // to 72669.
    EXPECT_EQ(monthUnits.unscale(2387.5), 72669); // 2099-12-17, halfway through the last month
}

TEST(VXDateUnits, NotAvailableAndOtherTags)
{
    for (VXDateUnits const* units : {&dateUnits, &weekUnits, &monthUnits, &yearUnits}) {
        EXPECT_EQ(units->scale(kNA), kNA);
        EXPECT_EQ(units->unscale(kNA), kNA);
        EXPECT_EQ(units->format(kNA, kOwn), "--");
        EXPECT_EQ(units->rounding(), 0);
        EXPECT_EQ(units->ceiling(), kNA);
    }
    VXDateUnits const other("DAY", "day");
    EXPECT_EQ(other.scale(100), kNA);
    EXPECT_EQ(other.unscale(100), kNA);
    EXPECT_EQ(other.format(100, kOwn), "");
    // A missing value shows as dashes even for an unknown tag, whose other values give an empty
    // text.
    EXPECT_EQ(other.format(kNA, kOwn), "--");
}

TEST(VXDateUnits, UnformatReadsNumbersYearsAndDates)
{
    WeekStart start(0);
    EXPECT_EQ(dateUnits.unformat("41711"), 41711);
    EXPECT_EQ(monthUnits.unformat("1370.5"), 1370.5);
    EXPECT_EQ(yearUnits.unformat("2015"), 114);
    // The text holds only the year, so the fraction .2 is lost on the way back.
    EXPECT_EQ(yearUnits.unformat(yearUnits.format(114.2, kOwn)), 114);
    // 1900 and 2100 lie just outside the calendar, and a year with a fraction is refused too.
    for (char const* bad : {"1900", "2100", "2015.5", "--", "", "soon"})
        EXPECT_EQ(yearUnits.unformat(bad), kNA) << bad;
    // Without an application there is no date reader.
    EXPECT_EQ(dateUnits.unformat("2015-03-15"), kNA);

    // Made only here, since the check above needs that no application exists yet.
    TestApp app;
    EXPECT_EQ(dateUnits.unformat("2015-03-15"), 41711);
    EXPECT_NEAR(dateUnits.unformat("2015-03-15 13:30"), 41711 + 13.5 / 24, 1e-5);
    EXPECT_EQ(weekUnits.unformat("2015-03-15"), 5960);
    // A date text is read as a serial and then scaled: March 2015 is month 114 * 12 + 2 = 1370,
    // and the 15th has index 14 of 31.
    EXPECT_DOUBLE_EQ(monthUnits.unformat("2015-03-15"), 1370 + 14.0 / 31);
    EXPECT_EQ(yearUnits.unformat("2015-01-01"), 114);
    EXPECT_EQ(dateUnits.unformat("someday"), kNA);
    EXPECT_EQ(VXDateUnits("DAY", "day").unformat("41711"), kNA);
}

struct DateTexts {
    LocaleCase locale;
    char const* date;     // 2015-03-15
    char const* dateTime; // 2015-03-15 13:30
    char const* month;    // March 2015
};

// Lets gtest name the locale in its messages instead of dumping the bytes of the struct.
[[maybe_unused]] void PrintTo(DateTexts const& texts, std::ostream* out) { *out << texts.locale.name; }

class DateUnitsInLocale : public testing::TestWithParam<DateTexts> {};

TEST_P(DateUnitsInLocale, FormatShowsDatesMonthsAndYears)
{
    DateTexts const& texts = GetParam();
    ZYL4_USE_LOCALE(scoped, texts.locale.name);
    TestApp app;
    WeekStart start(0);
    // The rounding argument has no effect on these texts: all three values must give the same
    // result.
    for (int rounding : {kOwn, -3, 2}) {
        EXPECT_EQ(dateUnits.format(41711, rounding), texts.date);
        EXPECT_EQ(dateUnits.format(41711 + 13.5 / 24, rounding), texts.dateTime);
        EXPECT_EQ(weekUnits.format(5960, rounding), texts.date);
        EXPECT_EQ(monthUnits.format(1370.4, rounding), texts.month);
        EXPECT_EQ(yearUnits.format(114.2, rounding), "2015");
    }
    EXPECT_EQ(dateUnits.scaleAndFormat(41711, kOwn), texts.date);
    EXPECT_EQ(yearUnits.scaleAndFormat(41711, kOwn), "2015");
    EXPECT_EQ(monthUnits.scaleAndFormat(41711, kOwn), texts.month);
    // A date text is never taken for a grouped number: the date itself, or nothing where the
    // host's date reader does not know the form.
    double const read = dateUnits.unformat(texts.date);
    // With its dots dropped as grouping signs, "15.03.2015" would read as 15032015.
    EXPECT_TRUE(read == kNA || read == 41711) << read;
    EXPECT_EQ(dateUnits.unformat("41711"), 41711);
}

INSTANTIATE_TEST_SUITE_P(Locales, DateUnitsInLocale,
                         testing::Values(DateTexts{kUnitLocales[0], "03/15/2015", "03/15/2015 1:30 PM", "March 2015"},
                                         DateTexts{kUnitLocales[1], "15.03.2015", "15.03.2015 13:30", "M\xC3\xA4rz 2015"},
                                         DateTexts{kUnitLocales[2], "15/03/2015", "15/03/2015 13:30", "mars 2015"}),
                         [](testing::TestParamInfo<DateTexts> const& info) {
                             // Cut short because gtest allows only letters, digits and underscores
                             // in these names.
                             return std::string(info.param.locale.name).substr(0, 5);
                         });

} // namespace
