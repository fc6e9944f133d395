// Reads arbitrary bytes as the online service's replies: as a user record (the account and its
// athletes), as a download's base64 "data" (decoded, inflated when gzip), and as an address
// whose host decides where a photo may be fetched. The base64 coder must give its input back.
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
#include "sync/VXQuenlorLoginThread.h"
#include "workout/VXWorkoutNote.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <list>
#include <string>

namespace {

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

    std::string const host = Quenlor::hostOfAddress(text);
    if (Quenlor::isLoopbackHost(host) && host.find_first_of("@/?#") != std::string::npos)
        std::abort();
    (void)Quenlor::isHttpsAddress(text);
    (void)Quenlor::pathEncode(text);
    (void)Quenlor::formEncode(text);
    return 0;
}
