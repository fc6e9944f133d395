// The window reads the home document's athlete list only under its lock: the import thread sorts
// the list and frees its entries under it.

#include "MainWindowTestSupport.h"

#include "home/VXAthleteCacheItem.h"
#include "home/VXHomeDocument.h"
#include "runtime/VXLock.h"
#include "workout/VXWorkoutDocument.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

namespace {

// Runs the step while another thread holds the athlete-cache lock for a while; true when the step
// was over before the other thread let go, that is when it read the list without the lock.
bool stepEndsWhileCacheIsHeld(VXHomeDocument* home, std::function<void()> const& step)
{
    std::atomic<bool> held{false}, done{false}, doneWhileHeld{false};
    std::thread holder([&] {
        VXLock lock("athlete cache", home->athleteCacheMutex());
        held = true;
        for (int i = 0; i < 100 && !done; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        doneWhileHeld = done.load();
    });
    while (!held)
        std::this_thread::yield();
    step();
    done = true;
    holder.join();
    return doneWhileHeld;
}

class VXRootWidgetCacheLockTest : public MainWindowTest {};

} // namespace

TEST_F(VXRootWidgetCacheLockTest, ExploringAnAthleteMarksItViewedUnderTheCacheLock)
{
    showAthlete();
    VXHomeDocument* home = app.home();
    ASSERT_NE(home, nullptr);
    std::string const path = athlete->absolutePath();

    // Another thread holds the list, its entry not viewed, while the window explores the athlete
    // again: nothing of the entry may change before that thread lets go.
    std::atomic<bool> held{false}, changedWhileHeld{false};
    std::thread holder([&] {
        VXLock lock("athlete cache", home->athleteCacheMutex());
        VXAthleteCacheItem* item = home->findAthleteByAbsolutePath(path);
        if (item)
            item->setDocumentViewed(false);
        held = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        changedWhileHeld = item && item->documentViewed();
    });
    while (!held)
        std::this_thread::yield();
    root->exploreDocumentX(path);
    holder.join();
    EXPECT_FALSE(changedWhileHeld) << "the window changed the entry under another thread's lock";

    home->lockAthleteCache();
    VXAthleteCacheItem* item = home->findAthleteByAbsolutePath(path);
    bool const viewed = item && item->documentViewed();
    home->unlockAthleteCache();
    EXPECT_TRUE(viewed);
}

TEST_F(VXRootWidgetCacheLockTest, DeletingAWorkoutFindsItsAthleteUnderTheCacheLock)
{
    VXWorkoutDocument* workout = athlete->addWorkout(VXDateTime(2014, 3, 1, 12, 0, 0, 0));
    ASSERT_NE(workout, nullptr);
    std::string error;
    ASSERT_TRUE(workout->saveDocument(error)) << error;
    std::string const path = workout->absolutePath();
    workout->safeCloseDocument();
    ASSERT_TRUE(athlete->saveDocument(error)) << error;

    EXPECT_FALSE(stepEndsWhileCacheIsHeld(app.home(), [this, &path] { root->doDeleteWorkout(path); }));
    EXPECT_FALSE(std::filesystem::exists(path)) << "the workout was not moved to the Trash";
}
