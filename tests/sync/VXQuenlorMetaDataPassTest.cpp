// A whole pass over a paired workout whose metadata and notes changed on both sides.
#include "SyncPassFixture.h"

#include "runtime/VXJSON.h"
#include "vocabulary/VXGlobals.h"
#include "workout/VXWorkoutDocument.h"
#include "workout/VXWorkoutNote.h"

#include <vector>

namespace {

// Sets up one linked athlete whose workout exists both as a local document and on the service, so
// a test only has to run the pass and compare the two sides.
struct MetaDataPassTest : SyncPassTest {
    std::string path;
    // Both sides are built from this one value, so their start times cannot differ.
    VXDateTime const start{VXDate::currentDate() - 2, VXTime(6, 45, 0, 0)};

    void SetUp() override
    {
        SyncPassTest::SetUp();
        app.setApplicationVersion("812");
        // The id 7 has to agree in this link, the user record and the settings path below.
        addLinked("Lee_Ann", "Lee", "Ann", 7);
        userRecord(R"([{"athleteId":7,"firstName":"Ann","lastName":"Lee","userType":4}])");
        service.setReply("GET", "fitness/v1/athletes/7/settings", R"({"firstName":"Ann","lastName":"Lee"})");
        // A quick pass over recent days.
        withAthlete("Lee_Ann", [](VXAthleteDocument* athlete) {
            athlete->setQlLastFullSync(VXDateTime::currentDateTime());
        });
        path = placePairedWorkout("Lee_Ann", start);
        addPairedServiceWorkout(start);
    }

    // POSTs count only under the fitness paths, while PUTs and DELETEs count on any path.
    size_t writes() const
    {
        return service.count("POST", "fitness") + service.count("PUT") + service.count("DELETE");
    }
};

TEST_F(MetaDataPassTest, APassBringsMetadataAndNotesIntoStepBothWays)
{
    runPass();
    EXPECT_TRUE(completed());
    EXPECT_EQ(service.count("PUT", "fitness/v1/athletes/7/workouts/321"), 1u) << app.logText();

    json::Value const stored = json::Deserialize(service.serviceWorkout(7, 321));
    ASSERT_EQ(stored.GetType(), json::ObjectVal);
    EXPECT_EQ(stored["title"].ToString(), "Hill repeats");
    // The service keeps the description and the coach comments in two fields; the document holds
    // them as one text, joined by a blank line, as checked below.
    EXPECT_EQ(stored["description"].ToString(), "Legs heavy") << "the local description went up";
    EXPECT_EQ(stored["coachComments"].ToString(), "Nice pacing");
    ASSERT_EQ(stored["workoutComments"].size(), 2u);

    auto* workout = dynamic_cast<VXWorkoutDocument*>(app.open(path));
    ASSERT_NE(workout, nullptr);
    EXPECT_EQ(workout->workoutTitleNoDefault(), "Hill repeats");
    EXPECT_EQ(workout->description(), "Legs heavy\n\nNice pacing");
    std::vector<VXWorkoutNote> const notes(workout->beginNote(), workout->endNote());
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].body(), "Felt strong");
    // A note that has not reached the service has id 0, so a nonzero id shows that the put's reply
    // was read back into the document.
    EXPECT_NE(notes[0].qlNoteId(), 0) << "the new note has the service's id";
    EXPECT_EQ(notes[1].body(), "Well paced");
    EXPECT_EQ(notes[1].qlNoteId(), 55);
    EXPECT_TRUE(notes[1].qlCommenterCoach());
    EXPECT_EQ(workout->qlLastModifiedDate(), "2026-01-01T10:00:00");
    workout->safeCloseDocument();

    // Nothing changed since: the next pass writes nothing.
    service.clearHits();
    runPass();
    EXPECT_TRUE(completed());
    EXPECT_EQ(writes(), 0u) << app.logText();
}

} // namespace
