#include "TestApp.h"
#include "WaitingSync.h"

#include "runtime/VXClass.h"
#include "setup/VXQuenlorThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>

namespace {

// What the shell's class name makes in these tests; the shell's own class adds nothing to the
// core's, so by default it is the core's sync itself.
std::function<VXObject*()> gMakeSync;

VXObject* makeSync()
{
    return gMakeSync ? gMakeSync() : new VXQuenlorThread;
}

VXClass const syncClass("BVQuenlorThread", &makeSync);

// Some other thread registered under the sync's name.
class NotASync : public VXThread {
public:
    explicit NotASync(std::atomic<int>& deleted) : VXThread("other"), _deleted(deleted) {}
    ~NotASync() override { ++_deleted; }

private:
    std::atomic<int>& _deleted;
};

class SyncApp : public TestApp {
public:
    ~SyncApp() override { joinWorkers(); }
    VXThread* syncThread() const { return _quenlorThread; }
    VXThread* upgradeThread() const { return _upgradeThread; }
    VXThread* newUpgradeThread(std::string const&) override { return new WaitingSync; }
};

struct QuenlorThreadTest : ::testing::Test {
    SyncApp app;
    void TearDown() override { gMakeSync = nullptr; }
};

TEST_F(QuenlorThreadTest, ConstructionNamesItAndRunsOnePass)
{
    VXQuenlorThread sync;
    EXPECT_EQ(sync.tag(), "quenlor");
    sync.wait();
    EXPECT_TRUE(sync.isFinished());
    EXPECT_EQ(sync.result(), 0u);
}

TEST_F(QuenlorThreadTest, SubclassStartsOnceItIsWhole)
{
    WaitingSync sync;
    EXPECT_EQ(sync.tag(), "quenlor");
    EXPECT_FALSE(sync.isFinished());
    sync.quitAndWait();
    EXPECT_EQ(sync.result(), WaitingSync::kResult) << "the subclass's pass ran, not the base's";
}

TEST_F(QuenlorThreadTest, TheApplicationKeepsOnlyASyncThread)
{
    std::atomic<int> deleted{0};
    gMakeSync = [&deleted] { return new NotASync(deleted); };
    app.startQuenlorAPIThread();
    EXPECT_EQ(app.syncThread(), nullptr);
    EXPECT_EQ(deleted.load(), 1);

    gMakeSync = nullptr;
    app.startQuenlorAPIThread();
    VXThread* const first = app.syncThread();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->tag(), "quenlor");
    first->wait();
    EXPECT_TRUE(app.stopBackgroundThreads());

    // A finished pass is replaced by the next.
    app.startQuenlorAPIThread();
    ASSERT_NE(app.syncThread(), nullptr);
    app.syncThread()->wait();
}

TEST_F(QuenlorThreadTest, NoSyncStartsWhileAnotherBackgroundThreadRuns)
{
    gMakeSync = [] { return new WaitingSync; };
    app.startQuenlorAPIThread();
    VXThread* const running = app.syncThread();
    ASSERT_NE(running, nullptr);
    app.startQuenlorAPIThread();
    EXPECT_EQ(app.syncThread(), running) << "the running sync is kept";
    EXPECT_FALSE(app.stopBackgroundThreads());
    running->wait();
    EXPECT_TRUE(app.stopBackgroundThreads());

    // An upgrade may start beside a finished sync; a sync not while the upgrade runs.
    ASSERT_TRUE(app.startFileUpgradeThread("/old/store"));
    app.startQuenlorAPIThread();
    EXPECT_EQ(app.syncThread(), running);
    app.upgradeThread()->quitAndWait();
    app.startQuenlorAPIThread();
    EXPECT_NE(app.syncThread(), nullptr);
    // The destructor stops the sync that runs now.
}

} // namespace
