// The athlete's profile, metrics and equipment steps run alone, logged in to the fake service,
// and the service's metric types.
#include "MetaDataSyncTest.h"

#include "runtime/VXHints.h"
#include "runtime/VXMemoryReader.h"
#include "runtime/VXMemoryWriter.h"
#include "runtime/VXProgressHint.h"
#include "vocabulary/VXGlobals.h"

#include <atomic>
#include <climits>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// The steps with the thread's progress in reach.
class AthleteSteps : public MetaDataSync {
public:
    // A reference, so a test can preset the range and the position and then see which of them a
    // step resets.
    VXProgressHint& hint() { return progress; }
};

struct AthleteStepsTest : QuenlorServiceTest {
    SyncAthlete athlete;
    AthleteSteps sync;
    std::string error;
    // Copies of the hints, in the order they arrived, so later changes to the thread's own
    // progress don't alter them.
    std::vector<VXProgressHint> posted;

    void SetUp() override
    {
        QuenlorServiceTest::SetUp();
        app.setInternetReachable(true);
        athlete.setFirstName("Ann");
        athlete.setLastName("Lee");
        athlete.setQlLinkedAthleteId(7);
        athlete.setQlLinkedAthleteUserName("ann");
        app.setUpdateHook([this](unsigned int hints, VXObject* extra) {
            if (auto* hint = dynamic_cast<VXProgressHint*>(extra); hint && (hints & HINT_PROGRESS))
                posted.push_back(*hint);
        });
        ASSERT_TRUE(sync.logIn());
        // Drops the requests of the login, so that the hits a test finds come from the step it
        // runs.
        service.clearHits();
    }
    void TearDown() override
    {
        // The hook writes to a member of this fixture, so it is taken away before the base class
        // tears down the app.
        app.setUpdateHook(nullptr);
        QuenlorServiceTest::TearDown();
    }

    bool logged(std::string const& text) const { return app.logText().find(text) != std::string::npos; }
    // Plays one sync of the profile: sets the service's answer, runs the step on the test's thread
    // and pumps the main queue so that posted hints are delivered. The athlete keeps its fields
    // and shadows between calls, so calls in a row act as successive syncs.
    bool infoWith(std::string const& settings)
    {
        service.setReply("GET", "fitness/v1/athletes/7/settings", settings);
        bool const ok = sync.syncAthleteInfo(&athlete, error);
        app.pumpMainQueue();
        return ok;
    }
};

TEST(MetricTypes, EveryServiceNumberHasItsNameOrNone)
{
    std::map<int, std::string> const named = {
        {1, "bloodpressure"}, {2, "percentfat"}, {3, "fatigue"},     {4, "overallfeeling"}, {5, "pulserate"},
        {6, "sleephours"},    {7, "soreness"},   {8, "stress"},      {9, "weight"},         {10, "sleepquality"},
        {12, "metricnote"},   {19, "urinecolor"}, {44, "bloodglucose"}, {45, "insulin"},     {54, "restwise"},
        {58, "steps"}};
    // The run goes past both ends of the table and through its gaps, so a number such as 11,
    // between 10 and 12, must give an empty name.
    for (int type = -3; type <= 70; ++type) {
        auto const name = named.find(type);
        EXPECT_EQ(metricToVariable(type), name == named.end() ? std::string() : name->second) << type;
    }
    // The extremes of int would show a lookup that uses the number as an index without checking
    // its range.
    for (int type : {INT_MIN, -1, 11, 13, 18, 20, 43, 46, 53, 55, 57, 59, 1000, INT_MAX})
        EXPECT_EQ(metricToVariable(type), "") << type;
}

