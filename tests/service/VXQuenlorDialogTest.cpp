/*
 * Runs the dialog that links an athlete to a service account, with fake peers in place of real
 * windows and a fake service answering the log-ins. A test hands run a script, which acts as the
 * user while the dialog is open: it waits for the log-in check, fills in fields, picks an athlete
 * and closes. Reports of a check arrive through the event pump, so a script has to pump before it
 * sees a new status. The athlete and home documents then show what was stored: the close button
 * saves the choice, closing the window does not.
 */
#include "../dialogs/DialogTestSupport.h"
#include "FakeQuenlorService.h"
#include "PlainDocument.h"
#include "TestFiles.h"

#include "BVEasyWeb.h"
#include "athlete/VXAthleteDocument.h"
#include "dialogs/VXDialogFrameBase.h"
#include "home/VXQuenlorAccount.h"
#include "mainwindow/VXRootWidget.h"
#include "runtime/VXDateTime.h"
#include "service/Quenlor.h"
#include "service/VXQuenlorDialog.h"
#include "ui/VXPullDownWidget.h"

#include <chrono>
#include <thread>

namespace {

using Reply = FakeQuenlorService::Reply;

class LinkApp : public DialogTestApp {
public:
    // Joins here and not in the base destructor, because once this destructor has finished,
    // virtual calls such as activeRoot no longer reach LinkApp.
    ~LinkApp() override { joinWorkers(); }
    VXRootWidget* activeRoot() const override { return nullptr; }
};

struct LinkDialogTest : ::testing::Test {
    // Must stay the first member: home and athlete ask it for the temporary folder when they are
    // built, and as members are destroyed in reverse order, it also outlives them and the service.
    LinkApp app;
    FakeQuenlorService service;
    RecordingRoot* root = nullptr;
    PlainHome home{app.tempFolder() + "/Data/ZYL4.zyl4home"};
    PlainDocument<VXAthleteDocument> athlete{app.tempFolder() + "/Data/Lee_Ann/Lee_Ann.zyl4athlete"};

    void SetUp() override
    {
        ASSERT_TRUE(service.ready());
        // The fake uses its own certificate, so the web layer needs that file before the first
        // request. The setting is static and would outlast the test, hence the call in TearDown.
        BVEasyWeb::setDefaultCertificateAuthorityFile(service.certificateFile());
        writeFileBytes(app.desktopPath() + "/zyl4hosts.txt", service.hostsFileText());
        app.setInternetReachable(true);
        app.setHomeDocument(&home);
        athlete.setFirstName("Ann");
        athlete.setLastName("Lee");
        root = new RecordingRoot;
        root->setExteriorRect(VXRect(0, 0, 800, 600));
        service.addAccount("coach", "pw1");
        service.addAccount("other", "pw2");
        // The reply does not depend on who is logged in, so both accounts see athletes 7 and 8.
        service.setReply("GET", "users/v1/user",
                         R"({"userId":3,"userType":1,"firstName":"C","lastName":"Oach","athletes":[
                            {"athleteId":7,"firstName":"Ann","lastName":"Lee","userName":"ann"},
                            {"athleteId":8,"firstName":"Bo","lastName":"Ek","userName":"bo"}]})");
        // Starts as a real time so that a test can tell whether closing the dialog reset it to
        // nullDateTime.
        athlete.setQlLastFullSync(VXDateTime::currentDateTime());
    }
    void TearDown() override
    {
        // The root goes first, then the deletions it deferred, then the events still queued. The
        // script is cleared because it is static and refers to local variables of a test that has
        // ended, and the home document is detached before the fixture destroys it.
        delete root;
        VXDeferredDeletion::flush();
        FakePeers::pump();
        FakeDialogPeer::nextScript = nullptr;
        app.setHomeDocument(nullptr);
        BVEasyWeb::setDefaultCertificateAuthorityFile("");
    }

    // Delivers reports until the status has left "Logging in", or the checks are clearly stuck.
    static std::string awaitStatus(VXDialogPageBase* page)
    {
        std::string const pending = "Logging in to ";
        // 3000 passes of 10 ms bound the wait at about 30 seconds. If the check is stuck, the
        // pending text is returned and shows up in the failed comparison.
        for (int i = 0; i < 3000 && page->stringValue("status").starts_with(pending); ++i) {
            FakePeers::pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return page->stringValue("status");
    }

    // Lists the athlete menu as tag=title. The tag is the athlete id, with 0 for not syncing.
    static std::vector<std::string> choices(VXDialogPageBase* page)
    {
        std::vector<std::string> seen;
        for (auto const& entry : fakePeerAs<FakePullDownPeer>(childOf<VXPullDownWidget>(page, "athlete"))->entries)
            seen.push_back(entry.tag + "=" + entry.title);
        return seen;
    }

    std::string run(std::function<void(VXDialogPageBase*, FakeDialogPeer&)> script)
    {
        // The script is captured by value because the static nextScript keeps it beyond this call.
        // A script must end by closing the dialog, since run gives back the dialog's result.
        FakeDialogPeer::nextScript = [script](FakeDialogPeer& peer) {
            auto* frame = dynamic_cast<VXDialogFrameBase*>(peer.widget());
            ASSERT_NE(frame, nullptr);
            script(frame->pages()[0], peer);
        };
        return VXQuenlorDialog::run(root, &athlete);
    }

    static void click(VXDialogPageBase* page, std::string const& tag)
    {
        fakePeerAs<FakeButtonPeer>(page->childWithTag(tag))->userClicks();
    }
};

