/*
 * Runs the home settings dialog against a fake peer and checks what its fields change. A test
 * hands its user actions to runDialog, which plays them while the modal dialog is open and returns
 * the tag it closed with. The settings go to the settings and home documents, where the tests read
 * them back. A new data store location takes a longer way through the shared VXDataStoreSwitch,
 * which the tests move on by pumping the main queue and firing its timer.
 */
#include "ModalScript.h"
#include "SettingsTestSupport.h"
#include "TestData.h"

#include "home/VXSettingsDocument.h"
#include "homepages/VXDataStoreSwitch.h"
#include "homepages/VXHomeSettingsDialog.h"
#include "runtime/VXHints.h"

#include <fstream>

namespace {

namespace fs = std::filesystem;

class HomeSettings : public AthleteSettingsTest {
protected:
    void SetUp() override
    {
        AthleteSettingsTest::SetUp();
        otherStore = (fs::path(app.tempFolder()) / "Other Store").string();
        fs::create_directories(otherStore);
        // This one file is all that sets the other store apart from the empty folder. The stream
        // is a temporary, so the file is written and closed before the next statement.
        std::ofstream(fs::path(otherStore) / "ZYL4.zyl4home") << "home";
        emptyFolder = (fs::path(app.tempFolder()) / "Empty").string();
        fs::create_directories(emptyFolder);
    }
    // Runs the dialog over the window; the script is the user's part.
    std::string runDialog(std::function<void(VXDialogPageBase*, FakeDialogPeer&)> user)
    {
        // The script has to be in place before run is called, because the dialog opens and closes
        // inside that call. A failed ASSERT_NE leaves just this lambda, so the user's part is then
        // skipped.
        FakeDialogPeer::nextScript = [user](FakeDialogPeer& peer) {
            VXDialogPageBase* page = modalPage(peer);
            ASSERT_NE(page, nullptr);
            user(page, peer);
        };
        std::string const result = VXHomeSettingsDialog::run(root);
        // The script holds references to locals of the calling test, so it must not stay behind
        // for a later dialog.
        FakeDialogPeer::nextScript = nullptr;
        return result;
    }
    static bool closeEnabled(VXDialogPageBase* page)
    {
        // A button without a peer reads as disabled.
        FakePeerState* peer = fakePeer(page->childWithTag("close"));
        return peer && peer->isEnabled;
    }
    VXSettingsDocument* settings() const { return app.settingsDocument(); }

    std::string otherStore, emptyFolder;
};

} // namespace

TEST_F(HomeSettings, TheDialogShowsAndStoresTheSettingsAsTheyChange)
{
    app.home()->setDayOfWeekStart(1);
    app.home()->setQuenlorFrequency("manualsync");
    // Baseline for the later comparison, which asks for a rise and not for an exact number of
    // updates.
    int const colourUpdates = app.updateColorsCount();
    std::string status;
    std::string const result = runDialog([&](VXDialogPageBase* page, FakeDialogPeer&) {
        EXPECT_EQ(page->stringValue("appearance"), "dark");
        EXPECT_EQ(page->stringValue("units"), "metric");
        EXPECT_EQ(page->stringValue("weekstart"), "1");
        EXPECT_EQ(page->stringValue("location"), settings()->dataDirectory());
        status = page->stringValue("status");
        EXPECT_TRUE(closeEnabled(page));
        page->setStringValue("appearance", "light");
        page->setStringValue("units", "english");
        page->setStringValue("weekstart", "3");
        page->setStringValue("qlsync", "hourlysync");
        clickButton(page, "close");
    });
    EXPECT_EQ(result, "close");
    EXPECT_EQ(status, "The above location is a valid ZYL4 data store.");
    EXPECT_EQ(settings()->colorScheme(), ColorSchemeLight);
    EXPECT_GT(app.updateColorsCount(), colourUpdates);
    EXPECT_EQ(app.home()->defaultUnitsSystem(), UnitsEnglish);
    EXPECT_EQ(app.home()->dayOfWeekStart(), 3u);
    EXPECT_EQ(app.home()->quenlorFrequency(), "hourlysync");
    bool unitsHint = false;
    for (auto const& update : app.updates())
        unitsHint = unitsHint || (update.hints & HINT_UNITSCHANGED);
    EXPECT_TRUE(unitsHint);
    // Closed on the same location: no reload, no switch waiting.
    app.pumpMainQueue();
    EXPECT_EQ(app.reloadCount(), 0);
    EXPECT_FALSE(VXDataStoreSwitch::shared().pending());
}

