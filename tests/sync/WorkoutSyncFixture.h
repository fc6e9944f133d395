#pragma once

// A linked athlete, Lee_Ann, synced against the fake service in quick passes, with helpers that
// place real rides and empty workouts on either side.
#include "FileDocument.h"
#include "SyncPassFixture.h"
#include "TestData.h"
#include "TestFiles.h"

#include "workout/VXWorkoutDocument.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

inline std::string const kRide = "fit/2019-02-17-062644-ELEMNT-297E-195-0.fit";
inline std::string const kOtherRide = "fit/garmin-edge-820-bike.fit";
inline int const kAthleteId = 7;

inline std::string listPathPrefix()
{
    return "fitness/v1/athletes/7/workouts/";
}

struct WorkoutSyncTest : SyncPassTest {
    void SetUp() override
    {
        SyncPassTest::SetUp();
        app.setApplicationVersion("812");
        addLinked("Lee_Ann", "Lee", "Ann", kAthleteId);
        linkedType(4);
        service.setReply("GET", "fitness/v1/athletes/7/settings", R"({"firstName":"Ann","lastName":"Lee"})");
        // Quick passes, over the last 30 days: a full one asks for every 91 days since 1980.
        quickPassNext();
    }

    // A start within a quick pass's range.
    static VXDateTime recent(int daysAgo, unsigned int hour, unsigned int minute = 0, unsigned int second = 0)
    {
        return VXDateTime(VXDate::currentDate() - daysAgo, VXTime(hour, minute, second, 0));
    }
    static std::string iso(VXDateTime const& start) { return start.displayISO(); }
    // A service workout of that id (0: the fake's next) starting then, with further members.
    int serviceWorkout(int id, VXDateTime const& start, std::string const& more = "")
    {
        std::string text = "{";
        if (id)
            text += R"("workoutId":)" + std::to_string(id) + ",";
        text += R"("startTime":")" + iso(start) + "\"" + more + "}";
        return service.addServiceWorkout(kAthleteId, text);
    }

    // The account may upload (type 1); the linked athlete's type decides downloads (1 or 4).
    void linkedType(int type, int accountType = 1)
    {
        userRecord(R"([{"athleteId":7,"firstName":"Ann","lastName":"Lee","userType":)" + std::to_string(type) + "}]",
                   accountType);
    }

    std::string athleteFolder() const { return app.storeFolder() + "/Lee_Ann"; }

    // A real ride stored in the athlete's folder as a native workout that keeps its FIT file.
    std::string placeRide(std::string const& source, std::string const& name,
                          VXDateTime const& start = recent(3, 7, 15, 30))
    {
        std::string error;
        std::unique_ptr<FileWorkout> ride(loadFileDocument<FileWorkout>(source, "fit", error));
        EXPECT_NE(ride, nullptr) << error;
        if (!ride)
            return "";
        ride->setDateTimeX(start);
        std::filesystem::create_directories(athleteFolder() + "/2019");
        std::string const path = athleteFolder() + "/2019/" + name + ".zyl4";
        EXPECT_TRUE(ride->saveDocumentAs(path, error)) << error;
        return path;
    }

    // An empty workout made by the athlete at that start, linked to a service id when not 0.
    std::string placeEmptyWorkout(VXDateTime const& start, int serviceId)
    {
        return placeWorkout("Lee_Ann", start, [&](VXWorkoutDocument& workout) {
            if (serviceId) {
                workout.setQlWorkoutId(serviceId);
                workout.setQlAthleteId(kAthleteId);
            }
            return serviceId != 0;
        });
    }

    VXWorkoutDocument* openWorkout(std::string const& path)
    {
        return dynamic_cast<VXWorkoutDocument*>(app.open(path));
    }

    // The ride's start as the service names it.
    std::string startOf(std::string const& path)
    {
        VXWorkoutDocument* workout = openWorkout(path);
        EXPECT_NE(workout, nullptr);
        if (!workout)
            return "";
        std::string const start = workout->dateTime().displayISO();
        workout->safeCloseDocument();
        return start;
    }

    // Workout files of the athlete, Trash left out.
    std::vector<std::string> workoutFiles() const
    {
        std::vector<std::string> files;
        for (auto const& entry : std::filesystem::recursive_directory_iterator(athleteFolder()))
            if (entry.path().extension() == ".zyl4" && entry.path().string().find("/Trash/") == std::string::npos)
                files.push_back(entry.path().string());
        std::sort(files.begin(), files.end());
        return files;
    }

    // Requests that change something on the service.
    size_t writes() const
    {
        size_t const posts = service.count("POST", "fitness");
        return posts + service.count("PUT") + service.count("DELETE");
    }

    // The link dialog's reset: the next pass is full again.
    void fullPassNext()
    {
        withAthlete("Lee_Ann", [](VXAthleteDocument* athlete) { athlete->setQlLastFullSync(nullDateTime); });
    }

    void quickPassNext()
    {
        withAthlete("Lee_Ann", [](VXAthleteDocument* athlete) {
            athlete->setQlLastFullSync(VXDateTime::currentDateTime());
        });
    }
};