TEST_F(AthleteStepsTest, MetricsAndEquipmentOnlyReportWhatTheyDo)
{
    struct Case {
        char const* step;
        bool reachable;
        bool fullSync;
    } const cases[] = {
        {"metrics", true, true}, {"metrics", true, false}, {"equipment", true, false},
        {"metrics", false, true}, {"equipment", false, false},
    };
    // The metrics step runs with and without a full sync and is held to the same results, so the
    // flag must make no visible difference.
    for (Case const& c : cases) {
        SCOPED_TRACE(std::string(c.step) + (c.reachable ? " reachable" : " unreachable"));
        app.setInternetReachable(c.reachable);
        // Preset values that neither step would produce by itself. Afterwards metrics must show 0
        // to 100 at position 0, while equipment must still show 5 to 9 at position 7, having
        // changed only the message.
        sync.hint().message = "before";
        sync.hint().low = 5;
        sync.hint().high = 9;
        sync.hint().position = 7;
        posted.clear();
        // A text left from before tells "not touched" apart from "cleared", which an empty string
        // could not.
        error = "earlier";
        // The log grows over the cases, so each one is measured against the count before it: one
        // line more when connected, none when not.
        size_t const logLines = app.logLines().size();
        bool const metrics = std::string(c.step) == "metrics";
        bool const ok = metrics ? sync.syncAthleteMetrics(&athlete, c.fullSync, error)
                                : sync.syncAthleteEquipment(&athlete, error);
        app.pumpMainQueue();

        EXPECT_EQ(ok, c.reachable);
        EXPECT_TRUE(service.hits().empty()) << "nothing is asked of the service";
        EXPECT_FALSE(athlete.documentModified());
        EXPECT_EQ(athlete.firstName(), "Ann");
        if (!c.reachable) {
            EXPECT_EQ(error, Quenlor::connectionFailureMessage());
            EXPECT_TRUE(posted.empty());
            EXPECT_EQ(app.logLines().size(), logLines);
            continue;
        }
        EXPECT_EQ(error, "earlier") << "success leaves the shared text alone";
        std::vector<std::string> const lines = app.logLines();
        ASSERT_EQ(lines.size(), logLines + 1);
        EXPECT_NE(lines.back().find(std::string("[SYNC]    Syncing ") + c.step + " for athlete Ann Lee"),
                  std::string::npos)
            << lines.back();
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_EQ(posted[0].message, metrics ? "Ann Lee metrics...checking" : "Ann Lee equipment...");
        EXPECT_EQ(posted[0].low, metrics ? 0 : 5);
        EXPECT_EQ(posted[0].high, metrics ? 100 : 9);
        EXPECT_EQ(posted[0].position, metrics ? 0 : 7);
    }
}

TEST_F(AthleteStepsTest, TheProfileFollowsTheServiceOnlyWhereTheServiceChanged)
{
    // The first sync: every text the service supplies is taken.
    ASSERT_TRUE(infoWith(R"({"firstName":"Annie","lastName":"Lee","gender":"f","birthday":"1990-05-06T07:08:09Z",
                             "userType":1})"))
        << error;
    // The shadows, the ql fields, hold what the service last sent, and a value is taken only when
    // it differs from its shadow. The first name runs through the cases: "Annie" arrives and fills
    // both; the local edit "Anna" stays while the service repeats "Annie"; then "Ana" differs from
    // the shadow and replaces both.
    EXPECT_EQ(athlete.firstName(), "Annie");
    EXPECT_EQ(athlete.gender(), xFEMALE);
    EXPECT_EQ(athlete.dateOfBirth(), VXDate(1990, 5, 6));
    // Still the old name, although the profile has just made her Annie: the line is logged before
    // the answer is applied. The first progress message below shows the same order.
    EXPECT_TRUE(logged("[SYNC]    Syncing info for athlete Ann Lee (ann)"));
    EXPECT_TRUE(logged("[SYNC]        Athlete is premium type."));
    ASSERT_FALSE(posted.empty());
    EXPECT_EQ(posted[0].message, "Ann Lee...info");

    // A local edit survives while the service's value stays as it was.
    athlete.setFirstName("Anna");
    athlete.setGender(xMALE);
    ASSERT_TRUE(infoWith(R"({"firstName":"Annie","gender":"f","userType":"4"})"));
    EXPECT_EQ(athlete.firstName(), "Anna");
    EXPECT_EQ(athlete.gender(), xMALE);
    EXPECT_EQ(athlete.qlLinkedAthleteUserType(), 1) << "a user type given as text is no user type";

    // A change on the service overwrites the local value, edited or not.
    ASSERT_TRUE(infoWith(R"({"firstName":"Ana","userType":2.0})"));
    EXPECT_EQ(athlete.firstName(), "Ana");
    EXPECT_EQ(athlete.qlFirstName(), "Ana");
    // The service sent 2.0, a number written with a fraction, and the type stays 1 just as it did
    // for the text "4".
    EXPECT_EQ(athlete.qlLinkedAthleteUserType(), 1);

    // Missing, null or other kinds of member leave shadow and field alone.
    ASSERT_TRUE(infoWith(R"({"firstName":null,"lastName":7,"gender":["f"]})"));
    EXPECT_EQ(athlete.firstName(), "Ana");
    // "Lee" comes from the first sync; the number 7 sent in its place is neither taken nor turned
    // into text.
    EXPECT_EQ(athlete.qlLastName(), "Lee");
    EXPECT_EQ(athlete.qlGender(), "f");
    // The step only reads from the service: local edits such as "Anna" are not sent back by it.
    EXPECT_EQ(service.count("PUT") + service.count("DELETE") + service.count("POST"), 0u);
}

