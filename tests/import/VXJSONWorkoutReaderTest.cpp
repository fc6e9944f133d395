#include "ReaderTestSupport.h"

#include "vocabulary/VXGlobals.h"

#include <gtest/gtest.h>

using namespace readers;

namespace {

class JSONWorkoutReaderTest : public ::testing::Test {
protected:
    TestApp app;
};

// A service workout as the sync hands it over: the workout object with its detail data.
std::string const kWorkout = R"({"workoutId":42,"startTime":"2024-03-02T08:15:00","workoutDay":"2024-03-02T00:00:00",
"title":"Tempo","description":"steady","workoutTypeValueId":6,"totalTime":0.5,
"detaildata":{"totalStats":{"distance":20000},
 "flatSamples":{"channelSet":["Power","HeartRate","Speed","Distance","Unknown"],
  "samples":[{"millisecondOffset":1000,"values":[200,140,10,10,5]},
             {"millisecondOffset":2000,"values":[null,141,1E-999,20]},
             {"millisecondOffset":3000,"values":[220,null,1e999,30,null]},
             {"millisecondOffset":2500,"values":[1,1,1,1]},
             {"millisecondOffset":4000,"values":"none"}]},
 "lapsStats":[{"begin":0,"end":2000,"name":"Warm up"},{"begin":2000,"end":4000},{"begin":5,"end":1}]}})";

TEST_F(JSONWorkoutReaderTest, ServiceWorkoutWithNullsAndOutOfRangeNumbers)
{
    TestWorkoutDocument workout;
    auto reader = memoryReader(kWorkout, "Doe_John_2024_03_02_08_15_00.json");
    std::string error;
    ASSERT_TRUE(workout.loadDocumentJSON(&reader, error));
    EXPECT_EQ(workout.dateTime(), VXDateTime(2024, 3, 2, 8, 15, 0, 0));
    EXPECT_EQ(workout.workoutTitleNoDefault(), "Tempo");
    EXPECT_EQ(workout.sportType(), "Road Bike");
    EXPECT_TRUE(workout.hasTag("Race"));

    // A sample going back in time is passed over; nulls stay not available in place.
    EXPECT_EQ(timeOf(workout, kPOWER), (std::vector<double>{1, 2, 3, 4}));
    EXPECT_EQ(channel(workout, kPOWER), (std::vector<double>{200, NA, 220, NA}));
    EXPECT_EQ(channel(workout, kHEARTRATE), (std::vector<double>{140, 141, NA, NA}));
    auto const speed = channel(workout, kSPEED);
    ASSERT_EQ(speed.size(), 4u);
    EXPECT_NEAR(speed[0], 36, 1e-9);
    EXPECT_EQ(speed[1], 0); // too small a number is 0
    EXPECT_EQ(speed[2], NA); // too large a number is not available
    EXPECT_EQ(channel(workout, kDISTANCE), (std::vector<double>{0.01, 0.02, 0.03, NA}));

    std::vector<std::tuple<std::string, double, double>> laps;
    for (auto it = workout.beginRange(); it != workout.endRange(); ++it) {
        if ((*it)->hasTag(rDEVICE))
            laps.emplace_back((*it)->displayName(), (*it)->from(), (*it)->length());
    }
    EXPECT_EQ(laps, (std::vector<std::tuple<std::string, double, double>>{{"Warm up", 0, 2}, {"Lap 2", 2, 2}}));

    VXDateTime start;
    auto probe = memoryReader(kWorkout);
    ASSERT_TRUE(workoutDateTimeFromJSON(probe, start));
    EXPECT_EQ(start, VXDateTime(2024, 3, 2, 8, 15, 0, 0));
}

TEST_F(JSONWorkoutReaderTest, NotTheServiceWorkoutFailsWithoutErrorText)
{
    for (char const* text : {"", "[1,2]", "{\"title\":\"x\"}", "{\"detaildata\":[]}", "{\"detaildata\":"}) {
        TestWorkoutDocument workout;
        auto reader = memoryReader(text);
        std::string error;
        EXPECT_FALSE(workout.loadDocumentJSON(&reader, error)) << text;
        EXPECT_EQ(error, "") << text;
    }
    // Members of other kinds than expected are passed over.
    TestWorkoutDocument workout;
    auto reader = memoryReader(R"({"title":5,"workoutTypeValueId":"x","detaildata":{"flatSamples":{"channelSet":[1,"Power"],
        "samples":[5,{"millisecondOffset":"1"},{"millisecondOffset":-5},{"millisecondOffset":1000,"values":[9,100]}]},
        "lapsStats":[null,{"begin":"0"}]}})");
    std::string error;
    ASSERT_TRUE(workout.loadDocumentJSON(&reader, error));
    EXPECT_EQ(channel(workout, kPOWER), std::vector<double>{100});
}

TEST_F(JSONWorkoutReaderTest, DateProbeFallsBackToTheDay)
{
    VXDateTime start;
    auto day = memoryReader(R"({"startTime":null,"workoutDay":"2020-01-05T00:00:00"})");
    ASSERT_TRUE(workoutDateTimeFromJSON(day, start));
    EXPECT_EQ(start.day(), 5u);
    auto none = memoryReader(R"({"title":"x"})");
    EXPECT_FALSE(workoutDateTimeFromJSON(none, start));
}

} // namespace
