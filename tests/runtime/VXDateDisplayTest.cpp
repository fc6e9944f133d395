/*
 * Checks the texts that dates and times produce for people and for machines under English, German
 * and French locales, plus the reading of dates typed by a user. A TestApp lives through each
 * test, since the current time and the reading of typed dates depend on an application object.
 * Where the layout belongs to the application, the expected text comes from that object; elsewhere
 * it is a literal.
 */
#include "TestApp.h"

#include "runtime/VXDateTime.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

// Switches the process locale for one test and back to "C" afterwards.
class Locale {
public:
    explicit Locale(char const* name) { _ok = std::setlocale(LC_ALL, name) != nullptr; }
    // Goes to "C" rather than to the locale set before, so two of these objects must not overlap:
    // the end of the inner one would undo the outer.
    ~Locale() { std::setlocale(LC_ALL, "C"); }
    bool ok() const { return _ok; }

private:
    bool _ok;
};

TEST(VXDateDisplay, NamesAndDatesInEnglish)
{
    TestApp app;
    Locale locale("en_US.UTF-8");
    ASSERT_TRUE(locale.ok());

    VXDate const sunday(2013, 9, 1);
    EXPECT_EQ(sunday.dayOfWeekString(), "Sunday");
    EXPECT_EQ(sunday.monthString(), "September");
    char const* const names[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    for (unsigned int weekday = 0; weekday < 7; ++weekday)
        EXPECT_EQ(VXDate::dayOfWeekString(weekday), names[weekday]);
    // 7 is the first index past Saturday; an index without a name gives an empty text.
    EXPECT_EQ(VXDate::dayOfWeekString(7), "");
    EXPECT_EQ(VXDate::dayOfWeekString(0xFFFFFFFFu), "");

    EXPECT_EQ(sunday.displayDateShort(), app.localizedShortDate(sunday));
    EXPECT_EQ(sunday.displayDate(), app.localizedDisplayDate(sunday));
    EXPECT_EQ(sunday.displayDateLong(), "Sun, Sep 1, 2013");
    EXPECT_EQ(sunday.displayISO(), "2013-09-01");

    VXTime const morning(8, 5, 3, 7);
    EXPECT_EQ(morning.displayTime(), app.localizedTimeOfDay(morning));
    EXPECT_EQ(morning.displayISO(), "08:05:03.007");

    VXDateTime const start(sunday, morning);
    EXPECT_EQ(start.displayDateTime(), "Sun, Sep 1, 2013 at " + app.localizedTimeOfDay(morning));
    EXPECT_EQ(start.displayISO(), "2013-09-01T08:05:03.007");
}

TEST(VXDateDisplay, MachineTextsIgnoreTheLocale)
{
    TestApp app;
    for (char const* name : {"de_DE.UTF-8", "fr_FR.UTF-8"}) {
        Locale locale(name);
        ASSERT_TRUE(locale.ok()) << name;
        // German and French write a decimal comma, so the dot before 500 shows that the locale is
        // not used.
        VXDateTime const value(2013, 9, 1, 10, 20, 30, 500);
        EXPECT_EQ(value.displayISO(), "2013-09-01T10:20:30.500") << name;
        EXPECT_EQ(value.displayTimeLong(), "10:20:30.500") << name;
        VXDateTime back;
        EXPECT_TRUE(back.setDateTimeFromISOString(value.displayISO())) << name;
        // Reading drops the .500, and displayISO() leaves out milliseconds that are zero.
        EXPECT_EQ(back.displayISO(), "2013-09-01T10:20:30") << name;
        EXPECT_EQ(VXDate(2013, 9, 1).displayDateShort(), app.localizedShortDate(VXDate(2013, 9, 1))) << name;
    }
    // The loop has already proved that this locale loads, so ok() is not asked again.
    Locale german("de_DE.UTF-8");
    EXPECT_EQ(VXDate(2013, 9, 1).dayOfWeekString(), "Sonntag");
    EXPECT_EQ(VXDate::dayOfWeekString(1), "Montag");
}

TEST(VXDateDisplay, TodayAndItsNeighbours)
{
    TestApp app;
    VXDate const before = VXDate::currentDate();
    VXDate const today = app.now().date();
    VXDate const after = VXDate::currentDate();
    // app.now() was read between the two others, so it must match one of them even if midnight
    // passes in between.
    EXPECT_TRUE(today == before || today == after);
    EXPECT_NE(today, nullDate);
    VXTime const now = VXTime::currentTime();
    EXPECT_LE(now.serial(), VXTime::lastSerial);
    EXPECT_NE(VXDateTime::currentDateTime(), nullDateTime);
    // Past midnight, today may already be yesterday, and the relative words below would not match.
    if (before != after)
        GTEST_SKIP() << "midnight passed during the test";

    EXPECT_EQ(today.displayDate(), "Today");
    EXPECT_EQ((today - 1).displayDateLong(), "Yesterday");
    EXPECT_EQ((today + 1).displayDateLong(), "Tomorrow");
    VXDateTime const noon(today, VXTime(12, 0, 0, 0));
    EXPECT_EQ(noon.displayDateTime(), "Today at " + noon.time().displayTime());

    // The self-check converts today's values without leaving a trace.
    VXDateTime::test();
}

TEST(VXDateDisplay, DatesTypedByTheUser)
{
    TestApp app;
    VXDate date(2000, 1, 1);
    EXPECT_TRUE(date.setDateFromString("training on 2013-09-02 at noon"));
    EXPECT_EQ(date.displayISO(), "2013-09-02");
    EXPECT_FALSE(date.setDateFromString("no date here"));
    // A refused text leaves the last good date in place.
    EXPECT_EQ(date.displayISO(), "2013-09-02");
    // The first day of the calendar means "no date" and counts as unreadable.
    EXPECT_FALSE(date.setDateFromString("1901-01-01"));
    EXPECT_EQ(date.displayISO(), "2013-09-02");
    EXPECT_FALSE(date.setDateFromString("2013-02-30"));
    EXPECT_EQ(date.displayISO(), "2013-09-02");
}

} // namespace
