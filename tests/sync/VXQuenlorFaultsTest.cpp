// Faults of the service at each request of a pass: the pass survives, nothing is lost on either
// side, the failure is shown, and the next pass completes the work.
#include "WorkoutSyncFixture.h"

#include "runtime/VXJSON.h"
#include "vocabulary/VXGlobals.h"
#include "workout/VXWorkoutNote.h"

#include <algorithm>
#include <filesystem>
#include <vector>

namespace {

// New workouts on each side and a pair changed on both.
struct FaultScenario : WorkoutSyncTest {
    static constexpr int kServiceOnly = 700;
    // Must match the id that placePairedWorkout() and addPairedServiceWorkout() use.
    static constexpr int kPaired = 321;
    std::string localOnly, paired;

    // One workout for each direction: a local one to send up, a service one to fetch, and a pair
    // to merge. A complete pass therefore leaves three on each side.
    void place()
    {
        localOnly = placeEmptyWorkout(recent(8, 9, 0, 0), 0);
        serviceWorkout(kServiceOnly, recent(6, 10, 0, 0), R"(,"title":"Service only")");
        VXDateTime const start = recent(2, 6, 45);
        paired = placePairedWorkout("Lee_Ann", start);
        addPairedServiceWorkout(start);
    }
};

struct Fault {
    char const* name;
    Reply reply;
    char const* shown; // the status area's text; "*" any text, "" none
};

// The slow answer is the one entry expected to show no error. The malformed one arrives with
// status 200 and breaks off in the middle of an object, so only reading the body can reveal it.
// For that and the dropped connection any error text will do.
Fault const faults[] = {
    {"Expired", Reply{401, R"({"message":"token expired"})"}, "HTTP error 401"},
    {"Forbidden", Reply{403, "{}"}, "HTTP error 403"},
    {"NotFound", Reply{404, "{}"}, "HTTP error 404"},
    {"TooMany", Reply{429, "{}"}, "HTTP error 429"},
    {"ServerError", Reply{500, "{}"}, "HTTP error 500"},
    {"Dropped", Reply{200, "", true}, "*"},
    {"Slow", Reply{200, "", false, 1, true}, ""},
    {"Malformed", Reply{200, R"({"workoutId":321,"title":)"}, "*"},
};

struct Target {
    char const* name;
    char const* method;
    // A function rather than a text, because the table is built at program start while the list's
    // path depends on the day the case runs.
    std::string (*path)();
};

// The quick pass's list of the last 30 days, today's date taken when the case runs.
std::string recentList()
{
    // Read once, so both ends of the range belong to the same day even when midnight passes in
    // between.
    VXDate const today = VXDate::currentDate();
    auto day = [](VXDate const& d) { return VXDateTime(d, VXTime()).displayISO().substr(0, 10); };
    // With today as 2016-05-31 the path ends in 2016-05-01/2016-05-30: thirty days, today not
    // among them.
    return listPathPrefix() + day(today - 30) + "/" + day(today - 1);
}

// The ids written out in the paths are those of the scenario: 321 is kPaired and 700 is
// kServiceOnly. A change there must be made here too, or the fault would wait for a request that
// no pass sends.
Target const targets[] = {
    {"LogIn", "POST", [] { return std::string("/oauth/token"); }},
    {"User", "GET", [] { return std::string("users/v1/user"); }},
    {"Profile", "GET", [] { return std::string("fitness/v1/athletes/7/settings"); }},
    {"List", "GET", &recentList},
    {"Put", "PUT", [] { return std::string("fitness/v1/athletes/7/workouts/321"); }},
    {"Create", "POST", [] { return std::string("fitness/v1/athletes/7/workouts"); }},
    {"Download", "GET", [] { return std::string("fitness/v1/athletes/7/workouts/700/details"); }},
};

struct FaultCase {
    Fault fault;
    Target target;
    // Left out of the braces for the ordinary cases, which then stop on error.
    bool stopOnError = true;
};

// FaultScenario is already a test fixture, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class ServiceFaults : public FaultScenario, public ::testing::WithParamInterface<FaultCase> {
protected:
    std::vector<std::string> shownErrors()
    {
        // The copy is made under the lock, so the caller can look through it without holding the
        // mutex.
        std::lock_guard<std::mutex> guard(mutex);
        return progressErrors;
    }

