// Workouts synced against the fake service: discovery, pairs, device files both ways, one-sided
// workouts, hostile replies and a full disk, with real rides.
#include "FailingSaves.h"
#include "FullDisk.h"
#include "PlainDocument.h"
#include "TestWorkoutDocument.h"
#include "UnwritableFile.h"
#include "WorkoutSyncFixture.h"

#include "runtime/VXClass.h"
#include "runtime/VXLock.h"
#include "service/Quenlor.h"
#include "setup/VXQuenlorThreadWorkouts.h"
#include "workout/VXSyncClaims.h"
#include "vocabulary/VXFileHelpers.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXTranslate.h"
#include "workout/VXSaveTelling.h"
#include "workout/VXWorkoutDocument.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <set>
#include <system_error>

#include <sys/resource.h>

namespace fs = std::filesystem;

namespace {

// The detached workout the sensor data step reads downloads into, as the shell registers it.
VXObject* makeDetachedWorkout()
{
    return new FileWorkout;
}
VXClass const detachedWorkout("BVWorkoutDocument", &makeDetachedWorkout);

TEST_F(WorkoutSyncTest, ALocalRideIsUploadedAndTheNextPassWritesNothing)
{
    ZYL4_REQUIRE_DATA(source, kRide);
    std::string const path = placeRide(source, "ride");
    std::string const start = startOf(path);
    service.setUploadedWorkoutFields(R"({"startTime":")" + start + R"(","workoutDay":")" + start.substr(0, 10) +
                                     R"(T00:00:00","distance":25000.0,"energy":600.0,"tssActual":80.4,"totalTime":1})");
    runPass();

    EXPECT_TRUE(completed());
    EXPECT_TRUE(app.logContains("[SYNC]    Syncing workouts for athlete Ann Lee")) << app.logText();
    EXPECT_TRUE(app.logContains("[SYNC]        Found a new ZYL4 workout to upload"));
    EXPECT_TRUE(app.logContains("[SYNC]                Created workout and uploaded device file ride.fit"));
    std::vector<int> const ids = service.serviceWorkoutIds(kAthleteId);
    ASSERT_EQ(ids.size(), 1u);
    std::vector<FakeQuenlorService::DeviceFile> const files = service.serviceDeviceFiles(kAthleteId, ids[0]);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].fileName, "ride.fit.gz");
    EXPECT_EQ(files[0].bytes, readFileBytes(source)) << "the device file itself, whole";
    EXPECT_EQ(service.count("POST", "fitness/v1/athletes/7/workouts/filedata"), 1u);

    // The next pass finds the pair by its start and sends nothing.
    service.clearHits();
    runPass();
    EXPECT_TRUE(app.logContains("[SYNC]                There already is a device file in Quenlor.")) << app.logText();
    EXPECT_EQ(writes(), 0u) << app.logText();
    EXPECT_EQ(service.serviceWorkoutIds(kAthleteId).size(), 1u);
    EXPECT_EQ(workoutFiles(), std::vector<std::string>{path});
}

TEST_F(WorkoutSyncTest, AServiceRideIsDownloadedIntoANewLocalWorkout)
{
    ZYL4_REQUIRE_DATA(source, kRide);
    int const id = serviceWorkout(0, recent(3, 7, 15, 30), R"(,"totalTime":1.5)");
    service.addServiceDeviceFile(kAthleteId, id, "notes.txt", "not a ride");
    service.addServiceDeviceFile(kAthleteId, id, "ride.FIT.gz", "unused");
    service.addServiceDeviceFile(kAthleteId, id, "ride.fit.gz", readFileBytes(source));
    runPass();

    EXPECT_TRUE(app.logContains("[SYNC]        Found a new QL workout to download workoutId " + std::to_string(id)));
    EXPECT_TRUE(app.logContains("[SYNC]                Will download file id f3 (ride.fit)")) << app.logText();
    EXPECT_TRUE(app.logContains("[SYNC]                Skipping file f1 (notes.txt)"));
    std::vector<std::string> const files = workoutFiles();
    ASSERT_EQ(files.size(), 1u) << app.logText();
    VXWorkoutDocument* workout = openWorkout(files[0]);
    ASSERT_NE(workout, nullptr);
    EXPECT_EQ(workout->qlWorkoutId(), id);
    EXPECT_TRUE(workout->qlHasDeviceFile());
    EXPECT_NE(workout->findVector(kTIME), nullptr) << "the ride's samples arrived";
    EXPECT_EQ(workout->originalFileType(), "fit");
    EXPECT_EQ(workout->originalFileContents(), readFileBytes(source));
    workout->safeCloseDocument();
    EXPECT_EQ(service.count("GET", "fitness/v1/athletes/7/workouts/" + std::to_string(id) + "/filedata/"), 1u);

    // A second pass pairs it by id and neither uploads nor downloads.
    service.clearHits();
    runPass();
    EXPECT_TRUE(app.logContains("[SYNC]        Workouts match on workoutId " + std::to_string(id))) << app.logText();
    EXPECT_EQ(writes(), 0u) << app.logText() << service.hits().back().body;
    EXPECT_EQ(service.count("GET", "fitness/v1/athletes/7/workouts/" + std::to_string(id) + "/filedata/"), 0u);
    EXPECT_EQ(workoutFiles().size(), 1u);
}

TEST_F(WorkoutSyncTest, PairsAreFoundByIdByStartTimeAndByDate)
{
    // Linked to 500, though the service now dates it a day later.
    placeEmptyWorkout(recent(20, 9, 0, 0), 500);
    serviceWorkout(500, recent(19, 9, 0, 0));
    // Unlinked, 59 s apart: a pair by start time.
    placeEmptyWorkout(recent(15, 8, 0, 0), 0);
    serviceWorkout(600, recent(15, 8, 0, 59));
    // Unlinked, hours apart on one day: a pair by date.
    placeEmptyWorkout(recent(12, 7, 0, 0), 0);
    serviceWorkout(700, recent(12, 18, 0, 0));
    runPass();

    EXPECT_TRUE(app.logContains("[SYNC]        Workouts match on workoutId 500")) << app.logText();
    EXPECT_TRUE(app.logContains("[SYNC]        Workout match date and time for workoutId 0"));
    EXPECT_TRUE(app.logContains("[SYNC]        Workouts match on date 0"));
    EXPECT_FALSE(app.logContains("Found a new QL workout"));
    EXPECT_FALSE(app.logContains("Found a new ZYL4 workout"));
    EXPECT_EQ(workoutFiles().size(), 3u);
    EXPECT_EQ(writes(), 0u) << "no side holds sensor data";
    EXPECT_EQ(service.serviceWorkoutIds(kAthleteId), (std::vector<int>{500, 600, 700}));
}

