/*
 * Each pass test links an athlete in the local store, scripts the fake service's replies, runs a
 * whole sync pass and then checks what it left behind: log lines, the reopened athlete document,
 * the home document and the requests the service saw. Replies and links have to be in place before
 * the pass runs, because the pass works from them on its own thread. The error texts collected in
 * progressErrors are shared state and are read under the fixture's mutex. The last test needs no
 * pass and checks the order in which athletes are sorted.
 */
#include "SyncPassFixture.h"
#include "TestFiles.h"

#include "BVEasyWeb.h"
#include "athlete/VXAthleteDocument.h"
#include "home/VXHomeDocument.h"
#include "home/VXQuenlorAccount.h"
#include "runtime/VXHints.h"
#include "runtime/VXProgressHint.h"
#include "service/Quenlor.h"
#include "setup/VXQuenlorThread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>

namespace {

TEST_F(SyncPassTest, APassBringsTheProfileAndLinkInAndReportsCompletion)
{
    addLinked("Lee_Ann", "Lee", "Ann", 7);
    // Only the third entry is usable: the first is no object and the second has its id as a
    // string. The expected user name "ann" and type 4 can come from nowhere else, and the spaces
    // around " Ann " must be gone when the name is stored and logged.
    userRecord(R"(["junk", {"athleteId":"7"}, {"athleteId":7,"firstName":" Ann ","lastName":"Lee","userName":"ann",
                   "userType":4}])");
    // The first name differs from the user record on purpose: "Annie" must reach the athlete's own
    // profile, while the linked name stays "Ann". The gender "f" is expected as "female", and the
    // birthday loses its time of day.
    service.setReply("GET", "fitness/v1/athletes/7/settings",
                     R"({"firstName":"Annie","lastName":"Lee","gender":"f","birthday":"1990-05-06T07:08:09",
                         "userType":4,"profilePhotoUrl":"@evil.example/p.jpg"})");
    runPass();

    EXPECT_TRUE(completed());
    EXPECT_TRUE(app.logContains("[SYNC]Authenticated user rider (Ann Lee)"));
    EXPECT_TRUE(app.logContains("[SYNC]Permissions for Ann Lee allows both upload and download."));
    EXPECT_TRUE(app.logContains("[SYNC]Performing a full sync."));
    // Joined to the site's address, the photo path gives a URL whose host is what follows the "@",
    // not the service's domain. The pass has to skip it, and photoPath stays empty below.
    EXPECT_TRUE(app.logContains("[SYNC]        Skipped the profile photo at https://" + Quenlor::webDomain() +
                                "@evil.example/p.jpg"));
    EXPECT_FALSE(app.logContains(kPassword));
    // Tokens are made up during the pass, so they are asked from the fake afterwards; neither they
    // nor the password may appear in the log.
    for (std::string const& token : service.issuedTokens())
        EXPECT_FALSE(app.logContains(token));

    auto* athlete = dynamic_cast<VXAthleteDocument*>(app.open(athletePath("Lee_Ann")));
    ASSERT_NE(athlete, nullptr);
    EXPECT_EQ(athlete->qlLinkedAthleteUserName(), "ann");
    EXPECT_EQ(athlete->qlLinkedAthleteUserType(), 4);
    EXPECT_EQ(athlete->qlLinkedAthleteFirstName(), "Ann");
    EXPECT_EQ(athlete->firstName(), "Annie");
    EXPECT_EQ(athlete->gender(), "female");
    EXPECT_EQ(athlete->dateOfBirth(), VXDate(1990, 5, 6));
    EXPECT_EQ(athlete->photoPath(), "");
    // This was a full pass, and it leaves the time of the last quick sync unset.
    EXPECT_TRUE(athlete->qlLastQuickSync() == nullDateTime);
    athlete->safeCloseDocument();

    VXQuenlorAccount account;
    ASSERT_TRUE(app.home()->quenlorAccountForUserName(kUser, account));
    EXPECT_EQ(account.userId(), 11);
    EXPECT_EQ(account.pass(), kPassword);
    EXPECT_FALSE(app.home()->lastSyncAttempt() == nullDateTime);
    EXPECT_EQ(service.count("GET", "users/v1/user"), 1u);
    EXPECT_EQ(service.count("GET", "fitness/v1/athletes/7/settings"), 1u);
    EXPECT_EQ(service.count("PUT"), 0u) << "the profile only flows from the service";
    EXPECT_EQ(service.count("DELETE"), 0u);
    EXPECT_EQ(service.count("POST"), 1u) << "only the log-in";
}