TEST_F(LinkDialogTest, AnUnlinkedAthleteNeedsCredentialsAndCloseUnlinks)
{
    // A link without an account user name leaves the dialog with no credentials, so it sends no
    // request and offers just tag 0. Closing stores that choice, which clears the link and the
    // time of the last full sync.
    athlete.setQlLinkedAthleteId(5);
    std::string status;
    std::vector<std::string> offered;
    std::string const result = run([&](VXDialogPageBase* page, FakeDialogPeer&) {
        status = awaitStatus(page);
        offered = choices(page);
        click(page, "close");
    });
    EXPECT_EQ(result, "close");
    EXPECT_EQ(status, "Username and password are required.");
    EXPECT_EQ(offered, std::vector<std::string>{"0=Do not sync"});
    EXPECT_EQ(athlete.qlLinkedAthleteId(), 0);
    EXPECT_EQ(athlete.qlAccountUserName(), "");
    EXPECT_TRUE(athlete.qlLastFullSync() == nullDateTime);
    EXPECT_TRUE(service.hits().empty());
}

TEST_F(LinkDialogTest, TheLatestCheckDecidesAndCloseStoresTheChoice)
{
    VXQuenlorAccount stored;
    stored.setUserName("coach");
    stored.setPass("pw1");
    home.setQuenlorAccount(stored);
    athlete.setQlAccountUserName("coach");
    athlete.setQlLinkedAthleteId(7);
    athlete.setQlLinkedAthleteFirstName("Ann");
    athlete.setQlLinkedAthleteLastName("Lee");
    athlete.setQlLinkedAthleteUserName("ann");

    std::vector<std::string> provisional, offered;
    std::string status, selected;
    std::string const result = run([&](VXDialogPageBase* page, FakeDialogPeer&) {
        // Read before any pumping, so this list comes from the names stored in the athlete. The
        // access text "Upload & Download" appears once the service has answered.
        provisional = choices(page);
        EXPECT_EQ(awaitStatus(page), "The username and password are valid.");
        EXPECT_EQ(childOf<VXPullDownWidget>(page, "athlete")->selection(), "7");
        // A wrong password, then the other account: only the check started last counts.
        page->setStringValue("pass", "wrong");
        page->action("pass", "completed", "");
        // The blanks around the name are dropped before use: the account is saved as "other"
        // below.
        page->setStringValue("user", " other ");
        page->setStringValue("pass", "pw2");
        page->action("user", "completed", "");
        // The report for the wrong password may arrive before or after the right one, and it must
        // not replace the status or the list in either case.
        status = awaitStatus(page);
        offered = choices(page);
        fakePeerAs<FakePullDownPeer>(childOf<VXPullDownWidget>(page, "athlete"))->setSelection("8");
        click(page, "close");
    });
    EXPECT_EQ(result, "close");
    EXPECT_EQ(provisional, (std::vector<std::string>{"0=Do not sync", "7=Ann Lee (ann)"}));
    EXPECT_EQ(status, "The username and password are valid.");
    EXPECT_EQ(offered, (std::vector<std::string>{"0=Do not sync", "7=Ann Lee (ann, Upload & Download)",
                                                 "8=Bo Ek (bo, Upload & Download)"}));
    EXPECT_EQ(athlete.qlAccountUserName(), "other");
    EXPECT_EQ(athlete.qlLinkedAthleteId(), 8);
    EXPECT_EQ(athlete.qlLinkedAthleteFirstName(), "Bo");
    // The athlete entries in the reply have no type, so this 1 is the userType of the account that
    // logged in.
    EXPECT_EQ(athlete.qlLinkedAthleteUserType(), 1);
    EXPECT_TRUE(athlete.qlLastFullSync() == nullDateTime);
    VXQuenlorAccount other;
    // Closing also saves the checked account in the home document, with userId 3 taken from the
    // reply.
    ASSERT_TRUE(home.quenlorAccountForUserName("other", other));
    EXPECT_EQ(other.userId(), 3);
    std::string remembered;
    home.widgetState("QuenlorDialog").valueForKey("userName", remembered);
    EXPECT_EQ(remembered, "other");
}

TEST_F(LinkDialogTest, ClosingTheWindowStoresNothing)
{
    VXQuenlorAccount stored;
    stored.setUserName("coach");
    stored.setPass("pw1");
    home.setQuenlorAccount(stored);
    athlete.setQlAccountUserName("coach");
    athlete.setQlLinkedAthleteId(7);
    athlete.setQlLinkedAthleteFirstName("Ann");
    std::string const result = run([&](VXDialogPageBase* page, FakeDialogPeer& peer) {
        // Closed while the check may still run: the dialog waits for it and drops its report.
        fakePeerAs<FakePullDownPeer>(childOf<VXPullDownWidget>(page, "athlete"))->setSelection("0");
        peer.userClosesWindow();
    });
    EXPECT_NE(result, "close");
    EXPECT_EQ(athlete.qlLinkedAthleteId(), 7);
    EXPECT_EQ(athlete.qlAccountUserName(), "coach");
    // The time of the last full sync survives too, since the link did not change.
    EXPECT_FALSE(athlete.qlLastFullSync() == nullDateTime);
}

} // namespace
