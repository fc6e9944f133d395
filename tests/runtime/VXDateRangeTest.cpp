/*
 * Checks ranges of days given by a first day and a length, with the last day worked out as from()
 * plus length() minus one. setLength() cuts the length so that the last day stays within the
 * calendar, while the constructor taking a length stores it as given. A length of 0 means an empty
 * range, which contains no day.
 */
#include "runtime/VXDateRange.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(VXDateRange, FirstAndLastDay)
{
    VXDateRange const empty;
    EXPECT_EQ(empty.from(), nullDate);
    EXPECT_EQ(empty.length(), 0u);
    EXPECT_EQ(empty.to(), nullDate);
    EXPECT_FALSE(empty.isInRange(nullDate));
    EXPECT_EQ(nullDateRange, empty);

    VXDateRange const week(VXDate(2013, 9, 1), VXDate(2013, 9, 7));
    EXPECT_EQ(week.length(), 7u);
    EXPECT_EQ(week.to().displayISO(), "2013-09-07");
    EXPECT_FALSE(week.isInRange(VXDate(2013, 8, 31)));
    EXPECT_TRUE(week.isInRange(VXDate(2013, 9, 1)));
    EXPECT_TRUE(week.isInRange(VXDate(2013, 9, 7)));
    EXPECT_FALSE(week.isInRange(VXDate(2013, 9, 8)));

    // An end one day before the start gives length 0, and to() still reads 2013-08-31: September 1
    // plus 0 minus 1 day.
    VXDateRange const backwards(VXDate(2013, 9, 1), VXDate(2013, 8, 31));
    EXPECT_EQ(backwards.length(), 0u);
    EXPECT_EQ(backwards.to().displayISO(), "2013-08-31");
    EXPECT_FALSE(backwards.isInRange(VXDate(2013, 9, 1)));
    EXPECT_FALSE(backwards.isInRange(VXDate(2013, 8, 31)));

    VXDateRange const oneDay(VXDate(2013, 9, 1), VXDate(2013, 9, 1));
    EXPECT_EQ(oneDay.length(), 1u);
    EXPECT_EQ(oneDay.to(), oneDay.from());
}

TEST(VXDateRange, LengthStaysInTheCalendar)
{
    VXDateRange december(VXDate(2099, 12, 1), 31u);
    EXPECT_EQ(december.to(), maxDate);
    EXPECT_TRUE(december.isInRange(maxDate));
    // December 1 has serial 72653 and the last serial is 72683, so 72683 - 72653 + 1 = 31 days are
    // left and 32 is cut to 31.
    december.setLength(32);
    EXPECT_EQ(december.length(), 31u);
    december.setLength(UINT_MAX);
    EXPECT_EQ(december.length(), 31u);
    december.setLength(5);
    EXPECT_EQ(december.to().displayISO(), "2099-12-05");
    december.setLength(0);
    EXPECT_EQ(december.length(), 0u);

    VXDateRange all(nullDate, 1u);
    all.setLength(0);
    EXPECT_EQ(all.length(), 0u);
    all.setLength(72684);
    EXPECT_EQ(all.length(), 72684u);
    EXPECT_EQ(all.to(), maxDate);
    all.setLength(72685);
    EXPECT_EQ(all.length(), 72684u);

    // The unchecked constructor may hold a length past the calendar; nothing wraps around.
    VXDateRange const huge(VXDate(10u), UINT_MAX);
    // In 32 bits, 10 + UINT_MAX - 1 would wrap to serial 8; to() gives nullDate instead.
    EXPECT_EQ(huge.to(), nullDate);
    EXPECT_TRUE(huge.isInRange(maxDate));
    EXPECT_FALSE(huge.isInRange(VXDate(9u)));

    VXDateRange moved = december;
    moved.setFrom(VXDate(2013, 9, 1));
    // december was emptied above, so the length that setFrom() must keep is 0.
    EXPECT_EQ(moved.length(), december.length());
}

TEST(VXDateRange, Equality)
{
    VXDate const day(2013, 9, 1);
    EXPECT_EQ(VXDateRange(day, 3u), VXDateRange(day, VXDate(2013, 9, 3)));
    EXPECT_NE(VXDateRange(day, 3u), VXDateRange(day, 4u));
    EXPECT_NE(VXDateRange(day, 3u), VXDateRange(day + 1, 3u));
    // An empty range is not the same as the one-day range whose last day it shares.
    EXPECT_NE(VXDateRange(nullDate, 0u), VXDateRange(nullDate, 1u));
}

TEST(VXDateRange, CopyKeepsTheTagButAssignmentDoesNot)
{
    VXDateRange a(VXDate(2013, 9, 1), 3u);
    a.setTag("a");
    VXDateRange const copy(a);
    EXPECT_EQ(copy.tag(), "a");
    VXDateRange b;
    b.setTag("b");
    b = a;
    EXPECT_EQ(b.tag(), "b");
    // Equality looks at the first day and the length; the differing tags do not count.
    EXPECT_EQ(b, a);
}

} // namespace
