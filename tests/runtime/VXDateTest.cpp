/*
 * Checks the conversion between calendar dates and serials, the day counts that start with 0 on
 * 1901-01-01 and end with 72683 on 2099-12-31. Two exhaustive walks compare both directions with
 * std::chrono, and a table of fixed values backs them up. The remaining tests pin the behaviour at
 * the edges: setters refuse bad input and keep the old value, constructors fall back to nullDate,
 * and arithmetic stays in the range.
 */
#include "runtime/VXDate.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>

namespace {

using namespace std::chrono;

TEST(VXDate, EverySerialMatchesTheGregorianCalendar)
{
    // An independent calendar: days since 1901-01-01 through std::chrono.
    sys_days const origin = sys_days(year(1901) / January / 1);
    weekday const tuesday = weekday(origin);
    ASSERT_EQ(tuesday, Tuesday);
    // ASSERT stops at the first wrong day; with EXPECT, one wrong leap year could report thousands
    // of failures.
    for (unsigned int serial = 0; serial <= VXDate::lastSerial; ++serial) {
        year_month_day const ymd(origin + days(serial));
        // 99 is no weekday, so a computeDate() that forgot to set wd would be caught.
        unsigned int y = 0, m = 0, d = 0, wd = 99;
        ASSERT_TRUE(VXDate::computeDate(serial, y, m, d, wd));
        ASSERT_EQ(y, unsigned(int(ymd.year()))) << serial;
        ASSERT_EQ(m, unsigned(ymd.month())) << serial;
        ASSERT_EQ(d, unsigned(ymd.day())) << serial;
        ASSERT_EQ(wd, weekday(sys_days(ymd)).c_encoding()) << serial;

        unsigned int back = 0;
        ASSERT_TRUE(VXDate::computeSerial(y, m, d, back)) << serial;
        ASSERT_EQ(back, serial);

        VXDate const date(serial);
        ASSERT_EQ(date.serial(), serial);
        ASSERT_EQ(date.year(), y);
        ASSERT_EQ(date.month(), m);
        ASSERT_EQ(date.day(), d);
        ASSERT_EQ(date.dayOfWeek(), wd);
    }
    // The loop ends at lastSerial, so by itself it would not notice a calendar that stops too
    // early.
    EXPECT_EQ(year_month_day(origin + days(VXDate::lastSerial)), year(2099) / December / 31);
}

TEST(VXDate, EveryCalendarDayOfTheRangeHasTheRightSerial)
{
    // Walk the other way: every y/m/d the calendar knows, and some it does not.
    sys_days const origin = sys_days(year(1901) / January / 1);
    unsigned int accepted = 0;
    for (int y = 1899; y <= 2101; ++y)
        for (unsigned int m = 0; m <= 13; ++m)
            for (unsigned int d = 0; d <= 32; ++d) {
                year_month_day const ymd = year(y) / month(m) / day(d);
                bool const inRange = ymd.ok() && y >= 1901 && y <= 2099;
                // A marker that must survive a refusal: computeSerial() may write its result only
                // on success.
                unsigned int serial = 12345;
                bool const ok = VXDate::computeSerial(unsigned(y), m, d, serial);
                ASSERT_EQ(ok, inRange) << y << "-" << m << "-" << d;
                if (ok) {
                    ASSERT_EQ(serial, unsigned((sys_days(ymd) - origin).count()));
                    ++accepted;
                } else {
                    ASSERT_EQ(serial, 12345u);
                }
            }
    EXPECT_EQ(accepted, VXDate::lastSerial + 1);
}

TEST(VXDate, KnownSerials)
{
    struct Case {
        unsigned int y, m, d, serial, weekday;
    } const cases[] = {
        {1901, 1, 1, 0, 2},       {1970, 1, 1, 25202, 4}, {1980, 1, 1, 28854, 2},
        {2000, 2, 29, 36218, 2}, {2013, 9, 1, 41151, 0}, {2099, 12, 31, 72683, 4},
    };
    // For 1970-01-01, the years 1901 to 1969 give 69 * 365 + 17 leap days = 25202. As serial 0 is
    // a Tuesday (2), the weekday is (25202 + 2) % 7 = 4, a Thursday.
    for (Case const& c : cases) {
        VXDate const date(c.y, c.m, c.d);
        EXPECT_EQ(date.serial(), c.serial) << c.y << "-" << c.m << "-" << c.d;
        EXPECT_EQ(date.dayOfWeek(), c.weekday) << c.serial;
    }
    EXPECT_EQ(nullDate.serial(), 0u);
    EXPECT_EQ(maxDate.serial(), 72683u);
    EXPECT_EQ(firstValidWorkoutDate.serial(), 28854u);
    EXPECT_EQ(VXDate::earliestDate(), nullDate);
    EXPECT_EQ(VXDate::latestDate(), maxDate);
    EXPECT_EQ(VXDate().serial(), 0u);
}

TEST(VXDate, InvalidDatesAreRefusedAndChangeNothing)
{
    struct Case {
        unsigned int y, m, d;
        bool ok;
    } const cases[] = {
        {1900, 12, 31, false}, {2100, 1, 1, false}, {2013, 0, 1, false},  {2013, 13, 1, false},
        {2013, 9, 0, false},   {1901, 2, 29, false}, {2001, 2, 29, false}, {2013, 4, 31, false},
        {UINT_MAX, 1, 1, false}, {2013, UINT_MAX, 1, false}, {2000, 2, 29, true}, {2096, 2, 29, true},
    };
    for (Case const& c : cases) {
        VXDate date(2013, 9, 1);
        EXPECT_EQ(date.setDate(c.y, c.m, c.d), c.ok) << c.y << "-" << c.m << "-" << c.d;
        if (c.ok) {
            // Packs the date into one number, 2000-02-29 as 20000229, so one comparison covers
            // three fields; the UINT_MAX rows are refused and do not get here.
            EXPECT_EQ(date.year() * 10000 + date.month() * 100 + date.day(), c.y * 10000 + c.m * 100 + c.d);
        } else {
            EXPECT_EQ(date.displayISO(), "2013-09-01");
        }
    }

    VXDate date(2013, 9, 1);
    EXPECT_TRUE(date.setDate(72683u));
    EXPECT_EQ(date.displayISO(), "2099-12-31");
    EXPECT_FALSE(date.setDate(72684u));
    EXPECT_FALSE(date.setDate(UINT_MAX));
    EXPECT_EQ(date, maxDate);

    // The constructors leave the default date for invalid input.
    EXPECT_EQ(VXDate(2013, 2, 30), nullDate);
    EXPECT_EQ(VXDate(72684u), nullDate);
}

TEST(VXDate, ArithmeticStaysInTheCalendar)
{
    VXDate d = maxDate;
    // The operators that change a date leave it alone when the result would fall outside the
    // calendar; the binary + and - below return nullDate instead.
    d += 1;
    EXPECT_EQ(d, maxDate);
    ++d;
    EXPECT_EQ(d, maxDate);
    // Subtracting INT_MIN means adding 2147483648, which a 32-bit int cannot hold, so the step
    // must not be turned into += by negating it.
    d -= INT_MIN;
    EXPECT_EQ(d, maxDate);
    EXPECT_EQ(maxDate + 1, nullDate);
    EXPECT_EQ(maxDate + INT_MAX, nullDate);

    VXDate n = nullDate;
    n -= 1;
    EXPECT_EQ(n, nullDate);
    --n;
    EXPECT_EQ(n, nullDate);
    n += -1;
    EXPECT_EQ(n, nullDate);
    EXPECT_EQ(VXDate(2013, 9, 1) - 41152, nullDate);
    EXPECT_EQ(VXDate(2013, 9, 1) + INT_MIN, nullDate);

    VXDate const start(2013, 9, 1);
    EXPECT_EQ((start + 30).displayISO(), "2013-10-01");
    EXPECT_EQ((30 + start).displayISO(), "2013-10-01");
    EXPECT_EQ((start - 1).displayISO(), "2013-08-31");
    EXPECT_EQ((1 - start).displayISO(), "2013-08-31");
    // Exactly 41151 days back is serial 0, a valid result that looks the same as the out-of-range
    // answer.
    EXPECT_EQ((start - 41151), nullDate);
    // The difference of two dates is a signed count of days, negative when the left one is
    // earlier.
    EXPECT_EQ(start - VXDate(2013, 8, 1), 31);
    EXPECT_EQ(VXDate(2013, 8, 1) - start, -31);
    EXPECT_EQ(maxDate - nullDate, 72683);

    VXDate step = start;
    step += 366;
    EXPECT_EQ(step.displayISO(), "2014-09-02");
    step -= 366;
    EXPECT_EQ(step, start);
}

TEST(VXDate, PostfixStepsReturnTheSteppedValue)
{
    VXDate d(2013, 9, 1);
    // Unlike the built-in postfix operators, d++ hands back the new date, so code that needs the
    // old one must copy it first.
    VXDate const after = d++;
    EXPECT_EQ(after.displayISO(), "2013-09-02");
    EXPECT_EQ(d.displayISO(), "2013-09-02");
    VXDate const again = d--;
    EXPECT_EQ(again.displayISO(), "2013-09-01");
    EXPECT_EQ(d.displayISO(), "2013-09-01");

    VXDate last = maxDate;
    EXPECT_EQ(last++, maxDate);
    EXPECT_EQ(last, maxDate);
}

TEST(VXDate, ComparisonsFollowTheSerials)
{
    VXDate const a(2013, 9, 1), b(2013, 9, 2), a2(41151u);
    EXPECT_TRUE(a == a2);
    EXPECT_FALSE(a != a2);
    EXPECT_TRUE(a < b);
    EXPECT_TRUE(a <= b);
    EXPECT_TRUE(a <= a2);
    EXPECT_TRUE(b > a);
    EXPECT_TRUE(b >= a);
    EXPECT_FALSE(a > a2);
    EXPECT_FALSE(b < a);
}

TEST(VXDate, CopyKeepsTheTagButAssignmentDoesNot)
{
    VXDate a(2013, 9, 1);
    a.setTag("start");
    VXDate const copy(a);
    EXPECT_EQ(copy.tag(), "start");
    VXDate target(2000, 1, 1);
    target.setTag("target");
    target = a;
    EXPECT_EQ(target.tag(), "target");
    EXPECT_EQ(target, a);
}

TEST(VXDate, IsoText)
{
    EXPECT_EQ(VXDate(2013, 9, 1).displayISO(), "2013-09-01");
    EXPECT_EQ(nullDate.displayISO(), "1901-01-01");

    struct Case {
        char const* text;
        char const* expected; // null: refused
    } const cases[] = {
        {"2013-09-01", "2013-09-01"},
        {"2013-9-1", "2013-09-01"},
        {" 2013-+9- 1", "2013-09-01"},
        {"2013-09-01xyz", "2013-09-01"},
        {"2000-02-29", "2000-02-29"},
        {"2013/09/01", nullptr},
        {"2013-09", nullptr},
        {"01-09-2013", nullptr},
        {"2013-09-01-", "2013-09-01"}, // a trailing separator adds no part
        {"2013-09--01", nullptr},
        {"-2013-09-01", nullptr},
        {"2013--1-01", nullptr},
        {"2001-02-29", nullptr},
        {"", nullptr},
        {"4294969395-01-01", nullptr}, // no wrap-around to 2099
        {"99999999999999999999-01-01", nullptr},
    };
    // The parts between the dashes are read as numbers that may have leading blanks, a plus sign
    // or, at the end, trailing letters. An empty part in front of a dash is refused. 4294969395 is
    // 2^32 + 2099, so a year cut to 32 bits would pass as 2099.
    for (Case const& c : cases) {
        VXDate date(1999, 12, 31);
        EXPECT_EQ(date.setDateFromISOString(c.text), c.expected != nullptr) << c.text;
        EXPECT_EQ(date.displayISO(), c.expected ? c.expected : "1999-12-31") << c.text;
    }
}

TEST(VXDate, TextsWithoutApplicationObject)
{
    EXPECT_EQ(VXDate::dayOfWeekString(7), "");
    VXDate date(2013, 9, 1);
    // Even a well-formed date is refused here, because no application object exists.
    EXPECT_FALSE(date.setDateFromString("2013-09-02"));
    EXPECT_EQ(date.displayISO(), "2013-09-01");
}

TEST(Sign, SignedAndUnsigned)
{
    EXPECT_EQ(sign(-5), -1);
    EXPECT_EQ(sign(0), 0);
    EXPECT_EQ(sign(7), 1);
    // INT_MIN has no positive counterpart in int, and UINT_MAX below would turn into -1 if it went
    // through int.
    EXPECT_EQ(sign(INT_MIN), -1);
    EXPECT_EQ(sign(static_cast<int64_t>(-1)), -1);
    EXPECT_EQ(sign(0u), 0);
    EXPECT_EQ(sign(UINT_MAX), 1);
    EXPECT_EQ(sign(static_cast<unsigned char>(3)), 1);
}

} // namespace