TEST_F(AthleteStepsTest, ASaveWhileTheProfileStepRunsFindsEveryShadowBesideItsValue)
{
    // The service's profile changes on every pass while another thread saves the athlete over
    // and over: a file holding a new shadow beside the old value would keep that value for good.
    char const* const profiles[] = {
        R"({"firstName":"Annabel","lastName":"Leeward","gender":"f","birthday":"1980-02-29T00:00:00"})",
        R"({"firstName":"Bo","lastName":"Ray","gender":"m","birthday":"1991-07-01T00:00:00"})",
    };
    // Fills the shadows before the saver starts. The first round then sends the other profile, so
    // it already changes each of the four values.
    ASSERT_TRUE(infoWith(profiles[1])) << error;
    std::atomic<bool> done{false};
    std::mutex found;
    std::vector<std::string> torn;
    std::thread saver([&] {
        while (!done.load()) {
            VXMemoryWriter writer("");
            SyncAthlete saved;
            std::string failure;
            // A save or load that fails says nothing about torn values, so the loop simply tries
            // again.
            if (!athlete.writeDocument(&writer))
                continue;
            VXMemoryReader reader(writer.data(), static_cast<unsigned int>(writer.size()), "");
            if (!saved.loadDocument(&reader, "zyl4athlete", failure))
                continue;
            VXDateTime born;
            // Names can be compared directly. The gender shadow is the service's letter, so "f"
            // must go with xFEMALE and anything else with another value. The birthday shadow is
            // the service's text with a time of day, so it is parsed first and only the date is
            // compared.
            bool const same = saved.qlFirstName() == saved.firstName() && saved.qlLastName() == saved.lastName() &&
                              (saved.qlGender() == "f") == (saved.gender() == xFEMALE) &&
                              born.setDateTimeFromISOString(saved.qlDateOfBirth()) &&
                              born.date() == saved.dateOfBirth();
            if (!same) {
                std::lock_guard<std::mutex> guard(found);
                torn.push_back(saved.qlFirstName() + "/" + saved.firstName() + " " + saved.qlLastName() + "/" +
                               saved.lastName() + " " + saved.qlGender() + "/" + saved.gender());
            }
        }
    });
    // A failure is kept here and checked after the join. An assertion that left the function while
    // the thread was still joinable would end the whole program through std::terminate.
    bool passed = true;
    // Even rounds send the first profile and odd rounds the second, so no round repeats the
    // shadows of the one before and each has something to write.
    for (int round = 0; round < 200 && passed; ++round)
        passed = infoWith(profiles[round % 2]);
    done = true;
    saver.join();
    EXPECT_TRUE(passed) << error;
    std::lock_guard<std::mutex> guard(found);
    // The message, with its call to front(), is only evaluated when the check fails, which is when
    // the list has an entry.
    EXPECT_TRUE(torn.empty()) << torn.size() << " saves held a shadow without its value, first " << torn.front();
}