    // What neither side may lose, whatever the pass did.
    void expectNothingLost()
    {
        EXPECT_TRUE(std::filesystem::exists(localOnly));
        VXWorkoutDocument* workout = openWorkout(paired);
        ASSERT_NE(workout, nullptr);
        EXPECT_NE(workout->description().find("Legs heavy"), std::string::npos);
        std::vector<VXWorkoutNote> const notes(workout->beginNote(), workout->endNote());
        EXPECT_TRUE(std::any_of(notes.begin(), notes.end(), [](auto const& n) { return n.body() == "Felt strong"; }));
        // Whatever the pass changed in the workout, it must also have saved.
        EXPECT_FALSE(workout->documentModified());
        workout->safeCloseDocument();
        // An upper bound, since the fault may have kept the service's workout from being fetched:
        // two files are fine, a fourth would be a duplicate.
        EXPECT_LE(workoutFiles().size(), 3u) << "no local copy twice";

        std::vector<int> const ids = service.serviceWorkoutIds(kAthleteId);
        EXPECT_LE(ids.size(), 3u) << "no service copy twice";
        json::Value const stored = json::Deserialize(service.serviceWorkout(kAthleteId, kPaired));
        ASSERT_EQ(stored.GetType(), json::ObjectVal);
        // The local title is still "Ride" when the pass starts, so this also shows that it was not
        // sent over the newer one.
        EXPECT_EQ(stored["title"].ToString(), "Hill repeats");
        bool coach = false;
        if (stored["workoutComments"].GetType() == json::ArrayVal)
            for (json::Value const& comment : stored["workoutComments"].ToArray())
                coach = coach || comment["comment"].ToString() == "Well paced";
        EXPECT_TRUE(coach);
        EXPECT_FALSE(service.serviceWorkout(kAthleteId, kServiceOnly).empty());
    }

    // Both sides in step: each workout once on each side, linked, merged both ways.
    void expectInStep()
    {
        std::vector<int> ids = service.serviceWorkoutIds(kAthleteId);
        ASSERT_EQ(ids.size(), 3u) << app.logText();
        std::vector<std::string> const files = workoutFiles();
        ASSERT_EQ(files.size(), 3u) << app.logText();
        std::vector<int> linked;
        for (std::string const& file : files) {
            VXWorkoutDocument* workout = openWorkout(file);
            ASSERT_NE(workout, nullptr);
            linked.push_back(workout->qlWorkoutId());
            if (workout->qlWorkoutId() == kPaired) {
                EXPECT_EQ(workout->workoutTitleNoDefault(), "Hill repeats");
                std::vector<VXWorkoutNote> const notes(workout->beginNote(), workout->endNote());
                EXPECT_EQ(notes.size(), 2u);
            }
            workout->safeCloseDocument();
        }
        std::sort(linked.begin(), linked.end());
        std::sort(ids.begin(), ids.end());
        // Both lists hold three ids, so being equal means that each file is linked to a workout of
        // its own. A file left unlinked, or two files linked to the same workout, would break the
        // match.
        EXPECT_EQ(linked, ids);
        json::Value const stored = json::Deserialize(service.serviceWorkout(kAthleteId, kPaired));
        // The service began without a description, so this text can only have come up from the
        // local workout.
        EXPECT_EQ(stored["description"].ToString(), "Legs heavy");
        EXPECT_EQ(stored["workoutComments"].size(), 2u);
    }
};

