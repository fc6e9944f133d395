// One full pass over everything the sync exchanges, both ways, then a quick pass that finds the
// two sides in step and changes neither.
#include "WorkoutSyncFixture.h"

#include "runtime/VXJSON.h"
#include "service/Quenlor.h"
#include "vocabulary/VXGlobals.h"
#include "workout/VXWorkoutNote.h"

#include <cstdlib>
#include <filesystem>
#include <map>

namespace {

namespace fs = std::filesystem;

struct FullPassTest : WorkoutSyncTest {
    std::string domain;

    void SetUp() override
    {
        WorkoutSyncTest::SetUp();
        // The service's web site, for the profile photo, played by the fake's public folder.
        std::string const site = service.apiBase().substr(std::string("https://").size());
        domain = site.substr(0, site.find('/'));
        ::setenv("ZYL4_QUENLOR_WEB", domain.c_str(), 1);
    }
    void TearDown() override
    {
        ::unsetenv("ZYL4_QUENLOR_WEB");
        WorkoutSyncTest::TearDown();
    }

    // Every file of the athlete's folder but the athlete file, with its time and bytes.
    struct Stamp {
        fs::file_time_type time;
        std::string bytes;
        bool operator==(Stamp const&) const = default;
    };
    std::map<std::string, Stamp> folderStamps() const
    {
        std::map<std::string, Stamp> stamps;
        for (auto const& entry : fs::recursive_directory_iterator(athleteFolder()))
            if (entry.is_regular_file() && entry.path().extension() != ".zyl4athlete")
                stamps[entry.path().string()] = Stamp{entry.last_write_time(), readFileBytes(entry.path().string())};
        return stamps;
    }
};

TEST_F(FullPassTest, EverythingComesIntoStepBothWaysAndTheNextPassChangesNothing)
{
    ZYL4_REQUIRE_DATA(localSource, kRide);
    ZYL4_REQUIRE_DATA(serviceSource, kOtherRide);
    fullPassNext();
    service.setReply("GET", "fitness/v1/athletes/7/settings",
                     R"({"firstName":"Ann","lastName":"Lee","gender":"f","birthday":"1990-05-06T07:08:09",
                         "userType":4,"profilePhotoUrl":"/api/public/me.jpg"})");
    service.setReply("GET", "public/me.jpg", "JPEG");
    // Up: a local ride the service has never seen.
    std::string const localRide = placeRide(localSource, "local", recent(3, 7, 15, 30));
    std::string const localStart = startOf(localRide);
    service.setUploadedWorkoutFields(R"({"startTime":")" + localStart + R"(","workoutDay":")" +
                                     localStart.substr(0, 10) + R"(T00:00:00"})");
    // Down: a ride recorded on the service only.
    int const downloaded = serviceWorkout(0, recent(5, 18, 0, 0), R"(,"title":"Evening ride")");
    service.addServiceDeviceFile(kAthleteId, downloaded, "edge.fit.gz", readFileBytes(serviceSource));
    // Both ways: a pair whose metadata and notes changed on each side.
    VXDateTime const pairStart = recent(2, 6, 45);
    std::string const paired = placePairedWorkout("Lee_Ann", pairStart);
    addPairedServiceWorkout(pairStart);

    runPass();
    ASSERT_TRUE(completed());
    EXPECT_TRUE(app.logContains("[SYNC]Performing a full sync.")) << app.logText();
    {
        std::lock_guard<std::mutex> guard(mutex);
        EXPECT_TRUE(progressErrors.empty()) << progressErrors.front();
    }

    // The athlete and its profile.
    auto* athlete = dynamic_cast<VXAthleteDocument*>(app.open(athletePath("Lee_Ann")));
    ASSERT_NE(athlete, nullptr);
    // (A change of name is the profile step's own test: it renames the athlete's folder.)
    EXPECT_EQ(athlete->qlFirstName(), "Ann");
    EXPECT_EQ(athlete->qlLastName(), "Lee");
    EXPECT_EQ(athlete->gender(), xFEMALE);
    EXPECT_EQ(athlete->dateOfBirth(), VXDate(1990, 5, 6));
    EXPECT_EQ(athlete->photoPath(), "Profile Photo.jpg");
    EXPECT_EQ(athlete->qlLinkedAthleteUserType(), 4);
    EXPECT_FALSE(athlete->qlLastFullSync() == nullDateTime);
    athlete->safeCloseDocument();
    EXPECT_EQ(readFileBytes(athleteFolder() + "/Profile Photo.jpg"), "JPEG");

    // Up: the local ride is on the service with its device file, and linked.
    std::vector<int> const ids = service.serviceWorkoutIds(kAthleteId);
    ASSERT_EQ(ids.size(), 3u) << app.logText();
    int uploaded = 0;
    for (int id : ids)
        if (id != downloaded && id != 321)
            uploaded = id;
    ASSERT_NE(uploaded, 0);
    std::vector<FakeQuenlorService::DeviceFile> const files = service.serviceDeviceFiles(kAthleteId, uploaded);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].fileName, "local.fit.gz");
    EXPECT_EQ(files[0].bytes, readFileBytes(localSource));
    VXWorkoutDocument* workout = openWorkout(localRide);
    ASSERT_NE(workout, nullptr);
    EXPECT_EQ(workout->qlWorkoutId(), uploaded);
    EXPECT_TRUE(workout->qlHasDeviceFile());
    workout->safeCloseDocument();

    // Down: the service ride is a local workout with its samples and the original file.
    std::vector<std::string> const locals = workoutFiles();
    ASSERT_EQ(locals.size(), 3u);
    bool found = false;
    for (std::string const& file : locals) {
        VXWorkoutDocument* local = openWorkout(file);
        ASSERT_NE(local, nullptr);
        if (local->qlWorkoutId() == downloaded) {
            found = true;
            EXPECT_NE(local->findVector(kTIME), nullptr);
            EXPECT_EQ(local->originalFileContents(), readFileBytes(serviceSource));
            EXPECT_EQ(local->workoutTitleNoDefault(), "Evening ride");
        }
        local->safeCloseDocument();
    }
    EXPECT_TRUE(found) << app.logText();

    // Both ways: the title came down, the description and the local note went up.
    json::Value const stored = json::Deserialize(service.serviceWorkout(kAthleteId, 321));
    ASSERT_EQ(stored.GetType(), json::ObjectVal);
    EXPECT_EQ(stored["title"].ToString(), "Hill repeats");
    EXPECT_EQ(stored["description"].ToString(), "Legs heavy");
    EXPECT_EQ(stored["workoutComments"].size(), 2u);
    workout = openWorkout(paired);
    ASSERT_NE(workout, nullptr);
    EXPECT_EQ(workout->workoutTitleNoDefault(), "Hill repeats");
    EXPECT_EQ(workout->description(), "Legs heavy\n\nNice pacing");
    std::vector<VXWorkoutNote> const notes(workout->beginNote(), workout->endNote());
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_NE(notes[0].qlNoteId(), 0);
    EXPECT_EQ(notes[1].qlNoteId(), 55);
    EXPECT_FALSE(workout->documentModified());
    workout->safeCloseDocument();

    // A quick pass now: no request that writes, and no local file written again.
    quickPassNext();
    std::map<std::string, Stamp> const before = folderStamps();
    std::vector<std::string> const serviceBefore = {service.serviceWorkout(kAthleteId, uploaded),
                                                     service.serviceWorkout(kAthleteId, downloaded),
                                                     service.serviceWorkout(kAthleteId, 321)};
    service.clearHits();
    runPass();
    ASSERT_TRUE(completed());
    EXPECT_TRUE(app.logContains("[SYNC]Performing a quick sync."));
    EXPECT_EQ(writes(), 0u) << app.logText();
    EXPECT_EQ(service.count("GET", "public/me.jpg"), 0u) << "an unchanged photo address is not fetched again";
    EXPECT_EQ(service.count("GET", "fitness/v1/athletes/7/workouts/" + std::to_string(downloaded) + "/filedata"), 0u);
    std::map<std::string, Stamp> const after = folderStamps();
    EXPECT_EQ(after.size(), before.size());
    for (auto const& [path, stamp] : before) {
        auto const same = after.find(path);
        ASSERT_NE(same, after.end()) << path;
        EXPECT_TRUE(same->second == stamp) << path << " was written again";
    }
    EXPECT_EQ((std::vector<std::string>{service.serviceWorkout(kAthleteId, uploaded),
                                        service.serviceWorkout(kAthleteId, downloaded),
                                        service.serviceWorkout(kAthleteId, 321)}),
              serviceBefore);
}

} // namespace
