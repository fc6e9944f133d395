/*
 * Checks the two number helpers that draw on the application object: the age for a date of birth
 * and the random number. Each test puts a local TestApp subclass on the stack with one virtual
 * overridden, then calls a free function that is not handed the app. The expected value can
 * therefore only come out if the function finds the live object by itself.
 */
#include "runtime/VXNumbers.h"

#include "TestApp.h"
#include "runtime/VXDate.h"
#include "runtime/VXDateTime.h"
#include "runtime/VXTime.h"

#include <gtest/gtest.h>

namespace {

// A host whose clock shows a fixed day.
class FixedDayApp : public TestApp {
public:
    explicit FixedDayApp(VXDate const& today) : _today(today) {}
    // Joined here, not left to a base class, because _today and the override of now() are gone
    // once this destructor has finished.
    ~FixedDayApp() override { joinWorkers(); }
    VXDateTime now() const override { return VXDateTime(_today, VXTime()); }

private:
    VXDate _today;
};

TEST(VXNumbersApp, AgeFromDateOfBirth)
{
    struct Case {
        VXDate today;
        VXDate birth;
        unsigned int age;
    };
    // A birth date outside the range gives 0, not an error: 1925 would make 101 years, while 1926
    // makes exactly 100 and still counts.
    Case const cases[] = {
        {VXDate(2026, 6, 15), nullDate, 0},
        {VXDate(2026, 6, 15), VXDate(1996, 6, 15), 30},  // to the day
        {VXDate(2026, 6, 15), VXDate(1996, 6, 16), 29},  // birthday tomorrow
        {VXDate(2026, 6, 15), VXDate(1996, 12, 1), 29},
        {VXDate(2026, 6, 15), VXDate(1996, 1, 1), 30},
        {VXDate(2026, 6, 15), VXDate(2026, 3, 1), 0},
        {VXDate(2026, 6, 15), VXDate(2026, 8, 1), 0},    // later this year
        {VXDate(2026, 6, 15), VXDate(2030, 1, 1), 0},    // after today
        {VXDate(2026, 6, 15), VXDate(1925, 1, 1), 0},    // above 100 years
        {VXDate(2026, 6, 15), VXDate(1926, 1, 1), 100},
        {VXDate(2026, 3, 1), VXDate(2000, 2, 29), 26},   // year without 29 February
        {VXDate(2026, 2, 28), VXDate(2000, 2, 29), 26},
        {VXDate(2026, 1, 15), VXDate(2000, 2, 29), 25},  // not yet had the birthday in January
        {VXDate(2028, 2, 28), VXDate(2000, 2, 29), 27},  // leap year: the day itself counts
        {VXDate(2028, 2, 29), VXDate(2000, 2, 29), 28},
    };
    for (Case const& c : cases) {
        FixedDayApp app(c.today);
        // Stops the test if the fixed day does not arrive, as each age would then be measured
        // against another day.
        ASSERT_EQ(VXDate::currentDate(), c.today);
        EXPECT_EQ(ageFromDateOfBirth(c.birth), c.age) << c.birth.displayISO() << " on " << c.today.displayISO();
    }
}

TEST(VXNumbersApp, RandomComesFromTheApplicationObject)
{
    class FixedRandomApp : public TestApp {
    public:
        ~FixedRandomApp() override { joinWorkers(); }
        int random() const override { return 4242; }
    };
    FixedRandomApp app;
    EXPECT_EQ(vxrandom(), 4242);
}

} // namespace