TEST_P(ServiceFaults, ArePassedWithNothingLostAndTheNextPassCompletes)
{
    FaultCase const& c = GetParam();
    // With stop-on-error the status area shows the failure; without it (the default) the pass
    // goes on past a failed workout and hides the status area at its end.
    writeFileBytes(app.desktopPath() + "/zyl4hosts.txt", service.hostsFileText(c.stopOnError ? "1" : "0"));
    place();
    // Kept for the count below, so that the fault and the check name the same path even if the
    // date changes during the pass.
    std::string const path = c.target.path();
    service.failNext(c.target.method, path, c.fault.reply);
    runPass();
    ASSERT_TRUE(completed());
    // Exactly one also means that the pass did not repeat the failed request by itself.
    EXPECT_EQ(service.count(c.target.method, path), 1u) << "the fault was met";
    std::vector<std::string> const shown = shownErrors();
    if (std::string(c.fault.shown).empty() || !c.stopOnError) {
        EXPECT_TRUE(shown.empty()) << shown.front();
    } else {
        // One failure must give one message, not a further one for each step that it cuts short.
        ASSERT_EQ(shown.size(), 1u) << app.logText();
        if (std::string(c.fault.shown) != "*") {
            EXPECT_EQ(shown[0], c.fault.shown);
        }
        EXPECT_FALSE(shown[0].empty());
    }
    expectNothingLost();
    if (!c.stopOnError) {
        // The fault hits the put or the download in these cases, so the upload of the local
        // workout has to succeed: two service workouts at the start and one more make three.
        EXPECT_EQ(service.serviceWorkoutIds(kAthleteId).size(), 3u) << "the new local workout still went up";
    }

    // The next pass logs in afresh (a token the service let expire is not used again) and
    // completes what the fault left.
    size_t const tokensBefore = service.issuedTokens().size();
    {
        std::lock_guard<std::mutex> guard(mutex);
        progressErrors.clear();
    }
    service.clearHits();
    runPass();
    EXPECT_TRUE(shownErrors().empty()) << shownErrors().front();
    expectInStep();
    std::vector<std::string> const tokens = service.issuedTokens();
    // One new token means one login for the whole pass, and the last request must carry it rather
    // than a token from before.
    ASSERT_EQ(tokens.size(), tokensBefore + 1);
    EXPECT_EQ(service.hits().back().authorization, "Bearer " + tokens.back());
}

// GoogleTest finds this by its name and argument type and uses it to describe the case in a
// failure, so it has to stay in the namespace of FaultCase.
void PrintTo(FaultCase const& c, std::ostream* out)
{
    *out << c.fault.name << " at " << c.target.method << " " << c.target.path()
         << (c.stopOnError ? "" : " without stop-on-error");
}