TEST_F(WorkoutSyncTest, StartsAMinuteApartOrOnAnotherDayAreNotAPair)
{
    placeEmptyWorkout(recent(15, 8, 0, 0), 0);
    serviceWorkout(601, recent(15, 8, 1, 0));
    placeEmptyWorkout(recent(14, 23, 59, 30), 0);
    serviceWorkout(602, recent(13, 0, 0, 10));
    runPass();
    EXPECT_FALSE(app.logContains("Workout match date and time")) << app.logText();
    // The first pair is still one by date; the second is two one-sided workouts.
    EXPECT_TRUE(app.logContains("[SYNC]        Workouts match on date 0"));
    EXPECT_TRUE(app.logContains("[SYNC]        Found a new QL workout to download workoutId 602"));
}

TEST_F(WorkoutSyncTest, ALinkedWorkoutTheServiceNoLongerHasGoesToTheTrash)
{
    std::string const gone = placeEmptyWorkout(recent(11, 9, 0, 0), 900);
    std::string const moved = placeEmptyWorkout(recent(10, 9, 0, 0), 901);
    // 901 is not listed, yet the service still has it when asked by id.
    service.setReply("GET", "fitness/v1/athletes/7/workouts/901", R"({"workoutId":901})");
    runPass();

    EXPECT_TRUE(app.logContains("[SYNC]        No matching Quenlor workout for ZYL4 workoutId 900")) << app.logText();
    EXPECT_TRUE(app.logContains("[SYNC]        Moved ZYL4 workout to trash 900"));
    EXPECT_FALSE(fs::exists(gone));
    EXPECT_TRUE(fs::exists(athleteFolder() + "/Trash/" + fs::path(gone).filename().string()));
    EXPECT_TRUE(fs::exists(moved)) << "the service still has it";
    EXPECT_FALSE(app.logContains("Moved ZYL4 workout to trash 901"));
}

TEST_F(WorkoutSyncTest, WithoutDownloadsAMissingLinkedWorkoutIsOnlyLogged)
{
    linkedType(2);
    std::string const gone = placeEmptyWorkout(recent(11, 9, 0, 0), 900);
    runPass();
    EXPECT_TRUE(app.logContains("[SYNC]Permissions for Ann Lee allows only upload.")) << app.logText();
    EXPECT_TRUE(app.logContains("[SYNC]        No matching Quenlor workout for ZYL4 workoutId 900"));
    EXPECT_TRUE(fs::exists(gone));
    EXPECT_EQ(service.count("GET", "fitness/v1/athletes/7/workouts/900"), 0u);
}

TEST_F(WorkoutSyncTest, AServiceWorkoutDeletedLocallyIsDeletedThereAndNeverDownloaded)
{
    serviceWorkout(800, recent(9, 10, 0, 0));
    withAthlete("Lee_Ann", [](VXAthleteDocument* athlete) { athlete->setDeletedQuenlorWorkoutId(800); });
    runPass();
    EXPECT_TRUE(app.logContains("[SYNC]        No matching ZYL4 workout for Quenlor workoutId 800")) << app.logText();
    EXPECT_TRUE(app.logContains("[SYNC]        Deleted Quenlor workout 800"));
    EXPECT_TRUE(service.serviceWorkoutIds(kAthleteId).empty());
    EXPECT_TRUE(workoutFiles().empty());
}

TEST_F(WorkoutSyncTest, WithoutUploadsADeletedServiceWorkoutStaysThereAndNewLocalOnesStayUnlinked)
{
    linkedType(4, 2);
    serviceWorkout(800, recent(9, 10, 0, 0));
    withAthlete("Lee_Ann", [](VXAthleteDocument* athlete) { athlete->setDeletedQuenlorWorkoutId(800); });
    std::string const local = placeEmptyWorkout(recent(8, 9, 0, 0), 0);
    runPass();
    EXPECT_TRUE(app.logContains("[SYNC]Permissions for Ann Lee allows only download.")) << app.logText();
    EXPECT_EQ(service.serviceWorkoutIds(kAthleteId), std::vector<int>{800});
    EXPECT_FALSE(app.logContains("Found a new ZYL4 workout"));
    EXPECT_EQ(writes(), 0u);
    EXPECT_EQ(workoutFiles(), std::vector<std::string>{local});
}

TEST_F(WorkoutSyncTest, DuplicatesOfANewServiceWorkoutAreSkipped)
{
    // Date-only workouts: alike only when the service's hours match the local seconds.
    withAthlete("Lee_Ann", [](VXAthleteDocument*) {});
    placeEmptyWorkout(recent(7, 9, 0, 0), 0);
    // Within a minute of a local workout linked to another service workout.
    serviceWorkout(1, recent(7, 9, 0, 0));
    serviceWorkout(2, recent(7, 9, 0, 30));
    // Two new service workouts within a minute of each other: the second is the duplicate.
    serviceWorkout(3, recent(5, 9, 0, 0));
    serviceWorkout(4, recent(5, 9, 0, 20));
    runPass();
    EXPECT_TRUE(app.logContains("[SYNC]        Found a new QL workout to download workoutId 3")) << app.logText();
    EXPECT_TRUE(app.logContains("[SYNC]        Found a new QL workout to download workoutId 4"));
    // The local workout pairs with 1; 2 is its duplicate, 3 is downloaded and 4 is 3's duplicate.
    EXPECT_EQ(workoutFiles().size(), 2u);
    std::string const log = app.logText();
    size_t skipped = 0;
    for (size_t at = log.find("Skipping duplicate workout"); at != std::string::npos;
         at = log.find("Skipping duplicate workout", at + 1))
        ++skipped;
    EXPECT_EQ(skipped, 2u) << log;
}

