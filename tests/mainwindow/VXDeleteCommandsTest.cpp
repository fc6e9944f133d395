#include "MainWindowTestSupport.h"
#include "TestFiles.h"
#include "TestMutex.h"

#include "home/VXHomeDocument.h"
#include "runtime/VXHints.h"
#include "runtime/VXLock.h"
#include "workout/VXSyncClaims.h"
#include "vocabulary/VXGlobals.h"
#include "workout/VXWorkoutDocument.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

class VXDeleteCommandsTest : public MainWindowTest {
protected:
    std::string athleteFolder() const { return pathIn(app.storeFolder(), "Smith_John"); }
    std::string athleteFile() const { return pathIn(athleteFolder(), "Smith_John.zyl4athlete"); }
    void closeAthlete()
    {
        athlete->safeCloseDocument();
        athlete = nullptr;
    }
    // The path of a new workout of the athlete at that start, linked to the service id when not
    // 0, saved and closed; the athlete is saved with it.
    std::string savedWorkout(VXDateTime const& start, int serviceId = 0)
    {
        VXWorkoutDocument* workout = athlete->addWorkout(start);
        EXPECT_NE(workout, nullptr);
        if (!workout)
            return "";
        if (serviceId)
            workout->setQlWorkoutId(serviceId);
        std::string error;
        EXPECT_TRUE(workout->saveDocument(error)) << error;
        std::string const path = workout->absolutePath();
        workout->safeCloseDocument();
        EXPECT_TRUE(athlete->saveDocument(error)) << error;
        return path;
    }
};

TEST_F(VXDeleteCommandsTest, AthleteFolderIsNotMovedWhileItsDocumentsAreOpen)
{
    root->doDeleteAthlete(athleteFile());
    ASSERT_EQ(app.alerts().size(), 1u);
    EXPECT_NE(app.alerts()[0].find("Cannot delete a file while it is open"), std::string::npos);
    EXPECT_TRUE(fs::exists(athleteFile()));

    closeAthlete();
    root->doDeleteAthlete(athleteFile());
    EXPECT_FALSE(fs::exists(athleteFolder()));
    EXPECT_TRUE(fs::exists(pathIn(pathIn(pathIn(app.storeFolder(), "Trash"), "Smith_John"), "Smith_John.zyl4athlete")));
}

TEST_F(VXDeleteCommandsTest, WithoutTheStoresTrashNothingMoves)
{
    closeAthlete();
    // A file where the Trash folder belongs: it cannot be made.
    fs::remove_all(pathIn(app.storeFolder(), "Trash"));
    writeFileBytes(pathIn(app.storeFolder(), "Trash"), "in the way");
    std::string const cwd = fs::current_path().string();
    root->doDeleteAthlete(athleteFile());
    EXPECT_EQ(app.alerts().size(), 1u);
    EXPECT_TRUE(fs::exists(athleteFile()));
    EXPECT_FALSE(fs::exists(pathIn(cwd, "Smith_John")));
}

TEST_F(VXDeleteCommandsTest, WithoutATrashNoDeleteIsOffered)
{
    // The store's Trash cannot be made: the athlete's delete stops before it asks.
    fs::remove_all(pathIn(app.storeFolder(), "Trash"));
    writeFileBytes(pathIn(app.storeFolder(), "Trash"), "in the way");
    showAthlete();
    root->action("athletelist", xGRIDDELETEBUTTON, "");
    EXPECT_EQ(app.alerts().size(), 1u);
    EXPECT_TRUE(app.messageBoxes().empty()) << "nothing is asked, so nothing is posted";

    // The same for a workout whose athlete's Trash cannot be made.
    if (!showRide())
        GTEST_SKIP() << "no shared data folder";
    writeFileBytes(pathIn(athleteFolder(), "Trash"), "in the way");
    root->action("workoutlist", xGRIDDELETEBUTTON, "");
    EXPECT_EQ(app.alerts().size(), 2u);
    EXPECT_TRUE(app.messageBoxes().empty());
    EXPECT_TRUE(fs::exists(ride->absolutePath()));
}

TEST_F(VXDeleteCommandsTest, DeletedWorkoutIdIsKeptWhenTheHandlerHeldTheLastReference)
{
    std::string const path = savedWorkout(VXDateTime(2014, 3, 1, 12, 0, 0, 0), 4711);
    ASSERT_FALSE(path.empty());
    closeAthlete();

    root->doDeleteWorkout(path);
    EXPECT_FALSE(fs::exists(path));
    EXPECT_TRUE(app.alerts().empty());
    EXPECT_TRUE(app.logContains("Marking workout to be deleted from Quenlor 4711"));
    athlete = dynamic_cast<VXAthleteDocument*>(app.open(athleteFile()));
    ASSERT_NE(athlete, nullptr);
    EXPECT_TRUE(athlete->isDeletedQuenlorId(4711));
}

