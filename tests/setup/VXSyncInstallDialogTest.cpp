/*
 * Takes the wizard's "sync" page through logins against a local fake service and checks which
 * account and athletes the finished wizard stores. Completing a field starts a check in the
 * background once both name and password are there; its answer reaches the page only when the main
 * queue is pumped, which awaitChecks does. The athletes of an accepted check stay with the page
 * until the wizard ends and are then written as files. The tests therefore look at the page first
 * and at the store after the last step.
 */
#include "FakeQuenlorService.h"
#include "WizardTestSupport.h"

#include "BVEasyWeb.h"
#include "FakePeers.h"
#include "home/VXQuenlorAccount.h"
#include "setup/VXSyncInstallDialog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace fs = std::filesystem;

namespace {

using Reply = FakeQuenlorService::Reply;

// One athlete for each way of naming a folder: first and last name give "Lee_Ann", with the blanks
// around " Lee " trimmed; a user name alone gives "bo.ek"; with neither, the folder is "Unknown".
char const* const kCoachRecord = R"({"userId":3,"userType":1,"firstName":"C","lastName":"Oach","athletes":[
    {"athleteId":7,"firstName":"Ann","lastName":" Lee ","userName":"ann"},
    {"athleteId":8,"firstName":"","lastName":"","userName":"bo.ek"},
    {"athleteId":9,"firstName":"","lastName":"","userName":""}]})";

struct SyncPage : WizardFixture {
    FakeQuenlorService service;
    std::string store = app.tempFolder() + "/Data";

    // The service, its certificate and the hosts file are in place before the wizard is set up and
    // the page reached, so that no check can start without them.
    void SetUp() override
    {
        ASSERT_TRUE(service.ready());
        BVEasyWeb::setDefaultCertificateAuthorityFile(service.certificateFile());
        writeFileBytes(app.desktopPath() + "/zyl4hosts.txt", service.hostsFileText());
        app.setInternetReachable(true);
        service.addAccount("coach", "pw1");
        service.addAccount("other", "pw2");
        service.setReply("GET", "users/v1/user", kCoachRecord);
        WizardFixture::SetUp();
        wizard.toModePage("sync");
    }
    void TearDown() override
    {
        // The wizard goes first and the workers are joined next; only then is the process-wide
        // certificate setting reset, so that no request still running sees it change.
        WizardFixture::TearDown();
        app.joinWorkers();
        BVEasyWeb::setDefaultCertificateAuthorityFile("");
    }

