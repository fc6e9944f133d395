/*
 * Checks a time of day held as a count of milliseconds since midnight. The first test covers the
 * static conversions between that serial and its four components; the others use constructors,
 * setters, texts, arithmetic and comparisons. Results are mostly read back through
 * displayTimeLong, which prints the milliseconds even when they are zero. A refused setter leaves
 * the value as it was, whereas a constructor given a bad component yields nullTime.
 */
#include "runtime/VXTime.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

std::string iso(VXTime const& t)
{
    return t.displayTimeLong();
}

TEST(VXTime, EverySerialOfADayRoundTrips)
{
    // The step of 7 shares no factor with 1000 or 60, so the millisecond, second and minute values
    // all turn up in about 12.3 million passes instead of 86.4 million.
    for (unsigned int serial = 0; serial <= VXTime::lastSerial; serial += 7) {
        unsigned int h = 0, m = 0, s = 0, ms = 0;
        ASSERT_TRUE(VXTime::computeTime(serial, h, m, s, ms));
        ASSERT_EQ(h, serial / 3600000);
        ASSERT_EQ(m, serial / 60000 % 60);
        ASSERT_EQ(s, serial / 1000 % 60);
        ASSERT_EQ(ms, serial % 1000);
        unsigned int back = 0;
        ASSERT_TRUE(VXTime::computeSerial(h, m, s, ms, back));
        ASSERT_EQ(back, serial);
    }
    // 86400000 is 24 hours, the first value past the day. The four sevens add up to 28, which
    // shows that the refused call left its outputs alone.
    unsigned int h = 7, m = 7, s = 7, ms = 7;
    EXPECT_FALSE(VXTime::computeTime(86400000, h, m, s, ms));
    EXPECT_EQ(h + m + s + ms, 28u);
}

TEST(VXTime, InvalidComponentsAreRefusedAndChangeNothing)
{
    // The refused rows break one component at its first bad value. UINT_MAX adds an hour whose
    // product with 3600000 does not fit in 32 bits.
    struct Case {
        unsigned int h, m, s, ms;
        bool ok;
    } const cases[] = {
        {24, 0, 0, 0, false}, {12, 60, 0, 0, false}, {12, 0, 60, 0, false}, {12, 0, 0, 1000, false},
        {UINT_MAX, 0, 0, 0, false}, {23, 59, 59, 999, true}, {0, 0, 0, 0, true},
    };
    for (Case const& c : cases) {
        VXTime t(10, 20, 30, 400);
        EXPECT_EQ(t.setTime(c.h, c.m, c.s, c.ms), c.ok) << c.h << ":" << c.m << ":" << c.s << "." << c.ms;
        if (!c.ok) {
            EXPECT_EQ(iso(t), "10:20:30.400");
        }
    }
    VXTime t(1, 2, 3, 4);
    EXPECT_FALSE(t.setTime(86400000u));
    EXPECT_EQ(iso(t), "01:02:03.004");
    EXPECT_TRUE(t.setTime(86399999u));
    EXPECT_EQ(iso(t), "23:59:59.999");
    // A constructor has no result to report failure with, so it falls back to nullTime, whose
    // serial 0 is also that of midnight.
    EXPECT_EQ(VXTime(24, 0, 0, 0), nullTime);
    EXPECT_EQ(nullTime.serial(), 0u);
}

