/*
 * Runs the commands on an athlete's workouts through the root widget: adding athletes and
 * workouts, saving a ride under another name or in its original form, the workout list's menu and
 * marking everything read. Commands go in as direct calls or as the action a list would send, and
 * results are read from the files, the recorded alerts and the athlete's workout cache. Cases that
 * need a real ride skip themselves when showRide finds no data folder. The cache is read under its
 * mutex, and the add-workout fixture first moves the explorer to the athlete because the add
 * command works on the athlete listed there.
 */
#include "FakeDialogPeers.h"
#include "MainWindowTestSupport.h"
#include "TestData.h"
#include "TestFiles.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "home/VXAthleteCacheItem.h"
#include "home/VXHomeDocument.h"
#include "athlete/VXWorkoutCacheItem.h"
#include "explorer/VXExplorerWidget.h"
#include "runtime/VXDate.h"
#include "runtime/VXHints.h"
#include "runtime/VXDateTime.h"
#include "runtime/VXLock.h"
#include "runtime/VXTime.h"
#include "vocabulary/VXGlobals.h"
#include "workout/VXWorkoutDocument.h"

namespace {

class VXAthleteWorkoutCommandsTest : public MainWindowTest {
protected:
    // Searches the home's athlete cache with an exact, case-sensitive match on both names and
    // returns null when there is none. The item belongs to the cache, so the caller must not
    // delete it.
    VXAthleteCacheItem const* athleteNamed(std::string const& last, std::string const& first)
    {
        for (auto it = app.home()->beginAthlete(); it != app.home()->endAthlete(); ++it)
            if ((*it)->lastName() == last && (*it)->firstName() == first)
                return *it;
        return nullptr;
    }
};

TEST_F(VXAthleteWorkoutCommandsTest, NewAthleteTakesTheFirstFreeNameWhateverTheCase)
{
    // Differs from the default name only in case. It still counts as taken, so the command has to
    // go on to "Athlete #2".
    app.addAthlete("ATHLETE_new", "ATHLETE", "new");
    ASSERT_TRUE(root->addAthlete());
    VXAthleteCacheItem const* made = athleteNamed("Athlete #2", "New");
    ASSERT_NE(made, nullptr);
    // The cache item holds only the listing; the default values have to be read from the athlete's
    // own document.
    auto* athlete = dynamic_cast<VXAthleteDocument*>(app.open(made->absolutePath()));
    ASSERT_NE(athlete, nullptr);
    EXPECT_EQ(athlete->gender(), xMALE);
    EXPECT_EQ(athlete->athleteValueOnDate(vSFTP, VXDate::currentDate(), false), 250);
    EXPECT_EQ(athlete->athleteValueOnDate(vTRUNPACE, VXDate::currentDate(), false), 4.66);
    EXPECT_EQ(athlete->athleteValueOnDate(vTCADENCE, VXDate::currentDate(), false), 90);
    // The document was opened by this test and has to be closed here before the next athlete is
    // added.
    athlete->safeCloseDocument();
    // The list's add button must reach the same command; with the bare name and #2 taken, it makes
    // #3.
    EXPECT_TRUE(root->action("athletelist", xGRIDADDBUTTON, ""));
    EXPECT_NE(athleteNamed("Athlete #3", "New"), nullptr);
}

TEST_F(VXAthleteWorkoutCommandsTest, SaveWorkoutAsCopiesTheSavedFileOrExportsZRM)
{
    if (!showRide())
        GTEST_SKIP() << "no shared data folder";
    std::string error;
    ASSERT_TRUE(ride->saveDocument(error)) << error;
    // Taken before the edit below, so the comparison can tell the file on disk from the state in
    // memory.
    std::string const saved = readFileBytes(ride->absolutePath());
    ride->setWorkoutTitle("Edited, not saved");
    // The unsaved title must not get into the copy: saving as the native type copies the stored
    // file and does not write the open document.
    ride->setDocumentModified(true);

    std::string const copy = pathIn(app.storeFolder(), "copy.zyl4");
    EXPECT_TRUE(root->saveDocumentAs(copy, "zyl4"));
    EXPECT_EQ(readFileBytes(copy), saved) << "the file as last saved";

    std::string const zrm = pathIn(app.storeFolder(), "ride.zrm");
    EXPECT_TRUE(root->saveDocumentAs(zrm, "zrm"));
    // Only a sign of markup is looked for, which shows that an export was written without tying
    // the test to its exact content.
    EXPECT_NE(readFileBytes(zrm).find("<"), std::string::npos);
    EXPECT_TRUE(app.alerts().empty());
}

TEST_F(VXAthleteWorkoutCommandsTest, FailedSaveAsIsReported)
{
    if (!showRide())
        GTEST_SKIP() << "no shared data folder";
    std::string error;
    ASSERT_TRUE(ride->saveDocument(error)) << error;
    // No export replaces an existing file: each is refused with its path, as the chart export is.
    struct Taken {
        char const* name;
        std::function<bool(std::string const&)> write;
    };
    std::vector<Taken> const taken = {
        {"taken.zyl4", [&](std::string const& path) { return root->saveDocumentAs(path, "zyl4"); }},
        {"taken.zrm", [&](std::string const& path) { return root->saveDocumentAs(path, "zrm"); }},
        {"taken.fit", [&](std::string const& path) { return root->saveOriginalAs(path); }},
    };
    for (Taken const& t : taken) {
        std::string const existing = pathIn(app.storeFolder(), t.name);
        writeFileBytes(existing, "keep me");
        // Alerts pile up over the loop, so each round compares with the count before its own
        // command.
        std::size_t const before = app.alerts().size();
        EXPECT_FALSE(t.write(existing)) << t.name;
        EXPECT_EQ(readFileBytes(existing), "keep me") << t.name;
        std::vector<std::string> const alerts = app.alerts();
        // Fatal on purpose: the next line reads the last alert, which would be undefined on an
        // empty list.
        ASSERT_EQ(alerts.size(), before + 1) << t.name;
        EXPECT_EQ(alerts.back(), "An item with the same name already exists: \"" + existing + "\".") << t.name;
    }

    // The parent folder does not exist, so the write itself fails here instead of the check for a
    // taken name.
    std::string const nowhere = pathIn(pathIn(app.storeFolder(), "no such folder"), "ride.zrm");
    std::size_t const before = app.alerts().size();
    EXPECT_FALSE(root->saveDocumentAs(nowhere, "zrm"));
    EXPECT_EQ(app.alerts().size(), before + 1);
    EXPECT_FALSE(exists(nowhere));
}

TEST_F(VXAthleteWorkoutCommandsTest, SaveOriginalWritesTheImportedBytes)
{
    if (!showRide())
        GTEST_SKIP() << "no shared data folder";
    std::string error;
    ASSERT_TRUE(ride->saveDocument(error)) << error;
    std::string const original = pathIn(app.storeFolder(), "original.fit");
    ASSERT_TRUE(root->saveOriginalAs(original));
    // The original is the imported file byte for byte, not a new export of the parsed ride.
    EXPECT_EQ(readFileBytes(original), rideBytes);
    EXPECT_FALSE(root->saveOriginalAs(pathIn(pathIn(app.storeFolder(), "missing"), "x.fit")));
    // Only the second call, into a missing folder, may add an alert; the first one succeeded.
    EXPECT_EQ(app.alerts().size(), 1u);
}

TEST_F(VXAthleteWorkoutCommandsTest, WorkoutMenuOffersTheOriginalOnlyWhenOneIsKept)
{
    // Reads the peer's static record at the time of the call, so it can be used again after each
    // menu.
    auto shownTags = [] {
        std::vector<std::string> tags;
        for (VXMenuItem const& item : FakePopupMenuPeer::lastShown)
            tags.push_back(item.tag());
        return tags;
    };
    // The record is static and may still hold a menu from an earlier test, which would spoil the
    // check for an empty one.
    FakePopupMenuPeer::lastShown.clear();
    root->action("workoutlist", xGRIDMENUBUTTON, "");
    EXPECT_TRUE(FakePopupMenuPeer::lastShown.empty()) << "no document shown";

    showAthlete();
    root->action("workoutlist", xGRIDMENUBUTTON, "");
    EXPECT_EQ(shownTags(), (std::vector<std::string>{"saveas", "saveoriginalas", "", "markallread"}));
    // The entries are indexed below, so a wrong count must end the test here.
    ASSERT_EQ(FakePopupMenuPeer::lastShown.size(), 4u);
    // The lowest flag bit is set on the second entry while only the athlete is shown and clear
    // once the ride is shown. The entry keeps its place in both menus.
    EXPECT_EQ(FakePopupMenuPeer::lastShown[1].flags() & 1u, 1u);
    EXPECT_EQ(FakePopupMenuPeer::lastShown[0].title(), "Save Workout As...");

    if (!showRide())
        GTEST_SKIP() << "no shared data folder";
    root->action("workoutlist", xGRIDMENUBUTTON, "");
    ASSERT_EQ(FakePopupMenuPeer::lastShown.size(), 4u);
    EXPECT_EQ(FakePopupMenuPeer::lastShown[1].flags() & 1u, 0u);
}

// Adds helpers that store workouts and read them back from the athlete's cache, with the explorer
// already listing the athlete.
class VXAddWorkoutTest : public VXAthleteWorkoutCommandsTest {
protected:
    void SetUp() override
    {
        VXAthleteWorkoutCommandsTest::SetUp();
        // The add command takes its athlete from what is explored; without this step it would have
        // no athlete to add to.
        ASSERT_TRUE(root->exploreDocumentX(athlete->absolutePath()));
    }
    // A saved workout of the athlete on that day and of that sport, as another command left it.
    void addSaved(VXDate const& day, std::string const& sport)
    {
        VXWorkoutDocument* workout = athlete->addWorkout(VXDateTime(day, nullTime));
        ASSERT_NE(workout, nullptr);
        workout->setSportType(sport);
        std::string error;
        ASSERT_TRUE(workout->saveDocument(error)) << error;
        // As a window does after a save: the file's time alone can miss a second save in one tick.
        athlete->safeUpdateFromChildDocument(workout);
        // The close comes after the athlete has taken over the saved state from the open document.
        workout->safeCloseDocument();
        athlete->updateDocument();
    }
    // The cached workouts, newest last.
    std::vector<VXWorkoutCacheItem> workouts()
    {
        // Returns copies, so the items stay valid after the lock is released and the cache
        // changes.
        std::vector<VXWorkoutCacheItem> items;
        VXLock lock("workout cache", athlete->workoutCacheMutex());
        for (auto it = athlete->beginWorkout(); it != athlete->endWorkout(); ++it)
            items.push_back(**it);
        // The order of the cache is not relied on; sorting by serial lets the tests use the last
        // index for the latest workout.
        std::sort(items.begin(), items.end(), [](VXWorkoutCacheItem const& a, VXWorkoutCacheItem const& b) {
            return a.dateTime().serial() < b.dateTime().serial();
        });
        return items;
    }
};

TEST_F(VXAddWorkoutTest, FirstWorkoutIsARoadBikeRideOfToday)
{
    EXPECT_TRUE(root->action("workoutlist", xGRIDADDBUTTON, ""));
    std::vector<VXWorkoutCacheItem> const items = workouts();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].dateTime().date().serial(), VXDate::currentDate().serial());
    // Midnight, which a workout keeps as its first second (a zero time means none).
    EXPECT_EQ(items[0].dateTime().time().serial(), 1000u);
    EXPECT_EQ(items[0].sportType(), sportROADBIKE);
    EXPECT_EQ(items[0].workoutTitle(), "New Workout");
    EXPECT_FALSE(athlete->documentModified()) << "saved at once";
    // The new row is the left explorer's selection, and nothing stays open.
    VXTagSet selected;
    root->leftExplorer()->selection(selected);
    // The explorer's tags are relative paths, so the selection can be compared directly with the
    // cached item's path.
    EXPECT_EQ(selected, VXTagSet{items[0].relativePath()});
}