    VXSyncInstallDialog* page() { return dynamic_cast<VXSyncInstallDialog*>(wizard.page("sync")); }
    std::string status() { return page()->stringValue("status"); }
    // Delivers reports until no check runs any more.
    void awaitChecks()
    {
        // Gives up after 3000 rounds of 10 ms, about 30 seconds. It reports no failure of its own
        // then; the expectations that follow have to catch a check that hangs.
        for (int i = 0; i < 3000 && page()->runningChecks() > 0; ++i) {
            FakePeers::pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
};

TEST_F(SyncPage, TheCheckedAccountIsStoredWithOneAthletePerServiceAthlete)
{
    EXPECT_EQ(status(), "Enter your username and password.");
    EXPECT_FALSE(wizard.nextEnabled());
    wizard.complete("sync", "user", "  coach ");
    EXPECT_EQ(page()->runningChecks(), 0u); // no password yet
    wizard.complete("sync", "pass", "pw1");
    EXPECT_TRUE(status().starts_with("Logging in to ")) << status();
    // A running check counts as valid: another edit meanwhile enables Next.
    wizard.type("sync", "user", "  coach  ");
    EXPECT_TRUE(wizard.nextEnabled());
    awaitChecks();
    EXPECT_EQ(status(), "The username and password are valid.");
    EXPECT_EQ(page()->stringValue("user"), "coach"); // trimmed as read
    // The page iterates over the athletes the service returned, including the one without any
    // name.
    EXPECT_EQ(std::distance(page()->begin(), page()->end()), 3);
    // The same text again starts nothing.
    wizard.complete("sync", "user", "coach");
    EXPECT_EQ(page()->runningChecks(), 0u);

    ASSERT_TRUE(wizard.next());
    ASSERT_EQ(wizard.current(), "summary");
    ASSERT_TRUE(wizard.next());
    ASSERT_TRUE(wizard.ended());

    VXHomeDocument* home = app.homeDocument();
    ASSERT_NE(home, nullptr);
    VXQuenlorAccount account;
    ASSERT_TRUE(home->quenlorAccountForUserName("coach", account));
    EXPECT_EQ(account.pass(), "pw1");
    // Three athletes share the one account; it is not stored again for each.
    EXPECT_EQ(home->accounts().size(), 1u);
    EXPECT_EQ(app.windows, 1);
    // The folder name and the linked names are checked apart: "Unknown" and "bo.ek" stand in for a
    // folder only, while the linked last name stays empty as the service gave it.
    struct Expected {
        char const* folder;
        int id;
        char const* linkedLast;
        char const* linkedUser;
    } const expected[] = {{"Lee_Ann", 7, "Lee", "ann"}, {"bo.ek", 8, "", "bo.ek"}, {"Unknown", 9, "", ""}};
    for (Expected const& e : expected) {
        std::string error;
        std::string const path = store + "/" + e.folder + "/" + e.folder + ".zyl4athlete";
        std::unique_ptr<UpgradeAthlete> athlete(loadFileDocument<UpgradeAthlete>(path, "zyl4athlete", error));
        ASSERT_TRUE(athlete) << e.folder << ": " << error;
        EXPECT_EQ(athlete->qlAccountUserName(), "coach");
        EXPECT_EQ(athlete->qlLinkedAthleteId(), e.id);
        EXPECT_EQ(athlete->qlLinkedAthleteLastName(), e.linkedLast);
        EXPECT_EQ(athlete->qlLinkedAthleteUserName(), e.linkedUser);
    }
    std::string const log = app.logText();
    // The log joins last and first name with a comma, so an empty first name leaves ", " at the
    // end.
    EXPECT_NE(log.find("Onboarding sync created athlete \"Unknown, \""), std::string::npos);
    EXPECT_NE(log.find("Onboarding sync created athlete \"bo.ek, \""), std::string::npos);
    // The password was typed, sent and stored during this run, so each log line is searched for
    // it.
    for (std::string const& line : app.logLines())
        EXPECT_EQ(line.find("pw1"), std::string::npos) << line;
}

TEST_F(SyncPage, AnotherNameTypedAfterTheCheckDoesNotTakeTheCheckedAthletes)
{
    wizard.complete("sync", "user", "coach");
    wizard.complete("sync", "pass", "pw1");
    awaitChecks();
    ASSERT_EQ(status(), "The username and password are valid.");

    // A new name whose check has not answered when the user finishes.
    service.failNext("GET", "users/v1/user", Reply{200, kCoachRecord, false, 2});
    wizard.complete("sync", "user", "other");
    // Proves that the second check is still open when Next is clicked; had it been answered, the
    // test would show nothing about an unfinished one.
    EXPECT_EQ(page()->runningChecks(), 1u);
    ASSERT_TRUE(wizard.next());
    ASSERT_TRUE(wizard.next());
    ASSERT_TRUE(wizard.ended());

    VXHomeDocument* home = app.homeDocument();
    ASSERT_NE(home, nullptr);
    VXQuenlorAccount account;
    // The last accepted check decides, not the text in the field: "coach" is stored with the
    // password it was checked with, and the unanswered "other" gets no account.
    EXPECT_TRUE(home->quenlorAccountForUserName("coach", account));
    EXPECT_EQ(account.pass(), "pw1");
    EXPECT_FALSE(home->quenlorAccountForUserName("other", account));
    std::string error;
    std::unique_ptr<UpgradeAthlete> athlete(
        loadFileDocument<UpgradeAthlete>(store + "/Lee_Ann/Lee_Ann.zyl4athlete", "zyl4athlete", error));
    ASSERT_TRUE(athlete) << error;
    EXPECT_EQ(athlete->qlAccountUserName(), "coach");
}

TEST_F(SyncPage, RefusedAndNoRightsChecksKeepTheWizardHere)
{
    wizard.complete("sync", "user", "coach");
    wizard.complete("sync", "pass", "wrong");
    awaitChecks();
    EXPECT_FALSE(page()->valid("status"));
    EXPECT_FALSE(wizard.nextEnabled());
    // Next can also be enabled by a check that is merely running, so the absence of an accepted
    // account is tested separately.
    EXPECT_FALSE(page()->hasAcceptedAccount());

    // The login itself succeeds this time; it is the user type in the record that is turned down.
    // The record still lists an athlete, to show below that it is not taken over.
    service.setReply("GET", "users/v1/user", R"({"userId":4,"userType":3,"athletes":[{"athleteId":1}]})");
    wizard.complete("sync", "pass", "pw1");
    awaitChecks();
    EXPECT_EQ(status(), "Download is allowed only from premium and coach accounts.");
    EXPECT_FALSE(wizard.nextEnabled());
    // An empty range: a refused account leaves the page without athletes to create.
    EXPECT_EQ(page()->begin(), page()->end());
}

} // namespace