TEST(VXTime, Texts)
{
    EXPECT_EQ(VXTime(8, 5, 3, 0).displayISO(), "08:05:03");
    EXPECT_EQ(VXTime(8, 5, 3, 7).displayISO(), "08:05:03.007");
    EXPECT_EQ(VXTime(8, 5, 3, 0).displayTimeLong(), "08:05:03.000");
    EXPECT_EQ(VXTime(23, 59, 59, 999).displayTimeLong(), "23:59:59.999");

    // A fraction is dropped, a trailing Z is accepted, and an empty middle field counts as 0 while
    // an empty last one is refused. 4294967308 is 2^32 + 12, which would pass as hour 12 if the
    // number wrapped.
    struct Case {
        char const* text;
        char const* expected; // null: refused
    } const cases[] = {
        {"7:5:9", "07:05:09.000"},
        {"10:20:30.500", "10:20:30.000"},
        {"10:20:30Z", "10:20:30.000"},
        {"12::30", "12:00:30.000"},
        {"23:59:59", "23:59:59.000"},
        {"10:20", nullptr},
        {"10:20:30+02:00", nullptr},
        {"24:00:00", nullptr},
        {"12:60:00", nullptr},
        {"12:30:", nullptr},
        {"-1:00:00", nullptr},
        {"", nullptr},
        {"4294967308:00:00", nullptr},
    };
    for (Case const& c : cases) {
        VXTime t(1, 1, 1, 1);
        EXPECT_EQ(t.setTimeFromString(c.text), c.expected != nullptr) << c.text;
        EXPECT_EQ(iso(t), c.expected ? c.expected : "01:01:01.001") << c.text;
    }
}

TEST(VXTime, ArithmeticDoesNotWrapOverMidnight)
{
    VXTime t(23, 59, 59, 999);
    // The compound operators keep the old value when the sum leaves the day; the binary ones below
    // return nullTime instead.
    t += 1;
    EXPECT_EQ(iso(t), "23:59:59.999");
    t -= -1;
    EXPECT_EQ(iso(t), "23:59:59.999");
    EXPECT_EQ(VXTime(23, 59, 59, 999) + 1, nullTime);
    EXPECT_EQ(1 + VXTime(23, 59, 59, 999), nullTime);

    VXTime z;
    z -= 1;
    EXPECT_EQ(z, nullTime);
    z += INT_MIN;
    EXPECT_EQ(z, nullTime);
    EXPECT_EQ(iso(VXTime(0, 0, 0, 5) - 6), "00:00:00.000");
    EXPECT_EQ(iso(VXTime(1, 0, 0, 0) + INT_MAX), "00:00:00.000");

    VXTime const noon(12, 0, 0, 0);
    EXPECT_EQ(iso(noon + 1500), "12:00:01.500");
    EXPECT_EQ(iso(noon - 60000), "11:59:00.000");
    // The order of the operands makes no difference: 43200000 - 60000 = 43140000, which is 11:59.
    EXPECT_EQ(iso(60000 - noon), "11:59:00.000");
    VXTime u = noon;
    u += -3600000;
    EXPECT_EQ(iso(u), "11:00:00.000");
    u -= 3600000;
    EXPECT_EQ(iso(u), "10:00:00.000");
}

TEST(VXTime, Comparisons)
{
    // The serials differ by one millisecond, 36001000 against 36000999, but lie in different
    // seconds, so the result is 1.
    EXPECT_EQ(VXTime(10, 0, 1, 0).compareNoMilliseconds(VXTime(10, 0, 0, 999)), 1);
    EXPECT_EQ(VXTime(10, 0, 0, 999).compareNoMilliseconds(VXTime(10, 0, 0, 0)), 0);
    EXPECT_EQ(VXTime(0, 0, 0, 0).compareNoMilliseconds(VXTime(23, 59, 59, 999)), -1);

    VXTime const a(10, 0, 0, 0), b(10, 0, 0, 1);
    EXPECT_TRUE(a < b);
    EXPECT_TRUE(a <= b);
    EXPECT_TRUE(b > a);
    EXPECT_TRUE(b >= a);
    EXPECT_TRUE(a != b);
    VXTime same;
    same.setTime(36000000u);
    EXPECT_TRUE(a == same);
}

TEST(VXTime, CopyKeepsTheTagButAssignmentDoesNot)
{
    VXTime a(1, 2, 3, 4);
    a.setTag("a");
    VXTime const copy(a);
    EXPECT_EQ(copy.tag(), "a");
    VXTime b;
    b.setTag("b");
    b = a;
    EXPECT_EQ(b.tag(), "b");
    // Equality looks at the time alone: the tags are "b" and "a" here.
    EXPECT_EQ(b, a);
}

} // namespace