TEST_F(AthleteStepsTest, GenderAndBirthdayReadings)
{
    struct Gender {
        char const* service;
        // The order matters, because a text equal to the shadow is ignored. The "f" before "F" and
        // before the empty text makes the athlete female, so the male result that follows is a
        // real change. Only the lower-case "f" reads as female.
        std::string local;
    } const genders[] = {{"m", xMALE}, {"f", xFEMALE}, {"F", xMALE}, {"f", xFEMALE}, {"", xMALE}, {"female", xMALE}};
    for (Gender const& g : genders) {
        ASSERT_TRUE(infoWith(std::string(R"({"gender":")") + g.service + "\"}")) << error;
        EXPECT_EQ(athlete.gender(), g.local) << g.service;
        EXPECT_EQ(athlete.qlGender(), g.service);
    }

    // A date that none of the texts below contain, so finding it afterwards means that the text
    // was not read.
    VXDate const kept(1985, 1, 2);
    struct Birthday {
        char const* service;
        bool read;
        // A date without a time, a year before 1900, 30 February, a time zone offset and hour 24
        // are all refused. A fraction of a second is accepted, as is the closing "Z" in the first
        // sync above.
        VXDate date;
    } const birthdays[] = {
        {"1990-05-06T07:08:09", true, VXDate(1990, 5, 6)},
        {"1991-07-08T00:00:00.123", true, VXDate(1991, 7, 8)},
        {"1992-08-09", false, {}},
        {"1899-05-06T07:08:09", false, {}},
        {"1993-02-30T07:08:09", false, {}},
        {"1994-05-06T07:08:09+02:00", false, {}},
        {"1995-05-06T24:00:00", false, {}},
        {"garbage", false, {}},
    };
    for (Birthday const& b : birthdays) {
        // Set again for each case, or the date read by the case before would be mistaken for this
        // one's result.
        athlete.setDateOfBirth(kept);
        ASSERT_TRUE(infoWith(std::string(R"({"birthday":")") + b.service + "\"}")) << error;
        EXPECT_EQ(athlete.dateOfBirth(), b.read ? b.date : kept) << b.service;
        EXPECT_EQ(athlete.qlDateOfBirth(), b.service) << "the shadow takes the text either way";
    }
}

TEST_F(AthleteStepsTest, TheProfileStepStopsBeforeAnyRequestWithoutAConnectionAndOnAFailedRead)
{
    // The service offers "Other", which differs from this shadow, so a step that went ahead
    // without a connection would show it in the first name.
    athlete.setQlFirstName("Ann");
    app.setInternetReachable(false);
    EXPECT_FALSE(infoWith(R"({"firstName":"Other"})"));
    EXPECT_EQ(error, Quenlor::connectionFailureMessage());
    EXPECT_TRUE(service.hits().empty());
    EXPECT_TRUE(posted.empty());
    EXPECT_FALSE(logged("Syncing info"));

    app.setInternetReachable(true);
    service.setReply("GET", "fitness/v1/athletes/7/settings", FakeQuenlorService::Reply{500, "{}"});
    EXPECT_FALSE(sync.syncAthleteInfo(&athlete, error));
    EXPECT_EQ(error, "HTTP error 500");
    EXPECT_EQ(athlete.firstName(), "Ann");
    // The user type is logged once the answer has been read, so its absence shows that the step
    // stopped at the failed read.
    EXPECT_FALSE(logged("Athlete is")) << "nothing after the failed read";
}

} // namespace