TEST(WorkoutSyncDuplicates, ACachedWorkoutStandsForAServiceWorkout)
{
    auto item = [](VXDateTime const& start, int serviceId, double seconds) {
        VXWorkoutCacheItem cached;
        cached.setDateTime(start);
        cached.setQlWorkoutId(serviceId);
        if (seconds >= 0)
            cached.setAllRangeLength(seconds);
        return cached;
    };
    auto remote = [](int id, VXDateTime const& start, json::Value const& hours) {
        VXQuenlorServiceWorkout workout;
        workout.id = id;
        workout.start = start;
        if (hours.GetType() != json::NullVal)
            workout.object["totalTime"] = hours;
        return workout;
    };
    json::Value const none;
    VXDateTime const midnight(2024, 3, 1, 0, 0, 0, 0);
    VXDateTime const nine(2024, 3, 1, 9, 0, 0, 0);
    struct Case {
        VXWorkoutCacheItem cached;
        VXQuenlorServiceWorkout service;
        bool duplicate;
        char const* what;
    } const cases[] = {
        {item(nine, 0, -1), remote(5, VXDateTime(2024, 3, 1, 9, 0, 59, 999), none), true, "same minute"},
        {item(nine, 0, -1), remote(5, VXDateTime(2024, 3, 1, 9, 1, 0, 0), none), false, "a minute apart"},
        {item(VXDateTime(2024, 3, 1, 23, 59, 30, 0), 0, -1), remote(5, VXDateTime(2024, 3, 2, 0, 0, 10, 0), none),
         false, "another day"},
        {item(nine, 77, -1), remote(5, nine, none), true, "linked elsewhere, same start"},
        {item(VXDateTime(2015, 1, 1, 9, 0, 0, 0), 5, -1), remote(5, nine, none), true, "linked to it, other date"},
        {item(midnight, 0, 3600), remote(5, midnight, 1.0), true, "date-only, same length"},
        {item(midnight, 0, 3600), remote(5, midnight, 1.5), false, "date-only, half an hour longer"},
        {item(midnight, 0, 1800), remote(5, midnight, 1.0), false, "date-only, shorter locally"},
        {item(midnight, 0, 3600), remote(5, midnight, 1), false, "date-only, integer hours"},
        {item(midnight, 0, 3600), remote(5, midnight, none), false, "date-only, no hours"},
        {item(midnight, 0, -1), remote(5, midnight, 0.0), false, "date-only, no local length"},
        {item(midnight, 0, 0), remote(5, midnight, 0.0), false, "date-only, zero local length"},
    };
    for (Case const& c : cases)
        EXPECT_EQ(isDuplicateOfServiceWorkout(c.cached, c.service), c.duplicate) << c.what;
}

TEST_F(WorkoutSyncTest, AServiceWorkoutLinkedToACachedWorkoutOutsideTheRangeIsNotDownloadedAgain)
{
    // Linked to 950 but dated long ago, outside the quick pass's range.
    placeEmptyWorkout(VXDateTime(2015, 1, 10, 9, 0, 0, 0), 950);
    quickPassNext();
    VXDate const today = VXDate::currentDate();
    service.addServiceWorkout(kAthleteId, R"({"workoutId":950,"startTime":")" +
                                              VXDateTime(today, VXTime(10, 0, 0, 0)).displayISO() + R"("})");
    runPass();
    EXPECT_TRUE(app.logContains("[SYNC]Performing a quick sync.")) << app.logText();
    EXPECT_TRUE(app.logContains("[SYNC]        Skipping duplicate workout"));
    EXPECT_EQ(workoutFiles().size(), 1u);
}

TEST_F(WorkoutSyncTest, QuickAndFullPassesAskForTheirWindows)
{
    quickPassNext();
    runPass();
    VXDate const today = VXDate::currentDate();
    auto day = [](VXDate const& d) { return VXDateTime(d, VXTime()).displayISO().substr(0, 10); };
    std::vector<std::string> lists;
    for (auto const& hit : service.hits())
        if (hit.method == "GET" && hit.path.starts_with(listPathPrefix()))
            lists.push_back(hit.path.substr(listPathPrefix().size()));
    EXPECT_EQ(lists, (std::vector<std::string>{day(today) + "/" + day(today + 90),
                                               day(today - 30) + "/" + day(today - 1)}));
    EXPECT_TRUE(app.logContains("[SYNC]        Received a total of 0 workouts."));

    // A full pass walks back in windows of 91 days to 1980-01-01.
    service.clearHits();
    fullPassNext();
    runPass();
    lists.clear();
    for (auto const& hit : service.hits())
        if (hit.method == "GET" && hit.path.starts_with(listPathPrefix()))
            lists.push_back(hit.path.substr(listPathPrefix().size()));
    ASSERT_GT(lists.size(), 100u);
    EXPECT_EQ(lists.front(), day(today) + "/" + day(today + 90));
    EXPECT_EQ(lists.back().substr(0, 11), "1980-01-01/");
    std::string const secondLast = lists[lists.size() - 2];
    VXDateTime windowStart;
    ASSERT_TRUE(windowStart.setDateTimeFromISOString(secondLast.substr(0, 10) + "T00:00:00"));
    EXPECT_EQ(lists.back().substr(11), day(windowStart.date() - 1));
}

TEST_F(WorkoutSyncTest, HostileListEntriesAreDropped)
{
    service.addListElement(R"("junk")");
    service.addListElement(R"({"workoutId":"12","startTime":")" + iso(recent(4, 10, 0, 0)) + R"("})");
    service.addListElement(R"({"workoutId":1.5,"startTime":")" + iso(recent(4, 10, 0, 0)) + R"("})");
    service.addListElement(R"({"workoutId":0,"startTime":")" + iso(recent(4, 10, 0, 0)) + R"("})");
    service.addListElement(R"({"startTime":")" + iso(recent(4, 10, 0, 0)) + R"("})");
    service.addListElement(R"({"workoutId":77,"startTime":")" + iso(recent(4, 10, 0, 0)) + R"("})");
    service.addListElement(R"({"workoutId":77,"startTime":")" + iso(recent(4, 10, 0, 0)) + R"("})");
    service.addListElement(R"({"workoutId":78,"startTime":"not a date","workoutDay":")" + iso(recent(4, 0)) + "\"}");
    service.addListElement(R"({"workoutId":79,"startTime":null,"workoutDay":")" + iso(recent(3, 0)) + "\"}");
    runPass();
    EXPECT_TRUE(completed());
    EXPECT_TRUE(app.logContains("[SYNC]        Found a new QL workout to download workoutId 77")) << app.logText();
    EXPECT_TRUE(app.logContains("[SYNC]        Found a new QL workout to download workoutId 79"));
    EXPECT_FALSE(app.logContains("download workoutId 78"));
    EXPECT_FALSE(app.logContains("download workoutId 12"));
    EXPECT_FALSE(app.logContains("download workoutId 0"));
    EXPECT_TRUE(app.logContains("[SYNC]        Dropped 6 listed workouts without a usable or with a repeated workoutId."));
}