TEST_F(VXDeleteCommandsTest, DeletedWorkoutLeavesAnAthleteOpenElsewhereModified)
{
    std::string const path = savedWorkout(VXDateTime(2014, 3, 2, 12, 0, 0, 0), 99);
    ASSERT_FALSE(path.empty());

    root->doDeleteWorkout(path);
    EXPECT_FALSE(fs::exists(path));
    EXPECT_TRUE(athlete->isDeletedQuenlorId(99));
    EXPECT_TRUE(athlete->documentModified());
}

TEST_F(VXDeleteCommandsTest, AWorkoutTheSyncHoldsIsNotDeletedUntilItLetsGo)
{
    std::string const path = savedWorkout(VXDateTime(2014, 3, 3, 12, 0, 0, 0));
    ASSERT_FALSE(path.empty());
    std::string error;

    // The sync opens the workout alone and claims it, as its worker does.
    auto* synced = dynamic_cast<VXWorkoutDocument*>(app.open(path));
    ASSERT_NE(synced, nullptr);
    {
        VXLock lock("claim", app.documentMutex());
        ASSERT_TRUE(VXSyncClaims::claim(synced));
    }
    root->doDeleteWorkout(path);
    ASSERT_EQ(app.alerts().size(), 1u);
    EXPECT_NE(app.alerts()[0].find("is being synced"), std::string::npos) << app.alerts()[0];
    EXPECT_EQ(synced->referenceCount(), 1u) << "the delete took no reference to the sync's workout";
    EXPECT_TRUE(fs::exists(path));
    EXPECT_FALSE(app.logContains("Moved workout to trash"));

    // The sync links it, saves it and lets go: the delete then records the id the sync gave it.
    synced->setQlWorkoutId(5150);
    synced->setDocumentModified(true);
    ASSERT_TRUE(synced->saveDocument(error)) << error;
    VXSyncClaims::releaseAndClose(synced);
    root->doDeleteWorkout(path);
    EXPECT_EQ(app.alerts().size(), 1u);
    EXPECT_FALSE(fs::exists(path));
    EXPECT_TRUE(athlete->isDeletedQuenlorId(5150));
}

TEST_F(VXDeleteCommandsTest, ASyncThatTakesTheWorkoutAsTheDeleteClosesItCannotLoseItsId)
{
    std::string const path = savedWorkout(VXDateTime(2014, 3, 4, 12, 0, 0, 0));
    ASSERT_FALSE(path.empty());

    // The sync steps in as soon as the delete's close of the workout lets go of the document
    // mutex: it opens the workout alone, claims it, links it, saves it and lets go.
    auto* mutex = dynamic_cast<TestMutex*>(app.documentMutex());
    ASSERT_NE(mutex, nullptr);
    bool ran = false;
    bool linked = false;
    auto sync = [&] {
        ran = true;
        std::string failure;
        bool waiting = false;
        auto* synced = dynamic_cast<VXWorkoutDocument*>(VXSyncClaims::openUnlessClaimed(path, failure, waiting));
        if (!synced)
            return;
        bool claimed = false;
        {
            VXLock lock("claim", app.documentMutex());
            claimed = VXSyncClaims::claim(synced);
        }
        if (!claimed) {
            synced->safeCloseDocument();
            return;
        }
        synced->setQlWorkoutId(5150);
        synced->setDocumentModified(true);
        linked = synced->saveDocument(failure);
        VXSyncClaims::releaseAndClose(synced);
    };
    bool armed = false;
    app.setUpdateHook([&](unsigned int hints, VXObject* extra) {
        auto* closing = dynamic_cast<VXWorkoutDocument*>(extra);
        if (!armed && (hints & HINT_DOCUMENTCLOSING) && closing && closing->absolutePath() == path) {
            armed = true;
            mutex->runAfterNextUnlock(sync);
        }
    });
    root->doDeleteWorkout(path);
    app.setUpdateHook(nullptr);

    ASSERT_TRUE(ran) << "the workout was closed";
    EXPECT_FALSE(fs::exists(path));
    EXPECT_TRUE(app.alerts().empty());
    // Whatever id the file had when it moved is marked for the service's delete.
    if (linked) {
        EXPECT_TRUE(athlete->isDeletedQuenlorId(5150)) << "the trash holds a linked workout the next sync brings back";
    }
}

} // namespace
