/*
 * Runs the login check against a fake service and looks at what it leaves behind: the filled
 * account and athlete list, the error text, the report to its owner and the log lines. The
 * fixture's helper starts a check, waits for its end and hands the finished thread back, so
 * results are read only once the work is over. Two tests build the thread themselves, because they
 * stop it part way. The last test needs no service and reads one athlete straight from parsed
 * JSON.
 */
#include "QuenlorTestSupport.h"

#include "service/Quenlor.h"
#include "sync/VXQuenlorAthlete.h"
#include "sync/VXQuenlorLoginThread.h"
#include "widgets/VXCustomWidget.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <chrono>

namespace {

using Reply = FakeQuenlorService::Reply;

// The owner of the checks: records their reports.
class Owner : public VXCustomWidget {
public:
    Owner() : VXCustomWidget("BVNativeCustomWidget", nullptr) {}
    void dispatchGuiAction(std::string const& sender, std::string const& message, std::string const& extra) override
    {
        // A report may arrive on one thread while the test reads the list on another, so both
        // sides take the same lock.
        std::lock_guard<std::mutex> guard(_mutex);
        // Joining the three parts with bars lets a test compare a whole report as one string.
        _reports.push_back(sender + "|" + message + "|" + extra);
    }
    std::vector<std::string> reports()
    {
        // The copy is made under the lock, so the caller can walk it while later reports are
        // added.
        std::lock_guard<std::mutex> guard(_mutex);
        return _reports;
    }

private:
    std::mutex _mutex;
    std::vector<std::string> _reports;
};

struct LoginCheckTest : QuenlorServiceTest {
    // As a fixture member it outlives the threads made in a test body, which hold its address.
    Owner owner;
    void SetUp() override
    {
        QuenlorServiceTest::SetUp();
        // Without this a check ends with the connection failure text and sends nothing.
        app.setInternetReachable(true);
    }
    // Runs one check to its end.
    std::unique_ptr<VXQuenlorLoginThread> check(std::string const& user, std::string const& password)
    {
        // Nothing here starts the thread apart from building it; wait() returns when it has
        // finished.
        auto thread = std::make_unique<VXQuenlorLoginThread>(&owner, user, password);
        thread->wait();
        return thread;
    }
};

TEST_F(LoginCheckTest, ASuccessfulCheckFillsTheAccountAndListsUsableAthletes)
{
    // Of the five entries only ids 3 and 5 are usable. The text id "4", the bare 17 and the array
    // drop out, while the last entry stays although its first name is a number, which reads as
    // empty.
    service.setReply("GET", "users/v1/user",
                     R"({"userId":11,"userType":1,"firstName":" Ann ","lastName":"Lee","athletes":[
                        {"athleteId":3,"firstName":" Bo ","lastName":"Ek","userName":"bo"},
                        {"athleteId":"4"},
                        17,
                        [1],
                        {"athleteId":5,"firstName":7}]})");
    auto thread = check("rider@example.com", "s3cret pass");
    EXPECT_EQ(thread->error(), "");
    EXPECT_EQ(thread->account()->userId(), 11);
    EXPECT_EQ(thread->account()->userType(), 1);
    EXPECT_EQ(thread->account()->firstName(), "Ann");
    ASSERT_EQ(thread->athletes().size(), 2u);
    VXQuenlorAthlete const& first = thread->athletes().front();
    EXPECT_EQ(first.athleteID(), 3);
    EXPECT_EQ(first.firstName(), "Bo");
    EXPECT_EQ(first.userName(), "bo");
    EXPECT_EQ(thread->athletes().back().athleteID(), 5);
    EXPECT_EQ(thread->athletes().back().firstName(), "");
    // Comparing the whole list also proves that exactly one report came.
    EXPECT_EQ(owner.reports(), std::vector<std::string>{"QuenlorLogin|completed|" + thread->uniqueId()});
}

TEST_F(LoginCheckTest, FailuresAndTheirTexts)
{
    std::string const unexpected = "Unexpected response from " + Quenlor::webDomain() + ".";
    struct Case {
        std::string user, password, userReply;
        std::string error;
        // Requests the service sees: 0 when the check turns the input down itself, 1 when the
        // login is refused, 2 when the user request follows an accepted login.
        size_t requests;
    } const cases[] = {
        {"rider@example.com", "", "{}", "Username and password are required.", 0},
        {"", "x", "{}", "Username and password are required.", 0},
        {"rider@example.com", "wrong", "{}", "Unable to log in. Check the username and password.", 1},
        {"rider@example.com", "s3cret pass", "not json", unexpected, 2},
        {"rider@example.com", "s3cret pass", R"({"error":"Account suspended"})", "Account suspended", 2},
        {"rider@example.com", "s3cret pass", R"({"athletes":{}})", unexpected, 2},
        {"rider@example.com", "s3cret pass", R"({"userType":2,"athletes":[{"athleteId":1}]})", "", 2},
    };
    for (Case const& c : cases) {
        service.clearHits();
        service.setReply("GET", "users/v1/user", c.userReply);
        auto thread = check(c.user, c.password);
        EXPECT_EQ(thread->error(), c.error) << c.userReply;
        EXPECT_EQ(service.hits().size(), c.requests) << c.userReply;
        // The last case lists athlete 1 and gives no error, yet the list stays empty because its
        // reply has no user id.
        EXPECT_TRUE(thread->athletes().empty()) << "no user id, no athletes: " << c.userReply;
        EXPECT_EQ(thread->account()->userName(), c.user);
    }
    // The same good credentials now fail before anything is sent.
    app.setInternetReachable(false);
    service.clearHits();
    auto thread = check("rider@example.com", "s3cret pass");
    EXPECT_EQ(thread->error(), Quenlor::connectionFailureMessage());
    EXPECT_TRUE(service.hits().empty());
}