TEST_F(WorkoutSyncTest, ADiscoveryFailureEndsTheStepWithoutMatching)
{
    placeEmptyWorkout(recent(8, 9, 0, 0), 0);
    VXDate const today = VXDate::currentDate();
    auto day = [](VXDate const& d) { return VXDateTime(d, VXTime()).displayISO().substr(0, 10); };
    service.failNext("GET", listPathPrefix() + day(today) + "/" + day(today + 90), Reply{500, "{}"});
    runPass();
    EXPECT_TRUE(app.logContains("[SYNC]        ERROR ATTEMPTING TO GET WORKOUTS BETWEEN")) << app.logText();
    EXPECT_FALSE(app.logContains("Found a new ZYL4 workout"));
    EXPECT_EQ(writes(), 0u);
    auto* athlete = dynamic_cast<VXAthleteDocument*>(app.open(athletePath("Lee_Ann")));
    ASSERT_NE(athlete, nullptr);
    EXPECT_TRUE(athlete->qlLastQuickSync() == nullDateTime) << "no sync time after a failed step";
    athlete->safeCloseDocument();
}

TEST_F(WorkoutSyncTest, ACreateReplyWithoutAnIdLeavesTheWorkoutUnlinked)
{
    std::string const local = placeEmptyWorkout(recent(8, 9, 0, 0), 0);
    for (std::string const body : {R"({"workoutId":"x"})", R"({})", R"({"workoutId":0})", R"([1])"}) {
        service.failNext("POST", "fitness/v1/athletes/7/workouts", Reply{200, body});
        runPass();
        VXWorkoutDocument* workout = openWorkout(local);
        ASSERT_NE(workout, nullptr);
        EXPECT_EQ(workout->qlWorkoutId(), 0) << body;
        workout->safeCloseDocument();
        EXPECT_TRUE(app.logContains("[SYNC] ERROR ATTEMPTING TO SYNC WORKOUT TO QUENLOR.")) << body;
    }
    // With a proper reply the workout is created once and linked.
    runPass();
    EXPECT_TRUE(app.logContains("[SYNC]                Created workout with no device file 1001")) << app.logText();
    EXPECT_EQ(service.count("POST", "fitness/v1/athletes/7/workouts"), 5u);
}

TEST_F(WorkoutSyncTest, DamagedDownloadsChangeNothingLocally)
{
    ZYL4_REQUIRE_DATA(source, kRide);
    std::string const ride = readFileBytes(source);
    std::string gz;
    ASSERT_TRUE(gzcompress(ride, gz));
    std::string truncated;
    Quenlor::b64encode(gz.substr(0, gz.size() / 2), truncated);
    std::string junk;
    Quenlor::b64encode(std::string(3 << 20, '\x17'), junk);
    // Cut before its first record: nothing in it makes a workout (a file cut later keeps what it
    // holds before the cut, as an import does).
    std::string cut;
    Quenlor::b64encode(ride.substr(0, 30), cut);
    struct Case {
        std::string body;
        char const* logLine;
    } const cases[] = {
        {R"({"data":")" + truncated + R"("})", "ERROR ATTEMPTING TO DOWNLOAD FILE FOR WORKOUT"},
        // The first pass left the new workout linked and empty: from here on it is a pair by id.
        {R"({"data":")" + junk + R"("})", "[SYNC]    ERROR SYNCING WORKOUT"},
        {R"({"data":")" + cut + R"("})", "[SYNC]    ERROR SYNCING WORKOUT"},
        {R"({"data":)", "ERROR ATTEMPTING TO DOWNLOAD FILE FOR WORKOUT"},
        {R"({"data":42})", "ERROR ATTEMPTING TO DOWNLOAD FILE FOR WORKOUT"},
    };
    int const id = serviceWorkout(0, recent(3, 7, 15, 30));
    service.addServiceDeviceFile(kAthleteId, id, "ride.fit", ride);
    for (Case const& c : cases) {
        service.failNext("GET", "fitness/v1/athletes/7/workouts/" + std::to_string(id) + "/filedata/f1",
                         Reply{200, c.body});
        runPass();
        EXPECT_TRUE(app.logContains(c.logLine)) << c.logLine << "\n" << app.logText();
        for (std::string const& file : workoutFiles()) {
            VXWorkoutDocument* workout = openWorkout(file);
            ASSERT_NE(workout, nullptr);
            EXPECT_EQ(workout->findVector(kTIME), nullptr) << c.logLine;
            workout->safeCloseDocument();
        }
    }
    // A pass with a good answer completes what the damaged ones left.
    runPass();
    std::vector<std::string> const files = workoutFiles();
    ASSERT_EQ(files.size(), 1u) << app.logText();
    VXWorkoutDocument* workout = openWorkout(files[0]);
    ASSERT_NE(workout, nullptr);
    EXPECT_NE(workout->findVector(kTIME), nullptr) << app.logText();
    workout->safeCloseDocument();
}

