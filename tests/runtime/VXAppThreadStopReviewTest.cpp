#include "TestApp.h"

#include "runtime/VXThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

std::atomic<bool> gStateGone{false};
std::atomic<bool> gWorking{false};

// Set once the members declared after it are destroyed.
struct GoneFlag {
    ~GoneFlag() { gStateGone = true; }
};

// Background work of a platform subclass that keeps using its own state for a moment after it
// was told to quit (it finishes its unit of work), and that does not wait in its own destructor.
class StatefulThread : public VXThread {
public:
    StatefulThread() : VXThread("stateful"), _samples(64, 0) {}

    unsigned int thread() override
    {
        gWorking = true;
        while (!isQuit())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // The end of the unit of work; when the object is being destroyed meanwhile, the state
        // below is already gone.
        for (int i = 0; i < 300 && !gStateGone; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        _samples[0] = 1;
        return 0;
    }

private:
    GoneFlag _flag;
    std::vector<int> _samples;
};

class StopOrderApp : public TestApp {
public:
    ~StopOrderApp() override { joinWorkers(); }
    VXThread* newUpgradeThread(std::string const&) override { return new StatefulThread; }
    using VXApp::finishBackgroundThreads;
    VXThread* upgradeThread() const { return _upgradeThread; }
};

} // namespace

TEST(AppThreadStop, ThreadsEndBeforeAnyOfThemIsDestroyed)
{
    gStateGone = false;
    gWorking = false;
    StopOrderApp app;
    ASSERT_TRUE(app.startFileUpgradeThread("/nonexistent"));
    ASSERT_NE(app.upgradeThread(), nullptr);
    while (!gWorking)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The worker's state is destroyed only after the worker has returned.
    app.finishBackgroundThreads();
    EXPECT_EQ(app.upgradeThread(), nullptr);
    EXPECT_TRUE(gStateGone);
}
