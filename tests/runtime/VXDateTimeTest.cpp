/*
 * Checks the date with time of day: how it is built, printed, parsed, ordered, turned into a
 * fractional day number and moved between UTC and local time. Constructors turn invalid input into
 * nullDateTime, while setters and parsers refuse it and change neither part. The zone tests create
 * a TimeZone object before converting, so that the conversions run under a known offset.
 * Expectations often go through text(), which shows both parts down to the millisecond.
 */
#include "TimeZone.h"
#include "runtime/VXDateTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace {

// Writes the milliseconds even when they are zero, which displayISO() of the whole value leaves
// out, so that a lost or stray millisecond shows in the comparison.
std::string text(VXDateTime const& value)
{
    return value.date().displayISO() + " " + value.time().displayTimeLong();
}

TEST(VXDateTime, ConstructionAndSetters)
{
    EXPECT_EQ(text(VXDateTime()), "1901-01-01 00:00:00.000");
    EXPECT_EQ(VXDateTime(), nullDateTime);
    EXPECT_EQ(text(maxDateTime), "2099-12-31 23:59:59.999");

    VXDateTime const full(2013, 9, 1, 10, 20, 30, 500);
    EXPECT_EQ(text(full), "2013-09-01 10:20:30.500");
    EXPECT_EQ(full.year(), 2013u);
    EXPECT_EQ(full.month(), 9u);
    EXPECT_EQ(full.day(), 1u);
    EXPECT_EQ(full.hour(), 10u);
    EXPECT_EQ(full.minute(), 20u);
    EXPECT_EQ(full.second(), 30u);
    // A bad date also discards the valid time: the result is midnight on 1901-01-01, not 10:00.
    EXPECT_EQ(VXDateTime(2013, 2, 29, 10, 0, 0, 0), nullDateTime);

    VXDateTime value = full;
    // Neither part changes when one of them is invalid.
    EXPECT_FALSE(value.setDateTime(2014, 1, 1, 24, 0, 0, 0));
    EXPECT_EQ(text(value), "2013-09-01 10:20:30.500");
    EXPECT_FALSE(value.setDateTime(2014, 2, 30, 1, 0, 0, 0));
    EXPECT_EQ(text(value), "2013-09-01 10:20:30.500");
    EXPECT_TRUE(value.setDateTime(2014, 1, 1, 1, 2, 3, 4));
    EXPECT_EQ(text(value), "2014-01-01 01:02:03.004");

    // Both numbers are one past the last valid value: 72683 is the last day and 86399999 the last
    // millisecond of a day.
    EXPECT_FALSE(value.setDate(72684u));
    EXPECT_FALSE(value.setTime(86400000u));
    EXPECT_EQ(text(value), "2014-01-01 01:02:03.004");
    EXPECT_TRUE(value.setDate(0u));
    EXPECT_TRUE(value.setTime(0u));
    EXPECT_EQ(value, nullDateTime);
}

TEST(VXDateTime, IsoText)
{
    EXPECT_EQ(VXDateTime(2013, 9, 1, 10, 20, 30, 0).displayISO(), "2013-09-01T10:20:30");
    EXPECT_EQ(VXDateTime(2013, 9, 1, 10, 20, 30, 500).displayISO(), "2013-09-01T10:20:30.500");
    EXPECT_EQ(VXDateTime(2013, 9, 1, 10, 20, 30, 500).displayTimeLong(), "10:20:30.500");

    struct Case {
        char const* text;
        char const* expected; // null: refused
    } const cases[] = {
        {"2013-09-01T10:20:30", "2013-09-01 10:20:30.000"},
        {"2013-09-01T10:20:30.500", "2013-09-01 10:20:30.000"},
        {"2013-09-01T10:20:30.500Z", "2013-09-01 10:20:30.000"},
        {"2013-9-1T7:5:9", "2013-09-01 07:05:09.000"},
        {"2013-09-01T10:20:30+02:00", nullptr},
        {"2013-09-01 10:20:30", nullptr},
        {"2013-09-01t10:20:30", nullptr},
        {"2013-09-01T", nullptr},
        {"T10:20:30", nullptr},
        {"2013-02-30T10:20:30", nullptr},
        {"2013-09-01T25:00:00", nullptr},
        {"2013-09-01T10:20:30T", "2013-09-01 10:20:30.000"},
        {"", nullptr},
    };
    // Leading zeros are optional, and whatever follows the dot after the seconds is dropped. A
    // numeric offset such as +02:00 is refused, not ignored. The 6 milliseconds in the starting
    // value show that success clears them and a refusal keeps them.
    for (Case const& c : cases) {
        VXDateTime value(2000, 1, 2, 3, 4, 5, 6);
        EXPECT_EQ(value.setDateTimeFromISOString(c.text), c.expected != nullptr) << c.text;
        EXPECT_EQ(text(value), c.expected ? c.expected : "2000-01-02 03:04:05.006") << c.text;
    }
}