TEST_F(LoginCheckTest, AQuitCheckSendsNoReport)
{
    service.setReply("GET", "users/v1/user", Reply{200, R"({"userId":1,"athletes":[]})", false, 1});
    VXQuenlorLoginThread thread(&owner, "rider@example.com", "s3cret pass");
    // The thread has ended when this returns, so the list is read after its last chance to report.
    thread.quitAndWait();
    EXPECT_TRUE(owner.reports().empty());
}

// Each login sent to the service leaves a line in the log as it begins and one as it ends, also
// one that the service holds without an answer until it is told to stop; no line names the user or
// holds the password or the token. A check that sends nothing (no password yet) leaves none.
TEST_F(LoginCheckTest, EveryLoginIsLoggedAsItBeginsAndEndsWithoutItsSecrets)
{
    std::string const domain = Quenlor::webDomain();
    std::string const user = "rider@example.com";
    std::string const answer = R"({"userId":1,"athletes":[]})";
    struct Case {
        char const* what;
        std::string password;
        Reply userReply;
        bool stopped;
        // Empty: no line at all.
        std::string end;
    };
    std::vector<Case> const cases = {
        {"accepted", "s3cret pass", Reply{200, answer}, false, "[SYNC]The login to " + domain + " succeeded."},
        {"refused", "wrong pass", Reply{200, answer}, false,
         "[SYNC]The login to " + domain + " failed: Unable to log in. Check the username and password."},
        {"no password yet", "", Reply{200, answer}, false, ""},
        {"told to stop while the service says nothing", "s3cret pass", Reply{200, answer, false, 60}, true,
         "[SYNC]The login to " + domain + " was given up: it was told to stop."},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        service.clearHits();
        service.setReply("GET", "users/v1/user", c.userReply);
        // The log grows from case to case. Its length is taken before the thread exists, so that
        // lines of an earlier case cannot satisfy this one and no early line is missed.
        std::size_t const before = app.logText().size();
        VXQuenlorLoginThread thread(&owner, user, c.password);
        if (c.stopped) {
            // Stopped once the service holds the user request.
            for (int i = 0; i < 3000 && service.hits().size() < 2; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            ASSERT_EQ(service.hits().size(), 2u) << "the login did not reach the user request";
            thread.quitAndWait();
        } else {
            thread.wait();
        }
        std::string const logged = app.logText().substr(before);
        std::string const begins = "[SYNC]A login to " + domain + " begins.";
        if (c.end.empty()) {
            EXPECT_EQ(logged.find("login"), std::string::npos) << logged;
            continue;
        }
        ASSERT_NE(logged.find(begins), std::string::npos) << logged;
        // A missing text gives npos, the largest value, which would pass this order check; the
        // next line rules that out.
        EXPECT_GT(logged.find(c.end), logged.find(begins)) << logged;
        EXPECT_NE(logged.find(c.end), std::string::npos) << logged;
        for (std::string const& secret : {user, c.password, std::string("token-")})
            EXPECT_EQ(logged.find(secret), std::string::npos) << secret << " in " << logged;
    }
}

// A value of the wrong kind reads as nothing: the number 12 and null give an empty name, the text
// "9" gives id 0. Real text is trimmed.
TEST(QuenlorAthlete, AccessorsReadDefensively)
{
    json::Value const parsed =
        json::Deserialize(R"({"firstName":12,"lastName":"  Lee ","userName":null,"athleteId":"9"})");
    VXQuenlorAthlete athlete(parsed.ToObject());
    EXPECT_EQ(athlete.firstName(), "");
    EXPECT_EQ(athlete.lastName(), "Lee");
    EXPECT_EQ(athlete.userName(), "");
    EXPECT_EQ(athlete.athleteID(), 0);
    VXQuenlorAthlete copy;
    copy = athlete;
    // The assignment through this reference is a self-assignment, which must leave the last name
    // intact.
    VXQuenlorAthlete const& same = copy;
    copy = same;
    EXPECT_EQ(copy.lastName(), "Lee");
}

} // namespace
