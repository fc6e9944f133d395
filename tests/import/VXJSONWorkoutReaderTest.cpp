#include "FitImportTestSupport.h"
#include "ReaderTestSupport.h"

#include "runtime/VXJSON.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXTranslate.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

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

TEST_F(JSONWorkoutReaderTest, NotTheServiceWorkoutFailsSayingWhy)
{
    std::string const noObject = "The file is not a workout of the training-log service: it holds no JSON object.";
    std::string const noDetail =
        "The file is not a workout of the training-log service: it has no \"detaildata\" object.";
    std::pair<char const*, std::string const*> const cases[] = {
        {"", &noObject},          {"[1,2]", &noObject},  {"{\"title\":\"x\"}", &noDetail},
        {"{\"detaildata\":[]}", &noDetail}, {"{\"detaildata\":", &noObject},
    };
    for (auto const& [text, why] : cases) {
        TestWorkoutDocument workout;
        auto reader = memoryReader(text);
        std::string error;
        EXPECT_FALSE(workout.loadDocumentJSON(&reader, error)) << text;
        EXPECT_EQ(error, *why) << text;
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

// The sync's JSON sample document: the service's workout object as discovery lists it, with
// "detaildata" set to the detail-data reply, serialised, under the label made from the athlete's
// names and the workout's start, and loaded by the label's extension.
class ServiceWorkoutLoading : public ::testing::Test {
protected:
    static json::Object remoteWorkout()
    {
        json::Object remote;
        remote["workoutId"] = 4711;
        remote["athleteId"] = 99;
        remote["startTime"] = "2016-05-01T07:30:00";
        remote["workoutDay"] = "2016-05-01T00:00:00";
        remote["totalTime"] = 0.0025; // hours
        remote["title"] = "Intervals";
        remote["description"] = "4 x 4";
        remote["coachComments"] = "hold back";
        remote["workoutTypeValueId"] = 8;
        remote["lastModifiedDate"] = "2016-05-01T12:00:00";
        remote["code"] = "B3";
        remote["tssPlanned"] = 80.0;
        remote["completed"] = 1;
        return remote;
    }

    static json::Object detailData()
    {
        json::Object totals;
        totals["distance"] = 90.0; // metres
        totals["energy"] = 2.0;    // kilojoules
        totals["trainingStressScoreActual"] = 0.4;
        json::Array channels;
        for (char const* name : {"Power", "HeartRate", "Cadence", "Speed", "Distance"})
            channels.push_back(json::Value(name));
        json::Array samples;
        struct Row {
            int ms;
            json::Value power, heartRate, cadence, speed, distance;
        };
        Row const rows[] = {
            {1000, 200, 120, 90, 10.0, 10.0},
            {2000, json::Value(), 121, 91, 10.0, 20.0}, // no power at 2 s
            {3000, 220, json::Value(), 92, 10.0, 30.0},
            {4000, 230, 123, json::Value(), 10.0, json::Value()},
            {5000, 240, 124, 94, 10.0, 50.0},
            {6000, 250, 125, 95, 10.0, 60.0},
            {7000, 260, 126, 96, 10.0, 70.0},
            {8000, 270, 127, 97, 10.0, 80.0},
            {9000, 280, 128, 98, 10.0, 90.0},
        };
        for (Row const& r : rows) {
            json::Array values;
            for (json::Value const* v : {&r.power, &r.heartRate, &r.cadence, &r.speed, &r.distance})
                values.push_back(*v);
            json::Object sample;
            sample["millisecondOffset"] = r.ms;
            sample["values"] = values;
            samples.push_back(sample);
        }
        json::Object flat;
        flat["channelSet"] = channels;
        flat["samples"] = samples;
        // A lap without length between the two is no lap.
        json::Array laps;
        for (auto const& [begin, end] : {std::pair{0, 4000}, std::pair{4000, 4000}, std::pair{4000, 9000}}) {
            json::Object lap;
            lap["begin"] = begin;
            lap["end"] = end;
            laps.push_back(lap);
        }
        json::Object detail;
        detail["workoutId"] = 4711;
        detail["totalStats"] = totals;
        detail["flatSamples"] = flat;
        detail["lapsStats"] = laps;
        return detail;
    }

    // The label the sync gives the document: last name, "_", first name, then the start.
    std::string label(std::string const& text) const
    {
        VXDateTime start;
        auto probe = memoryReader(text);
        EXPECT_TRUE(workoutDateTimeFromJSON(probe, start));
        return stringFormat("%s_%04u_%02u_%02u_%02u_%02u_%02u.json", "Doe_Jo", start.year(), start.month(),
                            start.day(), start.hour(), start.minute(), start.second());
    }

    bool load(VXWorkoutDocument& workout, std::string const& bytes, std::string const& path, std::string& error)
    {
        auto reader = memoryReader(bytes, path);
        return workout.loadDocument(&reader, app.pathExtension(path), error);
    }

    fitimport::ImportTestApp app;
};

TEST_F(ServiceWorkoutLoading, SamplesLapsAndStartReachTheSyncedWorkout)
{
    json::Object remote = remoteWorkout();
    remote["detaildata"] = detailData();
    std::string const text = json::Serialize(remote);
    std::string const path = label(text);
    EXPECT_EQ(path, "Doe_Jo_2016_05_01_07_30_00.json");

    TestWorkoutDocument downloaded;
    std::string error;
    ASSERT_TRUE(load(downloaded, text, path, error)) << error;
    EXPECT_EQ(error, "");
    EXPECT_EQ(downloaded.dateTime(), VXDateTime(2016, 5, 1, 7, 30, 0, 0));
    EXPECT_EQ(downloaded.sportType(), "Mountain Bike");
    EXPECT_EQ(downloaded.workoutTitleNoDefault(), "Intervals");
    // The service does not keep device files of its own here.
    EXPECT_EQ(downloaded.originalFileType(), "");

    // Nulls stay not available at their own time, after the repair of the load too.
    std::vector<double> const seconds{1, 2, 3, 4, 5, 6, 7, 8, 9};
    EXPECT_EQ(timeOf(downloaded, kPOWER), seconds);
    EXPECT_EQ(channel(downloaded, kPOWER), (std::vector<double>{200, NA, 220, 230, 240, 250, 260, 270, 280}));
    EXPECT_EQ(channel(downloaded, kHEARTRATE), (std::vector<double>{120, 121, NA, 123, 124, 125, 126, 127, 128}));
    EXPECT_EQ(channel(downloaded, kCADENCE), (std::vector<double>{90, 91, 92, NA, 94, 95, 96, 97, 98}));
    // Metres per second become km/h, metres become km; the missing distance holds the last one.
    for (double const speed : channel(downloaded, kSPEED))
        EXPECT_NEAR(speed, 36, 1e-9);
    auto const distance = channel(downloaded, kDISTANCE);
    std::vector<double> const km{0.01, 0.02, 0.03, 0.03, 0.05, 0.06, 0.07, 0.08, 0.09};
    ASSERT_EQ(distance.size(), km.size());
    for (size_t i = 0; i < km.size(); ++i)
        EXPECT_NEAR(distance[i], km[i], 1e-9) << i;

    // What the sync copies: ranges and frames, into a workout that had no samples.
    TestWorkoutDocument synced;
    ASSERT_TRUE(synced.updateSensorDataFrom(&downloaded));
    EXPECT_EQ(channel(synced, kPOWER), channel(downloaded, kPOWER));
    std::vector<std::tuple<std::string, double, double>> laps;
    for (auto it = synced.beginRange(); it != synced.endRange(); ++it) {
        if ((*it)->hasTag(rDEVICE)) {
            laps.emplace_back((*it)->displayName(), (*it)->from(), (*it)->length());
            EXPECT_EQ((*it)->sportType(), "Mountain Bike");
            EXPECT_FALSE((*it)->visible());
        }
    }
    EXPECT_EQ(laps, (std::vector<std::tuple<std::string, double, double>>{{"Lap 1", 0, 4}, {"Lap 2", 4, 5}}));
}

// Bytes that are not the service's workout JSON reach the reader under the JSON label when the
// detail data could not be had: the load fails, says why and logs the label.
TEST_F(ServiceWorkoutLoading, OtherBytesUnderTheLabelFail)
{
    std::string const path = "Doe_Jo_2016_05_01_07_30_00.json";
    json::Object withoutDetail = remoteWorkout();
    json::Object detailNotObject = remoteWorkout();
    detailNotObject["detaildata"] = json::Array();
    std::string const cases[] = {
        "notes of the ride",
        "",
        R"({"error":"HTTP error 404"})",
        json::Serialize(withoutDetail),
        json::Serialize(detailNotObject),
        "[" + json::Serialize(withoutDetail) + "]",
    };
    for (std::string const& bytes : cases) {
        SCOPED_TRACE(bytes);
        TestWorkoutDocument downloaded;
        std::string error;
        EXPECT_FALSE(load(downloaded, bytes, path, error));
        EXPECT_EQ(error.rfind("The file is not a workout of the training-log service: ", 0), 0u) << error;
        EXPECT_EQ(downloaded.frameCount(), 0);
    }
    EXPECT_NE(app.logText().find("Bad json loading document Doe_Jo_2016_05_01_07_30_00.json."), std::string::npos);
}

// A workout whose detail data hold no samples is still the service's workout: it loads, with
// its start and nothing to copy.
TEST_F(ServiceWorkoutLoading, DetailDataWithoutSamples)
{
    json::Object remote = remoteWorkout();
    json::Object detail;
    detail["workoutId"] = 4711;
    remote["detaildata"] = detail;
    TestWorkoutDocument downloaded;
    std::string error;
    ASSERT_TRUE(load(downloaded, json::Serialize(remote), "Doe_Jo_2016_05_01_07_30_00.json", error)) << error;
    EXPECT_EQ(downloaded.dateTime(), VXDateTime(2016, 5, 1, 7, 30, 0, 0));
    EXPECT_EQ(downloaded.findVector(kTIME), nullptr);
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
