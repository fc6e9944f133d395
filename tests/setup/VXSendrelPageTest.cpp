/*
 * Feeds the page a "|"-joined list of device files, as the companion would announce them, and
 * follows them through the import folder into the chosen athlete's workouts. runAndClick scripts
 * the dialog and returns the name of the button that ended it, or an empty string when no page was
 * shown. The import itself runs on a thread of the application, so a test calls awaitImport after
 * "close" before it looks at stored or failed files.
 */
#include "ImportTestSupport.h"
#include "TestData.h"
#include "WizardTestSupport.h"

#include "FakeInputPeers.h"
#include "setup/VXSendrelPage.h"
#include "ui/VXPullDownWidget.h"
#include "runtime/VXStringHelpers.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

using importtest::filesIn;
using importtest::storedWorkouts;

struct SendrelPage : StorePageFixture {
    // Runs the page, picking the athlete (unless empty) and clicking the button.
    std::string runAndClick(std::string const& files, std::string const& pick, std::string const& button,
                            std::vector<std::string>* offered = nullptr)
    {
        FakeDialogPeer::nextScript = [=](FakeDialogPeer& peer) {
            VXDialogPageBase* page = modalPage(peer);
            ASSERT_NE(page, nullptr);
            // The offered entries are read before anything is picked, as "tag=title". The tag is
            // what setSelection takes, and for an athlete it is the folder name returned by
            // addAthlete.
            auto* pullDown = fakePeerAs<FakePullDownPeer>(page->childWithTag("athlete"));
            if (offered)
                for (auto const& entry : pullDown->entries)
                    offered->push_back(entry.tag + "=" + entry.title);
            if (!pick.empty())
                pullDown->setSelection(pick);
            fakePeerAs<FakeButtonPeer>(page->childWithTag(button))->userClicks();
        };
        return VXSendrelPage::run(nullptr, files);
    }
    void awaitImport()
    {
        // There may be no import thread at all. The wait comes before the pumping, so that
        // whatever the thread queued for the main thread is there to be delivered; document
        // updates follow last.
        if (app.importThread())
            app.importThread()->wait();
        app.pumpMainQueue();
        app.pumpDocumentUpdates();
    }
};

// The device files below the shared data folders, joined as the companion announces them.
std::string announcedFiles(std::vector<std::string>& paths)
{
    for (char const* folder : {"fit", "srm"}) {
        std::string const root = testdata::path(folder);
        // An absent data folder adds no files instead of failing, so the list may hold only one of
        // the two kinds.
        if (root.empty())
            continue;
        for (auto const& entry : fs::directory_iterator(root)) {
            // Lowercased so that a file ending in ".FIT" is taken as well.
            std::string const extension = lowercase(entry.path().extension().string());
            if (entry.is_regular_file() && (extension == ".fit" || extension == ".srm"))
                paths.push_back(entry.path().string());
        }
    }
    // A directory is iterated in no specified order; sorting makes the announcement the same on
    // each run.
    std::sort(paths.begin(), paths.end());
    std::string joined;
    for (std::string const& path : paths)
        joined += (joined.empty() ? "" : "|") + path;
    return joined;
}