TEST_F(HomeSettings, ALocationThatIsNoDataStoreDisablesCloseButEscapeLeaves)
{
    app.pickedFolders = {emptyFolder};
    std::string const before = settings()->dataDirectory();
    std::string status;
    // Starts as true, so the check after the dialog fails if the script never gets to set it.
    bool enabled = true;
    std::string const result = runDialog([&](VXDialogPageBase* page, FakeDialogPeer& peer) {
        clickButton(page, "browse");
        EXPECT_EQ(page->stringValue("location"), emptyFolder);
        status = page->stringValue("status");
        enabled = closeEnabled(page);
        EXPECT_TRUE(peer.userPressesEscape());
    });
    EXPECT_EQ(status, "The above location is not a valid ZYL4 data store.");
    EXPECT_FALSE(enabled);
    EXPECT_EQ(result, "cancel");
    EXPECT_EQ(settings()->dataDirectory(), before);
    app.pumpMainQueue();
    EXPECT_EQ(app.reloadCount(), 0);

    // The window's close control does the same; a picker that gives nothing changes nothing.
    app.pickedFolders = {};
    EXPECT_EQ(runDialog([&](VXDialogPageBase* page, FakeDialogPeer& peer) {
                  clickButton(page, "browse");
                  EXPECT_EQ(page->stringValue("location"), before);
                  EXPECT_TRUE(peer.userClosesWindow());
              }),
              "cancel");
}

TEST_F(HomeSettings, AnotherStoreIsAppliedOnlyOnceTheRunningImportHasStopped)
{
    std::string const ride = testdata::path("fit/garmin-edge-820-bike.fit");
    std::string const run = testdata::path("fit/garmin-fenix-5-run.fit");
    if (ride.empty() || run.empty())
        GTEST_SKIP() << "shared data not present";
    ASSERT_TRUE(app.placeInImport(ride, "Smith_John_2016_01_02_03_04_05.fit"));
    ASSERT_TRUE(app.placeInImport(run, "Smith_John_2017_01_02_03_04_05.fit"));
    // Set before the thread starts; otherwise the import could be past its first file by the time
    // the test looks.
    app.holdImportAtFirstFile();
    app.startFileImportThread();
    VXThread* import = app.importThread();
    ASSERT_NE(import, nullptr);
    ASSERT_TRUE(app.waitUntilImportHeld()) << "the import never reached its first file";

    app.pickedFolders = {otherStore};
    std::string const before = settings()->dataDirectory();
    EXPECT_EQ(runDialog([&](VXDialogPageBase* page, FakeDialogPeer&) {
                  clickButton(page, "browse");
                  clickButton(page, "close");
              }),
              "close");
    // The import still runs: nothing waited for it; it was asked to quit, and the store stays
    // until it is gone, however often the switch looks.
    EXPECT_FALSE(import->isFinished());
    EXPECT_TRUE(import->isQuit());
    EXPECT_TRUE(VXDataStoreSwitch::shared().pending());
    // Three looks in a row: the timer has to be there at the start of each, so a look that finds
    // the import running must leave another one to come.
    for (int poll = 0; poll < 3; ++poll) {
        ASSERT_TRUE(app.hasTimer("datastoreswitch"));
        app.timerExpired("datastoreswitch");
        app.pumpMainQueue();
    }
    EXPECT_EQ(settings()->dataDirectory(), before);
    EXPECT_EQ(app.reloadCount(), 0);
    EXPECT_TRUE(VXDataStoreSwitch::shared().pending());

    // The import takes its file, sees the request and ends; the next look applies the store.
    app.releaseImport();
    import->wait();
    EXPECT_EQ(settings()->dataDirectory(), before) << "only a look of the switch applies it";
    // Both queues are emptied before the timer is fired by hand, so this look comes after the
    // thread has finished and its leftovers are handled.
    app.pumpMainQueue();
    app.pumpDocumentUpdates();
    app.timerExpired("datastoreswitch");
    app.pumpMainQueue();
    // One reload for four looks: the three that found the import running added none.
    EXPECT_EQ(app.reloadCount(), 1);
    EXPECT_EQ(settings()->dataDirectory(), otherStore);
    EXPECT_FALSE(app.hasTimer("datastoreswitch"));
    EXPECT_FALSE(VXDataStoreSwitch::shared().pending());
}