TEST_F(WorkoutSyncTest, AQuitBetweenStepsLeavesWhatTheNextPassCompletes)
{
    ZYL4_REQUIRE_DATA(source, kRide);
    int const id = serviceWorkout(0, recent(3, 7, 15, 30));
    service.addServiceDeviceFile(kAthleteId, id, "ride.fit", readFileBytes(source));
    service.failNext("GET", "fitness/v1/athletes/7/workouts/" + std::to_string(id) + "/details",
                     Reply{200, R"({"workoutId":)" + std::to_string(id) + R"(,"workoutDeviceFileInfos":[{"fileName":
                           "ride.fit","fileSystemId":"f1"}]})", false, 2});
    {
        VXQuenlorThread pass;
        // The pass waits in the slow details request; a quit then ends it after that request.
        for (int i = 0; i < 200 && service.count("GET", "fitness/v1/athletes/7/workouts/" + std::to_string(id) +
                                                            "/details") == 0;
             ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        pass.quitNoWait();
        pass.wait();
        app.pumpMainQueue();
    }
    EXPECT_TRUE(completed());
    EXPECT_EQ(service.count("GET", "fitness/v1/athletes/7/workouts/" + std::to_string(id) + "/filedata/"), 0u);
    auto* athlete = dynamic_cast<VXAthleteDocument*>(app.open(athletePath("Lee_Ann")));
    ASSERT_NE(athlete, nullptr);
    EXPECT_TRUE(athlete->qlLastQuickSync() == nullDateTime);
    athlete->safeCloseDocument();

    runPass();
    std::vector<std::string> const files = workoutFiles();
    ASSERT_EQ(files.size(), 1u) << app.logText();
    VXWorkoutDocument* workout = openWorkout(files[0]);
    ASSERT_NE(workout, nullptr);
    EXPECT_NE(workout->findVector(kTIME), nullptr) << app.logText();
    EXPECT_EQ(workout->qlWorkoutId(), id);
    workout->safeCloseDocument();
}

TEST_F(WorkoutSyncTest, AWorkoutShownInAWindowKeepsItsUnsavedEdits)
{
    ZYL4_REQUIRE_DATA(source, kRide);
    std::string const path = placeRide(source, "ride");
    int const id = service.addServiceWorkout(kAthleteId, R"({"startTime":")" + startOf(path) + R"("})");
    VXWorkoutDocument* shown = openWorkout(path);
    ASSERT_NE(shown, nullptr);
    auto* view = reinterpret_cast<VXRootWidget*>(std::uintptr_t(64));
    shown->addWidget(view);
    shown->setWorkoutTitle("Edited, not saved");
    shown->setDocumentModified(true);
    runPass();

    EXPECT_TRUE(app.logContains("for a later sync: it is open in a window.")) << app.logText();
    EXPECT_TRUE(shown->documentModified());
    EXPECT_EQ(shown->workoutTitleNoDefault(), "Edited, not saved");
    EXPECT_EQ(shown->qlWorkoutId(), 0);
    EXPECT_EQ(writes(), 0u);
    EXPECT_EQ(service.serviceDeviceFiles(kAthleteId, id).size(), 0u);
    shown->removeWidget(view);
    shown->safeCloseDocument();

    // Once the window is gone the pair is synced: the ride goes up.
    runPass();
    EXPECT_EQ(service.serviceDeviceFiles(kAthleteId, id).size(), 1u) << app.logText();
}

TEST_F(WorkoutSyncTest, AWorkoutTheSyncHoldsAloneIsOpenedForAWindowOnlyOnceReleased)
{
    std::string const path = placeEmptyWorkout(recent(3, 7, 0, 0), 0);
    auto claim = [this](VXDocumentBase* document) {
        VXLock lock("claim", app.documentMutex());
        return VXSyncClaims::claim(document);
    };
    std::string error;
    bool waiting = false;

    VXWorkoutDocument* synced = openWorkout(path);
    ASSERT_NE(synced, nullptr);
    ASSERT_TRUE(claim(synced));
    EXPECT_TRUE(VXSyncClaims::isClaimedPath(path));
    EXPECT_EQ(VXSyncClaims::openUnlessClaimed(path, error, waiting), nullptr);
    EXPECT_TRUE(waiting);
    EXPECT_EQ(synced->referenceCount(), 1u) << "the window's open took no reference";
    synced->setWorkoutTitle("Synced");
    synced->setDocumentModified(true);
    VXSyncClaims::releaseAndClose(synced);
    EXPECT_FALSE(VXSyncClaims::isClaimedPath(path));

    // Once released the window opens what the sync saved.
    auto* shown = dynamic_cast<VXWorkoutDocument*>(VXSyncClaims::openUnlessClaimed(path, error, waiting));
    ASSERT_NE(shown, nullptr) << error;
    EXPECT_FALSE(waiting);
    EXPECT_EQ(shown->workoutTitleNoDefault(), "Synced");
    // Held by anyone else, or shown, it cannot be claimed.
    VXDocumentBase* other = app.open(path);
    EXPECT_FALSE(claim(shown));
    other->safeCloseDocument();
    auto* view = reinterpret_cast<VXRootWidget*>(std::uintptr_t(64));
    shown->addWidget(view);
    EXPECT_FALSE(claim(shown));
    shown->removeWidget(view);
    EXPECT_TRUE(claim(shown));
    VXSyncClaims::releaseAndClose(shown);
}

TEST_F(WorkoutSyncTest, APairWhoseServiceCopyIsUnchangedMakesNoFileRequests)
{
    ZYL4_REQUIRE_DATA(source, kRide);
    std::string const path = placeRide(source, "ride");
    {
        VXWorkoutDocument* workout = openWorkout(path);
        ASSERT_NE(workout, nullptr);
        workout->setQlWorkoutId(321);
        workout->setQlHasDeviceFile(true);
        workout->setQlLastModifiedDate("2024-01-01T00:00:00");
        std::string error;
        workout->setDocumentModified(true);
        ASSERT_TRUE(workout->saveDocument(error)) << error;
        workout->safeCloseDocument();
    }
    serviceWorkout(321, recent(3, 7, 15, 30), R"(,"lastModifiedDate":"2024-01-01T00:00:00")");
    runPass();
    EXPECT_TRUE(app.logContains("[SYNC]                Skipping, both ZYL4 and Quenlor have device data."))
        << app.logText();
    EXPECT_EQ(service.count("GET", "fitness/v1/athletes/7/workouts/321/details"), 0u);
    EXPECT_EQ(service.count("GET", "fitness/v1/athletes/7/workouts/321/filedata"), 0u);
}