// Seven targets with eight faults give 56 cases. The put and the download run again without
// stop-on-error for the seven faults other than the slow answer, 14 more, which makes 70.
std::vector<FaultCase> allCases()
{
    std::vector<FaultCase> cases;
    for (Target const& target : targets)
        for (Fault const& fault : faults)
            cases.push_back({fault, target});
    // Failed workouts without stop-on-error: the others are still synced.
    for (Target const& target : targets)
        if (std::string(target.name) == "Put" || std::string(target.name) == "Download")
            for (Fault const& fault : faults)
                if (!fault.reply.usual)
                    cases.push_back({fault, target, false});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(AtEachRequest, ServiceFaults, ::testing::ValuesIn(allCases()),
                         [](::testing::TestParamInfo<FaultCase> const& info) {
                             // Test names must be unique, so the repeated cases get a suffix:
                             // "PutDropped" stops on error, "PutDroppedContinuing" does not.
                             return std::string(info.param.target.name) + info.param.fault.name +
                                    (info.param.stopOnError ? "" : "Continuing");
                         });

// Device files both ways meet each fault in turn, pass after pass; the pass after the last one
// completes both transfers.
TEST_F(WorkoutSyncTest, DeviceFileTransfersSurviveEveryFault)
{
    ZYL4_REQUIRE_DATA(localSource, kRide);
    ZYL4_REQUIRE_DATA(serviceSource, kOtherRide);
    writeFileBytes(app.desktopPath() + "/zyl4hosts.txt", service.hostsFileText("1"));
    std::string const ride = placeRide(localSource, "ride");
    std::string const start = startOf(ride);
    // Gives the workout that the service makes from the upload the ride's own start. A start of
    // 2016-05-01T07:30:00 goes with the workout day 2016-05-01T00:00:00.
    service.setUploadedWorkoutFields(R"({"startTime":")" + start + R"(","workoutDay":")" + start.substr(0, 10) +
                                     R"(T00:00:00"})");
    int const serviceRide = serviceWorkout(0, recent(5, 18, 0, 0));
    service.addServiceDeviceFile(kAthleteId, serviceRide, "edge.fit", readFileBytes(serviceSource));
    std::string const upload = "fitness/v1/athletes/7/workouts/filedata";
    std::string const download = "fitness/v1/athletes/7/workouts/" + std::to_string(serviceRide) + "/filedata/f1";

    for (Fault const& fault : faults) {
        SCOPED_TRACE(fault.name);
        if (fault.reply.usual)
            continue; // a slow answer would complete the transfers
        service.failNext("POST", upload, fault.reply);
        service.failNext("GET", download, fault.reply);
        {
            std::lock_guard<std::mutex> guard(mutex);
            progressErrors.clear();
        }
        runPass();
        ASSERT_TRUE(completed());
        EXPECT_EQ(service.count("POST", upload), 1u);
        // The upload is counted again in the next round, so the requests of this one must not
        // remain.
        service.clearHits();
        {
            std::lock_guard<std::mutex> guard(mutex);
            EXPECT_EQ(progressErrors.size(), 1u) << app.logText();
        }
        // Nothing lost or doubled: the local ride keeps its file and stays unlinked, the service
        // has its ride and no copy of ours, and no local workout holds half a download.
        VXWorkoutDocument* workout = openWorkout(ride);
        ASSERT_NE(workout, nullptr);
        EXPECT_EQ(workout->originalFileContents(), readFileBytes(localSource));
        EXPECT_EQ(workout->qlWorkoutId(), 0);
        workout->safeCloseDocument();
        // A failed upload must not leave an empty workout behind on the service, or the next pass
        // would have a second one to deal with.
        EXPECT_EQ(service.serviceWorkoutIds(kAthleteId), std::vector<int>{serviceRide});
        EXPECT_EQ(service.serviceDeviceFiles(kAthleteId, serviceRide).size(), 1u);
        for (std::string const& file : workoutFiles()) {
            if (file == ride)
                continue;
            VXWorkoutDocument* other = openWorkout(file);
            ASSERT_NE(other, nullptr);
            EXPECT_EQ(other->qlWorkoutId(), serviceRide);
            // The service's workout may already exist locally and be linked, but without samples,
            // so a later pass can still tell that its file has to be fetched.
            EXPECT_EQ(other->findVector(kTIME), nullptr);
            other->safeCloseDocument();
        }
        // The ride and at most one workout for the service's ride, however many passes have failed
        // so far.
        EXPECT_LE(workoutFiles().size(), 2u);
    }

    std::vector<std::string> const errors = runPassAfresh();
    EXPECT_TRUE(errors.empty()) << errors.front();
    std::vector<int> const ids = service.serviceWorkoutIds(kAthleteId);
    ASSERT_EQ(ids.size(), 2u) << app.logText();
    // The one that isn't the service's own ride, whichever order the ids come in.
    int const uploaded = ids[0] == serviceRide ? ids[1] : ids[0];
    std::vector<FakeQuenlorService::DeviceFile> const sent = service.serviceDeviceFiles(kAthleteId, uploaded);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].bytes, readFileBytes(localSource));
    std::vector<std::string> const files = workoutFiles();
    ASSERT_EQ(files.size(), 2u);
    for (std::string const& file : files) {
        VXWorkoutDocument* workout = openWorkout(file);
        ASSERT_NE(workout, nullptr);
        // The ride now carries the id the service gave to its upload, and the other file the id of
        // the workout it was fetched from.
        EXPECT_EQ(workout->qlWorkoutId(), file == ride ? uploaded : serviceRide);
        EXPECT_NE(workout->findVector(kTIME), nullptr) << file;
        workout->safeCloseDocument();
    }
}

} // namespace