TEST_F(VXAddWorkoutTest, NextWorkoutFollowsTheLastAndItsUsualSport)
{
    VXDate const ahead = VXDate::currentDate() + 3;
    addSaved(ahead, sportRUN);
    // Saved second but dated earlier, so the order of saving and the order of dates disagree. The
    // new workout must follow the run, which has the latest date: today + 3 gives today + 4.
    addSaved(VXDate::currentDate() + 1, sportMOUNTAINBIKE);
    root->onAddWorkout("");
    std::vector<VXWorkoutCacheItem> const items = workouts();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[2].dateTime().date().serial(), (ahead + 1).serial());
    EXPECT_EQ(items[2].dateTime().time().serial(), 1000u);
    // The sport comes from the mountain bike ride although the workout just before the new one is
    // a run.
    EXPECT_EQ(items[2].sportType(), sportMOUNTAINBIKE);

    // Without a listed athlete nothing is made.
    ASSERT_TRUE(root->exploreDocumentX(app.home()->absolutePath()));
    root->onAddWorkout("");
    // The explorer now lists the store, so the command has no athlete; the athlete's three
    // workouts stay as they were.
    EXPECT_EQ(workouts().size(), 3u);
}

TEST_F(VXAddWorkoutTest, MarkAllReadSavesOnceAndTellsOnlyWhenOneChanged)
{
    addSaved(VXDate::currentDate(), sportRUN);
    addSaved(VXDate::currentDate() + 1, sportRUN);
    {
        // As an import leaves them: not yet looked at.
        VXLock lock("workout cache", athlete->workoutCacheMutex());
        for (auto it = athlete->beginWorkout(); it != athlete->endWorkout(); ++it)
            (*it)->setDocumentViewed(false);
    }
    std::vector<VXWorkoutCacheItem> items = workouts();
    ASSERT_EQ(items.size(), 2u);
    ASSERT_FALSE(items[0].documentViewed());
    std::string error;
    // Stores the unread marks first, so that the later difference in the file can only come from
    // the command.
    ASSERT_TRUE(athlete->saveDocument(error)) << error;
    std::string const before = readFileBytes(athlete->absolutePath());

    // The athlete's updates reach the window; they are recorded on the way.
    std::vector<unsigned int> hints;
    // The handler captures nothing, so it reaches the local vector through this static pointer,
    // which is set before the handler is installed.
    static std::vector<unsigned int>* seen = nullptr;
    seen = &hints;
    // Replaces the view handler with one that records the hints and then passes them on, so the
    // window still updates as usual.
    VXDocumentBase::setViewHandlers(
        [](VXRootWidget* widget, unsigned int bits, VXObject* extra) {
            seen->push_back(bits);
            widget->onUpdateWidgets(bits, extra);
        },
        nullptr);
    root->action("workoutmenu", mCLICKED, "markallread");
    items = workouts();
    EXPECT_TRUE(items[0].documentViewed());
    EXPECT_TRUE(items[1].documentViewed());
    // The command saves the athlete itself and leaves no pending change behind.
    EXPECT_FALSE(athlete->documentModified());
    EXPECT_NE(readFileBytes(athlete->absolutePath()), before) << "the viewed marks are saved";
    EXPECT_NE(std::find(hints.begin(), hints.end(), HINT_DOCUMENTCHANGED), hints.end());

    // All read already: nothing is saved and nothing is told.
    athlete->setDocumentModified(false);
    std::string const saved = readFileBytes(athlete->absolutePath());
    // Dropping the hints of the first run makes any entry found later the work of the second one.
    hints.clear();
    root->action("workoutmenu", mCLICKED, "markallread");
    EXPECT_EQ(readFileBytes(athlete->absolutePath()), saved);
    EXPECT_TRUE(hints.empty());
}

} // namespace