TEST_F(SendrelPage, RealFilesAreStoredOnceForTheChosenAthleteAndDamagedOnesFail)
{
    ZYL4_REQUIRE_DATA(fit, "fit");
    std::string const other = addAthlete("Alpha", "Al");
    std::string const chosen = addAthlete("Zoë", "Ziegler");
    std::vector<std::string> sources;
    std::string const files = announcedFiles(sources);
    // The bytes of each source, taken before the first import, to prove at the end that the page
    // copies files and does not move or alter them.
    auto const before = [&] {
        std::map<std::string, std::string> bytes;
        for (std::string const& path : sources)
            bytes[path] = readFileBytes(path);
        return bytes;
    }();

    std::vector<std::string> offered;
    EXPECT_EQ(runAndClick(files, chosen, "close", &offered), "close");
    EXPECT_EQ(offered.size(), 2u);
    awaitImport();

    // Every file with a readable start was copied; each is either stored or kept in "fail".
    size_t readable = 0;
    for (std::string const& path : sources) {
        VXDateTime start;
        // Counted with the application's own date reader: a file whose start cannot be read is
        // expected neither in the store nor in "fail".
        readable += app.workoutDateTimeFromFile(path, start) ? 1 : 0;
    }
    std::string error;
    std::string const import = home->importDirectory(error);
    auto const stored = storedWorkouts(store + "/" + chosen);
    size_t failed = 0;
    for (std::string const& name : filesIn(import + "/fail"))
        failed += name.ends_with(".meta") ? 0 : 1;
    EXPECT_GT(stored.size(), 0u);
    // With 10 readable files and 3 of them in "fail", 7 must be stored: none may vanish and none
    // may be stored twice.
    EXPECT_EQ(stored.size() + failed, readable);
    EXPECT_TRUE(filesIn(import).empty());
    EXPECT_TRUE(storedWorkouts(store + "/" + other).empty());

    // The same announcement again stores nothing twice; the companion's files stay as they were.
    EXPECT_EQ(runAndClick(files, chosen, "close"), "close");
    awaitImport();
    // Compares the names and not just the count, so a workout stored again under another name
    // would show too.
    EXPECT_EQ(storedWorkouts(store + "/" + chosen), stored);
    for (auto const& [path, bytes] : before)
        EXPECT_EQ(readFileBytes(path), bytes) << path;
}

TEST_F(SendrelPage, CancelCopiesNothingAndEmptyPartsAreSkipped)
{
    ZYL4_REQUIRE_DATA(ride, "fit/garmin-edge-820-bike.fit");
    ZYL4_REQUIRE_DATA(run, "fit/garmin-fenix-5-run.fit");
    std::string const athlete = addAthlete("Lee", "Ann");
    std::string error;
    std::string const import = home->importDirectory(error);

    // Kept for comparison because a thread from earlier may already be there; a null check would
    // not tell whether Cancel started one.
    auto* const threadBefore = app.importThread();
    EXPECT_EQ(runAndClick(ride, "", "cancel"), "cancel");
    EXPECT_TRUE(filesIn(import).empty());
    // Cancel starts no import of its own.
    EXPECT_EQ(app.importThread(), threadBefore);

    // Two separators in a row and one at the end: both files, nothing else.
    EXPECT_EQ(runAndClick(ride + "||" + run + "|", "", "close"), "close");
    awaitImport();
    // The text splits into ride, nothing, run, nothing, and the two empty parts are dropped.
    // Nothing was picked, so the files went to the athlete the page had selected by itself, here
    // the only one.
    EXPECT_EQ(storedWorkouts(store + "/" + athlete).size(), 2u);
}

TEST_F(SendrelPage, WithoutADataStoreOrAthletesNothingIsShown)
{
    ZYL4_REQUIRE_DATA(ride, "fit/garmin-edge-820-bike.fit");
    // A store is open here but has no athletes, so the page tells the user why it does not appear.
    EXPECT_EQ(runAndClick(ride, "", "close"), "");
    ASSERT_EQ(app.alerts().size(), 1u);
    EXPECT_EQ(app.alerts()[0], "There are no athletes configured. Please create an athlete first.");

    // An announcement while the first-run wizard shows: no data store is open.
    addAthlete("Lee", "Ann");
    // An athlete exists by now, so the missing home document is the only reason left for showing
    // nothing. This refusal is silent: the alert count stays at the one from before.
    app.setHomeDocument(nullptr);
    EXPECT_EQ(VXSendrelPage::run(nullptr, ride), "");
    EXPECT_EQ(app.alerts().size(), 1u);
    app.setHomeDocument(home);
    std::string error;
    EXPECT_TRUE(filesIn(home->importDirectory(error)).empty());
}

} // namespace