TEST_F(WorkoutSyncTest, AServiceWorkoutWithoutUsableFilesIsReadFromItsSampleData)
{
    int const id = serviceWorkout(0, recent(6, 7, 30, 0), R"(,"title":"Loop")");
    service.addServiceDeviceFile(kAthleteId, id, "a-rather-long-notes-file.txt", "notes");
    service.setServiceDetailData(kAthleteId, id, R"({"workoutId":)" + std::to_string(id) + R"(,
        "flatSamples":{"channelSet":["Power","HeartRate"],
                       "samples":[{"millisecondOffset":0,"values":[200,120]},
                                  {"millisecondOffset":1000,"values":[210,121]},
                                  {"millisecondOffset":2000,"values":[220,122]}]}})");
    runPass();
    VXDateTime const start = recent(6, 7, 30, 0);
    std::string const label = stringFormat("Lee_Ann_%04u_%02u_%02u_07_30_00.json", start.year(), start.month(),
                                           start.day());
    EXPECT_TRUE(app.logContains("[SYNC]                Unable to use ...ng-notes-file.txt")) << app.logText();
    EXPECT_TRUE(app.logContains("[SYNC]                Downloaded JSON data for workoutId " + std::to_string(id) +
                                " (" + label + ")"));
    std::vector<std::string> const files = workoutFiles();
    ASSERT_EQ(files.size(), 1u);
    VXWorkoutDocument* workout = openWorkout(files[0]);
    ASSERT_NE(workout, nullptr);
    EXPECT_NE(workout->findVector(kTIME), nullptr);
    workout->safeCloseDocument();
}

} // namespace

namespace {

// The pair operation alone, without a pass: uploads and downloads closed, so nothing is sent.
class IdlePairSync : public VXQuenlorThread {
public:
    IdlePairSync() : VXQuenlorThread(Unstarted{}) {}
};

TEST(WorkoutPairSync, OnlyAMarkTheSyncSetItselfIsCleared)
{
    TestApp app;
    app.setInternetReachable(true);
    PlainDocument<VXAthleteDocument> athlete;
    TestWorkoutDocument workout;
    athlete.addChildDocument(&workout);
    workout.updateDocument();
    workout.setNeedsUpdate(false);
    ASSERT_FALSE(workout.needsUpdateDocument());
    IdlePairSync sync;
    std::string error;

    // Unsaved edits of the user stay marked after a pass that changed nothing.
    json::Object remote;
    workout.setDocumentModified(true);
    EXPECT_TRUE(sync.syncWorkout(&workout, remote, error)) << error;
    EXPECT_TRUE(workout.documentModified());

    // A workout that was clean is left clean.
    workout.setDocumentModified(false);
    EXPECT_TRUE(sync.syncWorkout(&workout, remote, error)) << error;
    EXPECT_FALSE(workout.documentModified());

    // Without a connection nothing is touched and the text says so.
    app.setInternetReachable(false);
    workout.setDocumentModified(true);
    EXPECT_FALSE(sync.syncWorkout(&workout, remote, error));
    EXPECT_EQ(error, Quenlor::connectionFailureMessage());
    EXPECT_TRUE(workout.documentModified());
    athlete.removeChildDocument(&workout);
}

size_t countLines(std::vector<std::string> const& lines, std::string const& part)
{
    return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [&](std::string const& line) {
        return line.find(part) != std::string::npos;
    }));
}

// Two rides of the service to download and one of ours to upload; the first in date order, a
// download or the upload, meets a full disk when its workout is saved (a store that takes no file
// past the log and an empty workout), and the pass moves nothing more. The next pass with space brings both sides in step, each ride once on each side.
struct FullDiskPass : WorkoutSyncTest, ::testing::WithParamInterface<bool> {
    bool uploadFirst() const { return GetParam(); }
};