TEST(VXDateTime, FractionalDayNumbers)
{
    EXPECT_DOUBLE_EQ(VXDateTime(2013, 9, 1, 0, 0, 0, 0).serial(), 41151.0);
    EXPECT_DOUBLE_EQ(VXDateTime(2013, 9, 1, 12, 0, 0, 0).serial(), 41151.5);
    // serial() rounds to five decimals but not up to the next day: 23:59:59.999 would round to
    // 1.00000 and is held at .99999.
    EXPECT_DOUBLE_EQ(VXDateTime(2013, 9, 1, 23, 59, 59, 999).serial(), 41151.99999);
    // 86398.704 s / 86400 = 0.999985, the smallest time that rounds up to .99999; one millisecond
    // less gives .99998.
    EXPECT_DOUBLE_EQ(VXDateTime(2013, 9, 1, 23, 59, 58, 704).serial(), 41151.99999);
    EXPECT_LT(VXDateTime(2013, 9, 1, 23, 59, 58, 703).serial(), 41151.99999);
    EXPECT_DOUBLE_EQ(maxDateTime.serial(), 72683.99999);

    EXPECT_EQ(text(VXDateTime(41151.25)), "2013-09-01 06:00:00.000");
    EXPECT_EQ(text(VXDateTime(41151.5)), "2013-09-01 12:00:00.000");
    EXPECT_EQ(text(VXDateTime(41151.0)), "2013-09-01 00:00:00.000");
    // Floating-point noise just below a whole day still gives that day.
    EXPECT_EQ(text(VXDateTime(41151.999999999999)), "2013-09-02 00:00:00.000");
    // Milliseconds are lost on the way through a day number (five decimals of a day are 0.864 s).
    EXPECT_EQ(text(VXDateTime(VXDateTime(2013, 9, 1, 10, 20, 30, 0).serial())), "2013-09-01 10:20:30.000");
    // 10:20:30 is 37230 s or 0.430902... of a day, kept as .43090, which is 37229.76 s; rounding
    // to whole seconds restores 37230. Milliseconds do not come back, so the 400 here end as 0.
    EXPECT_EQ(VXDateTime(VXDateTime(2013, 9, 1, 10, 20, 30, 400).serial()).time().millisecond(), 0u);

    // Within half a second of midnight the time carries into the next day.
    EXPECT_EQ(text(VXDateTime(41151.0 + 86399.6 / 86400.0)), "2013-09-02 00:00:00.000");
    // On the last day there is no next day to carry into, so the time stays at the last whole
    // second.
    EXPECT_EQ(text(VXDateTime(72683.0 + 86399.6 / 86400.0)), "2099-12-31 23:59:59.000");

    // Outside the calendar: the default value, never a stray time of day.
    for (double x : {-0.5, -1e12, 72684.0, 72684.5, 1e12, 1e300, std::nan(""), HUGE_VAL, -HUGE_VAL})
        EXPECT_EQ(VXDateTime(x), nullDateTime) << x;

    // Every second of a day survives the way through a day number to within a second.
    for (unsigned int s = 0; s < 86400; s += 13) {
        VXDateTime const v(VXDate(41151u), VXTime(s / 3600, s / 60 % 60, s % 60, 0));
        VXDateTime const back(v.serial());
        // Counts the days as well, so a carry over midnight is a difference of a second and not of
        // a whole day; int64_t lets it go negative. Five decimals cost at most 0.432 s and
        // rounding to seconds 0.5 s, together less than 1 s.
        int64_t const diff = (int64_t(back.date().serial()) - 41151) * 86400 + back.time().serial() / 1000 - s;
        ASSERT_LE(std::abs(diff), 1) << s;
    }
}

TEST(VXDateTime, ComparisonsIgnoringMilliseconds)
{
    VXDateTime const late(2013, 9, 1, 23, 59, 59, 0);
    // The dates decide first: 23:59:59 is before the next day's midnight, and the same clock time
    // on August 31 is earlier.
    EXPECT_EQ(late.compareNoMilliseconds(VXDateTime(2013, 9, 2, 0, 0, 0, 0)), -1);
    EXPECT_EQ(late.compareNoMilliseconds(VXDateTime(2013, 8, 31, 23, 59, 59, 999)), 1);
    EXPECT_EQ(late.compareNoMilliseconds(VXDateTime(2013, 9, 1, 23, 59, 59, 999)), 0);
    EXPECT_EQ(maxDateTime.compareNoMilliseconds(nullDateTime), 1);
    EXPECT_EQ(nullDateTime.compareNoMilliseconds(maxDateTime), -1);
}

