#pragma once

#include "PlainDocument.h"
#include "QuenlorTestSupport.h"
#include "TestWorkoutDocument.h"

#include "athlete/VXAthleteDocument.h"
#include "runtime/VXJSON.h"
#include "service/Quenlor.h"
#include "setup/VXQuenlorThread.h"
#include "vocabulary/VXGlobals.h"

#include <gtest/gtest.h>

#include <string>

// The sync's metadata steps run on the test's thread, logged in to the fake service, with the
// directions the test opens.
class MetaDataSync : public VXQuenlorThread {
public:
    MetaDataSync() : VXQuenlorThread(Unstarted{}) {}
    bool logIn()
    {
        service = new Quenlor();
        std::string error;
        return service->authenticate("rider@example.com", "s3cret pass", error);
    }
    void allow(bool upload, bool download)
    {
        uploadAllowed = upload;
        downloadAllowed = download;
    }
};

using SyncAthlete = PlainDocument<VXAthleteDocument>;

// A road ride linked to service workout 42 of service athlete 7, in step with the base service
// workout below.
struct MetaDataSyncTest : QuenlorServiceTest {
    SyncAthlete athlete;
    TestWorkoutDocument workout{"/store/Lee_Ann/2016/ride.zyl4"};
    MetaDataSync sync;
    json::Object remote;
    std::string error;

    static constexpr char const* kBase =
        R"({"workoutId":42,"workoutDay":"2016-05-01T00:00:00","title":"Ride","workoutTypeValueId":2})";

    void SetUp() override
    {
        QuenlorServiceTest::SetUp();
        app.setInternetReachable(true);
        athlete.setQlLinkedAthleteId(7);
        athlete.addChildDocument(&workout);
        workout.setDateTimeX(VXDateTime(2016, 5, 1, 7, 30, 0, 0));
        workout.setWorkoutTitle("Ride");
        workout.setSportType(sportROADBIKE);
        workout.setQlSportType(2);
        workout.setQlWorkoutTitle("Ride");
        workout.setQlDateTime("2016-05-01T00:00:00");
        workout.setQlWorkoutId(42);
        workout.setQlAthleteId(7);
        ASSERT_TRUE(sync.logIn());
        sync.allow(true, true);
        service.clearHits();
    }
    void TearDown() override
    {
        athlete.removeChildDocument(&workout);
        QuenlorServiceTest::TearDown();
    }

    // The base service workout with the given members written over it ("null" removes one).
    static json::Object serviceWorkout(std::string const& members = "{}")
    {
        json::Object object = json::Deserialize(kBase).ToObject();
        json::Value const extra = json::Deserialize(members);
        if (extra.GetType() == json::ObjectVal)
            for (auto const& member : extra.ToObject())
                object[member.first] = member.second;
        json::Object pruned;
        for (auto const& member : object)
            if (member.second.GetType() != json::NullVal)
                pruned[member.first] = member.second;
        return pruned;
    }

    bool runWith(std::string const& members = "{}")
    {
        remote = serviceWorkout(members);
        service.storeWorkout(7, json::Serialize(json::Value(remote)));
        return sync.syncWorkoutMetaData(&workout, remote, error);
    }

    // The body of the one put sent, or an empty object when none was.
    json::Object putBody() const
    {
        json::Object body;
        for (auto const& hit : service.hits())
            if (hit.method == "PUT") {
                json::Value const value = json::Deserialize(hit.body);
                if (value.GetType() == json::ObjectVal)
                    body = value.ToObject();
            }
        return body;
    }
    bool logged(std::string const& text) const { return app.logText().find(text) != std::string::npos; }
};
