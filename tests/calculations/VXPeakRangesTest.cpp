/*
 * Checks the peak ranges that updatePeakRanges adds to a workout: the windows of fixed duration,
 * and for running and rowing also of fixed distance, in which power or speed was highest. Each
 * test adds columns, sets a sport, runs the update and reads the peaks back through their tags. A
 * peak has its own tag, made from channel and size, as well as one shared by the peaks of that
 * channel. The update replaces earlier peaks, so it can be repeated, and the sport decides which
 * sizes are looked for.
 */
#include "CalcTestHelpers.h"

#include "calculations/VXWorkoutCalculations.h"

#include <TestApp.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <string>
#include <vector>

using namespace calctest;

namespace {

std::vector<std::string> peakTags(VXWorkoutDocument const& workout, std::string const& channel)
{
    std::vector<std::string> tags;
    for (auto it = workout.beginRange(); it != workout.endRange(); ++it) {
        // Matches the shared tag and collects each peak's own one, in the order of the workout's
        // list. The match is on a whole tag, not a prefix: a foreign range tagged "\tbestpower5"
        // is not picked up.
        if ((*it)->hasTag("\tbest" + channel))
            tags.push_back((*it)->tag());
    }
    return tags;
}

class PeakRanges : public ::testing::Test {
protected:
    TestApp app;
};

TEST_F(PeakRanges, RideOfTwentyFiveMinutes)
{
    TestWorkoutDocument ride;
    ride.setSportType("Road Bike");
    std::vector<double> power = constant(1500, 200);
    for (size_t k = 600; k < 610; ++k)
        power[k] = 400;
    addColumns(ride, {{"elapsedtime", ramp(1500, 1, 1)}, {"elapseddistance", ramp(1500, 0.01, 0.01)}, {"power", power}});
    EXPECT_TRUE(updatePeakRanges(ride, "power"));
    // 1200 s is the longest window listed for this 1500 s ride. The distance column adds no
    // distance peaks here.
    EXPECT_EQ(peakTags(ride, "power"), (std::vector<std::string>{"\tbestpower5", "\tbestpower30", "\tbestpower60",
                                                                  "\tbestpower300", "\tbestpower1200"}));
    VXWorkoutRangeItem* five = findRange(ride, "\tbestpower5");
    ASSERT_NE(five, nullptr);
    // The 400 W rows are those at 601 to 610 s, and the row at 601 holds from 600 on. Several 5 s
    // windows fit inside that stretch with the same mean, and the earliest is kept.
    EXPECT_EQ(five->from(), 600);
    EXPECT_EQ(five->length(), 5);
    EXPECT_FALSE(five->visible());
    EXPECT_EQ(five->sportType(), "Road Bike");
    EXPECT_EQ(five->displayName().substr(0, 5), "Peak ");
    EXPECT_NE(five->displayName().find("Power"), std::string::npos) << five->displayName();

    // Again: one set of peaks.
    EXPECT_TRUE(updatePeakRanges(ride, "power"));
    EXPECT_EQ(peakTags(ride, "power").size(), 5u);
}

TEST_F(PeakRanges, EarliestOfEqualWindowsWins)
{
    TestWorkoutDocument ride;
    ride.setSportType("Road Bike");
    addColumns(ride, {{"elapsedtime", ramp(100, 1, 1)}, {"power", constant(100, 250)}});
    updatePeakRanges(ride, "power");
    EXPECT_EQ(findRange(ride, "\tbestpower5")->from(), 0);
    EXPECT_EQ(findRange(ride, "\tbestpower60")->from(), 0);
}

TEST_F(PeakRanges, WalkIsARunWithDistancePeaks)
{
    TestWorkoutDocument walk;
    walk.setSportType("Walk");
    // At 10 km/h, 4300 s cover about 11.9 km, enough for the hour and for the 10 km window.
    size_t const n = 4300;
    addColumns(walk, {{"elapsedtime", ramp(n, 1, 1)}, {"elapseddistance", ramp(n, 1.0 / 360, 1.0 / 360)},
                      {"speed", constant(n, 10)}});
    EXPECT_TRUE(updatePeakRanges(walk, "speed"));
    std::vector<std::string> const tags = peakTags(walk, "speed");
    // Five durations come first, up to 3600 s, then the two distances.
    ASSERT_EQ(tags.size(), 7u);
    EXPECT_EQ(tags[0], "\tbestspeed30");
    EXPECT_EQ(tags[4], "\tbestspeed3600");
    EXPECT_EQ(tags[5], "\tbestspeed5.000km");
    EXPECT_EQ(tags[6], "\tbestspeed10.000km");
    VXWorkoutRangeItem* fiveK = findRange(walk, tags[5]);
    // 5 km at 10 km/h takes 1800 s; the margin allows for window ends that fall on whole samples.
    EXPECT_NEAR(fiveK->length(), 1800, 1.5);
}

TEST_F(PeakRanges, RowingHalfKilometreInMetres)
{
    TestWorkoutDocument row;
    row.setSportType("Row");
    size_t const n = 400;
    // 14.4 km/h is 0.004 km a second, so 400 s make 1.6 km and both distance windows fit.
    addColumns(row, {{"elapsedtime", ramp(n, 1, 1)}, {"elapseddistance", ramp(n, 0.004, 0.004)}, {"speed", constant(n, 14.4)}});
    updatePeakRanges(row, "speed");
    std::vector<std::string> const tags = peakTags(row, "speed");
    ASSERT_FALSE(tags.empty());
    ASSERT_EQ(tags.size(), 4u) << "60 and 240 s, 0.5 and 1 km";
    std::string const half = tags[2];
    EXPECT_EQ(half, "\tbestspeed0.500km");
    VXWorkoutRangeItem* range = findRange(row, half);
    // The tag gives the size in kilometres, while the name shown to the user gives this one in
    // metres.
    EXPECT_NE(range->displayName().find("500"), std::string::npos) << range->displayName();
}

// A peak range's tag names it in stored documents: the same in every locale.
TEST_F(PeakRanges, DistancePeakTagsAreAlikeInEveryLocale)
{
    for (char const* name : {"de_DE.UTF-8", "fr_FR.UTF-8"}) {
        char const* previous = std::setlocale(LC_ALL, nullptr);
        // Copied at once, because the string setlocale returns may be overwritten by the next
        // call.
        std::string const restore = previous ? previous : "C";
        // A locale that is not installed is skipped, so on such a machine this case checks
        // nothing.
        if (!std::setlocale(LC_ALL, name))
            continue;
        TestWorkoutDocument row;
        row.setSportType("Row");
        size_t const n = 400;
        addColumns(row, {{"elapsedtime", ramp(n, 1, 1)}, {"elapseddistance", ramp(n, 0.004, 0.004)},
                         {"speed", constant(n, 14.4)}});
        updatePeakRanges(row, "speed");
        std::vector<std::string> const tags = peakTags(row, "speed");
        // Put back before the comparison, so that reporting and later tests do not run in the
        // changed locale.
        std::setlocale(LC_ALL, restore.c_str());
        EXPECT_EQ(tags, (std::vector<std::string>{"\tbestspeed60", "\tbestspeed240", "\tbestspeed0.500km",
                                                  "\tbestspeed1.000km"}))
            << name;
    }
}

// Rows without a distance once made the window's end unreadable, leaving a peak with a start but
// no length; they are passed over now.
TEST_F(PeakRanges, DistancePeakOverRowsWithoutDistance)
{
    TestWorkoutDocument row;
    row.setSportType("Row");
    size_t const n = 400;
    std::vector<double> distance = ramp(n, 0.004, 0.004);
    // Blanks every seventh distance from row 100 on, so that windows are likely to begin or end at
    // a missing one.
    for (size_t k = 100; k < n; k += 7)
        distance[k] = NA;
    addColumns(row, {{"elapsedtime", ramp(n, 1, 1)}, {"elapseddistance", distance}, {"speed", constant(n, 14.4)}});
    updatePeakRanges(row, "speed");
    for (std::string const& tag : peakTags(row, "speed")) {
        VXWorkoutRangeItem* range = findRange(row, tag);
        EXPECT_NE(range->from(), NA) << tag;
        EXPECT_NE(range->length(), NA) << tag;
        // The window must also end within the 400 s recorded.
        EXPECT_LE(range->from() + range->length(), 400) << tag;
    }
    EXPECT_NE(findRange(row, "\tbestspeed0.500km"), nullptr);
}

// A rowing machine may log its speed apart from the distance: the two meet on elapsed time.
TEST_F(PeakRanges, DistanceFromAnotherFrame)
{
    TestWorkoutDocument row;
    row.setSportType("Row");
    size_t const n = 400;
    std::vector<double> speed = constant(n, 14.4);
    // Seconds 201 to 300 at 18 km/h cover exactly 0.5 km, so the fastest half kilometre should
    // start close to 200.
    std::fill(speed.begin() + 200, speed.begin() + 300, 18);
    addColumns(row, {{"elapsedtime", ramp(n, 1, 1)}, {"speed", speed}});
    // The distance is logged every other second, from the second second on.
    std::vector<double> distance(n / 2);
    double covered = 0;
    for (size_t k = 0; k < n; ++k) {
        covered += speed[k] / 3600;
        // Row k is at second k + 1, so odd k are the even seconds 2, 4 and so on, matching the
        // time column given to this frame.
        if (k % 2 == 1)
            distance[k / 2] = covered;
    }
    addColumns(row, {{"elapsedtime", ramp(n / 2, 2, 2)}, {"elapseddistance", distance}});
    updatePeakRanges(row, "speed");
    VXWorkoutRangeItem* half = findRange(row, "\tbestspeed0.500km");
    ASSERT_NE(half, nullptr);
    EXPECT_NE(half->length(), NA);
    // The bounds leave room around 200 because distance is known only every two seconds.
    EXPECT_GE(half->from(), 180) << "the fastest half kilometre holds the faster stretch";
    EXPECT_LE(half->from(), 210);
    EXPECT_NE(findRange(row, "\tbestspeed1.000km"), nullptr);
}

TEST_F(PeakRanges, NothingToShow)
{
    TestWorkoutDocument still;
    still.setSportType("Run");
    addColumns(still, {{"elapsedtime", ramp(100, 1, 1)}, {"speed", constant(100, 0)}});
    // Finding no peak is not a failure: standing still returns true and leaves no ranges.
    EXPECT_TRUE(updatePeakRanges(still, "speed"));
    EXPECT_TRUE(peakTags(still, "speed").empty());

    TestWorkoutDocument ride;
    ride.setSportType("Road Bike");
    addColumns(ride, {{"elapsedtime", ramp(100, 1, 1)}, {"power", constant(100, 200)}, {"speed", constant(100, 30)}});
    updatePeakRanges(ride, "power");
    ASSERT_FALSE(peakTags(ride, "power").empty());
    ride.setSportType("XC Ski");
    // The power column is still there, so it is the sport alone that leaves no peaks.
    updatePeakRanges(ride, "power");
    EXPECT_TRUE(peakTags(ride, "power").empty()) << "removed, and none added for another sport";
}

// A peak whose tag is taken by another range is refused; the refusal is reported and the range
// freed.
TEST_F(PeakRanges, RefusedPeakIsReported)
{
    TestWorkoutDocument ride;
    ride.setSportType("Road Bike");
    addColumns(ride, {{"elapsedtime", ramp(100, 1, 1)}, {"power", constant(100, 200)}});
    // Holds the tag of the 5 s peak without being a peak itself, so the update neither removes nor
    // replaces it.
    ASSERT_TRUE(ride.addWorkoutRange(new VXWorkoutRangeItem("Mine", "\tbestpower5", 3, 5, true)));
    EXPECT_FALSE(updatePeakRanges(ride, "power"));
    EXPECT_EQ(findRange(ride, "\tbestpower5")->displayName(), "Mine");
    // One refusal does not stop the rest: the other two durations that fit in 100 s are still
    // added.
    EXPECT_EQ(peakTags(ride, "power").size(), 2u) << "30 and 60 s";
}

TEST_F(PeakRanges, PeakChannelOfEachSport)
{
    // The channel chosen per sport is the one to pass to updatePeakRanges; walking goes by speed,
    // as running does.
    EXPECT_EQ(peakChannelForSport("Mountain Bike"), "power");
    EXPECT_EQ(peakChannelForSport("Walk"), "speed");
    EXPECT_EQ(peakChannelForSport("Row"), "speed");
    EXPECT_EQ(peakChannelForSport("Swim"), "");
}

} // namespace