TEST(VXDateTime, Ordering)
{
    // Strictly ascending and without duplicates, because the loops take the index order as the
    // expected order. A new value must go in at its sorted place.
    VXDateTime const values[] = {
        nullDateTime,
        VXDateTime(2013, 9, 1, 0, 0, 0, 0),
        VXDateTime(2013, 9, 1, 0, 0, 0, 1),
        VXDateTime(2013, 9, 1, 23, 59, 59, 999),
        VXDateTime(2013, 9, 2, 0, 0, 0, 0),
        maxDateTime,
    };
    size_t const n = sizeof values / sizeof values[0];
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < n; ++j) {
            VXDateTime const& a = values[i];
            VXDateTime const& b = values[j];
            EXPECT_EQ(a == b, i == j) << i << " " << j;
            EXPECT_EQ(a != b, i != j) << i << " " << j;
            EXPECT_EQ(a < b, i < j) << i << " " << j;
            EXPECT_EQ(a <= b, i <= j) << i << " " << j;
            EXPECT_EQ(a > b, i > j) << i << " " << j;
            EXPECT_EQ(a >= b, i >= j) << i << " " << j;
        }
}

TEST(VXDateTime, ConversionsWithAFixedOffset)
{
    {
        TimeZone zone("UTC-2"); // POSIX: two hours east of Greenwich
        VXDateTime const utc(2013, 9, 1, 23, 0, 0, 0);
        EXPECT_EQ(text(utc.utcToLocal()), "2013-09-02 01:00:00.000");
        EXPECT_EQ(text(VXDateTime(2013, 9, 2, 1, 0, 0, 0).localToUtc()), "2013-09-01 23:00:00.000");
        EXPECT_EQ(text(VXDateTime(2013, 9, 1, 10, 20, 30, 456).utcToLocal()), "2013-09-01 12:20:30.456");
        // Shifted past the end of the calendar: the date becomes 1901-01-01.
        EXPECT_EQ(text(VXDateTime(2099, 12, 31, 23, 0, 0, 0).utcToLocal()), "1901-01-01 01:00:00.000");
        // Two hours back from 01:00 would be 1900-12-31 23:00; the date falls back to 1901-01-01
        // while the time stays as computed.
        EXPECT_EQ(text(VXDateTime(1901, 1, 1, 1, 0, 0, 0).localToUtc()), "1901-01-01 23:00:00.000");
    }
    {
        // West of Greenwich the shift goes the other way, and 00:30 UTC on New Year's Day is still
        // the old year in local time.
        TimeZone zone("UTC+1");
        EXPECT_EQ(text(VXDateTime(2013, 9, 1, 0, 30, 0, 0).utcToLocal()), "2013-08-31 23:30:00.000");
        EXPECT_EQ(text(VXDateTime(2013, 8, 31, 23, 30, 0, 0).localToUtc()), "2013-09-01 00:30:00.000");
        EXPECT_EQ(text(VXDateTime(2013, 1, 1, 0, 30, 0, 0).utcToLocal()), "2012-12-31 23:30:00.000");
    }
    {
        TimeZone zone("UTC0");
        VXDateTime const v(2013, 9, 1, 10, 20, 30, 456);
        EXPECT_EQ(v.utcToLocal(), v);
        EXPECT_EQ(v.localToUtc(), v);
    }
}