TEST_P(FullDiskPass, EndsAtItsFirstSaveAndTheNextPassCatchesUp)
{
    ZYL4_REQUIRE_DATA(bigRide, kRide);
    ZYL4_REQUIRE_DATA(smallRide, "fit/Edge810-Vector-2013-08-16-15-35-10.fit");
    std::string const ours = placeRide(smallRide, "ours", recent(uploadFirst() ? 14 : 5, 6, 30, 0));
    // In step with the athlete while there was space: the pass's own refresh saves nothing.
    withAthlete("Lee_Ann", [](VXAthleteDocument* athlete) { athlete->updateDocument(); });
    std::string const start = startOf(ours);
    // The service stamps what it makes; the pass that links ours to it stores the stamp.
    service.setUploadedWorkoutFields(R"({"startTime":")" + start + R"(","workoutDay":")" + start.substr(0, 10) +
                                     R"(T00:00:00","lastModifiedDate":"2026-01-01T10:00:00"})");
    int const first = serviceWorkout(0, recent(12, 8, 0, 0));
    service.addServiceDeviceFile(kAthleteId, first, "first.fit", readFileBytes(bigRide));
    int const second = serviceWorkout(0, recent(10, 8, 0, 0));
    service.addServiceDeviceFile(kAthleteId, second, "second.fit", readFileBytes(smallRide));
    std::string const oursBefore = readFileBytes(ours);
    auto downloads = [&] { return service.count("GET", listPathPrefix() + std::to_string(first) + "/filedata/") +
                                  service.count("GET", listPathPrefix() + std::to_string(second) + "/filedata/"); };

    // The log and an empty workout still fit; no ride does.
    uintmax_t const logSize = fs::file_size(fs::path(app.logsPath()) / "zyl4.log");
    rlim_t const limit = static_cast<rlim_t>(logSize + 64 * 1024);
    ASSERT_LT(limit, std::min(readFileBytes(smallRide).size(), oursBefore.size()));
    size_t const alertsBefore = app.alerts().size();
    {
        FailingSaves const full(ENOSPC, app.storeFolder(), limit);
        runPass();
    }
    ASSERT_TRUE(completed());

    // Told once, naming the cause; one save was tried, and no workout failed again as it closed
    // (each such close is an alert of its own in the application).
    {
        std::lock_guard<std::mutex> guard(mutex);
        ASSERT_EQ(progressErrors.size(), 1u) << app.logText();
        EXPECT_EQ(progressErrors[0].rfind("1 workout could not be saved: ", 0), 0u) << progressErrors[0];
        EXPECT_NE(progressErrors[0].find(std::system_category().message(ENOSPC)), std::string::npos)
            << progressErrors[0];
    }
    std::vector<std::string> const lines = app.logLines();
    EXPECT_EQ(countLines(lines, "Saving the workout"), 1u) << app.logText();
    EXPECT_EQ(countLines(lines, "while closing failed"), 0u) << app.logText();
    EXPECT_EQ(app.alerts().size(), alertsBefore);
    // A status line may be seen by nobody: the failure is not told yet, and the main thread's next
    // telling of it shows it in a box, once.
    {
        std::string told;
        {
            std::lock_guard<std::mutex> guard(mutex);
            told = progressErrors.empty() ? std::string() : progressErrors[0];
        }
        VXSaveTelling::tellLeft();
        ASSERT_EQ(app.alerts().size(), alertsBefore + 1) << told;
        EXPECT_EQ(app.alerts().back(), told);
        VXSaveTelling::tellLeft();
        EXPECT_EQ(app.alerts().size(), alertsBefore + 1);
    }
    // Nothing moved after the save that could not land.
    EXPECT_EQ(downloads(), uploadFirst() ? 0u : 1u) << app.logText();
    EXPECT_EQ(service.count("POST", "fitness"), uploadFirst() ? 1u : 0u) << app.logText();
    EXPECT_EQ(service.serviceWorkoutIds(kAthleteId).size(), uploadFirst() ? 3u : 2u);
    // Nothing stored was lost, and no half-made workout is left to pair with.
    EXPECT_EQ(workoutFiles(), std::vector<std::string>{ours});
    EXPECT_EQ(readFileBytes(ours), oursBefore);

    // With space again the next pass brings both sides in step, each ride once on each side.
    service.clearHits();
    std::vector<std::string> const errors = runPassAfresh();
    EXPECT_TRUE(errors.empty()) << errors.front();
    std::vector<int> const ids = service.serviceWorkoutIds(kAthleteId);
    ASSERT_EQ(ids.size(), 3u) << app.logText();
    std::vector<std::string> const files = workoutFiles();
    ASSERT_EQ(files.size(), 3u) << app.logText();
    std::set<int> linked;
    for (std::string const& file : files) {
        VXWorkoutDocument* workout = openWorkout(file);
        ASSERT_NE(workout, nullptr) << file;
        linked.insert(workout->qlWorkoutId());
        EXPECT_NE(workout->findVector(kTIME), nullptr) << file;
        workout->safeCloseDocument();
    }
    EXPECT_EQ(linked, std::set<int>(ids.begin(), ids.end())) << app.logText();

    // And the pass after changes nothing.
    service.clearHits();
    runPass();
    EXPECT_EQ(writes(), 0u) << app.logText();
    EXPECT_EQ(downloads(), 0u);
    EXPECT_EQ(workoutFiles().size(), 3u);
    EXPECT_EQ(service.serviceWorkoutIds(kAthleteId).size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(FirstMove, FullDiskPass, ::testing::Bool(),
                         [](::testing::TestParamInfo<bool> const& info) {
                             return info.param ? "Upload" : "Download";
                         });

// Our ride, the first to move, is uploaded and cannot be saved with its link; two rides of the
// service wait to be downloaded, and a second athlete, synced after, has one of its own. A failure
// of that one file (it may not be written, or would pass a file size limit) leaves it for the next
// pass and the pass goes on with every other workout and athlete; a failure of the store (no
// space, a quota, a read-only volume) ends the pass there.
struct UnsavedUploadCase {
    char const* name;
    bool endsPass;
};

struct UnsavedUploadPass : WorkoutSyncTest, ::testing::WithParamInterface<UnsavedUploadCase> {};

TEST_P(UnsavedUploadPass, GoesOnUnlessTheStoreFails)
{
    ZYL4_REQUIRE_DATA(bigRide, kRide);
    ZYL4_REQUIRE_DATA(smallRide, "fit/Edge810-Vector-2013-08-16-15-35-10.fit");
    std::string const kind = GetParam().name;
    bool const endsPass = GetParam().endsPass;
    constexpr int otherId = 8;
    userRecord(R"([{"athleteId":7,"firstName":"Ann","lastName":"Lee","userType":4},)"
               R"({"athleteId":8,"firstName":"Zoe","lastName":"Zed","userType":4}])");
    service.setReply("GET", "fitness/v1/athletes/8/settings", R"({"firstName":"Zoe","lastName":"Zed"})");
    addLinked("Zed_Zoe", "Zed", "Zoe", otherId);
    // Synced after Lee_Ann, in quick passes.
    withAthlete("Zed_Zoe", [](VXAthleteDocument* athlete) { athlete->setQlLastFullSync(VXDateTime::currentDateTime()); });

    std::string const ours = placeRide(bigRide, "ours", recent(14, 6, 30, 0));
    withAthlete("Lee_Ann", [](VXAthleteDocument* athlete) { athlete->updateDocument(); });
    std::string const start = startOf(ours);
    service.setUploadedWorkoutFields(R"({"startTime":")" + start + R"(","workoutDay":")" + start.substr(0, 10) +
                                     R"(T00:00:00","lastModifiedDate":"2026-01-01T10:00:00"})");
    int const first = serviceWorkout(0, recent(12, 8, 0, 0));
    service.addServiceDeviceFile(kAthleteId, first, "first.fit", readFileBytes(smallRide));
    int const second = serviceWorkout(0, recent(10, 8, 0, 0));
    service.addServiceDeviceFile(kAthleteId, second, "second.fit", readFileBytes(smallRide));
    int const others = service.addServiceWorkout(otherId, R"({"startTime":")" + iso(recent(9, 8, 0, 0)) + "\"}");
    service.addServiceDeviceFile(otherId, others, "other.fit", readFileBytes(smallRide));
    std::string const oursBefore = readFileBytes(ours);
    auto downloads = [&] {
        return service.count("GET", listPathPrefix() + std::to_string(first) + "/filedata/") +
               service.count("GET", listPathPrefix() + std::to_string(second) + "/filedata/") +
               service.count("GET", "fitness/v1/athletes/8/workouts/" + std::to_string(others) + "/filedata/");
    };
    auto filesOf = [&](std::string const& folder) {
        size_t count = 0;
        for (auto const& entry : fs::recursive_directory_iterator(app.storeFolder() + "/" + folder))
            count += entry.path().extension() == ".zyl4" && entry.path().string().find("/Trash/") == std::string::npos;
        return count;
    };

    int cause = 0;
    {
        std::unique_ptr<UnwritableFile> unwritable;
        std::unique_ptr<FullDisk> limited;
        std::unique_ptr<FailingSaves> failing;
        if (kind == "UnwritableFile") {
            unwritable = std::make_unique<UnwritableFile>(ours);
            if (!unwritable->holds())
                GTEST_SKIP() << "the workout cannot be made unwritable here (" << unwritable->how() << ")";
            cause = ::geteuid() == 0 ? EPERM : EACCES;
        } else if (kind == "FilePastTheSizeLimit") {
            // Our ride with its link passes the limit; downloads, the athletes and the log do not.
            uintmax_t const logSize = fs::file_size(fs::path(app.logsPath()) / "zyl4.log");
            size_t const limit = oursBefore.size() - 1024;
            ASSERT_LT(readFileBytes(smallRide).size() * 2 + logSize + 64 * 1024, limit);
            limited = std::make_unique<FullDisk>(static_cast<rlim_t>(limit));
            if (!limited->held())
                GTEST_SKIP() << "no file size limit can be set here";
            cause = EFBIG;
        } else {
            cause = kind == "NoSpace" ? ENOSPC : kind == "QuotaUsedUp" ? EDQUOT : EROFS;
            failing = std::make_unique<FailingSaves>(cause, ours);
        }
        runPass();
    }
    ASSERT_TRUE(completed());

    // Told once, with the file and the cause.
    {
        std::lock_guard<std::mutex> guard(mutex);
        ASSERT_EQ(progressErrors.size(), 1u) << app.logText();
        EXPECT_EQ(progressErrors[0].rfind("1 workout could not be saved: ", 0), 0u) << progressErrors[0];
        EXPECT_NE(progressErrors[0].find(ours), std::string::npos) << progressErrors[0];
        EXPECT_NE(progressErrors[0].find(std::system_category().message(cause)), std::string::npos)
            << progressErrors[0];
    }
    EXPECT_EQ(countLines(app.logLines(), "while closing failed"), 0u) << app.logText();
    EXPECT_EQ(readFileBytes(ours), oursBefore);
    EXPECT_EQ(service.count("POST", "fitness"), 1u) << app.logText();
    if (endsPass) {
        // Nothing moved after the save that could not land, for either athlete.
        EXPECT_EQ(downloads(), 0u) << app.logText();
        EXPECT_EQ(filesOf("Lee_Ann"), 1u) << app.logText();
        EXPECT_EQ(filesOf("Zed_Zoe"), 0u) << app.logText();
    } else {
        // Every other workout moved and was saved, for both athletes.
        EXPECT_EQ(downloads(), 3u) << app.logText();
        EXPECT_EQ(filesOf("Lee_Ann"), 3u) << app.logText();
        EXPECT_EQ(filesOf("Zed_Zoe"), 1u) << app.logText();
    }

    // With the cause gone the next pass brings both sides in step, each ride once on each side.
    std::vector<std::string> const errors = runPassAfresh();
    EXPECT_TRUE(errors.empty()) << errors.front();
    std::vector<int> const ids = service.serviceWorkoutIds(kAthleteId);
    ASSERT_EQ(ids.size(), 3u) << app.logText();
    std::vector<std::string> const files = workoutFiles();
    ASSERT_EQ(files.size(), 3u) << app.logText();
    std::set<int> linked;
    for (std::string const& file : files) {
        VXWorkoutDocument* workout = openWorkout(file);
        ASSERT_NE(workout, nullptr) << file;
        linked.insert(workout->qlWorkoutId());
        workout->safeCloseDocument();
    }
    EXPECT_EQ(linked, std::set<int>(ids.begin(), ids.end())) << app.logText();
    EXPECT_EQ(filesOf("Zed_Zoe"), 1u) << app.logText();
}

