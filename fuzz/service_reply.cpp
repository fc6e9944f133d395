// Reads arbitrary bytes as the online service's replies: as a user record (the account and its
// athletes), as a download's base64 "data" (decoded, inflated when gzip), and as an address
// whose host decides where a photo may be fetched. The base64 coder must give its input back.
// As a workout list, a device-file list and an upload's reply: kept workouts have a unique id
// above 0 and start within the window, a chosen file is one the list names, and the totals taken
// stay within their limits.
// A reply that is an object is also merged as a service workout into a local workout (fields,
// notes, the shadows and notes of a put's reply), with the directions the first byte opens.

#include "PlainDocument.h"
#include "TestApp.h"
#include "TestWorkoutDocument.h"

#include "athlete/VXAthleteDocument.h"
#include "home/VXQuenlorAccount.h"
#include "runtime/VXJSON.h"
#include "service/Quenlor.h"
#include "setup/VXQuenlorThread.h"
#include "setup/VXQuenlorThreadWorkouts.h"
#include "sync/VXQuenlorLoginThread.h"
#include "workout/VXWorkoutNote.h"

#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <list>
#include <set>
#include <string>

namespace {

bool within(double value, double high)
{
    return value == DBL_MAX || (value >= 0 && value <= high);
}

void workoutReplies(json::Value const& reply)
{
    VXDate const from(2024, 1, 1);
    VXDate const to(2024, 3, 31);
    std::set<int> seen;
    std::list<VXQuenlorServiceWorkout> kept;
    unsigned int const dropped = readServiceWorkoutList(reply, from, to, seen, kept);
    std::set<int> ids;
    for (VXQuenlorServiceWorkout const& workout : kept) {
        if (workout.id <= 0 || !ids.insert(workout.id).second || workout.start.date() < from ||
            to < workout.start.date() || !(workout.start == workoutDateTimeFromJson(workout.object)))
            std::abort();
    }
    if (reply.GetType() == json::ArrayVal && kept.size() + dropped > reply.size())
        std::abort();
    for (auto a = kept.begin(); a != kept.end(); ++a) {
        json::Value const x(a->object);
        (void)sortQuenlorById(x, x);
        (void)sortQuenlorByDateTime(x, reply);
    }

    json::Array files;
    if (reply.GetType() == json::ArrayVal)
        files = reply.ToArray();
    else if (reply.GetType() == json::ObjectVal && reply["workoutDeviceFileInfos"].GetType() == json::ArrayVal)
        files = reply["workoutDeviceFileInfos"].ToArray();
    VXQuenlorDeviceFileChoice const choice = chooseQuenlorDeviceFile(files);
    bool listed = choice.id.empty() && choice.rank == 0;
    for (json::Value const& entry : files)
        if (entry.GetType() == json::ObjectVal && entry["fileSystemId"].GetType() == json::StringVal &&
            entry["fileSystemId"].ToString() == choice.id)
            listed = true;
    if (!listed || choice.rank == 2 || choice.rank > 5)
        std::abort();

    if (reply.GetType() == json::ObjectVal) {
        TestWorkoutDocument workout;
        takeQuenlorOriginalValues(&workout, reply.ToObject());
        if (!within(workout.qlOriginalDistance(), 3000) || !within(workout.qlOriginalWork(), 99999000) ||
            !within(workout.qlOriginalTss(), 5000) || !within(workout.qlOriginalDuration(), 359999))
            std::abort();
    }
}

// The merge without a service: no request can be made, so a put ends the pass as failed.
class OfflineSync : public VXQuenlorThread {
public:
    OfflineSync(bool upload, bool download) : VXQuenlorThread(Unstarted{})
    {
        uploadAllowed = upload;
        downloadAllowed = download;
    }
};

void mergeWorkout(json::Object const& remote, unsigned char directions)
{
    PlainDocument<VXAthleteDocument> athlete;
    athlete.setQlLinkedAthleteId(7);
    TestWorkoutDocument workout;
    athlete.addChildDocument(&workout);
    workout.setWorkoutTitle("Ride");
    workout.setDescription("Easy spin\n\nGood");
    workout.setQlCoachComments("Good");
    workout.setPlannedTss(80);
    workout.setOverrideDistance(12.5);
    VXWorkoutNote edited;
    edited.setQlNoteId(5);
    edited.setBody("Edited");
    edited.setQlBody("Old");
    VXWorkoutNote fresh;
    fresh.setBody("New");
    workout.setNotes({edited, fresh});

    OfflineSync sync(directions & 1, directions & 2);
    std::string error;
    (void)sync.syncWorkoutMetaData(&workout, remote, error);
    json::Object body;
    sync.syncWorkoutNotes(&workout, remote, body);
    if (body.size() != 0 && (directions & 1) == 0)
        std::abort();
    VXQuenlorThread::applyPutReply(&workout, remote, remote);
    athlete.removeChildDocument(&workout);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    static TestApp* app = new TestApp;
    app->setInternetReachable(true);
    std::string const text(reinterpret_cast<char const*>(data), size);
    json::Value const reply = json::Deserialize(text);
    if (reply.GetType() == json::ObjectVal)
        mergeWorkout(reply.ToObject(), size > 0 ? data[0] : 0);

    VXQuenlorAccount account;
    std::list<VXQuenlorAthlete> athletes;
    std::string const error = VXQuenlorLoginThread::readUserRecord(reply, account, athletes);
    for (VXQuenlorAthlete const& athlete : athletes) {
        if (!error.empty())
            std::abort();
        (void)athlete.firstName();
        (void)athlete.lastName();
        (void)athlete.userName();
        (void)athlete.athleteID();
    }

    std::string bytes, reason;
    if (!Quenlor::decodeFileData(text, bytes, reason) && (reason.empty() || !bytes.empty()))
        std::abort();

    std::string encoded, decoded;
    Quenlor::b64encode(text, encoded);
    if (encoded.size() != (text.size() + 2) / 3 * 4 || Quenlor::b64decode(encoded, decoded) != text)
        std::abort();

    workoutReplies(reply);

    std::string const host = Quenlor::hostOfAddress(text);
    if (Quenlor::isLoopbackHost(host) && host.find_first_of("@/?#") != std::string::npos)
        std::abort();
    (void)Quenlor::isHttpsAddress(text);
    (void)Quenlor::pathEncode(text);
    (void)Quenlor::formEncode(text);
    return 0;
}