TEST_F(SyncPassTest, TheProfilePhotoComesFromTheServiceSiteWithoutTheToken)
{
    // The service's web site played by the fake's public folder.
    std::string const site = service.apiBase().substr(std::string("https://").size());
    // Cuts the path off, leaving the host and its port if there is one: "host:1234/api" becomes
    // "host:1234".
    std::string const domain = site.substr(0, site.find('/'));
    ::setenv("ZYL4_QUENLOR_WEB", domain.c_str(), 1);
    addLinked("Lee_Ann", "Lee", "Ann", 7);
    userRecord(R"([{"athleteId":7}])");
    // The photo address is relative, so the pass must put the site's domain before it. The fake
    // knows the same file as "public/me.jpg", without the leading "/api/".
    service.setReply("GET", "fitness/v1/athletes/7/settings", R"({"profilePhotoUrl":"/api/public/me.jpg"})");
    service.setReply("GET", "public/me.jpg", "JPEG");
    runPass();
    ::unsetenv("ZYL4_QUENLOR_WEB");

    EXPECT_EQ(readFileBytes(app.storeFolder() + "/Lee_Ann/Profile Photo.jpg"), "JPEG");
    // Kept in a local vector because the iterator found below points into it.
    std::vector<FakeQuenlorService::Hit> const hits = service.hits();
    auto const photo = std::find_if(hits.begin(), hits.end(), [](auto const& hit) { return hit.path == "public/me.jpg"; });
    ASSERT_NE(photo, hits.end());
    // The photo is a plain public download, so the request must carry no authorization header.
    EXPECT_EQ(photo->authorization, "");
    auto* athlete = dynamic_cast<VXAthleteDocument*>(app.open(athletePath("Lee_Ann")));
    ASSERT_NE(athlete, nullptr);
    EXPECT_EQ(athlete->photoPath(), "Profile Photo.jpg");
    EXPECT_EQ(athlete->qlProfilePhotoUrl(), "https://" + domain + "/api/public/me.jpg");
    athlete->safeCloseDocument();
}

TEST_F(SyncPassTest, AnAthleteTheAccountCannotReachIsUnlinked)
{
    // The athlete is linked to id 99, but the account's record lists only 7. The pass must clear
    // both the account name and the linked id, and ask for no fitness data at all.
    addLinked("Lee_Ann", "Lee", "Ann", 99);
    userRecord(R"([{"athleteId":7,"firstName":"Ann","lastName":"Lee"}])");
    runPass();
    EXPECT_TRUE(completed());
    EXPECT_TRUE(app.logContains("[SYNC]User name " + kUser + " does not have permission to access athlete Ann Lee."));
    auto* athlete = dynamic_cast<VXAthleteDocument*>(app.open(athletePath("Lee_Ann")));
    ASSERT_NE(athlete, nullptr);
    EXPECT_EQ(athlete->qlAccountUserName(), "");
    EXPECT_EQ(athlete->qlLinkedAthleteId(), 0);
    athlete->safeCloseDocument();
    EXPECT_EQ(service.count("GET", "fitness"), 0u);
}

TEST_F(SyncPassTest, FailuresAreSurvivedAndTheLastErrorShown)
{
    // Ordered by name: Aa fails its log-in, Bb has no stored password, Cc gets a server error.
    addLinked("Aa_A", "Aa", "A", 7, "nobody@example.com");
    VXQuenlorAccount other;
    other.setUserName("nobody@example.com");
    other.setPass("x");
    app.home()->setQuenlorAccount(other);
    addLinked("Bb_B", "Bb", "B", 7, "missing@example.com");
    addLinked("Cc_C", "Cc", "C", 7);
    userRecord(R"([{"athleteId":7}])");
    service.setReply("GET", "fitness/v1/athletes/7/settings", Reply{500, "{}"});
    runPass();

    EXPECT_TRUE(completed());
    EXPECT_TRUE(app.logContains("[SYNC]Unable to authenticate user nobody@example.com (HTTP error 400)"));
    EXPECT_TRUE(app.logContains("[SYNC]Username or password is blank."));
    // Cc comes last, so this line shows that the two failures before it did not end the pass.
    EXPECT_TRUE(app.logContains("[SYNC]Syncing athlete C Cc"));
    // With stop-on-error off the pass records no failure, so the status area is hidden.
    std::lock_guard<std::mutex> guard(mutex);
    EXPECT_TRUE(progressErrors.empty());
    EXPECT_GE(hiddenProgress, 1);
}

TEST_F(SyncPassTest, WithStopOnErrorTheFailureIsShown)
{
    // The hosts file is written before the pass starts and makes the difference from the test
    // above: the failed request now reaches progressErrors instead of leaving it empty.
    writeFileBytes(app.desktopPath() + "/zyl4hosts.txt", service.hostsFileText("1"));
    addLinked("Lee_Ann", "Lee", "Ann", 7);
    userRecord(R"([{"athleteId":7}])");
    service.setReply("GET", "fitness/v1/athletes/7/settings", Reply{403, "{}"});
    runPass();
    std::lock_guard<std::mutex> guard(mutex);
    EXPECT_EQ(progressErrors, std::vector<std::string>{"HTTP error 403"}) << app.logText();
}

