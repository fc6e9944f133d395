/*
 * Checks what surrounds the put of a merged workout: completing a partial service workout first,
 * sending the full body, and refreshing the document's shadows and notes from the reply. Each test
 * prepares the document and the fake service, runs one metadata sync, and looks at the requests,
 * the document and the error text. The order matters throughout: values are merged first, the put
 * follows, and the shadows and the modified date move on only when it succeeds. The last test
 * checks the fake service's own listing by day.
 */
#include "MetaDataSyncTest.h"

#include "vocabulary/VXUnits.h"
#include "workout/VXWorkoutNote.h"

namespace {

using Reply = FakeQuenlorService::Reply;

TEST_F(MetaDataSyncTest, APutRefreshesTheShadowsFromTheReply)
{
    workout.setWorkoutTitle("Hill repeats");
    workout.setPlannedTss(80.4);
    // The shadow equals the service's 70.0, so 80.4 counts as a local edit and goes up.
    workout.setQlPlannedTss(70);
    workout.setQlLastModifiedDate("2016-05-01T10:00:00");
    // Taken before the sync, because only the growth of the queue shows that the change was
    // announced.
    size_t const queued = app.queuedMainWork();
    EXPECT_TRUE(runWith(R"({"description":"Easy","code":"Z2","tssPlanned":70.0,"energyPlanned":150.0,
                           "totalTimePlanned":1.5,"distancePlanned":12345.6,"tssActual":95.4,"energy":500.0,
                           "totalTime":2.0,"distance":30123.0,"lastModifiedDate":"2016-05-02T10:00:00",
                           "coachComments":"Well done"})"));
    ASSERT_EQ(service.count("PUT", "fitness/v1/athletes/7/workouts/42"), 1u);
    json::Object body = putBody();
    EXPECT_EQ(body["title"].ToString(), "Hill repeats");
    EXPECT_EQ(body["tssPlanned"].GetType(), json::DoubleVal) << "planned values go up as doubles";
    EXPECT_DOUBLE_EQ(body["tssPlanned"].ToDouble(), 80.4);
    EXPECT_EQ(body["coachComments"].ToString(), "Well done") << "the rest of the service workout is kept";
    EXPECT_TRUE(logged("[SYNC]                Put workoutId 42 ("));

    EXPECT_EQ(workout.qlWorkoutTitle(), "Hill repeats");
    EXPECT_EQ(workout.qlDescription(), "Easy");
    EXPECT_EQ(workout.qlWorkoutCode(), "Z2");
    EXPECT_EQ(workout.qlSportType(), 2);
    // The shadow takes the 80.4 from the reply unrounded, whereas the override TSS of 95.4 is
    // rounded to 95.
    EXPECT_DOUBLE_EQ(workout.qlPlannedTss(), 80.4);
    EXPECT_DOUBLE_EQ(workout.qlPlannedWork(), 150000);
    // Planned duration and distance keep the service's hours and metres in their shadows. The
    // override shadows are converted: 2.0 hours give 7200 s and 30123 m give 30.1 km.
    EXPECT_DOUBLE_EQ(workout.qlPlannedDuration(), 1.5);
    EXPECT_DOUBLE_EQ(workout.qlPlannedDistance(), 12345.6);
    EXPECT_DOUBLE_EQ(workout.qlOverrideTss(), 95);
    EXPECT_DOUBLE_EQ(workout.qlOverrideWork(), 500000);
    EXPECT_DOUBLE_EQ(workout.qlOverrideDuration(), 7200);
    EXPECT_DOUBLE_EQ(workout.qlOverrideDistance(), 30.1);
    EXPECT_EQ(workout.qlLastModifiedDate(), "2016-05-02T10:00:00");
    EXPECT_TRUE(workout.documentModified());
    EXPECT_TRUE(workout.needsUpdate());
    EXPECT_GT(app.queuedMainWork(), queued) << "the change is announced";
    app.pumpMainQueue();
}

TEST_F(MetaDataSyncTest, AReplyWithoutValuesClearsTheShadows)
{
    workout.setWorkoutTitle("Hill repeats");
    workout.setQlPlannedTss(80);
    // The reply has no title, a sport type sent as text and a whole-number TSS. None of them is
    // readable as a value, so each shadow is reset: the title to empty, the type to the largest
    // int and the TSS to kNA.
    service.setReply("PUT", "fitness/v1/athletes/7/workouts/42", R"({"workoutTypeValueId":"2","tssPlanned":80})");
    EXPECT_TRUE(runWith(R"({"lastModifiedDate":"2016-05-02T10:00:00"})"));
    EXPECT_EQ(workout.qlWorkoutTitle(), "");
    EXPECT_EQ(workout.qlSportType(), 2147483647);
    EXPECT_EQ(workout.qlPlannedTss(), vxunits::kNA) << "a whole number is no value";
    // The reply carries no date here, so this one comes from the service workout the sync started
    // with.
    EXPECT_EQ(workout.qlLastModifiedDate(), "2016-05-02T10:00:00") << "the end step takes the service's date";
}

TEST_F(MetaDataSyncTest, AFailedPutKeepsEverythingForTheNextPass)
{
    workout.setWorkoutTitle("Hill repeats");
    workout.setDescription("Easy");
    workout.setQlDescription("Easy");
    // A status of 200 is not enough for success: an error member in the reply fails the put, and
    // its text is reported with the outer blanks trimmed.
    service.failNext("PUT", "fitness/v1/athletes/7/workouts/42", Reply{200, R"({"error":" Server busy "})"});
    EXPECT_FALSE(runWith(R"({"description":"Easy","coachComments":"New comment","lastModifiedDate":"x"})"));
    EXPECT_EQ(error, "Server busy");
    // The comment was merged into the document before the put was tried, and the failure does not
    // undo it.
    EXPECT_EQ(workout.description(), "Easy\n\nNew comment") << "values taken earlier stay";
    EXPECT_EQ(workout.qlWorkoutTitle(), "Ride") << "no refresh";
    // With the date left unchanged, the workout does not pass for one that is already in step.
    EXPECT_EQ(workout.qlLastModifiedDate(), "") << "no end step";
}

TEST_F(MetaDataSyncTest, AJustCreatedWorkoutIsCompletedBeforeThePut)
{
    // The insertion point is one before the end, so the members land just inside the closing brace
    // of the base object.
    service.storeWorkout(7, std::string(kBase).insert(std::string(kBase).size() - 1,
                                                      R"(,"coachComments":"Keep me","totalTime":1.25)"));
    workout.setWorkoutTitle("Hill repeats");
    // Holds nothing but the id, so the sync has to fetch the stored workout before it can build a
    // full put body.
    json::Object created;
    created["workoutId"] = 42;
    EXPECT_TRUE(sync.syncWorkoutMetaData(&workout, created, error)) << error;
    EXPECT_EQ(service.count("GET", "fitness/v1/athletes/7/workouts/42"), 1u);
    json::Object body = putBody();
    // This comes from the stored workout; the object passed in did not have it.
    EXPECT_EQ(body["coachComments"].ToString(), "Keep me");
    EXPECT_DOUBLE_EQ(body["totalTime"].ToDouble(), 1.25);
    EXPECT_EQ(body["title"].ToString(), "Hill repeats");
}

TEST_F(MetaDataSyncTest, AFailedCompletionSkipsThePut)
{
    service.storeWorkout(7, kBase);
    service.failNext("GET", "fitness/v1/athletes/7/workouts/42", Reply{500, "{}"});
    workout.setWorkoutTitle("Hill repeats");
    json::Object created;
    created["workoutId"] = 42;
    EXPECT_FALSE(sync.syncWorkoutMetaData(&workout, created, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(service.count("PUT"), 0u) << "a put of a partial body would clear the service's fields";
    // Compared as text, so even a rewrite with the same values would show.
    EXPECT_EQ(service.storedWorkout(7, 42), kBase);
}

TEST_F(MetaDataSyncTest, NotesComeBackWithTheirServiceIds)
{
    VXWorkoutNote note;
    note.setBody("Legs felt heavy");
    note.setDateTime(VXDateTime(2016, 5, 1, 9, 0, 0, 0));
    workout.setNotes({note});
    EXPECT_TRUE(runWith(R"({"workoutComments":[]})"));
    ASSERT_EQ(std::distance(workout.beginNote(), workout.endNote()), 1);
    // The fake service gives the new note this id, and the reply to the put brings it back into
    // the document.
    EXPECT_EQ(workout.beginNote()->qlNoteId(), 9001);
    // The remembered body now equals the note's text, which is what makes the second pass see no
    // edit.
    EXPECT_EQ(workout.beginNote()->qlBody(), "Legs felt heavy");

    // A second pass is quiet: the note is in step.
    service.clearHits();
    json::Object const stored = json::Deserialize(service.storedWorkout(7, 42)).ToObject();
    // The second pass has to start from what the service stored; the old object still has an empty
    // comment list, and the note would look deleted there.
    remote = stored;
    EXPECT_TRUE(sync.syncWorkoutMetaData(&workout, remote, error));
    EXPECT_EQ(service.count("PUT"), 0u);
}

TEST_F(MetaDataSyncTest, WithoutNotesInTheReplyTheNotesStay)
{
    VXWorkoutNote note;
    note.setBody("Legs felt heavy");
    workout.setNotes({note});
    // A reply without a comment list says nothing about the notes, so it must not be read as an
    // empty list that would remove them. The note keeps id 0 and still counts as new.
    service.setReply("PUT", "fitness/v1/athletes/7/workouts/42", R"({"workoutId":42})");
    EXPECT_TRUE(runWith(R"({"workoutComments":[]})"));
    ASSERT_EQ(std::distance(workout.beginNote(), workout.endNote()), 1);
    EXPECT_EQ(workout.beginNote()->qlNoteId(), 0);
}

TEST_F(MetaDataSyncTest, QuitBeforeTheMergesChangesNothing)
{
    sync.quitNoWait();
    // Quitting is not an error: the sync returns true, but neither takes the new title nor puts
    // anything.
    EXPECT_TRUE(runWith(R"({"title":"Renamed"})"));
    EXPECT_EQ(workout.workoutTitleNoDefault(), "Ride");
    EXPECT_EQ(service.count("PUT"), 0u);
}

// Workout 43 is out of the first range and 44 belongs to athlete 8, so only 42 is listed. The
// second range lies between 42 and 43 and gives an empty list, which is still a success.
TEST_F(MetaDataSyncTest, TheFakeListsItsWorkoutsByDay)
{
    service.storeWorkout(7, kBase);
    service.storeWorkout(7, R"({"workoutId":43,"workoutDay":"2016-06-01T00:00:00"})");
    service.storeWorkout(8, R"({"workoutId":44,"workoutDay":"2016-05-01T00:00:00"})");
    Quenlor client;
    ASSERT_TRUE(client.authenticate("rider@example.com", "s3cret pass", error));
    json::Value list;
    ASSERT_TRUE(client.discoverWorkouts(7, VXDate(2016, 4, 30), VXDate(2016, 5, 2), list, error)) << error;
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0ul]["workoutId"].ToInt(), 42);
    ASSERT_TRUE(client.discoverWorkouts(7, VXDate(2016, 5, 2), VXDate(2016, 5, 31), list, error));
    EXPECT_EQ(list.size(), 0u);
}

} // namespace