UnsavedUploadCase const unsavedUploadCases[] = {
    {"UnwritableFile", false}, {"FilePastTheSizeLimit", false}, {"NoSpace", true},
    {"QuotaUsedUp", true},     {"ReadOnlyVolume", true},
};

INSTANTIATE_TEST_SUITE_P(Faults, UnsavedUploadPass, ::testing::ValuesIn(unsavedUploadCases),
                         [](::testing::TestParamInfo<UnsavedUploadCase> const& info) {
                             return std::string(info.param.name);
                         });

// A threshold change leaves an older ride, outside the pass's window, that may not be written;
// the pass's own refresh of the athlete tries it again and fails. The pass tells of it as of its
// other failed saves, once, with the file, and goes on with the service's ride: a refresh on a
// worker has no one else to tell.
TEST_F(WorkoutSyncTest, ARefreshThePassCouldNotSaveIsToldWithThePass)
{
    ZYL4_REQUIRE_DATA(bigRide, kRide);
    ZYL4_REQUIRE_DATA(smallRide, "fit/Edge810-Vector-2013-08-16-15-35-10.fit");
    std::string const old = placeRide(bigRide, "old", recent(60, 6, 30, 0));
    VXDate const since(2014, 1, 1);
    withAthlete("Lee_Ann", [&](VXAthleteDocument* athlete) {
        athlete->setVariable(vSFTP, since, 300);
        athlete->updateDocument();
    });
    int const theirs = serviceWorkout(0, recent(10, 8, 0, 0));
    service.addServiceDeviceFile(kAthleteId, theirs, "theirs.fit", readFileBytes(smallRide));
    std::string const oldBefore = readFileBytes(old);
    {
        UnwritableFile const unwritable(old);
        if (!unwritable.holds())
            GTEST_SKIP() << "the workout cannot be made unwritable here (" << unwritable.how() << ")";
        withAthlete("Lee_Ann", [&](VXAthleteDocument* athlete) { athlete->setVariable(vSFTP, since, 320); });
        size_t const alertsBefore = app.alerts().size();
        runPass();
        ASSERT_TRUE(completed());
        EXPECT_EQ(app.alerts().size(), alertsBefore) << app.alerts().back();
    }
    {
        std::lock_guard<std::mutex> guard(mutex);
        ASSERT_EQ(progressErrors.size(), 1u) << app.logText();
        EXPECT_EQ(progressErrors[0].rfind("1 workout could not be saved: ", 0), 0u) << progressErrors[0];
        EXPECT_NE(progressErrors[0].find(old), std::string::npos) << progressErrors[0];
    }
    EXPECT_EQ(readFileBytes(old), oldBefore);
    EXPECT_EQ(service.count("GET", listPathPrefix() + std::to_string(theirs) + "/filedata/"), 1u) << app.logText();
    EXPECT_EQ(workoutFiles().size(), 2u) << app.logText();

    // Writable again, the next pass saves it and tells nothing.
    std::vector<std::string> const errors = runPassAfresh();
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_NE(readFileBytes(old), oldBefore) << app.logText();
}

} // namespace