TEST(VXDateTime, ConversionsUseTheOffsetInForceAtThatDate)
{
    TimeZone zone("Europe/Berlin");
    // tzname[0] holds the abbreviation of standard time; if it is not CET, the zone did not load
    // and the checks below would fail for that reason alone.
    if (std::string(tzname[0]) != "CET")
        GTEST_SKIP() << "time zone data for Europe/Berlin not installed";

    // Winter time is one hour ahead of UTC, summer time two, whatever today's offset is.
    EXPECT_EQ(text(VXDateTime(2013, 1, 15, 12, 0, 0, 0).utcToLocal()), "2013-01-15 13:00:00.000");
    EXPECT_EQ(text(VXDateTime(2013, 7, 15, 12, 0, 0, 0).utcToLocal()), "2013-07-15 14:00:00.000");
    EXPECT_EQ(text(VXDateTime(2013, 1, 15, 13, 0, 0, 0).localToUtc()), "2013-01-15 12:00:00.000");
    EXPECT_EQ(text(VXDateTime(2013, 7, 15, 14, 0, 0, 0).localToUtc()), "2013-07-15 12:00:00.000");
    EXPECT_EQ(text(VXDateTime(2030, 7, 1, 22, 30, 0, 0).utcToLocal()), "2030-07-02 00:30:00.000");
    EXPECT_EQ(text(VXDateTime(2030, 7, 2, 0, 30, 0, 0).localToUtc()), "2030-07-01 22:30:00.000");

    // Around the change to summer time on 2013-03-31 at 01:00 UTC.
    EXPECT_EQ(text(VXDateTime(2013, 3, 31, 0, 59, 59, 0).utcToLocal()), "2013-03-31 01:59:59.000");
    // Local clocks jump from 02:00 to 03:00, so one second after 01:59:59 comes 03:00:00.
    EXPECT_EQ(text(VXDateTime(2013, 3, 31, 1, 0, 0, 0).utcToLocal()), "2013-03-31 03:00:00.000");

    // Every hour of a year goes to local time and back unchanged (the hour that is repeated in
    // autumn is ambiguous in local time, so it is left out).
    for (unsigned int serial = VXDate(2013, 1, 1).serial(); serial <= VXDate(2013, 12, 31).serial(); ++serial)
        for (unsigned int hour = 0; hour < 24; ++hour) {
            VXDateTime const utc(VXDate(serial), VXTime(hour, 17, 5, 250));
            VXDateTime const local = utc.utcToLocal();
            // On this day 00:17 UTC and 01:17 UTC both become 02:17 local time, so localToUtc()
            // could restore only one of them.
            if (utc.date() == VXDate(2013, 10, 27) && (hour == 0 || hour == 1))
                continue;
            ASSERT_EQ(local.localToUtc(), utc) << text(utc) << " -> " << text(local);
        }
}

TEST(VXDateTime, UnixTime)
{
    struct Case {
        long seconds;
        char const* expected; // null: refused
    } const cases[] = {
        {0, "1970-01-01 00:00:00.000"},
        {86399, "1970-01-01 23:59:59.000"},
        {1000000000, "2001-09-09 01:46:40.000"},
        {-1, "1969-12-31 23:59:59.000"},
        {-86400, "1969-12-31 00:00:00.000"},
        {-2177452800L, "1901-01-01 00:00:00.000"},
        {-2177452801L, nullptr},
        {4102444799L, "2099-12-31 23:59:59.000"},
        {4102444800L, nullptr},
        {LONG_MAX, nullptr},
        {LONG_MIN, nullptr},
    };
    // 1970-01-01 is serial 25202, and 25202 * 86400 = 2177452800 is the number of seconds back to
    // the start of the calendar. Negative seconds must round down to the earlier day: -1 is second
    // 86399 of the day before, not a time on 1970-01-01. A 32-bit long could not hold the limits.
    for (Case const& c : cases) {
        VXDateTime out(2000, 1, 2, 3, 4, 5, 6);
        EXPECT_EQ(dateFromUnixTime(c.seconds, out), c.expected != nullptr) << c.seconds;
        EXPECT_EQ(text(out), c.expected ? c.expected : "2000-01-02 03:04:05.006") << c.seconds;
        if (c.expected) {
            // Same instant as the C library's reading of it.
            time_t const t = static_cast<time_t>(c.seconds);
            struct tm fields {};
            ASSERT_NE(gmtime_r(&t, &fields), nullptr);
            EXPECT_EQ(out.year(), unsigned(fields.tm_year + 1900));
            EXPECT_EQ(out.hour(), unsigned(fields.tm_hour));
        }
    }
}

TEST(VXDateTime, CopyKeepsTheTagButAssignmentDoesNot)
{
    VXDateTime a(2013, 9, 1, 1, 2, 3, 4);
    a.setTag("a");
    VXDateTime const copy(a);
    EXPECT_EQ(copy.tag(), "a");
    VXDateTime b;
    b.setTag("b");
    b = a;
    EXPECT_EQ(b.tag(), "b");
    EXPECT_EQ(b, a);
}

TEST(VXDateTime, SelfCheckRunsWithoutApplication)
{
    VXDateTime::test();
    // Without an application object the current time is the default value, not the system's time.
    EXPECT_EQ(VXDateTime::currentDateTime(), nullDateTime);
}

} // namespace