TEST_F(SyncPassTest, HostileSettingsRepliesChangeNothingLocally)
{
    writeFileBytes(app.desktopPath() + "/zyl4hosts.txt", service.hostsFileText("1"));
    addLinked("Lee_Ann", "Lee", "Ann", 7);
    userRecord(R"([{"athleteId":7}])");
    // Each case is one reply to the settings request and the error text it must lead to. An empty
    // text means the wording is not compared, though exactly one error is still required.
    struct Case {
        Reply reply;
        std::string error;
    } const cases[] = {
        {Reply{429, "{}"}, "HTTP error 429"},
        {Reply{200, "{not json"}, "No response from server while downloading athlete details. Please check your "
                                  "internet connection and try again."},
        {Reply{200, "[1,2]"}, "No response from server while downloading athlete details. Please check your "
                              "internet connection and try again."},
        {Reply{200, R"({"error":"Athlete locked"})"}, "Athlete locked"},
        {Reply{200, "", true}, ""},
    };
    // The cases run on the same athlete one after another, so a change let through by one reply
    // would also show in the checks of the next.
    for (Case const& c : cases) {
        service.setReply("GET", "fitness/v1/athletes/7/settings", c.reply);
        {
            std::lock_guard<std::mutex> guard(mutex);
            // Errors add up over passes, so the list is emptied to let the size check below count
            // this pass alone. The lock ends with the block, since holding it during runPass would
            // block anything that records an error under the same mutex.
            progressErrors.clear();
        }
        runPass();
        {
            std::lock_guard<std::mutex> guard(mutex);
            ASSERT_EQ(progressErrors.size(), 1u) << c.reply.body;
            if (!c.error.empty()) {
                EXPECT_EQ(progressErrors[0], c.error);
            }
        }
        auto* athlete = dynamic_cast<VXAthleteDocument*>(app.open(athletePath("Lee_Ann")));
        ASSERT_NE(athlete, nullptr);
        EXPECT_EQ(athlete->firstName(), "Ann");
        EXPECT_EQ(athlete->qlLinkedAthleteId(), 7) << "the link survives a failed step";
        // A failed step must leave no full sync time, or the athlete would look synced.
        EXPECT_TRUE(athlete->qlLastFullSync() == nullDateTime);
        athlete->safeCloseDocument();
    }
}

TEST_F(SyncPassTest, NoConnectionSkipsEveryAthlete)
{
    addLinked("Lee_Ann", "Lee", "Ann", 7);
    // With the network gone not even the log-in is sent, so the service sees no request. The pass
    // still completes and gives the connection message once.
    app.setInternetReachable(false);
    runPass();
    EXPECT_TRUE(completed());
    EXPECT_TRUE(service.hits().empty());
    std::lock_guard<std::mutex> guard(mutex);
    EXPECT_EQ(progressErrors, std::vector<std::string>{Quenlor::connectionFailureMessage()});
    EXPECT_EQ(app.sleepAssertion(), "") << "the display is released";
}

TEST_F(SyncPassTest, ThePassMarksTheHomeDocumentWithoutWaitingForAWindow)
{
    addLinked("Lee_Ann", "Lee", "Ann", 7);
    userRecord(R"([{"athleteId":7}])");
    // Linking the athlete may have marked the home document already; clearing the mark first means
    // that only the pass can have set it again.
    app.home()->setDocumentModified(false);
    {
        // The thread is run directly instead of through runPass so that the main queue stays
        // unpumped until after the checks. The completion is looked for only once pumpMainQueue
        // has run.
        VXQuenlorThread pass;
        pass.wait();
    }
    // The stamp and the refreshed account are in and marked for saving before any window has
    // handled the completion action: without a window they would never be saved otherwise.
    EXPECT_TRUE(app.home()->documentModified());
    EXPECT_FALSE(app.home()->lastSyncAttempt() == nullDateTime);
    app.pumpMainQueue();
    EXPECT_TRUE(completed());
}

TEST(SyncedAthletes, OrderOfAPass)
{
    // Builds a record with just the three fields the order depends on.
    auto record = [](VXDateTime synced, std::string last, std::string first) {
        VXSyncedAthlete athlete;
        athlete.lastSynced = synced;
        athlete.lastName = std::move(last);
        athlete.firstName = std::move(first);
        return athlete;
    };
    VXDateTime const early(VXDate(2024, 1, 1), VXTime());
    VXDateTime const late(VXDate(2024, 2, 1), VXTime());
    // The two B athletes share a time and last name and are listed in reverse, so only the first
    // name can put them right.
    std::vector<VXSyncedAthlete> athletes = {record(late, "A", "A"), record(early, "B", "b"),
                                             record(early, "B", "a"), record(nullDateTime, "Z", "Z"),
                                             record(early, "a", "A")};
    std::stable_sort(athletes.begin(), athletes.end(), sortSyncedAthletes);
    std::vector<std::string> order;
    for (auto const& athlete : athletes)
        order.push_back(athlete.lastName + athlete.firstName);
    // The time comes first: Z was never synced and leads, while A, synced in February, is last
    // despite its name. Among the January ones the last name decides, with case counting, so "B"
    // comes before "a"; then the first name puts "Ba" before "Bb".
    EXPECT_EQ(order, (std::vector<std::string>{"ZZ", "Ba", "Bb", "aA", "AA"}));
}

} // namespace
