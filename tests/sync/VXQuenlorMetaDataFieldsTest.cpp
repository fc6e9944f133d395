/*
 * Checks how one workout's metadata is merged with the service's copy, field by field. Each case
 * sets a local value and its shadow, the service value the workout remembers, opens or closes
 * uploads and downloads, and runs the pass with the service's members. In general a usable service
 * value that differs from the shadow is taken if downloads are open; otherwise a differing local
 * value is sent if uploads are open. The results are read from the workout, its shadows, the body
 * of the put and the log. A second fixture adds a range over the whole workout, which makes the
 * pass fetch the detail data and its totals.
 */
#include "MetaDataSyncTest.h"

#include "vocabulary/VXUnits.h"
#include "workout/VXWorkoutRangeItem.h"

namespace {

using Reply = FakeQuenlorService::Reply;

// Gives a marker rather than an empty string when the key is absent or not text, so that a field
// sent empty can be told from one not sent. With no put at all the tests also expect the marker.
std::string sent(json::Object const& body, char const* key)
{
    return body[key].GetType() == json::StringVal ? body[key].ToString() : std::string("<none>");
}

TEST_F(MetaDataSyncTest, AWorkoutInStepSendsAndChangesNothing)
{
    EXPECT_TRUE(runWith());
    EXPECT_EQ(service.count("PUT"), 0u);
    // The fixture's workout starts without a range over the whole recording, so there is nothing
    // to set service totals beside.
    EXPECT_EQ(service.count("GET"), 0u) << "no whole-workout range: no detail data";
    EXPECT_TRUE(logged("[SYNC]            Syncing metadata for workoutId 42 ("));
    EXPECT_FALSE(logged("Set ZYL4"));
    EXPECT_FALSE(logged("Set QUENLOR"));
    EXPECT_FALSE(logged("Skip"));
    EXPECT_FALSE(workout.documentModified());
    EXPECT_EQ(error, "");
}

TEST_F(MetaDataSyncTest, TitleFollowsTheThreeWayRule)
{
    // Worked example: with local T2, shadow T1 and service T3, both sides have changed and the
    // service's T3 is taken. Close downloads and the same three values send T2 up instead. Close
    // both and nothing moves, not even the shadow, so the difference is still there for a later
    // pass.
    struct Case {
        char const* name;
        char const* members;
        char const* local;
        char const* shadow;
        bool upload, download;
        char const* localAfter;
        // Compared only in cases without a put. After a put the shadow follows the reply, so "only
        // local changed" ends with T2 there, not the T1 listed here.
        char const* shadowAfter;
        char const* sentTitle; // "<none>" when no put
        char const* line;
    } const cases[] = {
        {"only local changed", R"({"title":"T1"})", "T2", "T1", true, true, "T2", "T1", "T2", "Set QUENLOR title"},
        {"service changed wins", R"({"title":"T3"})", "T2", "T1", true, true, "T3", "T3", "<none>", "Set ZYL4 title"},
        {"downloads closed", R"({"title":"T3"})", "T2", "T1", true, false, "T2", "T1", "T2", "Set QUENLOR title"},
        {"empty service title taken", R"({"title":""})", "T2", "T1", true, true, "", "", "<none>", "Set ZYL4 title"},
        {"both closed", R"({"title":"T3"})", "T2", "T1", false, false, "T2", "T1", "<none>", "Skip ZYL4 title"},
        {"no key is never taken", R"({"title":null})", "T2", "", true, true, "T2", "", "T2", "Set QUENLOR title"},
        {"odd kind counts as absent", R"({"title":17})", "T2", "", false, true, "T2", "", "<none>", "Skip ZYL4 title"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts are counted per case, so those of the case before must go first.
        service.clearHits();
        workout.setWorkoutTitle(c.local);
        workout.setQlWorkoutTitle(c.shadow);
        sync.allow(c.upload, c.download);
        EXPECT_TRUE(runWith(c.members));
        EXPECT_EQ(workout.workoutTitleNoDefault(), c.localAfter);
        if (std::string(c.sentTitle) == "<none>") {
            EXPECT_EQ(service.count("PUT"), 0u);
            EXPECT_EQ(workout.qlWorkoutTitle(), c.shadowAfter);
        } else {
            EXPECT_EQ(sent(putBody(), "title"), c.sentTitle);
            EXPECT_EQ(workout.qlWorkoutTitle(), c.sentTitle) << "refreshed from the put's reply";
        }
        EXPECT_TRUE(logged(std::string("[SYNC]                ") + c.line + " for "));
    }
}

TEST_F(MetaDataSyncTest, OnlyTheDateIsMerged)
{
    // A day that cannot be read counts as absent, not as a change. In "a day without time never
    // reads" the service's 2 May is therefore ignored, and the local 1 May goes up although it
    // equals the shadow.
    struct Case {
        char const* name;
        char const* workoutDay;
        VXDateTime local;
        bool upload, download;
        VXDateTime localAfter;
        char const* sentDay;
        // The start carries the local time of day, with a fraction only when there is one: 250 ms
        // gives ".250", zero gives none.
        char const* sentStart;
    } const cases[] = {
        {"service date taken with the local time", "2016-05-02T00:00:00", VXDateTime(2016, 5, 1, 7, 30, 0, 0), true,
         true, VXDateTime(2016, 5, 2, 7, 30, 0, 0), "<none>", "<none>"},
        {"another time of day is no change", "2016-05-01T18:00:00", VXDateTime(2016, 5, 1, 7, 30, 0, 0), true, true,
         VXDateTime(2016, 5, 1, 7, 30, 0, 0), "<none>", "<none>"},
        {"local date sent with its start", "2016-05-01T00:00:00", VXDateTime(2016, 5, 3, 7, 30, 0, 250), true,
         true, VXDateTime(2016, 5, 3, 7, 30, 0, 250), "2016-05-03T00:00:00", "2016-05-03T07:30:00.250"},
        {"a day without time never reads", "2016-05-02", VXDateTime(2016, 5, 1, 7, 30, 0, 0), true, true,
         VXDateTime(2016, 5, 1, 7, 30, 0, 0), "2016-05-01T00:00:00", "2016-05-01T07:30:00"},
        {"garbage never reads", "yesterday", VXDateTime(2016, 5, 1, 7, 30, 0, 0), false, true,
         VXDateTime(2016, 5, 1, 7, 30, 0, 0), "<none>", "<none>"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        service.clearHits();
        workout.setDateTimeX(c.local);
        // Every case starts from a shadow of 1 May, so a difference comes from either the
        // service's day or the local one.
        workout.setQlDateTime("2016-05-01T00:00:00");
        sync.allow(c.upload, c.download);
        EXPECT_TRUE(runWith(std::string(R"({"workoutDay":")") + c.workoutDay + "\"}"));
        // A taken date replaces the day and keeps the local clock time: 1 May 07:30 with a service
        // day of 2 May becomes 2 May 07:30.
        EXPECT_TRUE(workout.dateTime() == c.localAfter) << workout.dateTime().displayISO();
        json::Object const body = putBody();
        EXPECT_EQ(sent(body, "workoutDay"), c.sentDay);
        EXPECT_EQ(sent(body, "startTime"), c.sentStart);
        if (std::string(c.sentDay) == "<none>") {
            EXPECT_EQ(workout.qlDateTime(), "2016-05-01T00:00:00") << "a download leaves the date shadow";
        }
    }
}

TEST_F(MetaDataSyncTest, DescriptionAndCoachCommentsSplitAndJoin)
{
    // The workout keeps the description and the coach's comment in one text, joined by a blank
    // line, while the service has two fields. With the shadows "Easy spin" and "Good", a stored
    // "Easy spin", blank line, "Good job" must come apart as an unchanged description and an
    // edited comment. Without a correct split, part of one field would be sent as the other.
    struct Case {
        char const* name;
        char const* stored;
        char const* descriptionShadow;
        char const* coachShadow;
        char const* serviceDescription;
        char const* serviceCoach;
        bool upload, download;
        // The stored text is tidied even with both directions closed: outer spaces go and extra
        // line breaks shrink to one blank line.
        char const* storedAfter;
        char const* sentDescription; // "<none>" when no put
        // When either part was edited locally both are sent, so "Hard ride" goes up together with
        // the unchanged "Good".
        char const* sentCoach;
    } const cases[] = {
        {"in step", "Easy spin\n\nGood", "Easy spin", "Good", "Easy spin", "Good", true, true, "Easy spin\n\nGood",
         "<none>", "<none>"},
        {"a short comment inside the description", "Good ride\n\nGood", "Good ride", "Good", "Good ride", "Good",
         true, true, "Good ride\n\nGood", "<none>", "<none>"},
        {"the comment is the whole text", "Good", "", "Good", "", "Good", true, true, "Good", "<none>", "<none>"},
        {"a new coach comment", "Easy spin", "Easy spin", "", "Easy spin", "Nice work", true, true,
         "Easy spin\n\nNice work", "<none>", "<none>"},
        {"normalised with both closed", "  Easy spin \n\n\nGood  ", "Easy spin", "Good", "Easy spin", "Good", false,
         false, "Easy spin\n\nGood", "<none>", "<none>"},
        {"local description edited", "Hard ride\n\nGood", "Easy spin", "Good", "Easy spin", "Good", true, true,
         "Hard ride\n\nGood", "Hard ride", "Good"},
        {"both edited, service wins", "Hard ride\n\nGood", "Easy spin", "Good", "Tempo", "Good", true, true,
         "Tempo\n\nGood", "<none>", "<none>"},
        {"local comment edited goes up", "Easy spin\n\nGood job", "Easy spin", "Good", "Easy spin", "Good", true,
         true, "Easy spin\n\nGood job", "Easy spin", "Good job"},
        {"an empty service text is never taken", "Easy spin", "Easy spin", "", "", "", false, true, "Easy spin",
         "<none>", "<none>"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        service.clearHits();
        workout.setDescription(c.stored);
        workout.setQlDescription(c.descriptionShadow);
        workout.setQlCoachComments(c.coachShadow);
        sync.allow(c.upload, c.download);
        // Building the members as an object leaves any escaping to the serializer.
        json::Object members;
        members["description"] = c.serviceDescription;
        members["coachComments"] = c.serviceCoach;
        EXPECT_TRUE(runWith(json::Serialize(json::Value(members))));
        EXPECT_EQ(workout.description(), c.storedAfter);
        json::Object const body = putBody();
        EXPECT_EQ(sent(body, "description"), c.sentDescription);
        EXPECT_EQ(sent(body, "coachComments"), c.sentCoach);
    }
}

TEST_F(MetaDataSyncTest, ATakenCoachCommentBecomesTheShadow)
{
    workout.setDescription("Easy spin");
    workout.setQlDescription("Easy spin");
    EXPECT_TRUE(runWith(R"({"description":"Easy spin","coachComments":"  Nice work "})"));
    // The shadow holds the trimmed comment, the same form that is joined into the description.
    EXPECT_EQ(workout.qlCoachComments(), "Nice work");
    EXPECT_TRUE(logged("[SYNC]                Set ZYL4 coachComments for "));
    EXPECT_TRUE(workout.documentModified());
    EXPECT_TRUE(workout.needsUpdate());
}

TEST_F(MetaDataSyncTest, SportTypeMapsServiceNumbers)
{
    // Numbers do not map one to one. 4 and 77 both come down as other, but a local other goes up
    // as 100. 6 comes down as a road ride, and the Race tag keeps what the sport alone would lose.
    // "Yoga" has no number, so the service's own 2 is sent back in its place.
    struct Case {
        char const* name;
        int serviceNumber;
        std::string local;
        int shadow;
        bool upload, download;
        std::string localAfter;
        int sentNumber; // -1: no put
        bool race;
    } const cases[] = {
        {"race becomes a road ride with the tag", 6, sportRUN, 3, true, true, sportROADBIKE, -1, true},
        {"four is other", 4, sportRUN, 3, true, true, sportOTHER, -1, false},
        {"an unknown number is other", 77, sportRUN, 3, true, true, sportOTHER, -1, false},
        {"local other goes up as 100", 2, sportOTHER, 2, true, true, sportOTHER, 100, false},
        {"local swim goes up", 2, sportSWIM, 2, true, true, sportSWIM, 1, false},
        {"a sport outside the table keeps the service number", 2, "Yoga", 2, true, true, "Yoga", 2, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        service.clearHits();
        // The first case leaves a Race tag behind, which would make the later cases fail their tag
        // check.
        workout.setTags({});
        workout.setSportType(c.local);
        workout.setQlSportType(c.shadow);
        sync.allow(c.upload, c.download);
        EXPECT_TRUE(runWith(R"({"workoutTypeValueId":)" + std::to_string(c.serviceNumber) + "}"));
        EXPECT_EQ(workout.sportType(), c.localAfter);
        EXPECT_EQ(workout.hasTag("Race"), c.race);
        if (c.sentNumber < 0) {
            EXPECT_EQ(service.count("PUT"), 0u);
            // The shadow keeps the service's raw number, for example 77, and not a number worked
            // back from the local sport. Otherwise the same 77 would look like a fresh change on
            // the next pass.
            EXPECT_EQ(workout.qlSportType(), c.serviceNumber);
        } else {
            // The kind is checked as well as the value, since the number must go up as an integer.
            EXPECT_EQ(putBody()["workoutTypeValueId"].GetType(), json::IntVal);
            EXPECT_EQ(putBody()["workoutTypeValueId"].ToInt(), c.sentNumber);
        }
    }
}

TEST_F(MetaDataSyncTest, WorkoutCodeTreatsEmptyAsCustom)
{
    // A missing code, an empty one and "Custom" from the service all stand for no code. A local
    // workout without a code matches them and sends nothing; against a service "Z1" that equals
    // the shadow it goes up as "Custom". The literal local text "Custom" is not the same as no
    // code: with another shadow it is cleared by the download, and with an equal shadow it is
    // sent.
    struct Case {
        char const* name;
        char const* members;
        char const* local;
        char const* shadow;
        bool upload, download;
        char const* localAfter;
        char const* sent; // "<none>" when no put
    } const cases[] = {
        {"missing is custom", "{}", "", "", true, true, "", "<none>"},
        {"empty is custom", R"({"code":""})", "", "", true, true, "", "<none>"},
        {"custom is custom", R"({"code":"Custom"})", "", "", true, true, "", "<none>"},
        {"the text Custom against Custom, downloads", R"({"code":"Custom"})", "Custom", "X", true, true, "",
         "<none>"},
        {"the text Custom against Custom, shadow equal", R"({"code":"Custom"})", "Custom", "Custom", true, true,
         "Custom", "Custom"},
        {"a service without code never gives one", "{}", "ABC", "", true, true, "ABC", "ABC"},
        {"service code taken", R"({"code":"Z1"})", "", "", true, true, "Z1", "<none>"},
        {"empty local code goes up as Custom", R"({"code":"Z1"})", "", "Z1", true, true, "", "Custom"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        service.clearHits();
        workout.setWorkoutCode(c.local);
        workout.setQlWorkoutCode(c.shadow);
        sync.allow(c.upload, c.download);
        EXPECT_TRUE(runWith(c.members));
        EXPECT_EQ(workout.workoutCode(), c.localAfter);
        EXPECT_EQ(sent(putBody(), "code"), c.sent);
    }
}

TEST_F(MetaDataSyncTest, ABlankWorkoutNeverUploads)
{
    // The sport other together with an empty title makes the workout blank.
    workout.setSportType(sportOTHER);
    workout.setWorkoutTitle("");
    // Uploads are open, so the missing put comes from the blank workout and not from a closed
    // direction. Downloads are closed, so the service cannot fill the fields, and each one is
    // logged as skipped.
    sync.allow(true, false);
    EXPECT_TRUE(runWith(R"({"title":"Ride","workoutTypeValueId":3,"code":"Z1","tssPlanned":80.0})"));
    EXPECT_EQ(service.count("PUT"), 0u);
    EXPECT_TRUE(logged("[SYNC]                Skip ZYL4 title for "));
    EXPECT_TRUE(logged("[SYNC]                Skip ZYL4 sporttype for "));
    EXPECT_TRUE(logged("[SYNC]                Skip ZYL4 code for "));
    EXPECT_TRUE(logged("[SYNC]                Skipping ZYL4 planned TSS for "));
}

TEST_F(MetaDataSyncTest, OpeningChecksStopBeforeAnyRequest)
{
    app.setInternetReachable(false);
    // An earlier text is planted to show which checks write the error and which leave it alone.
    // The connection check replaces it.
    error = "earlier";
    EXPECT_FALSE(runWith(R"({"title":"Other"})"));
    EXPECT_EQ(error, Quenlor::connectionFailureMessage());
    app.setInternetReachable(true);

    error = "earlier";
    // An id given as text does not count as the workout's id, even with the right digits. The pass
    // stops without touching the error or logging its opening line.
    EXPECT_FALSE(runWith(R"({"workoutId":"42","title":"Other"})"));
    EXPECT_EQ(error, "earlier");
    EXPECT_FALSE(logged("Syncing metadata"));

    // Outside its athlete document the workout cannot be synced, and this check sets a text of its
    // own. The workout is put back afterwards.
    athlete.removeChildDocument(&workout);
    EXPECT_FALSE(runWith(R"({"title":"Other"})"));
    EXPECT_EQ(error, "No athlete document.");
    athlete.addChildDocument(&workout);
    EXPECT_EQ(workout.workoutTitleNoDefault(), "Ride");
    // The hits are never cleared in this test, so this covers all three stops together.
    EXPECT_TRUE(service.hits().empty());
}

// The service totals come once from the detail data, beside the recording of the whole workout.
struct ServiceTotalsTest : MetaDataSyncTest {
    // Kept so that a test can change the recording time after the range has been added to the
    // workout.
    VXWorkoutRangeItem* all = nullptr;
    void SetUp() override
    {
        MetaDataSyncTest::SetUp();
        all = new VXWorkoutRangeItem("Entire Workout", rALL, 0, 5000, true);
        all->setRecordingDuration(5000);
        ASSERT_TRUE(workout.addWorkoutRange(all));
    }
    // The totals are pasted in as raw JSON, so a case can also pass something that is not an
    // object.
    void detailData(std::string const& totals)
    {
        service.setReply("GET", "fitness/v1/athletes/7/workouts/42/detaildata", R"({"workoutId":42,"totalStats":)" + totals + "}");
    }
};

TEST_F(ServiceTotalsTest, TotalsAreConvertedRoundedAndLimited)
{
    detailData(R"({"distance":42195,"energy":812.4,"trainingStressScoreActual":87.5})");
    EXPECT_TRUE(runWith(R"({"totalTime":1.5})"));
    // The distance is divided by 1000 and rounded to one decimal, 42195 to 42.2. The energy is
    // rounded to a whole number before it is multiplied by 1000, 812.4 to 812000. The stress score
    // 87.5 becomes 88. The duration comes from totalTime in hours: 1.5 gives 5400 seconds, which
    // is 400 away from the recording's 5000 and close enough to keep.
    EXPECT_DOUBLE_EQ(workout.qlOriginalDistance(), 42.2);
    EXPECT_DOUBLE_EQ(workout.qlOriginalWork(), 812000);
    EXPECT_DOUBLE_EQ(workout.qlOriginalTss(), 88);
    EXPECT_DOUBLE_EQ(workout.qlOriginalDuration(), 5400) << "8 % off the recording";
    EXPECT_TRUE(workout.documentModified());

    service.clearHits();
    EXPECT_TRUE(runWith(R"({"totalTime":1.5})"));
    EXPECT_EQ(service.count("GET"), 0u) << "known totals are not fetched again";
}

TEST_F(ServiceTotalsTest, DurationFallsBackToTheRecording)
{
    // The service's 5400 seconds are 600 short of a 6000 second recording, which is ten percent,
    // so the recording wins. A totalTime written as the integer 2 is not read, and the recording
    // is used again. With no recording time the result is 0, and when the totals are not an object
    // even the duration stays unset.
    struct Case {
        char const* name;
        double recording;
        char const* members;
        char const* totals;
        // The score is held between 0 and 5000, so 6000 becomes 5000 and -3 becomes 0. A missing
        // score stays not available.
        double duration, tss;
    } const cases[] = {
        {"ten percent off", 6000, R"({"totalTime":1.5})", R"({"trainingStressScoreActual":6000})", 6000, 5000},
        {"a whole number is no double", 5000, R"({"totalTime":2})", R"({"trainingStressScoreActual":-3})", 5000, 0},
        {"no recording time", 0, R"({"totalTime":1.5})", "{}", 0, vxunits::kNA},
        {"no totals object", 5000, R"({"totalTime":1.5})", R"("none")", vxunits::kNA, vxunits::kNA},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // Known totals are not fetched again, so those of the case before must be cleared or its
        // values would be tested a second time. The four setters share one signature, which lets a
        // single loop call them.
        for (auto setter : {&VXWorkoutDocument::setQlOriginalDistance, &VXWorkoutDocument::setQlOriginalWork,
                            &VXWorkoutDocument::setQlOriginalTss, &VXWorkoutDocument::setQlOriginalDuration})
            (workout.*setter)(vxunits::kNA);
        all->setRecordingDuration(c.recording);
        detailData(c.totals);
        EXPECT_TRUE(runWith(c.members));
        EXPECT_EQ(workout.qlOriginalDuration(), c.duration);
        EXPECT_EQ(workout.qlOriginalTss(), c.tss);
    }
}

TEST_F(ServiceTotalsTest, AFailedDetailFetchStopsThePass)
{
    service.setReply("GET", "fitness/v1/athletes/7/workouts/42/detaildata", Reply{500, "{}"});
    EXPECT_FALSE(runWith(R"({"title":"Renamed"})"));
    // The exact text is left open here; the next check only asks that the log repeats the same
    // one.
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(logged("[SYNC]                ERROR: Unable to download detail data: " + error));
    EXPECT_EQ(workout.workoutTitleNoDefault(), "Ride") << "no field is merged";
    EXPECT_EQ(service.count("PUT"), 0u);
}

TEST_F(MetaDataSyncTest, AWorkoutWithoutARangeHasNoTotals)
{
    // A leftover total must not outlive the range it belongs to, so the pass resets it to not
    // available.
    workout.setQlOriginalTss(50);
    EXPECT_TRUE(runWith());
    EXPECT_EQ(workout.qlOriginalTss(), vxunits::kNA);
}

TEST_F(MetaDataSyncTest, TheServiceIdsAreRelinked)
{
    // Zero stands for a lost link. The pass restores both ids and marks the document modified, so
    // that the link can be saved.
    workout.setQlWorkoutId(0);
    workout.setQlAthleteId(0);
    EXPECT_TRUE(runWith());
    EXPECT_EQ(workout.qlWorkoutId(), 42);
    EXPECT_EQ(workout.qlAthleteId(), 7);
    EXPECT_TRUE(workout.documentModified());
}

TEST_F(MetaDataSyncTest, HostileMembersCountAsAbsent)
{
    std::string const huge(2 * 1024 * 1024, 'x');
    // The first set gives members of the wrong kind, the second an impossible date and a mixed
    // list of comments, the third numbers at the edge of their range. The pass only has to end
    // well; no merged value is checked.
    char const* const odd[] = {
        R"({"workoutDay":5,"title":[1],"description":{},"coachComments":true,"workoutTypeValueId":"2",
            "code":7,"tssPlanned":"80","energy":[],"totalTime":null,"distance":{"a":1},"tssActual":1e999,
            "workoutComments":"x","lastModifiedDate":3})",
        R"({"workoutDay":"9999-99-99T99:99:99","title":"Ride","tssSource":"0","tssActual":50.0,
            "workoutComments":[1,"a",null,[],{}]})",
        R"({"distancePlanned":-1e308,"energyPlanned":1e308,"totalTimePlanned":1e300,"workoutTypeValueId":-2147483648})",
    };
    for (char const* members : odd) {
        SCOPED_TRACE(members);
        EXPECT_TRUE(runWith(members));
    }
    // Title and shadow are made equal again, so the huge service title is the only change and is
    // taken.
    workout.setWorkoutTitle("Ride");
    workout.setQlWorkoutTitle("Ride");
    json::Object members;
    members["title"] = huge;
    members["description"] = huge;
    service.clearHits();
    EXPECT_TRUE(runWith(json::Serialize(json::Value(members))));
    // The title is kept whole at 2,097,152 characters, while the log of the entire test stays
    // under 200,000.
    EXPECT_EQ(workout.workoutTitleNoDefault(), huge);
    EXPECT_LT(app.logText().size(), 200000u) << "log lines are cut";
}

} // namespace
